#include "platform/ui/WindowConfiner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTimer>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/OnScreen.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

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

// A form on the screen with the input, under a window manager, and the real pointer and
// keyboard; the checks move the pointer as a mouse and as absolute motion do.
class RealInput : public WindowConfinerTest {
protected:
    void SetUp() override {
        WindowConfinerTest::SetUp();
        if (!mouse.Connected() || !keys.Connected()) GTEST_SKIP() << "needs an X server";
        f.form.move(100, 100);
        f.form.show();
        ASSERT_TRUE(testsupport::WaitForTheScreen(f.form));
        Activate(f.form);
    }
    void Activate(QWidget& window) {
        ASSERT_TRUE(testsupport::ActivateAsAUserDoes(window));
        ASSERT_TRUE(testsupport::WaitForTheInput(window));
    }
    bool Held() { return Held(*f.control); }
    bool Held(const QWidget& control) {
        const QPoint origin = control.mapToGlobal(area.topLeft());
        const ScreenRect r{origin.x(), origin.y(), origin.x() + area.width(), origin.y() + area.height()};
        const bool restricted = MouseRestriction() == r;
        return restricted && mouse.MoveTo(1200, 1000) == ScreenPoint{r.right - 1, r.bottom - 1} &&
               mouse.MoveTowards(0, 0) == ScreenPoint{r.left, r.top};
    }
    bool Free() {
        return !MouseRestriction() && mouse.MoveTo(1200, 1000) == ScreenPoint{1200, 1000} &&
               mouse.MoveTowards(1250, 1000) == ScreenPoint{1250, 1000};
    }
    void ShowTheDesktop() {
        keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !f.form.windowHandle()->isExposed(); }));
    }
    void ShowTheWindowsAgain() {
        keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return f.form.windowHandle()->isExposed(); }));
        Activate(f.form);
    }
    testsupport::RealPointer mouse;
    testsupport::RealKeyboard keys;
    Form f;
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
    ASSERT_TRUE(testsupport::WaitForTheInput(f.form));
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
             if (!testsupport::RunEventsUntil([&] { return f.form.isActiveWindow(); }, std::chrono::seconds(3))) {
                 ASSERT_TRUE(testsupport::ActivateAsAUserDoes(f.form));
             }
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

// A drag's release made where the window never sees it (over the desktop the window
// system shows) ends the drag once the user is back, and nothing holds
// the pointer for it; a button still down then goes on with the drag.
TEST_F(RealInput, ADragWhoseReleaseTheRealPointerMadeElsewhereEndsWhenTheUserIsBack) {
    QDialog box;
    box.setModal(true);
    box.setGeometry(700, 300, 200, 100);
    struct Case {
        const char* what;
        std::function<void()> leave;
        bool releaseAway;
        std::function<void()> comeBack;
    };
    const Case cases[] = {
        {"released while the desktop shows", [&] { ShowTheDesktop(); }, true, [&] { ShowTheWindowsAgain(); }},
        {"still down when the box closes", [&] { box.show(); }, false, [&] { box.hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Activate(f.form);
        const QPoint at = f.control->mapToGlobal(middle);
        mouse.MoveTo(at.x(), at.y());
        mouse.Press(1);
        struct Up {
            testsupport::RealPointer& mouse;
            bool down = true;
            ~Up() {
                if (down) mouse.Release(1);  // also when a check ends the test
            }
        } up{mouse};
        // The window manager lets the press through to the window first.
        ASSERT_TRUE(testsupport::RunEventsUntil([] { return QGuiApplication::mouseButtons() == Qt::LeftButton; }));
        int missed = 0;
        WindowConfiner confiner;
        confiner.RestrictForDrag(f.control, area, [&] { ++missed; });
        ASSERT_TRUE(confiner.Holds());
        c.leave();
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !confiner.Holds(); }));
        if (c.releaseAway) {
            mouse.Release(1);
            up.down = false;
        }
        c.comeBack();
        if (c.releaseAway) {
            EXPECT_TRUE(testsupport::RunEventsUntil([&] { return missed == 1; }));
            EXPECT_FALSE(confiner.Holds());
            EXPECT_TRUE(Free()) << "no drag holds the pointer";
        } else {
            EXPECT_TRUE(testsupport::RunEventsUntil([&] { return confiner.Holds(); }));
            EXPECT_EQ(MouseRestriction(), f.OnTheScreen(area));
            EXPECT_EQ(missed, 0);
        }
        confiner.Free();
        QApplication::processEvents();
    }
}

