#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "controls/ascan/views/CFreqLabel.h"
#include "controls/ascan/views/CZoomReadout.h"
#include "controls/ascan/screen/FFTDrawing.h"
#include "controls/ascan/screen/FFTMarkTestSupport.h"
#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/DragAcrossAMove.h"
#include "testsupport/HostArguments.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;
namespace event = vistel::event;
using platform::Args;
using platform::Array;
using platform::DispId;
using platform::Variant;
using platform::VarType;
using platform::com::AmbientSite;
using platform::com::UserMode;

struct Raised {
    DispId id;
    std::vector<Variant> args;
};

// Where the last mouse move a window received was, in its coordinates.
class MovesSeen : public QObject {
public:
    std::optional<QPoint> last;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) last = static_cast<QMouseEvent*>(event)->position().toPoint();
        return false;
    }
};

// A control at run time in a shown form, with no board: the trace stays still.
class CVistelCtrlMouseTest : public testing::Test {
protected:
    CVistelCtrlMouseTest() {
        ctl_->SetSite(&site_);
        events_ = ctl_->Events()->Connect([this](DispId id, Args& args) {
            std::vector<Variant> values;
            for (const Variant& a : args) values.push_back(a.Value());
            raised_.push_back({id, values});
            if (onEvent_) onEvent_(id);
        });
        form_.resize(800, 600);
        window_ = ctl_->CreateControlWindow(&form_);
        window_->move(20, 30);
        form_.show();
    }
    ~CVistelCtrlMouseTest() override { ctl_->DestroyControlWindow(); }

    void RemakeWindow() {
        ctl_->DestroyControlWindow();
        window_ = ctl_->CreateControlWindow(&form_);
        window_->move(20, 30);
        window_->show();
        QApplication::processEvents();
    }

    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(x, y), window_->mapToGlobal(QPointF(x, y)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(window_, &e);
    }
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window_, &e);
    }
    std::vector<Raised> Of(DispId id) const {
        std::vector<Raised> out;
        for (const Raised& r : raised_)
            if (r.id == id) out.push_back(r);
        return out;
    }

    testing_support::ScopedTempRegistry registry_;
    AmbientSite site_{UserMode::Run};
    QWidget form_;
    std::shared_ptr<CVistelCtrl> ctl_ = CVistelCtrl::Create(BoardKind::Vistel);
    QWidget* window_ = nullptr;
    std::vector<Raised> raised_;
    std::function<void(DispId)> onEvent_;  // after the event is recorded
    platform::ConnectionPoint::Cookie events_ = 0;
};

TEST_F(CVistelCtrlMouseTest, DraggingTheRightEndReportsTheNewGate) {
    ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
    Mouse(QEvent::MouseMove, 281, 139);
    EXPECT_EQ(window_->cursor().shape(), Qt::SizeHorCursor);
    Mouse(QEvent::MouseButtonPress, 281, 139);
    const auto held = platform::ui::MouseRestriction();
    ASSERT_TRUE(held.has_value()) << "the cursor stays in the plot while dragging";
    EXPECT_EQ(held->right - held->left, 400);
    EXPECT_EQ(held->bottom - held->top, 200);
    Mouse(QEvent::MouseMove, 251, 139);
    Mouse(QEvent::MouseButtonRelease, 251, 139);
    EXPECT_FALSE(platform::ui::MouseRestriction().has_value());
    const auto moves = Of(event::GateMouseMove);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args[0].ToInt16(), 0);
    EXPECT_NEAR(moves[0].args[1].ToSingle(), 120 * 100.0 / 399, 1e-3);
    EXPECT_FLOAT_EQ(moves[0].args[2].ToSingle(), (249 - 120 + 1) * 100.0f / 400);
    EXPECT_EQ(moves[0].args[3].ToInt16(), 30);
    EXPECT_FLOAT_EQ(ctl_->Gate(GateIndex::A).width, 40.0f) << "the container did not answer: the gate stays";

    Mouse(QEvent::MouseMove, 200, 139);
    EXPECT_EQ(window_->cursor().shape(), Qt::SizeAllCursor) << "over the bar";
    Mouse(QEvent::MouseMove, 200, 20);
    EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor) << "off every zone";
    raised_.clear();
    Mouse(QEvent::MouseButtonPress, 200, 20);
    Mouse(QEvent::MouseButtonRelease, 200, 20);
    EXPECT_TRUE(Of(event::GateMouseMove).empty()) << "no gate under the press";

    // Zoomed, the zones are where the stretched bar is drawn.
    ctl_->ZoomIn();
    const QSize zoomed = window_->size();
    ASSERT_GT(zoomed.width(), 400);
    auto at = [&](int x, int y) { return QPoint(x * zoomed.width() / 400, y * zoomed.height() / 210); };
    Mouse(QEvent::MouseMove, at(200, 139).x(), at(200, 139).y());
    EXPECT_EQ(window_->cursor().shape(), Qt::SizeAllCursor);
    Mouse(QEvent::MouseMove, 200, 139);
    EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor) << "the unzoomed spot is off the bar";
    ctl_->ZoomOut();
}

// A drag whose release the user makes while the window system shows the desktop ends
// once the window is back: no gate moves, the pointer is free and a later click drags
// nothing.
TEST_F(CVistelCtrlMouseTest, AGateDragReleasedOverTheDesktopWithTheRealPointerEndsWithoutMovingTheGate) {
    testsupport::RealPointer mouse;
    testsupport::RealKeyboard keys;
    if (!mouse.Connected() || !keys.Connected()) GTEST_SKIP() << "needs an X server";
    form_.move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(form_));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    ASSERT_TRUE(testsupport::WaitForTheInput(form_));
    ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
    raised_.clear();
    const auto reachesTheCorner = [&] { return mouse.MoveTo(1200, 1000) == platform::ui::ScreenPoint{1200, 1000}; };
    // Over the bar, once the window has its place and shows it by the cursor.
    int step = 0;
    ASSERT_TRUE(testsupport::RunEventsUntil([&] {
        const QPoint at = window_->mapToGlobal(QPoint(200 + (++step % 2), 139));
        mouse.MoveTo(at.x(), at.y());
        QApplication::processEvents();
        return window_->cursor().shape() == Qt::SizeAllCursor;
    }));
    const QPoint corner = window_->mapToGlobal(QPoint(0, 0));
    mouse.Press(1);
    ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
    mouse.MoveTowards(corner.x() + 150, corner.y() + 139);
    keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !form_.windowHandle()->isExposed(); }));
    mouse.MoveTo(1000, 900);
    mouse.Release(1);
    keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return form_.windowHandle()->isExposed(); }));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    ASSERT_TRUE(testsupport::WaitForTheInput(form_));
    QApplication::processEvents();
    EXPECT_FALSE(platform::ui::MouseRestriction()) << "the drag ended";
    EXPECT_TRUE(testsupport::RunEventsUntil(reachesTheCorner));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // A move over the plot with the button up, once the window has it, drags no outline.
    MovesSeen moves;
    window_->installEventFilter(&moves);
    const QPoint over(240, 100);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] {
        mouse.MoveTo(corner.x() + over.x(), corner.y() + over.y());
        return moves.last == over;
    }));
    EXPECT_EQ(testing_support::InkPixels(ctl_->ShownFrame(), ink::kDraggedGate), 0) << "no outline follows the pointer";
    // The window manager lets a click on a window through in its own time.
    mouse.MoveTo(corner.x() + 300, corner.y() + 60);
    mouse.Click(1);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return mouse.MoveTo(corner.x() + 350, corner.y() + 80) == platform::ui::ScreenPoint{corner.x() + 350, corner.y() + 80}; }));
    EXPECT_TRUE(Of(event::GateMouseMove).empty()) << "no gate moved";
    EXPECT_FALSE(platform::ui::MouseRestriction());
    EXPECT_TRUE(testsupport::RunEventsUntil(reachesTheCorner));
}

