#include "platform/ui/WindowConfiner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/OnScreen.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"

namespace platform::ui {
namespace {

// A host's form with the control's window in it.
struct Form {
    QWidget form;
    QWidget* control = new QWidget(&form);
    Form() {
        form.resize(500, 400);
        control->setGeometry(40, 30, 300, 200);
    }
    ScreenRect OnTheScreen(const QRect& area) const {
        const QPoint origin = control->mapToGlobal(area.topLeft());
        return {origin.x(), origin.y(), origin.x() + area.width(), origin.y() + area.height()};
    }
};

class WindowConfinerTest : public testing::Test {
protected:
    void SetUp() override { FreeMouse(); }
    void TearDown() override { FreeMouse(); }
    const QRect area{10, 20, 100, 50};
    const QPoint middle{60, 45};
};

// A mode started while the host still builds its form holds the cursor once the form is
// first on the screen, at the window's place there; under a window manager the real
// pointer, moved by any device, stays in it until the mode ends.
TEST_F(WindowConfinerTest, AWindowNotShownYetHoldsTheRealPointerFromItsFirstAppearance) {
    Form f;
    WindowConfiner confiner;
    EXPECT_TRUE(NotShownYet(f.control));
    EXPECT_TRUE(MayStartOn(f.control));
    confiner.Restrict(f.control, area, &middle);
    EXPECT_TRUE(confiner.Waits());
    EXPECT_FALSE(MouseRestriction()) << "nothing to hold before the window is on the screen";
    f.form.show();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return confiner.Holds(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(confiner.Waits());
    EXPECT_EQ(MouseRestriction(), f.OnTheScreen(area));
    const QPoint at = f.control->mapToGlobal(middle);
    EXPECT_EQ(CursorPos(), (ScreenPoint{at.x(), at.y()}));

    testsupport::RealPointer mouse;
    if (mouse.Connected()) {
        const ScreenRect r = f.OnTheScreen(area);
        EXPECT_EQ(mouse.MoveTo(1200, 1000), (ScreenPoint{r.right - 1, r.bottom - 1}));
        EXPECT_EQ(mouse.MoveTowards(0, 0), (ScreenPoint{r.left, r.top}));
    }
    confiner.Free();
    EXPECT_FALSE(MouseRestriction());
    if (mouse.Connected()) {
        EXPECT_EQ(mouse.MoveTo(1200, 1000), (ScreenPoint{1200, 1000}));
    }
}

// A window hidden or minimised after it was shown, or hidden by the host, holds
// nothing, neither now nor when it comes back; nor does a wait the mode's end freed.
TEST_F(WindowConfinerTest, AWindowTakenOffTheScreenOrAFreedWaitHoldsNothing) {
    struct Off {
        const char* name;
        std::function<void(Form&)> apply;
    };
    const Off offs[] = {{"the form hidden after it was shown", [](Form& f) { f.form.show(); f.form.hide(); }},
                        {"the form minimised", [](Form& f) { f.form.showMinimized(); }},
                        {"the control's window hidden", [](Form& f) { f.control->hide(); }},
                        {"the wait freed", [](Form&) {}}};
    for (const Off& off : offs) {
        SCOPED_TRACE(off.name);
        Form f;
        off.apply(f);
        WindowConfiner confiner;
        confiner.Restrict(f.control, area);
        if (std::string(off.name) == "the wait freed") {
            EXPECT_TRUE(confiner.Waits());
            confiner.Free();
        } else {
            EXPECT_FALSE(MayStartOn(f.control));
        }
        EXPECT_FALSE(confiner.Waits());
        f.control->show();
        f.form.showNormal();
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return IsOnScreen(f.control); }));
        QApplication::processEvents();
        EXPECT_FALSE(MouseRestriction());
    }
}

}  // namespace
}  // namespace platform::ui
