#include "platform/ui/OwnedWindow.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/ui/X11Session.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

namespace platform::ui {
namespace {

constexpr std::chrono::seconds kWindowManager{10};

// A window and a tool of its own that belongs to it, both shown; the window disabled
// while the tool is open, as the instrument window is under its delta-s tool.
struct Owned {
    QWidget owner;
    QDialog tool;
    Owned() {
        owner.setWindowTitle(QStringLiteral("owner"));
        owner.resize(300, 200);
        owner.show();
        tool.setWindowTitle(QStringLiteral("tool"));
        tool.resize(120, 80);
        BelongTo(tool, owner);
        tool.show();
        owner.setEnabled(false);
        tool.setEnabled(true);
    }
};

TEST(OwnedWindowTest, TheToolIsTransientForItsOwnersWindowNotTheApplications) {
    Owned o;
    ASSERT_NE(o.tool.windowHandle(), nullptr);
    EXPECT_EQ(o.tool.windowHandle()->transientParent(), o.owner.windowHandle());
}

// Under a window manager (platform_ui_owned_wm): the user's minimise of the owner takes
// the tool along, the restore brings both back, and the activation the disabled owner
// gets goes on to the tool, the one window that takes keys.
TEST(OwnedWindowTest, MinimisedAndRestoredWithItsOwnerUnderAWindowManager) {
    if (!X11Connection()) GTEST_SKIP() << "needs X11";
    Owned o;
    ASSERT_TRUE(testsupport::WaitForTheScreen(o.owner));
    ASSERT_TRUE(testsupport::WaitForTheScreen(o.tool));
    ASSERT_TRUE(testsupport::WaitForTheInput(o.tool));
    ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(o.owner));
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return o.owner.isMinimized() && o.tool.isMinimized(); }, kWindowManager))
        << o.owner.isMinimized() << o.tool.isMinimized() << o.tool.isVisible();
    ASSERT_TRUE(testsupport::RestoreAsAUserDoes(o.owner));
    EXPECT_TRUE(testsupport::RunEventsUntil(
        [&] { return !o.owner.isMinimized() && !o.tool.isMinimized() && o.tool.isActiveWindow(); }, kWindowManager));
}

}  // namespace
}  // namespace platform::ui