// A host that sets the gate from GateMouseMove, as the instrument window does.
void AnswerGateDrags(CVistelCtrl& ctl, std::function<void(DispId)>& onEvent, const std::vector<Raised>& raised) {
    onEvent = [&ctl, &raised](DispId id) {
        if (id != event::GateMouseMove) return;
        const std::vector<Variant>& a = raised.back().args;
        ctl.Put(id::GateAStart, a[1].ToSingle());
        ctl.Put(id::GateAWidth, a[2].ToSingle());
        ctl.Put(id::GateAThreshold, a[3].ToInt16());
    };
}

// The form moves 150 pixels under the held button (no pointer event comes): the release
// drops the gate where its outline stands, not where the pointer meets the moved plot.
TEST_F(CVistelCtrlMouseTest, AGateDragDropsWhereItsOutlineStandsWhenTheFormMovesUnderTheHeldButton) {
    ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
    AnswerGateDrags(*ctl_, onEvent_, raised_);
    Mouse(QEvent::MouseMove, 200, 139);
    Mouse(QEvent::MouseButtonPress, 200, 139);
    Mouse(QEvent::MouseMove, 210, 139);
    const QPointF pointer = window_->mapToGlobal(QPointF(210, 139));
    const QPoint corner = window_->mapToGlobal(QPoint(0, 0));
    form_.move(form_.pos() + QPoint(150, 0));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return window_->mapToGlobal(QPoint(0, 0)) == corner + QPoint(150, 0); }));
    QMouseEvent release(QEvent::MouseButtonRelease, window_->mapFromGlobal(pointer), pointer, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &release);
    const auto moves = Of(event::GateMouseMove);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0].args[1].ToSingle(), 130 * 100.0 / 399, 1e-3) << "ten columns on, where the outline stood";
    EXPECT_NEAR(ctl_->Gate(GateIndex::A).start, 130 * 100.0 / 399, 1e-3);
    EXPECT_FALSE(ctl_->Dragging());
    EXPECT_FALSE(platform::ui::MouseRestriction());
}

