/*
 * Tests cursor confinement at three levels: the cursor position and rectangle the module keeps,
 * mouse-move events rewritten by the application-wide filter, and, where an X server is reachable,
 * the real pointer as it is moved or warped. The fixture frees any confinement and parks the
 * cursor at 500,500 before each test and frees it again after, so a failed test does not leave the
 * pointer held for the next one. The MouseConfiner cases check that destroying an owner ends only
 * a confinement it still holds.
 */
#include "platform/ui/MouseConfinement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <ostream>
#include <vector>

#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"

namespace platform::ui {

// Lets gtest print ScreenPoint values in failure messages as x,y.
void PrintTo(const ScreenPoint& p, std::ostream* os) { *os << p.x << "," << p.y; }

namespace {

class MouseConfinementTest : public testing::Test {
protected:
    void SetUp() override {
        FreeMouse();
        // 500,500 lies outside the first test's rectangle, so restricting there has to move the
        // cursor.
        SetCursorPos(500, 500);
    }
    void TearDown() override { FreeMouse(); }
};

TEST_F(MouseConfinementTest, CursorStaysInsideWithRightAndBottomEdgesOutside) {
    // Inside points span x 100 to 354 and y 50 to 69. From 500,500 the clamp takes min(500, 354) =
    // 354 and min(500, 69) = 69.
    const ScreenRect rect{100, 50, 355, 70};
    RestrictMouse(&rect);
    EXPECT_EQ(CursorPos(), (ScreenPoint{354, 69})) << "the cursor is pulled inside at once";
    struct Case {
        const char* what;
        ScreenPoint to;
        ScreenPoint expected;
    };
    const Case cases[] = {
        {"inside", {200, 60}, {200, 60}},
        {"on the left and top edges", {100, 50}, {100, 50}},
        {"right edge is outside", {355, 60}, {354, 60}},
        {"bottom edge is outside", {200, 70}, {200, 69}},
        {"far above and left", {-40, -40}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCursorPos(c.to.x, c.to.y);
        EXPECT_EQ(CursorPos(), c.expected);
    }
}

TEST_F(MouseConfinementTest, RestrictReplacesAndFreeEndsWithoutEffectWhenNoneIsInForce) {
    FreeMouse();
    EXPECT_FALSE(MouseRestriction());
    const ScreenRect wide{0, 0, 400, 400};
    const ScreenRect right{200, 0, 400, 400};
    RestrictMouse(&wide);
    // The second call replaces the first rectangle; the two are not intersected.
    RestrictMouse(&right);
    EXPECT_EQ(MouseRestriction(), right);
    SetCursorPos(10, 10);
    // x 10 is left of 200 and clamps to it; y 10 already lies inside and stays.
    EXPECT_EQ(CursorPos(), (ScreenPoint{200, 10}));
    RestrictMouse(nullptr);
    EXPECT_EQ(MouseRestriction(), right) << "a null rectangle changes nothing";
    FreeMouse();
    SetCursorPos(10, 10);
    // Once freed, nothing clamps, and the cursor lands exactly where it was set.
    EXPECT_EQ(CursorPos(), (ScreenPoint{10, 10}));
}

// Records the positions of the mouse moves it receives.
class MoveRecorder : public QWidget {
public:
    std::vector<QPoint> local;
    std::vector<QPoint> global;

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        local.push_back(e->position().toPoint());
        global.push_back(e->globalPosition().toPoint());
    }
};

TEST_F(MouseConfinementTest, MouseMovesOutsideArriveAsMovesToTheNearestPointInside) {
    MoveRecorder w;
    // Tracking is needed so that moves with no button down reach mouseMoveEvent.
    w.setMouseTracking(true);
    w.setGeometry(100, 100, 300, 40);
    w.show();
    const QPoint origin = w.mapToGlobal(QPoint(0, 0));
    // 255 by 20 from the widget's origin: local 280,30 lies outside, and its nearest inside point
    // is 254,19.
    const ScreenRect client{origin.x(), origin.y(), origin.x() + 255, origin.y() + 20};
    RestrictMouse(&client);

    QMouseEvent outside(QEvent::MouseMove, QPointF(280, 30), QPointF(origin + QPoint(280, 30)), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent passes through the application's event filters, so the confinement filter swallows
    // this move and sends the widget a rewritten one instead.
    QApplication::sendEvent(&w, &outside);
    QMouseEvent inside(QEvent::MouseMove, QPointF(10, 5), QPointF(origin + QPoint(10, 5)), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(&w, &inside);
    // Only two moves arrive: the rewritten outside move and the unchanged inside one.
    EXPECT_EQ(w.local, (std::vector<QPoint>{{254, 19}, {10, 5}}));
    EXPECT_EQ(w.global.front(), origin + QPoint(254, 19));

    FreeMouse();
    // The filter stays installed, but with no rectangle in force it lets the move through
    // untouched.
    QApplication::sendEvent(&w, &outside);
    EXPECT_EQ(w.local.back(), QPoint(280, 30)) << "free again";
}

// A window whose mode confines the cursor.
struct ConfiningWindow : QWidget {
    // Held as a member, so destroying the window runs the confiner's destructor, which frees the
    // cursor.
    MouseConfiner confiner;
};

TEST_F(MouseConfinementTest, ConfinerFreesWhenItsOwnerIsDestroyedUnlessReplaced) {
    auto owner = std::make_unique<ConfiningWindow>();
    owner->confiner.Restrict({0, 0, 100, 100});
    EXPECT_TRUE(owner->confiner.Holds());
    owner.reset();
    EXPECT_FALSE(MouseRestriction()) << "destroying the owner ends its confinement";

    auto first = std::make_unique<ConfiningWindow>();
    auto second = std::make_unique<ConfiningWindow>();
    first->confiner.Restrict({0, 0, 100, 100});
    second->confiner.Restrict({10, 10, 50, 50});
    // second became the holder when it restricted, so first's destructor finds it no longer holds
    // and frees nothing.
    first.reset();
    EXPECT_EQ(MouseRestriction(), (ScreenRect{10, 10, 50, 50})) << "another mode's confinement stays";
    second->confiner.Free();
    EXPECT_FALSE(MouseRestriction());
    // Holds is already false here, so Free does nothing.
    second->confiner.Free();  // twice: harmless
}

// Under X11 the server holds the real pointer: the user's mouse moved towards any far
// point stops at the rectangle's edge, also from next to a corner; a new rectangle
// takes the old one's place, and the end of the confinement, however it comes, lets
// the pointer go.
TEST_F(MouseConfinementTest, TheRealPointerStaysInsideUntilTheConfinementEnds) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    // Inside points span x 116 to 515 and y 141 to 540.
    const ScreenRect rect{116, 141, 516, 541};
    RestrictMouse(&rect);
    struct Case {
        const char* what;
        ScreenPoint from;
        ScreenPoint towards;
        ScreenPoint stops;
    };
    const Case cases[] = {
        {"far right and below", {316, 341}, {1200, 1000}, {515, 540}},
        {"the screen's corner", {316, 341}, {0, 0}, {116, 141}},
        {"straight up", {316, 341}, {316, 0}, {316, 141}},
        {"diagonally past the right side's top end", {510, 145}, {1200, 1000}, {515, 540}},
        {"diagonally past the left side's bottom end", {120, 538}, {0, 0}, {116, 141}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCursorPos(c.from.x, c.from.y);
        // Asserted, because a start that failed to land would make the stopping point meaningless.
        ASSERT_EQ(mouse.Position(), c.from);
        EXPECT_EQ(mouse.MoveTowards(c.towards.x, c.towards.y), c.stops);
    }

    const ScreenRect wider{16, 41, 616, 641};
    RestrictMouse(&wider);
    // 615,640 is the wider rectangle's right - 1 and bottom - 1.
    EXPECT_EQ(mouse.MoveTowards(1200, 1000), (ScreenPoint{615, 640})) << "the earlier rectangle holds no more";
    FreeMouse();
    EXPECT_EQ(mouse.MoveTowards(1200, 1000), (ScreenPoint{1200, 1000}));

    auto owner = std::make_unique<MouseConfiner>();
    owner->Restrict(rect);
    EXPECT_EQ(mouse.MoveTowards(0, 0), (ScreenPoint{116, 141}));
    owner.reset();
    EXPECT_EQ(mouse.MoveTowards(0, 0), (ScreenPoint{0, 0})) << "its owner's end frees the pointer";
}

// Absolute motion (a tablet, a touch screen, a virtual machine's pointer) and another
// program's warp are held too: the pointer lands on the rectangle's nearest point, and
// is free again once the confinement ends, however it ends.
TEST_F(MouseConfinementTest, TheRealPointerStaysInsideAgainstAbsoluteMotionAndWarps) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    struct Mover {
        const char* what;
        // A member pointer picks MoveTo or WarpTo, so one set of cases covers both kinds of
        // motion.
        ScreenPoint (testsupport::RealPointer::*to)(int, int);
    };
    const Mover movers[] = {{"absolute motion", &testsupport::RealPointer::MoveTo},
                            {"another program's warp", &testsupport::RealPointer::WarpTo}};
    struct Case {
        ScreenPoint to;
        ScreenPoint lands;
    };
    // The last case lies inside the rectangle and is expected to land unchanged.
    const Case cases[] = {{{1200, 1000}, {515, 540}}, {{0, 0}, {116, 141}}, {{316, 0}, {316, 141}}, {{300, 400}, {300, 400}}};
    const ScreenRect rect{116, 141, 516, 541};
    for (const Mover& m : movers) {
        SCOPED_TRACE(m.what);
        (mouse.*m.to)(1200, 1000);
        RestrictMouse(&rect);
        EXPECT_EQ(mouse.Position(), (ScreenPoint{515, 540})) << "a pointer outside is brought in";
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
            EXPECT_EQ((mouse.*m.to)(c.to.x, c.to.y), c.lands);
        }
        const ScreenRect wider{16, 41, 616, 641};
        RestrictMouse(&wider);
        EXPECT_EQ((mouse.*m.to)(1200, 1000), (ScreenPoint{615, 640})) << "the earlier rectangle holds no more";
        FreeMouse();
        EXPECT_EQ((mouse.*m.to)(1200, 1000), (ScreenPoint{1200, 1000}));

        auto owner = std::make_unique<MouseConfiner>();
        owner->Restrict(rect);
        EXPECT_EQ((mouse.*m.to)(0, 0), (ScreenPoint{116, 141}));
        owner.reset();
        EXPECT_EQ((mouse.*m.to)(0, 0), (ScreenPoint{0, 0})) << "its owner's end frees the pointer";
    }
}

// Counts the button releases it receives.
class ReleaseCounter : public QWidget {
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// The application's own hold on the mouse (a widget's grab, as a strip's choice has; a
// button pressed on its window, as a gate's drag starts) does not keep the window system
// from holding the pointer against absolute motion: the confinement takes it over at
// once, and the button's release still reaches the window.
TEST_F(MouseConfinementTest, TheRealPointerStaysInsideWhileTheApplicationHoldsTheMouse) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    ReleaseCounter window;
    window.setGeometry(100, 100, 600, 600);
    window.show();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return window.windowHandle()->isExposed(); }));
    const ScreenRect rect{window.geometry().left() + 50, window.geometry().top() + 50, window.geometry().left() + 350,
                          window.geometry().top() + 350};
    // The last inside point, where a move towards the far bottom right is expected to stop.
    const ScreenPoint corner{rect.right - 1, rect.bottom - 1};

    // The widget's own grab is held while the confinement starts.
    window.grabMouse();
    RestrictMouse(&rect);
    EXPECT_EQ(mouse.MoveTo(1200, 1000), corner) << "with a widget's grab";
    FreeMouse();
    window.releaseMouse();

    mouse.MoveTo(rect.left + 10, rect.top + 10);
    mouse.Press(1);
    // Waits until the application has seen the press, so the confinement really starts while a
    // button is held.
    ASSERT_TRUE(testsupport::RunEventsUntil([] { return QApplication::mouseButtons() != Qt::NoButton; }));
    RestrictMouse(&rect);
    EXPECT_EQ(mouse.MoveTo(1200, 1000), corner) << "with a button held on the window";
    // Relative motion towards 0,0 stops at the rectangle's left and top, which are both inside.
    EXPECT_EQ(mouse.MoveTowards(0, 0), (ScreenPoint{rect.left, rect.top}));
    mouse.Release(1);
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return window.releases == 1; })) << "the release reaches the window";
    // The pointer must still be held after the last button is up. At that release the filter makes
    // its own grab if none held when the confinement began.
    EXPECT_EQ(mouse.MoveTo(1200, 1000), corner) << "and the pointer stays held";
    FreeMouse();
    // After FreeMouse the pointer reaches the far point unhindered.
    EXPECT_EQ(mouse.MoveTo(1200, 1000), (ScreenPoint{1200, 1000}));
}

}  // namespace
}  // namespace platform::ui
