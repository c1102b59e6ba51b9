#include "platform/ui/WindowConfiner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/OnScreen.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"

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

// Under a window manager the real pointer, moved by a mouse or by absolute motion, is held
// exactly while the user works in the window: every way the user leaves it (minimise,
// the desktop shown, another program, a modal dialog) lets it go, and coming back holds
// it again, until the mode ends.
TEST_F(WindowConfinerTest, TheRealPointerIsHeldExactlyWhileTheUserWorksInTheWindow) {
    testsupport::RealPointer mouse;
    testsupport::RealKeyboard keys;
    if (!mouse.Connected() || !keys.Connected()) GTEST_SKIP() << "needs an X server";
    testsupport::OtherProgram other;
    ASSERT_TRUE(other.Running());
    Form f;
    f.form.move(100, 100);
    f.form.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(f.form));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(f.form));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return f.form.isActiveWindow(); }, std::chrono::seconds(5)));
    WindowConfiner confiner;
    confiner.Restrict(f.control, area);
    ASSERT_TRUE(confiner.Holds());

    const auto held = [&] {
        const ScreenRect r = f.OnTheScreen(area);
        return mouse.MoveTo(1200, 1000) == ScreenPoint{r.right - 1, r.bottom - 1} &&
               mouse.MoveTowards(0, 0) == ScreenPoint{r.left, r.top};
    };
    const auto free = [&] {
        return mouse.MoveTo(1200, 1000) == ScreenPoint{1200, 1000} && mouse.MoveTowards(1250, 1000) == ScreenPoint{1250, 1000};
    };
    QDialog dialog;
    dialog.setModal(true);
    dialog.setGeometry(700, 300, 200, 100);
    struct Case {
        const char* what;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    const Case cases[] = {
        {"minimised and restored", [&] { ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(f.form)); },
         [&] { ASSERT_TRUE(testsupport::ActivateAsAUserDoes(f.form)); }},
        {"the desktop shown (Super+D) and shown again",
         [&] { keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d}); },
         [&] {
             keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
             ASSERT_TRUE(testsupport::RunEventsUntil([&] { return f.form.windowHandle()->isExposed(); }));
             ASSERT_TRUE(testsupport::ActivateAsAUserDoes(f.form));
         }},
        // On a loaded machine openbox now and then lets a quick Alt+Tab switch nothing;
        // the taskbar's switch then stands in for it.
        {"Alt+Tab to another program and back",
         [&] {
             keys.Stroke({testsupport::keysym::AltL, testsupport::keysym::Tab});
             if (!testsupport::RunEventsUntil([&] { return other.HasTheInput(); }, std::chrono::seconds(3))) other.TakeTheInput();
             ASSERT_TRUE(testsupport::RunEventsUntil([&] { return other.HasTheInput(); }));
         },
         [&] {
             keys.Stroke({testsupport::keysym::AltL, testsupport::keysym::Tab});
             if (!testsupport::RunEventsUntil([&] { return f.form.isActiveWindow(); }, std::chrono::seconds(3)))
                 ASSERT_TRUE(testsupport::ActivateAsAUserDoes(f.form));
         }},
        {"a modal dialog opened and closed", [&] { dialog.show(); }, [&] { dialog.hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !confiner.Holds(); }, std::chrono::seconds(5)));
        EXPECT_TRUE(free()) << "the user reaches the rest of the screen";
        c.comeBack();
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return confiner.Holds(); }, std::chrono::seconds(5)));
        EXPECT_TRUE(held());
    }
    confiner.Free();
    EXPECT_TRUE(free());
}

}  // namespace
}  // namespace platform::ui