// The same with the real pointer, the form moved by the host or by the window manager at
// a pager's request.
TEST_F(CVistelCtrlMouseTest, AGateDragAcrossAFormMoveWithTheRealPointerDropsWhereTheOutlineStands) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    form_.move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(form_));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    ASSERT_TRUE(testsupport::WaitForTheInput(form_));
    ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
    AnswerGateDrags(*ctl_, onEvent_, raised_);
    const GateProperties before = ctl_->Gate(GateIndex::A);
    for (const testsupport::FormMove how : {testsupport::FormMove::ByTheHost, testsupport::FormMove::ByTheWindowManager}) {
        SCOPED_TRACE(testsupport::NameOf(how));
        ctl_->Put(id::GateAStart, before.start);
        raised_.clear();
        const auto dragged = testsupport::DragBarAcrossAMove(mouse, form_, *window_, how, [&] { return ctl_->Dragging(); });
        ASSERT_TRUE(dragged.has_value());
        const double expected = (120 + *dragged) * 100.0 / 399;
        const auto moves = Of(event::GateMouseMove);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_NEAR(moves[0].args[1].ToSingle(), expected, 1e-3) << "where the outline stood";
        EXPECT_NEAR(ctl_->Gate(GateIndex::A).start, expected, 1e-3);
        EXPECT_FALSE(platform::ui::MouseRestriction());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

// The host may change the gate or the control under a resting pointer: the press then
// starts no drag, or the release cannot end it, and still the mouse and cursor go free.
TEST_F(CVistelCtrlMouseTest, EveryReleaseLeavesTheMouseAndTheCursorFree) {
    const float start = ctl_->Get(id::GateAStart).ToSingle();
    struct Case {
        const char* name;
        std::function<void()> beforePress, beforeRelease;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"the gate switched off after the last move", [&] { ctl_->Put(id::GateAVisible, false); }, nothing},
        {"the gate moved away after the last move", [&] { ctl_->Put(id::GateAStart, 5.0f); }, nothing},
        {"the small screen switched on during the drag", nothing, [&] { ctl_->Put(id::SmallScreen, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl_->Put(id::SmallScreen, false);
        ctl_->Put(id::GateAStart, start);
        ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
        Mouse(QEvent::MouseMove, 200, 139);
        ASSERT_EQ(window_->cursor().shape(), Qt::SizeAllCursor);
        c.beforePress();
        Mouse(QEvent::MouseButtonPress, 200, 139);
        c.beforeRelease();
        Mouse(QEvent::MouseButtonRelease, 200, 139);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(platform::ui::MouseRestriction().has_value());
        if (QWidget* held = QWidget::mouseGrabber()) held->releaseMouse();
        platform::ui::FreeMouse();
    }
}

// A release that cannot drop the drag (the host switched the small screen or the spectrum
// on under it) ends the drag: when the trace is back, a move with the button up drags no
// outline and the next release moves no gate.
TEST_F(CVistelCtrlMouseTest, AReleaseThatCannotDropTheDragEndsIt) {
    struct Case {
        const char* name;
        std::int32_t property;
        Variant on, off;
    };
    const Case cases[] = {
        {"small screen", id::SmallScreen, Variant(true), Variant(false)},
        {"spectrum", id::DisplayMode, Variant(std::int16_t{vistel::Spectrum}), Variant(std::int16_t{0})},
    };
    ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised_.clear();
        Mouse(QEvent::MouseMove, 200, 139);
        Mouse(QEvent::MouseButtonPress, 200, 139);
        ctl_->Put(c.property, c.on);
        Mouse(QEvent::MouseButtonRelease, 200, 139);
        ctl_->Put(c.property, c.off);
        Mouse(QEvent::MouseMove, 240, 100);
        Mouse(QEvent::MouseButtonRelease, 240, 100);
        EXPECT_TRUE(Of(event::GateMouseMove).empty());
    }
}

// The host hides or closes its form, or hides the control, under a drag or a spectrum
// measurement: nothing holds the pointer, the drag ends without moving its gate and the
// measurement ends as a right click ends it.
TEST_F(CVistelCtrlMouseTest, ADragOrMeasurementWhoseWindowLeavesTheScreenLetsThePointerGo) {
    struct End {
        const char* name;
        std::function<void()> end;
    };
    const End ends[] = {{"the form hidden", [this] { form_.hide(); }},
                        {"the form closed", [this] { form_.close(); }},
                        {"the control's window hidden", [this] { window_->hide(); }}};
    ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        const auto showAgain = [this] {
            window_->show();
            form_.show();
        };
        // A drag.
        showAgain();
        raised_.clear();
        Mouse(QEvent::MouseMove, 200, 139);
        Mouse(QEvent::MouseButtonPress, 200, 139);
        ASSERT_EQ(QWidget::mouseGrabber(), window_);
        ASSERT_TRUE(platform::ui::MouseRestriction());
        e.end();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(platform::ui::MouseRestriction());
        showAgain();
        Mouse(QEvent::MouseMove, 240, 139);
        Mouse(QEvent::MouseButtonRelease, 240, 139);
        EXPECT_TRUE(Of(event::GateMouseMove).empty()) << "the drag ended with the window";

        // A spectrum measurement, its label in the form.
        ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        QWidget picture(&form_);
        ctl_->Call(id::StartVisualFFT, std::int16_t{0}, platform::ui::WindowHandle(&picture));
        ASSERT_TRUE(platform::ui::MouseRestriction());
        raised_.clear();
        e.end();
        EXPECT_FALSE(platform::ui::MouseRestriction());
        QCoreApplication::processEvents();
        EXPECT_EQ(picture.findChild<CFreqLabel*>(), nullptr);
        ASSERT_FALSE(Of(event::NewFFTMeasure).empty());
        for (const Raised& r : Of(event::NewFFTMeasure)) EXPECT_EQ(r.args[0].ToInt16(), -1) << "cancelled, as a right click";
        ctl_->Put(id::DisplayMode, std::int16_t{0});
    }
}

// A spectrum measurement started while the form is off the screen holds no pointer: no
// one could see its cursor or click to end it.
TEST_F(CVistelCtrlMouseTest, ASpectrumMeasurementStartedOffTheScreenHoldsNoPointer) {
    struct Off {
        const char* name;
        std::function<void()> apply;
    };
    const Off offs[] = {{"the form hidden", [this] { form_.hide(); }},
                        {"the form minimised", [this] { form_.showMinimized(); }},
                        {"the control's window hidden", [this] { window_->hide(); }}};
    for (const Off& off : offs) {
        SCOPED_TRACE(off.name);
        window_->show();
        form_.showNormal();
        ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        off.apply();
        QCoreApplication::processEvents();
        ctl_->Call(id::StartVisualFFT, std::int16_t{0}, std::int32_t{0});
        EXPECT_FALSE(platform::ui::MouseRestriction());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        ctl_->Put(id::DisplayMode, std::int16_t{0});
        QCoreApplication::processEvents();
    }
}

// A spectrum measurement a host starts before it shows its form holds the cursor on the
// spectrum, at its middle, once the control's window is on the screen.
TEST_F(CVistelCtrlMouseTest, ASpectrumMeasurementStartedBeforeTheFormShowsHoldsTheCursorOnceItIsOnTheScreen) {
    QWidget form;
    form.resize(800, 600);
    ctl_->DestroyControlWindow();
    window_ = ctl_->CreateControlWindow(&form);
    window_->move(20, 30);
    ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
    ctl_->Call(id::StartVisualFFT, std::int16_t{0}, std::int32_t{0});
    EXPECT_FALSE(platform::ui::MouseRestriction()) << "nothing to hold before the form is on the screen";
    form.show();
    ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
    const QPoint corner = window_->mapToGlobal(QPoint(0, 1));
    EXPECT_EQ(platform::ui::MouseRestriction(), (platform::ui::ScreenRect{corner.x(), corner.y(), corner.x() + 400, corner.y() + 198}));
    const QPoint middle = window_->mapToGlobal(QPoint(200, 100));
    EXPECT_EQ(platform::ui::CursorPos(), (platform::ui::ScreenPoint{middle.x(), middle.y()}));
    Mouse(QEvent::MouseButtonRelease, 200, 100, Qt::RightButton);
    EXPECT_FALSE(platform::ui::MouseRestriction());
    ctl_->Put(id::DisplayMode, std::int16_t{0});
    RemakeWindow();
}

TEST_F(CVistelCtrlMouseTest, ZoomHidesAndRestoresExactlyTheParentsWindows) {
    QWidget shown(&form_), hidden(&form_), nested(&shown);
    // The host's own separate windows, owned by the form: not its child windows.
    QDialog modeless(&form_);
    QWidget tool(&form_, Qt::Tool), inTool(&tool);
    shown.setGeometry(500, 0, 100, 100);
    shown.show();
    nested.show();
    modeless.show();
    tool.show();
    const QRect before = window_->geometry();
    ASSERT_TRUE(shown.isVisible() && nested.isVisible() && !hidden.isVisible());
    ASSERT_TRUE(modeless.isVisible() && tool.isVisible() && inTool.isVisible());

    Mouse(QEvent::MouseButtonDblClick, 100, 100);
    ASSERT_TRUE(ctl_->IsZoomed());
    ASSERT_EQ(raised_.front().id, event::BeforeZoom);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(nested.isVisible());
    EXPECT_TRUE(modeless.isVisible());
    EXPECT_TRUE(tool.isVisible());
    EXPECT_TRUE(inTool.isVisible());
    EXPECT_EQ(window_->geometry(), form_.rect());
    ASSERT_NE(ctl_->ZoomReadout(), nullptr);
    EXPECT_EQ(ctl_->ZoomReadout()->Window()->size(), QSize(150, 100)) << "no gate on";

    for (auto [key, index] : {std::pair{Qt::Key_Up, 1}, {Qt::Key_Down, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 4}}) {
        raised_.clear();
        Key(key);
        ASSERT_EQ(raised_.size(), 1u);
        EXPECT_EQ(raised_[0].id, event::ZoomKey);
        EXPECT_EQ(raised_[0].args[0].ToInt16(), index);
    }
    raised_.clear();
    Key(Qt::Key_A);
    EXPECT_TRUE(raised_.empty()) << "other keys do nothing";

    Mouse(QEvent::MouseButtonDblClick, 100, 100);
    EXPECT_FALSE(ctl_->IsZoomed());
    ASSERT_FALSE(raised_.empty());
    EXPECT_EQ(raised_.back().id, event::AfterZoom);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(nested.isVisible());
    EXPECT_FALSE(hidden.isVisible()) << "hidden before, hidden after";
    EXPECT_TRUE(modeless.isVisible() && tool.isVisible() && inTool.isVisible());
    EXPECT_EQ(window_->geometry(), before);
    EXPECT_EQ(ctl_->ZoomReadout(), nullptr);
    raised_.clear();
    Key(Qt::Key_Up);
    EXPECT_TRUE(raised_.empty()) << "keys are the host's again";
}

// Destruction unzooms first: the parent gets its caption and its windows back, and the
// host hears AfterZoom as after a double click.
// A handler that zooms again inside the AfterZoom of the window's end zooms nothing: the
// window is ending.
TEST_F(CVistelCtrlMouseTest, DestroyingAZoomedControlRestoresTheParent) {
    QWidget shown(&form_);
    shown.setGeometry(500, 0, 100, 100);
    shown.show();
    for (const bool zoomAgain : {false, true}) {
        SCOPED_TRACE(zoomAgain ? "zoomed again in AfterZoom" : "no handler");
        if (!ctl_->HasWindow()) window_ = ctl_->CreateControlWindow(&form_);
        ASSERT_NE(window_, nullptr);
        ctl_->ZoomIn();
        ASSERT_TRUE(ctl_->IsZoomed());
        ASSERT_FALSE(shown.isVisible());
        ASSERT_TRUE(form_.windowFlags().testFlag(Qt::FramelessWindowHint));
        raised_.clear();
        if (zoomAgain) {
            onEvent_ = [this](DispId raised) {
                if (raised == event::AfterZoom) ctl_->ZoomIn();
            };
        }

        ctl_->DestroyControlWindow();
        onEvent_ = nullptr;
        EXPECT_FALSE(ctl_->IsZoomed());
        EXPECT_TRUE(shown.isVisible());
        EXPECT_FALSE(form_.windowFlags().testFlag(Qt::FramelessWindowHint)) << "the caption is back";
        ASSERT_FALSE(raised_.empty());
        EXPECT_EQ(raised_[0].id, event::AfterZoom);
    }
}

// A double click the host's handler delivers inside the zoom's own event (a nested
// message loop) zooms or unzooms there: the outer switch leaves the zoom the inner one
// made, with its read-out, and the zoom out after it gives every window back.
TEST_F(CVistelCtrlMouseTest, AZoomTheHandlerMakesInsideTheZoomsEventStands) {
    QWidget shown(&form_);
    shown.setGeometry(500, 0, 100, 100);
    shown.show();
    struct Case {
        const char* what;
        bool zoomedBefore;
        DispId event;
    };
    const Case cases[] = {
        {"a zoom, zoomed already in BeforeZoom", false, event::BeforeZoom},
        {"a zoom out, zoomed again in AfterZoom", true, event::AfterZoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.zoomedBefore) ctl_->ZoomIn();
        ASSERT_EQ(ctl_->IsZoomed(), c.zoomedBefore);
        bool done = false;
        onEvent_ = [&](DispId raised) {
            if (raised != c.event || std::exchange(done, true)) return;
            Mouse(QEvent::MouseButtonDblClick, 100, 100);
        };
        Mouse(QEvent::MouseButtonDblClick, 100, 100);
        onEvent_ = nullptr;
        ASSERT_TRUE(done);
        EXPECT_TRUE(ctl_->IsZoomed());
        EXPECT_NE(ctl_->ZoomReadout(), nullptr) << "the zoom keeps its read-out";
        EXPECT_FALSE(shown.isVisible());
        ctl_->ZoomOut();
        EXPECT_FALSE(ctl_->IsZoomed());
        EXPECT_TRUE(shown.isVisible()) << "the zoom out gives back what the zoom hid";
        EXPECT_FALSE(form_.windowFlags().testFlag(Qt::FramelessWindowHint)) << "the caption is back";
    }
}

// A window made again starts with the mouse idle and no spectrum measurement
// running: the new window does not finish what the last one's mouse began.
TEST_F(CVistelCtrlMouseTest, AWindowMadeAgainTakesNothingFromTheLastOnesMouse) {
    struct Case {
        const char* name;
        std::function<void()> begin;   // in the last window
        std::function<void()> finish;  // in the new one
        DispId event;
    };
    const Case cases[] = {
        {"a spectrum measurement",
         [&] {
             ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
             ctl_->Put(id::LowFFT, 0.0f);
             ctl_->Put(id::HighFFT, 10.0f);
             ctl_->Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
         },
         [&] { Mouse(QEvent::MouseButtonRelease, 200, 100); }, event::NewFFTMeasure},
        {"a gate drag",
         [&] {
             ctl_->Put(id::DisplayMode, std::int16_t{0});
             ctl_->Put(id::GateAVisible, true);  // columns 120..279, bar row 139
             Mouse(QEvent::MouseMove, 281, 139);
             Mouse(QEvent::MouseButtonPress, 281, 139);
             Mouse(QEvent::MouseMove, 251, 139);
         },
         [&] {
             Mouse(QEvent::MouseMove, 241, 139);
             Mouse(QEvent::MouseButtonRelease, 241, 139);
         },
         event::GateMouseMove},
    };
    auto draggedPixels = [&] {
        QApplication::processEvents();
        return testing_support::InkPixels(ctl_->ShownFrame(), ink::kDraggedGate);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.begin();
        RemakeWindow();
        EXPECT_EQ(draggedPixels(), 0) << "no outline of a drag";
        raised_.clear();
        c.finish();
        EXPECT_TRUE(Of(c.event).empty());
        float freq = 7;
        std::int16_t x = 0, y = 0;
        ctl_->Call(id::GetFFTMark, std::int16_t{0}, Variant::Ref(freq), Variant::Ref(x), Variant::Ref(y));
        EXPECT_EQ(freq, -1.0f) << "no mark placed";
    }
}

// A window made again starts with the gain value 0, and its zoom read-out shows that.
TEST_F(CVistelCtrlMouseTest, AWindowMadeAgainZoomsWithNoGain) {
    ctl_->Put(id::GainValue, 12.5f);
    RemakeWindow();
    EXPECT_EQ(ctl_->Get(id::GainValue).ToSingle(), 0.0f);
    ctl_->ZoomIn();
    ASSERT_NE(ctl_->ZoomReadout(), nullptr);
    EXPECT_EQ(ctl_->ZoomReadout()->GainText(), "0.0 dB");
    ctl_->ZoomOut();
}

// The read-out is made at the zoom's start or not at all: a zoom begun in the spectrum
// display stays without one when the display changes and the window is resized.
TEST_F(CVistelCtrlMouseTest, AZoomBegunInTheSpectrumMakesNoReadoutLater) {
    ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
    ASSERT_EQ(ctl_->DisplayMode(), vistel::Spectrum);
    ctl_->ZoomIn();
    ASSERT_TRUE(ctl_->IsZoomed());
    EXPECT_EQ(ctl_->ZoomReadout(), nullptr);
    ctl_->Put(id::DisplayMode, std::int16_t{0});
    ASSERT_TRUE(ctl_->IsZoomed());
    form_.resize(form_.width() - 50, form_.height() - 40);
    QApplication::processEvents();
    EXPECT_EQ(window_->size(), form_.size()) << "the zoom followed the resize";
    EXPECT_EQ(ctl_->ZoomReadout(), nullptr);
    ctl_->ZoomOut();
    ctl_->ZoomIn();
    EXPECT_NE(ctl_->ZoomReadout(), nullptr) << "the next zoom outside the spectrum has one";
    ctl_->ZoomOut();
}

// The parent window takes the keyboard focus when the spectrum display starts and
// again when it ends.
TEST_F(CVistelCtrlMouseTest, TheParentTakesTheFocusIntoAndOutOfTheSpectrum) {
    form_.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(form_.isActiveWindow());
    for (const std::int16_t mode : {std::int16_t{vistel::Spectrum}, std::int16_t{vistel::RF}}) {
        SCOPED_TRACE(mode);
        window_->setFocus();
        ASSERT_TRUE(window_->hasFocus());
        ctl_->Put(id::DisplayMode, mode);
        EXPECT_TRUE(form_.hasFocus());
    }
}

TEST_F(CVistelCtrlMouseTest, ReadoutSizeAndTexts) {
    struct Case {
        const char* what;
        bool a, b;
        std::int16_t angle;
        QSize size;
    };
    const Case cases[] = {
        {"gate A, straight probe", true, false, 0, {150, 180}},
        {"both gates, angle probe", true, true, 45, {150, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::GateAVisible, c.a);
        ctl_->Put(id::GateBVisible, c.b);
        ctl_->Put(id::ProbeAngle, c.angle);
        ctl_->ZoomIn();
        ASSERT_NE(ctl_->ZoomReadout(), nullptr);
        EXPECT_EQ(ctl_->ZoomReadout()->Window()->size(), c.size);
        ctl_->ZoomOut();
    }
    ctl_->ZoomIn();
    const CZoomReadout& readout = *ctl_->ZoomReadout();
    struct Text {
        std::int16_t measure;
        const char* caption;
    };
    for (const Text t : {Text{13, "Value: _DT"}, Text{0, "Value: OFF"}, Text{20, "Value: OFF"}, Text{-1, "Value: OFF"}}) {
        SCOPED_TRACE(t.measure);
        ctl_->Put(id::ZoomMeasure, t.measure);
        EXPECT_EQ(readout.MeasureCaption(), t.caption);
        ctl_->Put(id::ZoomValue, "12.0 mm");
        EXPECT_EQ(readout.ValueText(), t.measure == 13 ? "12.0 mm" : "") << "entry 0 shows no value";
    }
    for (auto [gain, text] : {std::pair{12.5f, "12.5 dB"}, {-6.0f, "-6.0 dB"}}) {
        ctl_->Put(id::GainValue, gain);
        EXPECT_EQ(readout.GainText(), text);
    }
    ctl_->Put(id::ZoomMeasure, std::int16_t{13});
    ctl_->Put(id::ZoomValue, "12.0 mm");
    ctl_->ZoomOut();
    ctl_->ZoomIn();
    EXPECT_EQ(readout.MeasureCaption(), "Value: _DT");
    EXPECT_EQ(readout.ValueText(), "") << "the next zoom's read-out starts without a value";
    ctl_->Put(id::ZoomValue, "13.0 mm");
    EXPECT_EQ(readout.ValueText(), "13.0 mm");
    ctl_->ZoomOut();
}

// A host sizes its buffers by GetFFT's count: the window's from the switch on, its signal
// at the zero line until a spectrum shot reads it, never the last mode's trace.
TEST_F(CVistelCtrlMouseTest, GetFFTAnswersTheWindowsCountRightAfterTheSwitch) {
    struct Case {
        const char* what;
        float range;            // mm at 3255 m/s
        std::int16_t hostTrace; // points the host showed before the switch, 0 for none
        std::int16_t count;
    };
    const Case cases[] = {
        {"a fresh control, 2457 samples", 100.0f, 0, 300},
        {"after a host's full-wave trace", 100.0f, 400, 300},
        {"a short window of 98 samples", 2.0f, 0, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::DisplayMode, std::int16_t{0});
        ctl_->Put(id::Range, c.range);
        if (c.hostTrace > 0) {
            Array points(VarType::Int16, c.hostTrace);
            for (std::int32_t i = 0; i < c.hostTrace; ++i) points.Set(i, std::int16_t{300});
            ctl_->Call(id::SetAScanPoints, Variant::Ref(points), c.hostTrace);
        }
        ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        ASSERT_EQ(ctl_->DisplayMode(), vistel::Spectrum);
        Array fft(VarType::Int16, 1024), signal(VarType::Int16, 300);
        EXPECT_EQ(ctl_->Call(id::GetFFT, Variant::Ref(fft), Variant::Ref(signal)).ToInt16(), c.count);
        std::vector<std::int16_t> read;
        for (int i = 0; i < c.count; ++i) read.push_back(signal.Get(i).ToInt16());
        EXPECT_EQ(read, std::vector<std::int16_t>(static_cast<std::size_t>(c.count), 511));
    }
}

// The transform takes 4096 samples: a window holding more has no spectrum display.
TEST_F(CVistelCtrlMouseTest, ALongWindowHasNoSpectrum) {
    struct Case {
        float range;  // mm at 3255 m/s
        bool possible;
    };
    for (const Case c : {Case{400.0f, false}, Case{100.0f, true}}) {  // 4915 and 2457 samples
        SCOPED_TRACE(c.range);
        ctl_->Put(id::Range, c.range);
        EXPECT_EQ(ctl_->Call(id::IsFFTPossible).ToBool(), c.possible);
        ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        EXPECT_EQ(ctl_->DisplayMode() == vistel::Spectrum, c.possible);
    }
}

// The host's spectrum: a triangle around bin 512 (5 MHz with HighestFFTFreq 10), or flat.
Array HostSpectrum(bool triangle) {
    Array bins(VarType::Int16, 1024);
    for (int d = 0; triangle && d < 19; ++d) {
        bins.Set(512 - d, static_cast<std::int16_t>(190 - 10 * d));
        bins.Set(512 + d, static_cast<std::int16_t>(190 - 10 * d));
    }
    return bins;
}

class SpectrumClicks : public CVistelCtrlMouseTest {
protected:
    SpectrumClicks() {
        ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        ctl_->Put(id::LowFFT, 0.0f);
        ctl_->Put(id::HighFFT, 10.0f);
        Feed(HostSpectrum(true));
        raised_.clear();
    }
    void Feed(Array bins) {
        Array signal(VarType::Int16, 300);
        ctl_->Call(id::SetFFTValues, Variant::Ref(bins), Variant::Ref(signal), std::int16_t{300});
    }
    std::vector<Raised> Measures() const { return Of(event::NewFFTMeasure); }
    // In the picture last handed to the window, as a host's event handler would find it.
    int MarkIconPixels() const { return testing_support::MarkIconPixels(ctl_->GetAcquisition().Frames().Latest()); }
    // The triangle's top, 5 MHz at 190: column 199, row 9.
    bool ShowsThePeak() const {
        const auto frame = ctl_->GetAcquisition().Frames().Latest();
        return frame && frame->picture && frame->picture->image.At(199, 9) == ink::kTrace;
    }
};

// A measurement whose form the user minimises lets the pointer go and runs on; restored,
// the form holds the pointer in the spectrum again.
TEST_F(SpectrumClicks, AMeasurementMinimisedAndRestoredHoldsTheCursorAgain) {
    ASSERT_TRUE(testsupport::WaitForTheScreen(form_));
    ctl_->Call(id::StartVisualFFT, std::int16_t{0}, std::int32_t{0});
    const auto rect = platform::ui::MouseRestriction();
    ASSERT_TRUE(rect);
    ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(form_));
    EXPECT_TRUE(testsupport::RunEventsUntil([] { return !platform::ui::MouseRestriction(); }));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    EXPECT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
    EXPECT_EQ(platform::ui::MouseRestriction(), rect);
    EXPECT_TRUE(Measures().empty()) << "the measurement runs on";
    Mouse(QEvent::MouseButtonRelease, 100, 100, Qt::RightButton);
    EXPECT_FALSE(platform::ui::MouseRestriction());
}

TEST_F(SpectrumClicks, TheHostsSpectrumReadsBack) {
    ASSERT_EQ(ctl_->DisplayMode(), vistel::Spectrum);
    Array fft(VarType::Int16, 1024), signal(VarType::Int16, 300);
    EXPECT_EQ(ctl_->Call(id::GetFFT, Variant::Ref(fft), Variant::Ref(signal)).ToInt16(), 300);
    EXPECT_EQ(fft.Get(512).ToInt16(), 190);
    EXPECT_FLOAT_EQ(ctl_->Call(id::FindFFTMax, 0.0f, 10.0f).ToSingle(), 5.0f);
    float freq = 7;
    std::int16_t x = 0, y = 0;
    ctl_->Call(id::GetFFTMark, std::int16_t{3}, Variant::Ref(freq), Variant::Ref(x), Variant::Ref(y));
    EXPECT_EQ(freq, -1.0f) << "no mark 3";
}

TEST_F(SpectrumClicks, TwoClicksRightToLeftGiveAPositiveDifference) {
    ctl_->Call(id::StartVisualFFT, std::int16_t{2}, Variant::FromAddress(0));
    Mouse(QEvent::MouseButtonRelease, 300, 100);
    EXPECT_TRUE(Measures().empty());
    Mouse(QEvent::MouseButtonRelease, 100, 100);
    const auto m = Measures();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args[0].ToInt16(), 2);
    // Each click floors to a thousandth: 7.518 - 2.506.
    EXPECT_FLOAT_EQ(m[0].args[1].ToSingle(), 5.01f);
    EXPECT_EQ(m[0].args[2].ToSingle(), -2.0f);
    raised_.clear();
    Mouse(QEvent::MouseButtonRelease, 50, 100);
    EXPECT_TRUE(Measures().empty()) << "the measurement has ended";
}