// A modal box opened inside an event of the holding window itself (a host's handler
// called from the window's own mouse move) gets the pointer as one opened elsewhere does.
TEST_F(RealInput, TheRealPointerGoesToABoxOpenedInsideTheHoldingWindowsOwnEvent) {
    struct Opener : QWidget {
        using QWidget::QWidget;
        std::function<void()> onMove;
        void mouseMoveEvent(QMouseEvent*) override {
            if (onMove) std::exchange(onMove, nullptr)();
        }
    };
    auto* control = new Opener(&f.form);
    control->setGeometry(40, 250, 300, 100);
    control->setMouseTracking(true);
    control->show();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return control->isVisible(); }));
    const QPoint at = control->mapToGlobal(middle);
    mouse.MoveTo(at.x(), at.y());
    WindowConfiner confiner;
    confiner.Restrict(control, area);
    ASSERT_TRUE(confiner.Holds());
    bool inTheBox = false;
    bool freeInTheBox = false;
    QDialog box(&f.form);
    box.setModal(true);
    box.setGeometry(700, 300, 200, 100);
    control->onMove = [&] {
        QTimer::singleShot(0, &box, [&] {
            freeInTheBox = testsupport::RunEventsUntil([&] { return box.isVisible() && !confiner.Holds(); }) && Free();
            const QPoint inside = box.mapToGlobal(QPoint(100, 99));
            inTheBox = mouse.MoveTowards(inside.x(), inside.y()) == ScreenPoint{inside.x(), inside.y()};
            box.reject();
        });
        box.exec();
    };
    mouse.MoveTowards(at.x() + 5, at.y() + 5);
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return control->onMove == nullptr && !box.isVisible(); }));
    EXPECT_TRUE(freeInTheBox);
    EXPECT_TRUE(inTheBox) << "the box's bottom row is within reach";
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return confiner.Holds(); }));
    EXPECT_TRUE(Held(*control));
}

// The hold stays at the window's place, wherever the host, the window manager or a new
// layout puts the window.
TEST_F(RealInput, TheRealPointerIsHeldAtTheWindowsPlaceAfterEveryMove) {
    WindowConfiner confiner;
    confiner.Restrict(f.control, area);
    ASSERT_TRUE(confiner.Holds());
    struct Case {
        const char* what;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"the host moves the form", [&] { f.form.move(f.form.pos() + QPoint(200, 150)); }},
        {"the window manager moves the form", [&] { ASSERT_TRUE(testsupport::MoveAsAUserDoes(f.form, -120, -90)); }},
        {"a new layout moves the control", [&] { f.control->move(f.control->pos() + QPoint(60, 40)); }},
        {"a new layout resizes the form and moves the control",
         [&] {
             f.form.resize(600, 450);
             f.control->setGeometry(20, 10, 320, 220);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint before = f.control->mapToGlobal(QPoint());
        c.move();
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return f.control->mapToGlobal(QPoint()) != before; }));
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return MouseRestriction() == f.OnTheScreen(area); }));
        EXPECT_TRUE(Held());
    }
    confiner.Free();
    EXPECT_TRUE(Free());
}

// Another window of this program that takes the input, whether or not the form owns it,
// gets the pointer; the hold comes back with the form's input.
TEST_F(RealInput, TheRealPointerGoesToAnotherWindowOfTheProgramThatTakesTheInput) {
    WindowConfiner confiner;
    confiner.Restrict(f.control, area);
    ASSERT_TRUE(confiner.Holds());
    QWidget second;
    second.setGeometry(700, 300, 200, 150);
    auto* tool = new QWidget(&f.form, Qt::Tool);
    tool->setGeometry(700, 550, 200, 100);
    struct Case {
        const char* what;
        QWidget* window;
    };
    const Case cases[] = {{"a second top-level window", &second}, {"a tool window of the form", tool}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.window->show();
        ASSERT_TRUE(testsupport::WaitForTheScreen(*c.window));
        Activate(*c.window);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !confiner.Holds(); }));
        EXPECT_TRUE(Free()) << "the user reaches the active window";
        Activate(f.form);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return confiner.Holds(); }));
        EXPECT_TRUE(Held());
    }
}

// Showing the desktop takes the window off the screen before the program loses the
// input (Qt keeps the window active a moment after the window system took its focus):
// the hold lets go at once, not when the input goes.
TEST_F(RealInput, TheRealPointerIsLetGoWhenTheDesktopShowsWhileTheProgramStillHasTheInput) {
    WindowConfiner confiner;
    confiner.Restrict(f.control, area);
    ASSERT_TRUE(confiner.Holds());
    keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !f.form.windowHandle()->isExposed(); }));
    const bool stillActive = QGuiApplication::applicationState() == Qt::ApplicationActive &&
                             QGuiApplication::focusWindow() == f.form.windowHandle();
    EXPECT_FALSE(confiner.Holds()) << (stillActive ? "the program has the input" : "the program lost the input");
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !confiner.Holds(); }));
    EXPECT_TRUE(Free());
    ShowTheWindowsAgain();
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return confiner.Holds(); }));
    EXPECT_TRUE(Held());
}

}  // namespace
}  // namespace platform::ui
