/*
 * Tests drive a CFiltWindow strip through Qt events sent to its window, direct handler calls and,
 * where a real pointer is connected, real input. Each test checks what the strip reports through
 * FilterLevel, where the cursor stands, whether the mouse restriction and the Qt grab are held,
 * and whether the window is gone. The fixture shows an owner widget. Start hooks a recorder into
 * `sent`, creates the strip near the owner's bottom, sets an empty palette and starts tracking.
 * Client maps strip client coordinates to screen points past the edge.
 */
#include "controls/scanimage/kit/CFiltWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QPointer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/FreedObjectsPoisoned.h"
#include "testsupport/InChild.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

namespace controls::scanimage::kit {
namespace {

using platform::ui::CursorPos;
using platform::ui::MouseRestriction;
using platform::ui::ScreenPoint;

// Every test here runs against the owner shown in SetUp and ends with the mouse freed in TearDown.
class CFiltWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The owner is 430 by 455, so a strip from y 400 to 420 lies inside its client area.
        owner.setGeometry(50, 50, 430, 455);
        owner.show();
    }
    // FreeMouse also runs after an ASSERT has left a test early while tracking, so a held
    // restriction does not carry into the next test.
    void TearDown() override { platform::ui::FreeMouse(); }

    // Makes the strip of `style` as the map control does and starts it at `level`.
    void Start(CFiltWindow& s, int levels, int level) {
        s.FilterLevel.Connect([this](int l) { sent.push_back(l); });
        // A width of levels + 2 * kEdge gives exactly one client column per level; 255 levels span
        // 80..339. The height of 20 leaves 16 client rows, which the restriction checks below rely
        // on.
        ASSERT_TRUE(s.Create(&owner, {80, 400, 80 + levels + 2 * CFiltWindow::kEdge, 420}));
        // An empty palette is enough here, since these tests look at column indices, not colours.
        s.SetPalette({});
        s.StartTracking(level);
    }
    ScreenPoint Client(const CFiltWindow& s, int x, int y) const {
        // Widget coordinates include the edge, so kEdge is added before mapping; Client(s, 0, 0)
        // is the screen point of the first column's top client row.
        const QPoint p = s.Window()->mapToGlobal(QPoint(x + CFiltWindow::kEdge, y + CFiltWindow::kEdge));
        return {p.x(), p.y()};
    }
    // sendEvent delivers synchronously, so the strip's handler has run when Key returns.
    void Key(QWidget* w, int qtKey, QEvent::Type type) {
        QKeyEvent e(type, qtKey, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    QWidget owner;
    std::vector<int> sent;
};

// offLevel lies past the last column, so starting there clamps the level to levels - 1. Cancel
// still reports offLevel rather than the clamped column.
TEST_F(CFiltWindowTest, StartedAtTheOffLevelTheMarkerIsOnTheLastColumnAndCancelReportsOff) {
    struct Case {
        const char* what;
        FilterStripStyle style;
        int highest;
    };
    // highest is levels - 1 for each style: 255 - 1 and 245 - 1.
    const Case cases[] = {{"map", FilterStripStyle::ScanImage(), 254}, {"weld", FilterStripStyle::Weld(), 244}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        CFiltWindow strip(c.style);
        Start(strip, c.style.levels, c.style.offLevel);
        EXPECT_TRUE(strip.Tracking());
        EXPECT_EQ(strip.Level(), c.highest);
        // Row 8 is half of the 16 client rows.
        EXPECT_EQ(CursorPos(), Client(strip, c.highest, 8));
        const ScreenPoint corner = Client(strip, 0, 0);
        // The restriction spans exactly `levels` columns and the 16 client rows, starting at the
        // first client pixel.
        EXPECT_EQ(MouseRestriction(),
                  (platform::ui::ScreenRect{corner.x, corner.y, corner.x + c.style.levels, corner.y + 16}));
        strip.Cancel();
        EXPECT_EQ(sent, std::vector<int>{c.style.offLevel}) << "even though the mouse never moved";
        EXPECT_FALSE(MouseRestriction());
        EXPECT_EQ(strip.Window(), nullptr);
        EXPECT_FALSE(strip.Tracking());
    }
}

// The marker is the ScanImage marker index 255, drawn in the current column. A column the marker
// leaves is repainted with its own level.
TEST_F(CFiltWindowTest, MovesPutTheMarkerUnderTheCursorAndReportTheLevel) {
    CFiltWindow strip;
    Start(strip, 255, 100);
    QWidget* w = strip.Window();
    for (const int x : {30, 31, 400}) {
        // The local x includes the edge, so the client x is the loop value; 400 is clamped to 254.
        QMouseEvent move(QEvent::MouseMove, QPointF(x + CFiltWindow::kEdge, 9), w->mapToGlobal(QPointF(x + 2, 9)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    EXPECT_EQ(sent, (std::vector<int>{30, 31, 254})) << "the confinement keeps moves on the strip";
    EXPECT_EQ(strip.Pixels().PixelAt(254, 10), 255) << "marker";
    EXPECT_EQ(strip.Pixels().PixelAt(30, 10), 30) << "an old column gets its level back";
    EXPECT_EQ(strip.Pixels().PixelAt(31, 0), 31);
    strip.OnMouseMove(-7);  // a move that escaped the confinement still names a column of the strip
    EXPECT_EQ(sent.back(), 0);
    // Puts the level back on 254 so the accept below has a known level to keep.
    strip.OnMouseMove(254);

    // The release lies at window x 40, client 38, yet the strip keeps 254: a release ends the
    // choice, it does not pick a column.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 9), w->mapToGlobal(QPointF(40, 9)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(sent.back(), 254) << "accepting keeps the last level";
    EXPECT_EQ(strip.Window(), nullptr);
    EXPECT_FALSE(MouseRestriction());
    QApplication::sendEvent(w, &release);  // the strip waits for deletion: nothing happens
    // Runs the window's pending deferred delete while `w` is still a valid widget of this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Arrow keys act on KeyPress and Enter or Esc on KeyRelease. From 1, the first Left reports 0 and
// the second reports nothing.
TEST_F(CFiltWindowTest, ArrowKeysStepTheCursorWithinTheStripAndEnterOrEscEnd) {
    CFiltWindow strip;
    Start(strip, 255, 1);
    QWidget* w = strip.Window();
    Key(w, Qt::Key_Left, QEvent::KeyPress);
    Key(w, Qt::Key_Left, QEvent::KeyPress);  // at the left end: stays
    EXPECT_EQ(sent, std::vector<int>{0});
    EXPECT_EQ(CursorPos(), Client(strip, 0, 8));
    Key(w, Qt::Key_Right, QEvent::KeyPress);
    EXPECT_EQ(strip.Level(), 1);
    // Enter adds no report: the 1 in `sent` came from the Right press, so accepting only ends the
    // choice.
    Key(w, Qt::Key_Return, QEvent::KeyRelease);
    EXPECT_EQ(sent, (std::vector<int>{0, 1}));
    EXPECT_EQ(strip.Window(), nullptr);

    CFiltWindow other;
    // 300 clamps to 254, so Right at the right end stays and reports nothing. Esc then reports the
    // off level 255.
    Start(other, 255, 300);
    Key(other.Window(), Qt::Key_Right, QEvent::KeyPress);  // at the right end: stays
    Key(other.Window(), Qt::Key_Escape, QEvent::KeyRelease);
    EXPECT_EQ(sent, (std::vector<int>{0, 1, 255}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One arrow press is one step: the level is reported once, and the move the window
// system reports for the stepped cursor is not a second report. Later moves report.
TEST_F(CFiltWindowTest, OneArrowPressReportsTheNewLevelOnce) {
    CFiltWindow strip;
    Start(strip, 255, 100);
    // Drains the move the window system reports for StartTracking's cursor placement; the clear
    // then discards any report it made.
    QCoreApplication::processEvents();
    sent.clear();
    Key(strip.Window(), Qt::Key_Right, QEvent::KeyPress);
    QCoreApplication::processEvents();
    // Only 101 is reported, although the stepped cursor has produced its own move by now.
    EXPECT_EQ(sent, std::vector<int>{101});
    EXPECT_EQ(CursorPos(), Client(strip, 101, 8));
    // A cursor move that no key made is reported as usual.
    platform::ui::SetCursorPos(Client(strip, 40, 8).x, Client(strip, 40, 8).y);
    QCoreApplication::processEvents();
    EXPECT_EQ(sent, (std::vector<int>{101, 40}));
    strip.Accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every entry is filled with (1, 2, 3). ScanImage forces entry 255 to the marker colour, and Weld
// leaves its marker entry 253 as given.
TEST_F(CFiltWindowTest, PaletteKeepsTheMarkerColourOfItsStyle) {
    platform::gfx::Palette palette{};
    palette.fill(platform::gfx::RgbEntry(1, 2, 3));
    CFiltWindow map;
    CFiltWindow weld(FilterStripStyle::Weld());
    // 259 = 255 + 2 * 2 and 249 = 245 + 2 * 2, one column per level.
    ASSERT_TRUE(map.Create(&owner, {0, 0, 259, 20}));
    ASSERT_TRUE(weld.Create(&owner, {0, 30, 249, 50}));
    map.SetPalette(palette);
    weld.SetPalette(palette);
    EXPECT_EQ(map.Pixels().PaletteAt(255), platform::gfx::RgbEntry(255, 0, 255));
    EXPECT_EQ(weld.Pixels().PaletteAt(253), platform::gfx::RgbEntry(1, 2, 3));
    // Both strides are the width rounded up to a multiple of four: 255 to 256 and 245 to 248.
    EXPECT_EQ(map.Pixels().Stride(), 256);
    EXPECT_EQ(weld.Pixels().Stride(), 248);
    EXPECT_EQ(weld.Pixels().Width(), 245);

    weld.OnLButtonUp();  // not tracking: nothing
    weld.OnRButtonUp();
    // Both button handlers did nothing without tracking, so the window stays.
    EXPECT_NE(weld.Window(), nullptr);
}

TEST_F(CFiltWindowTest, DestroyingTheOwnerWhileTrackingFreesTheCursor) {
    auto host = std::make_unique<QWidget>();
    host->show();
    CFiltWindow strip;
    ASSERT_TRUE(strip.Create(host.get(), {0, 0, 259, 20}));
    strip.StartTracking(10);
    EXPECT_TRUE(MouseRestriction());
    // Deleting the host deletes the strip's window as its Qt child. The strip must notice this and
    // let the cursor go although its object lives on.
    host.reset();
    EXPECT_FALSE(MouseRestriction());
    EXPECT_FALSE(strip.Tracking());

    auto object = std::make_unique<CFiltWindow>();
    ASSERT_TRUE(object->Create(&owner, {0, 0, 259, 20}));
    object->StartTracking(10);
    // Destroying a tracking CFiltWindow must release the cursor too.
    object.reset();
    EXPECT_FALSE(MouseRestriction()) << "the strip's object went with its mode";
}

// A host that hides or closes its form, or hides the strip's owner, ends the choice
// where it stands: the pointer is no longer held by a window nobody sees.
TEST_F(CFiltWindowTest, AStripHiddenWithItsWindowFreesTheMouseAndEndsTheChoice) {
    struct Case {
        const char* what;
        void (*hide)(QWidget& form, QWidget& owner);
    };
    const Case cases[] = {
        {"the form hidden", [](QWidget& form, QWidget&) { form.hide(); }},
        {"the form closed", [](QWidget& form, QWidget&) { form.close(); }},
        {"the owner hidden", [](QWidget&, QWidget& owner) { owner.hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget form;
        form.setGeometry(60, 60, 500, 500);
        // The owner is a child of `form`, so each iteration's form deletes it.
        auto* owner = new QWidget(&form);
        owner->setGeometry(10, 10, 430, 455);
        form.show();
        CFiltWindow strip;
        sent.clear();
        strip.FilterLevel.Connect([this](int l) { sent.push_back(l); });
        // 339 - 80 = 259, the 255 columns plus both edges.
        ASSERT_TRUE(strip.Create(owner, {80, 400, 339, 420}));
        strip.StartTracking(100);
        // Tracking takes the Qt mouse grab as well as the cursor restriction.
        ASSERT_EQ(QWidget::mouseGrabber(), strip.Window());
        ASSERT_TRUE(MouseRestriction());

        c.hide(form, *owner);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(MouseRestriction());
        EXPECT_FALSE(strip.Tracking());
        EXPECT_EQ(strip.Window(), nullptr);
        // Unlike Cancel, hiding reports nothing.
        EXPECT_TRUE(sent.empty()) << "the last level stays in force";
        // Flushes the strip window's deferred delete while the form of this iteration still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A modal box the owner opens while the strip tracks (from its level's message), or
// another program the user switches to, gets the pointer: the strip lets go of it and of
// the mouse, and holds both again, its choice still running, once the user is back.
TEST_F(CFiltWindowTest, AStripLetsThePointerGoToABoxOrAnotherProgramUntilTheUserIsBack) {
    testsupport::RealPointer mouse;
    testsupport::RealKeyboard keys;
    std::unique_ptr<testsupport::OtherProgram> other;
    // Without a real pointer, only the modal box half runs, driven by a direct OnMouseMove.
    if (mouse.Connected()) {
        other = std::make_unique<testsupport::OtherProgram>();
        ASSERT_TRUE(testsupport::WaitForTheScreen(owner));
        ASSERT_TRUE(testsupport::ActivateAsAUserDoes(owner));
        ASSERT_TRUE(testsupport::WaitForTheInput(owner));
    }
    CFiltWindow strip;
    QDialog box;
    box.setModal(true);
    box.setGeometry(700, 300, 200, 100);
    strip.FilterLevel.Connect([&](int level) {
        // The box opens from inside the strip's own report, while the strip is still tracking.
        if (level == 120) box.show();
    });
    Start(strip, 255, 100);
    ASSERT_TRUE(MouseRestriction());
    const auto heldAgain = [&] {
        EXPECT_TRUE(testsupport::RunEventsUntil([] { return MouseRestriction().has_value(); }));
        EXPECT_EQ(QWidget::mouseGrabber(), strip.Window());
        EXPECT_TRUE(strip.Tracking());
        // 1200, 1000 lies past the strip, so the confinement stops the real pointer on the last
        // column, 254, and the last client row, 15.
        if (mouse.Connected()) { EXPECT_EQ(mouse.MoveTo(1200, 1000), Client(strip, 254, 15)); }
    };

    strip.OnMouseMove(120);
    EXPECT_FALSE(MouseRestriction()) << "the box opened";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(strip.Tracking());
    // With the box open, the pointer reaches a point outside the strip.
    if (mouse.Connected()) { EXPECT_EQ(mouse.MoveTo(800, 350), (ScreenPoint{800, 350})); }
    box.hide();
    heldAgain();

    // The switch to another program below needs real keyboard and pointer input.
    if (!mouse.Connected()) return;
    // On a loaded machine openbox now and then lets a quick Alt+Tab switch nothing; the
    // taskbar's switch then stands in for it.
    keys.Stroke({testsupport::keysym::AltL, testsupport::keysym::Tab});
    if (!testsupport::RunEventsUntil([&] { return other->HasTheInput(); }, std::chrono::seconds(3))) other->TakeTheInput();
    // This second wait fails the test only if neither Alt+Tab nor TakeTheInput gave the other
    // program the input.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return other->HasTheInput(); }));
    EXPECT_TRUE(testsupport::RunEventsUntil([] { return !MouseRestriction(); })) << "another program has the input";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(mouse.MoveTo(1200, 1000), (ScreenPoint{1200, 1000}));
    keys.Stroke({testsupport::keysym::AltL, testsupport::keysym::Tab});
    if (!testsupport::RunEventsUntil([&] { return owner.isActiveWindow(); }, std::chrono::seconds(3))) { ASSERT_TRUE(testsupport::ActivateAsAUserDoes(owner)); }
    heldAgain();
    // Cancel releases the restriction again before TearDown.
    strip.Cancel();
}

// A strip started where no one sees it ends its choice at once, as a hidden one does.
TEST_F(CFiltWindowTest, AStripStartedOffTheScreenHoldsNothingAndEnds) {
    // In each case the form is never on the screen when tracking starts, so StartTracking must end
    // at once: no grab, no restriction, no window and no report.
    struct Case {
        const char* what;
        void (*off)(QWidget& form, QWidget& owner);
    };
    const Case cases[] = {
        {"the form hidden after it was shown", [](QWidget& form, QWidget&) {
             form.show();
             form.hide();
         }},
        {"the form minimised", [](QWidget& form, QWidget&) { form.showMinimized(); }},
        {"the owner hidden", [](QWidget& form, QWidget& owner) {
             form.show();
             owner.hide();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget form;
        form.setGeometry(60, 60, 500, 500);
        auto* owner = new QWidget(&form);
        owner->setGeometry(10, 10, 430, 455);
        c.off(form, *owner);
        // Lets the show, hide or minimise take effect before the strip is made.
        QCoreApplication::processEvents();
        CFiltWindow strip;
        sent.clear();
        strip.FilterLevel.Connect([this](int l) { sent.push_back(l); });
        ASSERT_TRUE(strip.Create(owner, {80, 400, 339, 420}));
        strip.StartTracking(100);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(MouseRestriction());
        EXPECT_FALSE(strip.Tracking());
        EXPECT_EQ(strip.Window(), nullptr);
        EXPECT_TRUE(sent.empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A strip started on a form the host has not shown yet goes on, and holds the cursor,
// also the real pointer under a window manager, once the strip is on the screen.
TEST_F(CFiltWindowTest, AStripStartedBeforeTheFormShowsHoldsTheCursorOnceItIsOnTheScreen) {
    QWidget form;
    form.setGeometry(60, 60, 500, 500);
    auto* owner = new QWidget(&form);
    owner->setGeometry(10, 10, 430, 455);
    CFiltWindow strip;
    strip.FilterLevel.Connect([this](int l) { sent.push_back(l); });
    ASSERT_TRUE(strip.Create(owner, {80, 400, 339, 420}));
    // The form has not been shown, yet tracking goes on; only the hold waits for the screen.
    strip.StartTracking(100);
    EXPECT_TRUE(strip.Tracking());
    EXPECT_FALSE(MouseRestriction()) << "nothing to hold before the form is on the screen";
    form.show();
    ASSERT_TRUE(testsupport::RunEventsUntil([] { return MouseRestriction().has_value(); }));
    EXPECT_TRUE(strip.Tracking());
    // 20 minus both 2-pixel edges leaves 16 rows, so the cursor row is 8.
    const int height = 20 - 2 * CFiltWindow::kEdge;
    const ScreenPoint corner = Client(strip, 0, 0);
    EXPECT_EQ(MouseRestriction(), (platform::ui::ScreenRect{corner.x, corner.y, corner.x + 255, corner.y + height}));
    EXPECT_EQ(platform::ui::CursorPos(), Client(strip, 100, height / 2));
    testsupport::RealPointer mouse;
    if (mouse.Connected()) {
        // The real pointer ends at the bottom-right client pixel: column 254, row height - 1.
        EXPECT_EQ(mouse.MoveTo(1200, 1000), (ScreenPoint{corner.x + 254, corner.y + height - 1}));
    }
    // Esc's release ends the choice and frees the restriction before Key returns.
    Key(strip.Window(), Qt::Key_Escape, QEvent::KeyRelease);
    EXPECT_FALSE(MouseRestriction());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A strip standing in a plain window, with no control window around it: `input` goes
// straight into it, and the owner's level handler throws, or lets the strip go, at its
// first report. The strip's own guard keeps the failure inside the event, and the strip
// reports the next move; a strip let go holds nothing and leaves no window.
std::string FaultsOfAStandingStrip(const std::function<void(QWidget&)>& input, bool letGo) {
    // Owner and strip are local to this function, so each call starts from nothing.
    QWidget owner;
    owner.setGeometry(50, 50, 430, 455);
    owner.show();
    // The strip is held by a unique_ptr so that the handler can destroy it in the middle of its
    // own report.
    auto strip = std::make_unique<CFiltWindow>();
    int reports = 0;
    strip->FilterLevel.Connect([&](int) {
        // Only the first report throws or destroys the strip; later ones are just counted.
        if (++reports > 1) return;
        if (letGo) {
            strip.reset();
        } else {
            throw std::runtime_error("the owner's handler failed");
        }
    });
    if (!strip->Create(&owner, {80, 400, 80 + 255 + 2 * CFiltWindow::kEdge, 420})) return "no strip\n";
    strip->SetPalette({});
    strip->StartTracking(100);
    // A QPointer turns null when its widget is deleted, which is how a strip's vanished window is
    // detected below.
    const QPointer<QWidget> view = strip->Window();
    std::string faults;
    // An exception caught here has left the window's event handler. It is recorded as text, and
    // the run goes on to the remaining checks.
    try {
        input(*view);
    } catch (const std::exception& e) {
        faults += std::string("the failure left the strip's event: ") + e.what() + "\n";
    }
    // Each input must report exactly once: the move 28, the arrow 101, Esc and the right click
    // 255.
    if (reports != 1) faults += "the input reported " + std::to_string(reports) + " times\n";
    // Runs the deferred deletion, so for a strip that was let go `view` is null from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (letGo) {
        if (MouseRestriction()) faults += "the pointer is held by a strip let go\n";
        if (view) faults += "the window of a strip let go stays\n";
        return faults;
    }
    // A throwing handler must leave the strip with its window.
    if (!strip->Window()) return faults + "the strip went with the failure\n";
    // Window x 40 is client column 38, a new level, so a working strip reports a second time.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 10), view->mapToGlobal(QPointF(40, 10)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    if (reports != 2) faults += "the strip reported nothing after the failure\n";
    // Close ends without a report and destroys the window before the local owner goes.
    strip->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return faults;
}

// Each of four inputs is run with a handler that throws and with one that destroys the strip.
// Every combination runs separately through FaultsOfAStandingStrip.
TEST_F(CFiltWindowTest, AStripOutsideAControlWindowOutlivesAHandlerThatThrowsOrLetsItGo) {
    struct Input {
        const char* what;
        std::function<void(QWidget&)> send;
    };
    // Captures the key and event type by value, so each Input keeps its own key.
    const auto key = [](int qtKey, QEvent::Type type) {
        return [=](QWidget& w) {
            QKeyEvent e(type, qtKey, Qt::NoModifier);
            QApplication::sendEvent(&w, &e);
        };
    };
    const Input inputs[] = {
        {"a move", [](QWidget& w) {
             // Window x 30 is client column 28, away from the start level 100, so the move
             // reports.
             QMouseEvent e(QEvent::MouseMove, QPointF(30, 10), w.mapToGlobal(QPointF(30, 10)), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&w, &e);
         }},
        {"an arrow", key(Qt::Key_Right, QEvent::KeyPress)},
        {"Esc", key(Qt::Key_Escape, QEvent::KeyRelease)},
        {"a right click", [](QWidget& w) {
             // A right button release cancels, so this input reports the off level.
             QMouseEvent e(QEvent::MouseButtonRelease, QPointF(30, 10), w.mapToGlobal(QPointF(30, 10)), Qt::RightButton,
                           Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&w, &e);
         }},
    };
    for (const Input& input : inputs) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(::testing::Message() << input.what << (letGo ? ", the handler lets the strip go" : ", the handler throws"));
            EXPECT_IN_CHILD(([&] {
                testsupport::PoisonFreedObjects();
                return FaultsOfAStandingStrip(input.send, letGo);
            }()));
        }
    }
}

}  // namespace
}  // namespace controls::scanimage::kit