TEST_F(SpectrumClicks, TheHostsPictureShowsTheFrequencyUnderTheCursor) {
    QWidget picture(&form_);
    picture.setGeometry(0, 300, 120, 30);
    ctl_->Call(id::StartVisualFFT, std::int16_t{0}, platform::ui::WindowHandle(&picture));
    const auto* label = picture.findChild<CFreqLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "FFTScreen");
    EXPECT_EQ(label->size(), picture.size());
    Mouse(QEvent::MouseMove, 200, 100);
    EXPECT_EQ(label->Text(), "5.01 MHz");
    Mouse(QEvent::MouseButtonRelease, 200, 100);
    EXPECT_EQ(picture.findChild<CFreqLabel*>(), nullptr) << "the click ends the measurement";
    ASSERT_EQ(Measures().size(), 1u);
    EXPECT_FLOAT_EQ(Measures()[0].args[1].ToSingle(), 5.01f);

    // The host may close its picture, and the label with it, while a measurement runs.
    {
        QWidget closing(&form_);
        ctl_->Call(id::StartVisualFFT, std::int16_t{1}, platform::ui::WindowHandle(&closing));
    }
    Mouse(QEvent::MouseMove, 100, 100);
    Mouse(QEvent::MouseButtonRelease, 10, 100, Qt::RightButton);
    EXPECT_EQ(Measures().size(), 3u) << "cancelled as usual";
}

TEST_F(SpectrumClicks, PeakBetweenClicksBandEdgesAndCancel) {
    ctl_->Call(id::StartVisualFFT, std::int16_t{3}, Variant::FromAddress(0));
    ASSERT_EQ(Measures().size(), 1u);
    EXPECT_EQ(Measures()[0].args[1].ToSingle(), -1.0f) << "no peak found yet";
    EXPECT_EQ(Measures()[0].args[2].ToSingle(), -1.0f);

    raised_.clear();
    ctl_->Call(id::StartVisualFFT, std::int16_t{1}, Variant::FromAddress(0));
    Mouse(QEvent::MouseButtonRelease, 150, 100);
    Mouse(QEvent::MouseButtonRelease, 250, 100);
    ASSERT_EQ(Measures().size(), 1u);
    EXPECT_FLOAT_EQ(Measures()[0].args[1].ToSingle(), 5.0f);

    raised_.clear();
    ctl_->Call(id::StartVisualFFT, std::int16_t{3}, Variant::FromAddress(0));
    ASSERT_EQ(Measures().size(), 1u);
    EXPECT_LT(Measures()[0].args[1].ToSingle(), 5.0f);
    EXPECT_GT(Measures()[0].args[2].ToSingle(), 5.0f);

    // The marks leave the band: all go, and the host hears of it.
    raised_.clear();
    ctl_->Put(id::HighFFT, 4.0f);
    ASSERT_EQ(Measures().size(), 1u);
    EXPECT_EQ(Measures()[0].args[0].ToInt16(), -1);

    raised_.clear();
    ctl_->Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
    Mouse(QEvent::MouseButtonRelease, 10, 100, Qt::RightButton);
    EXPECT_EQ(Measures().size(), 2u) << "a right click cancels, reported twice";
}

// A window number that names no window is no error: the band measurements report as
// ever, and a measurement by clicks runs without its label.
TEST_F(SpectrumClicks, AWindowOfNoOneStillMeasures) {
    for (const auto& [what, picture] : testsupport::UnlentAddresses()) {
        if (testsupport::IsPointerWide(what)) continue;  // no Long holds them
        for (const std::int16_t mode : {std::int16_t{3}, std::int16_t{4}, std::int16_t{0}}) {
            SCOPED_TRACE(what + " in mode " + std::to_string(mode));
            raised_.clear();
            EXPECT_EQ(testsupport::AutomationErrorOf([&, picture = picture] { ctl_->Call(id::StartVisualFFT, mode, picture); }), 0);
            if (mode == 0) Mouse(QEvent::MouseButtonRelease, 200, 100);
            ASSERT_EQ(Measures().size(), 1u);
            EXPECT_EQ(Measures()[0].args[0].ToInt16(), mode);
        }
    }
}

// The zoomed picture is the trace canvas stretched without the mark icons.
TEST_F(SpectrumClicks, TheZoomedSpectrumHasNoMarkIcons) {
    ctl_->Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
    Mouse(QEvent::MouseButtonRelease, 200, 100);
    auto iconPixels = [&] {
        QApplication::processEvents();
        return testing_support::MarkIconPixels(ctl_->ShownFrame());
    };
    EXPECT_GT(iconPixels(), 50) << "the mark's disc, unzoomed";
    ctl_->ZoomIn();
    ASSERT_TRUE(ctl_->IsZoomed());
    EXPECT_EQ(iconPixels(), 0);
    ctl_->ZoomOut();
    EXPECT_GT(iconPixels(), 50);
}

// Leaving the spectrum clears its marks before the new mode is stored: the host's
// handler still reads the spectrum's mode.
TEST_F(SpectrumClicks, LeavingTheSpectrumClearsTheMarksInItsOwnMode) {
    std::vector<std::int16_t> modeInHandler;
    onEvent_ = [&](DispId raised) {
        if (raised == event::NewFFTMeasure) modeInHandler.push_back(ctl_->Get(id::DisplayMode).ToInt16());
    };
    ctl_->Put(id::DisplayMode, std::int16_t{0});
    EXPECT_EQ(modeInHandler, std::vector<std::int16_t>{vistel::Spectrum});
    EXPECT_EQ(ctl_->DisplayMode(), 0);
}

// Outside the spectrum no click reaches a measurement: leaving the display ends it as a
// right click does, the cursor free and the host told twice. A mode the host puts in
// that event stands and ends nothing twice.
TEST_F(SpectrumClicks, LeavingTheSpectrumEndsAMeasurementAsARightClickDoes) {
    struct Case {
        const char* what;
        std::int16_t handlerPuts;  // in each NewFFTMeasure; -1 for nothing
        std::int16_t endsIn;
    };
    for (const Case c : {Case{"the host's mode", -1, 0}, Case{"the mode its handler puts", vistel::RF, vistel::RF}}) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        Feed(HostSpectrum(true));
        QWidget picture(&form_);
        ctl_->Call(id::StartVisualFFT, std::int16_t{1}, platform::ui::WindowHandle(&picture));
        Mouse(QEvent::MouseButtonRelease, 150, 100);
        ASSERT_TRUE(platform::ui::MouseRestriction());
        raised_.clear();
        int puts = 0;
        onEvent_ = [&](DispId raised) {
            if (raised == event::NewFFTMeasure && c.handlerPuts >= 0 && ++puts < 10) ctl_->Put(id::DisplayMode, c.handlerPuts);
        };
        ctl_->Put(id::DisplayMode, std::int16_t{0});
        onEvent_ = nullptr;
        EXPECT_EQ(ctl_->DisplayMode(), c.endsIn);
        EXPECT_FALSE(platform::ui::MouseRestriction());
        EXPECT_EQ(picture.findChild<CFreqLabel*>(), nullptr);
        EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
        const auto m = Measures();
        EXPECT_EQ(m.size(), 2u);
        for (const Raised& r : m) EXPECT_EQ(r.args[0].ToInt16(), -1);
        raised_.clear();
        Mouse(QEvent::MouseButtonRelease, 250, 100);
        EXPECT_TRUE(Measures().empty()) << "the measurement has ended";
    }
}

// A host may start the next measurement while it hears of the last one's end: that one
// goes on, its label shown and the cursor held, and the end reports nothing more (no
// second cancel, which would tell the host's panel that nothing is measured).
TEST_F(SpectrumClicks, AMeasurementStartedWhileTheLastOneEndsGoesOn) {
    QWidget picture(&form_);
    const std::int32_t handle = platform::ui::WindowHandle(&picture);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(button == Qt::LeftButton ? "a click" : "a right click");
        ctl_->Call(id::StartVisualFFT, std::int16_t{0}, handle);
        bool started = false;
        onEvent_ = [&](DispId raised) {
            if (raised != event::NewFFTMeasure || started) return;
            started = true;
            ctl_->Call(id::StartVisualFFT, std::int16_t{0}, handle);
        };
        raised_.clear();
        Mouse(QEvent::MouseButtonRelease, 200, 100, button);
        onEvent_ = nullptr;
        EXPECT_EQ(Measures().size(), 1u) << "the end went on after the next measurement started";
        EXPECT_TRUE(platform::ui::MouseRestriction());
        EXPECT_NE(picture.findChild<CFreqLabel*>(), nullptr);
        EXPECT_EQ(window_->cursor().shape(), Qt::CrossCursor);
        raised_.clear();
        Mouse(QEvent::MouseButtonRelease, 200, 100);
        const auto m = Measures();
        EXPECT_EQ(m.size(), 1u) << "the new one measures";
        if (!m.empty()) { EXPECT_EQ(m[0].args[0].ToInt16(), 0); }
        EXPECT_FALSE(platform::ui::MouseRestriction());
    }
}

// A click on the spectrum's floor, at the cursor's lowest row 198 (as bracketing the
// peak needs), shows its mark's whole icon: its disc reaches row 205, over the scale.
TEST_F(SpectrumClicks, AMarkOnTheFloorIsDrawnWhole) {
    auto markAt = [&](int y) {
        ctl_->Call(id::ClearFFTMarks);
        ctl_->Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
        Mouse(QEvent::MouseButtonRelease, 20, y);
        return MarkIconPixels();
    };
    const int whole = markAt(100);
    ASSERT_GT(whole, 200);
    EXPECT_EQ(markAt(198), whole);
    const auto& image = ctl_->GetAcquisition().Frames().Latest()->picture->image;
    EXPECT_EQ(image.At(20, 205), ink::kMarkDisc) << "the disc's last row";
}

// A window made again starts with no snapshot and no data of the host: neither the
// last pictures nor the host's spectrum are read or shown through it.
TEST_F(SpectrumClicks, AWindowMadeAgainHasNoSnapshotNorTheHostsSpectrum) {
    ctl_->Call(id::MakeSnapshot);
    const auto held = ctl_->Get(id::Snapshot).ToObject();
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(ShowsThePeak());
    RemakeWindow();
    EXPECT_EQ(ctl_->Get(id::Snapshot).ToObject(), nullptr);
    EXPECT_EQ(ctl_->Get(id::FFTSnapshot).ToObject(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PictureDispatch>(held), nullptr) << "the host's own reference stays";
    Array fft(VarType::Int16, 1024), signal(VarType::Int16, 300);
    ctl_->Call(id::GetFFT, Variant::Ref(fft), Variant::Ref(signal));
    EXPECT_EQ(fft.Get(512).ToInt16(), 0);
    EXPECT_FALSE(ShowsThePeak());
}

// The host's spectrum lasts until unfreezing, and the marks placed on it go with it.
TEST_F(SpectrumClicks, UnfreezingDropsTheHostsSpectrumAndItsMarks) {
    ctl_->Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
    Mouse(QEvent::MouseButtonRelease, 200, 100);
    ASSERT_FLOAT_EQ(ctl_->Call(id::FindFFTMax, 0.0f, 10.0f).ToSingle(), 5.0f);
    ctl_->Call(id::Freeze);
    raised_.clear();

    ctl_->Call(id::Unfreeze);
    Array fft(VarType::Int16, 1024), signal(VarType::Int16, 300);
    for (int i = 0; i < 1024; ++i) fft.Set(i, std::int16_t{7});
    ctl_->Call(id::GetFFT, Variant::Ref(fft), Variant::Ref(signal));
    EXPECT_EQ(fft.Get(512).ToInt16(), 0);
    EXPECT_EQ(fft.Get(0).ToInt16(), 0);
    const auto m = Measures();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args[0].ToInt16(), -1);
    EXPECT_EQ(m[0].args[1].ToSingle(), -1.0f);
    EXPECT_EQ(m[0].args[2].ToSingle(), -1.0f);
    float freq = 7;
    std::int16_t x = 0, y = 0;
    ctl_->Call(id::GetFFTMark, std::int16_t{0}, Variant::Ref(freq), Variant::Ref(x), Variant::Ref(y));
    EXPECT_EQ(freq, -1.0f) << "the click's mark is gone";

    // The peak stays until FindFFTMax looks again: its band on the cleared spectrum
    // ends at the bins beside it, where the flat line leaves nothing to interpolate.
    raised_.clear();
    ctl_->Call(id::StartVisualFFT, std::int16_t{3}, Variant::FromAddress(0));
    ASSERT_EQ(Measures().size(), 1u);
    EXPECT_FLOAT_EQ(Measures()[0].args[1].ToSingle(), 4.99f);  // bin 511
    EXPECT_FLOAT_EQ(Measures()[0].args[2].ToSingle(), 5.01f);  // bin 513: 5.009
}

// Unfreezing drops the host's spectrum: its handler hears the marks cleared while the
// picture still shows that spectrum; the cleared one is drawn after.
TEST_F(SpectrumClicks, UnfreezingReportsTheClearedMarksBeforeDrawingTheClearedSpectrum) {
    ctl_->Call(id::Freeze);
    ASSERT_TRUE(ShowsThePeak());
    std::vector<bool> peakInHandler;
    onEvent_ = [&](DispId id) {
        if (id == event::NewFFTMeasure) peakInHandler.push_back(ShowsThePeak());
    };
    ctl_->Call(id::Unfreeze);
    EXPECT_EQ(peakInHandler, std::vector<bool>{true});
    EXPECT_FALSE(ShowsThePeak());
}

// A frequency or a difference is reported before its mark is drawn; the peak between
// two clicks is drawn first, then reported.
TEST_F(SpectrumClicks, ClicksAreReportedBeforeOrAfterTheirMarksAreDrawnByMode) {
    for (const testing_support::ClickOrder& c : testing_support::ClickOrders()) {
        SCOPED_TRACE(c.mode);
        ctl_->Call(id::ClearFFTMarks);
        ctl_->Call(id::StartVisualFFT, c.mode, Variant::FromAddress(0));
        std::vector<int> iconsInHandler;
        onEvent_ = [&](DispId id) {
            if (id == event::NewFFTMeasure) iconsInHandler.push_back(MarkIconPixels());
        };
        for (int x : c.clicks) Mouse(QEvent::MouseButtonRelease, x, 100);
        onEvent_ = nullptr;
        testing_support::ExpectReportedInOrder(c, iconsInHandler, MarkIconPixels());
    }
}

// Only FindFFTMax finds or forgets the peak: a new host spectrum keeps it.
TEST_F(SpectrumClicks, TheLastPeakOutlivesANewHostSpectrum) {
    ASSERT_FLOAT_EQ(ctl_->Call(id::FindFFTMax, 0.0f, 10.0f).ToSingle(), 5.0f);
    float lower = 0, upper = 0;
    ASSERT_TRUE(ctl_->Call(id::FindFFTPoints, std::int16_t{0}, Variant::Ref(lower), Variant::Ref(upper)).ToBool());
    Feed(HostSpectrum(true));
    float again1 = 0, again2 = 0;
    EXPECT_TRUE(ctl_->Call(id::FindFFTPoints, std::int16_t{0}, Variant::Ref(again1), Variant::Ref(again2)).ToBool());
    EXPECT_EQ(again1, lower);
    EXPECT_EQ(again2, upper);

    Feed(HostSpectrum(false));
    EXPECT_TRUE(ctl_->Call(id::FindFFTPoints, std::int16_t{1}, Variant::Ref(again1), Variant::Ref(again2)).ToBool());
    EXPECT_FLOAT_EQ(again1, 4.990f) << "flat: no interpolation past bin 511";
    EXPECT_FLOAT_EQ(again2, 5.009f);
    EXPECT_EQ(ctl_->Call(id::FindFFTMax, 0.0f, 10.0f).ToSingle(), -1.0f);
    EXPECT_FALSE(ctl_->Call(id::FindFFTPoints, std::int16_t{0}, Variant::Ref(again1), Variant::Ref(again2)).ToBool())
        << "a flat spectrum's search forgets the peak";
}

}  // namespace
}  // namespace controls::ascan
