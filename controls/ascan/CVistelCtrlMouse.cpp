// Mouse and keys on the A-scan control's window: gate dragging with its cursors,
// the spectrum measurement's clicks, the double-click zoom and the zoomed keys.
#include "controls/ascan/CVistelCtrl.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {

namespace {

std::int16_t ZoomKeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Up: return 1;
        case Qt::Key_Down: return 2;
        case Qt::Key_Right: return 3;
        case Qt::Key_Left: return 4;
        default: return 0;
    }
}

}  // namespace

// Mouse messages give the framework its stock handling after ours (false), except
// the keys a zoomed control takes for itself.
bool CVistelCtrl::OnWindowEvent(QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseMove: {
            const auto& e = static_cast<QMouseEvent&>(event);
            fftView_.NoteDragPoint(e);
            OnMouseMove(e.position().toPoint().x(), e.position().toPoint().y());
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto& e = static_cast<QMouseEvent&>(event);
            if (e.button() != Qt::LeftButton) return false;
            fftView_.NoteDragPoint(e);
            OnLButtonDown(e.position().toPoint().x(), e.position().toPoint().y());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto& e = static_cast<QMouseEvent&>(event);
            if (e.button() == Qt::LeftButton) {
                // A drag drops where its outline stands, also when the window moved under it.
                const QPoint at = (gateMouse_.Dragging() ? fftView_.DropPoint(e) : e.position()).toPoint();
                OnLButtonUp(at.x(), at.y());
            }
            if (e.button() == Qt::RightButton) OnRButtonUp();
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent&>(event).button() == Qt::LeftButton) OnLButtonDblClk();
            return false;
        case QEvent::KeyPress: {
            if (!zoomed_) return false;
            const std::int16_t key = ZoomKeyOf(static_cast<QKeyEvent&>(event).key());
            if (key != 0 && !FireEvent(vistel::event::ZoomKey, key)) return true;  // the window or the control went
            return true;  // every key-down is the zoomed control's
        }
        case QEvent::Hide:
            OnHidden();
            return false;
        case QEvent::FocusOut:
            // The arrow keys keep arriving while zoomed.
            if (zoomed_ && Window()) Window()->setFocus();
            return false;
        default:
            return false;
    }
}

// Zoomed, every key is the control's before it is any of the host's shortcuts.
bool CVistelCtrl::TakesKey(const QKeyEvent&) const { return zoomed_; }

CVistelCtrl::LogicalPoint CVistelCtrl::Logical(int x, int y) const {
    if (!zoomed_) return {x, y};
    return {RoundHalfAway(x * static_cast<double>(zoomScaleX_)), RoundHalfAway(y * static_cast<double>(zoomScaleY_))};
}

void CVistelCtrl::OnMouseMove(int x, int y) {
    if (SmallScreen()) return;
    if (DisplayMode() == vistel::Spectrum) {
        if (zoomed_ || measurement_.TakePassOn()) return;
        if (measurement_.Armed()) FFTMouseMove(x);
        return;
    }
    const LogicalPoint p = Logical(x, y);
    if (gateMouse_.Dragging()) {
        if (auto g = gateMouse_.Track(gates_, p.x, p.y)) dragGeometry_ = *g;
        BuildBackground();
        if (IsDesignTime() || !IsRunning() || acquisition_.IsFrozen()) acquisition_.Redraw();
        return;
    }
    if (const auto cursor = gateMouse_.Hover(gates_, p.x, p.y))
        if (QWidget* w = Window()) w->setCursor(QtCursorOf(*cursor));
}

void CVistelCtrl::OnLButtonDown(int x, int y) {
    if (SmallScreen() || DisplayMode() == vistel::Spectrum) return;
    const LogicalPoint p = Logical(x, y);
    if (!gateMouse_.Press(gates_, p.x, p.y)) return;
    if (QWidget* w = Window()) w->grabMouse();  // the release arrives even outside the window
    // The plot's 400 × 200 logical pixels, as large as the zoom makes them.
    // A release made while the user was away ends the drag without moving the gate.
    fftView_.HoldForDrag(Window(),
                         QRect(0, 0, RoundHalfAway(400 / static_cast<double>(zoomed_ ? zoomScaleX_ : 1.0f)),
                               RoundHalfAway(200 / static_cast<double>(zoomed_ ? zoomScaleY_ : 1.0f))),
                         [this] { AbandonDrag(); });
    OnMouseMove(x, y);
}

void CVistelCtrl::OnLButtonUp(int x, int y) {
    // Every release ends the press's hold, also when the press found its gate gone (the
    // host switched it off or moved it under a resting pointer) and started no drag:
    // the control would keep the desktop's mouse and the cursor trapped in the plot.
    if (QWidget* w = Window(); w && QWidget::mouseGrabber() == w) w->releaseMouse();
    fftView_.EndDragHold();
    if (SmallScreen()) return AbandonDrag();
    if (DisplayMode() == vistel::Spectrum) {
        AbandonDrag();
        if (measurement_.Armed() && !zoomed_) FFTClick(x, y);
        return;
    }
    const LogicalPoint p = Logical(x, y);
    const auto drop = gateMouse_.Release(gates_, p.x, p.y);
    if (!drop) return;
    dragGeometry_.reset();
    // The container moves the gate by answering; the control does not.
    if (drop->values && !FireEvent(vistel::event::GateMouseMove, static_cast<std::int16_t>(drop->gate),
                                   drop->values->start, drop->values->width, drop->values->threshold))
        return;
}

// The host switched on the small screen or the spectrum under a drag: the release ends
// it without moving the gate, so no later move drags an outline with the button up.
void CVistelCtrl::AbandonDrag() {
    if (!gateMouse_.Dragging()) return;
    gateMouse_.Cancel();
    dragGeometry_.reset();
    BuildBackground();
    if (IsDesignTime() || !IsRunning() || acquisition_.IsFrozen()) acquisition_.Redraw();
}

// A window the host hides, closes or takes off the screen keeps no hold on the pointer:
// a drag ends without moving its gate; a measurement lets the cursor go (its confiner
// follows the window, and holds again after a minimise) and ends as a right click ends
// it once the host's hide is over, as that end takes its label out of a window the host
// may be hiding.
void CVistelCtrl::OnHidden() {
    if (QWidget* w = Window(); w && QWidget::mouseGrabber() == w) w->releaseMouse();
    fftView_.EndDragHold();
    AbandonDrag();
    if (!measurement_.Armed()) return;
    PostToWindow([this] {
        if (measurement_.Armed() && Window() && !Window()->isVisible() && !CancelVisualFFT()) return;
    });
}

void CVistelCtrl::OnRButtonUp() {
    if (measurement_.Armed() && DisplayMode() == vistel::Spectrum && !CancelVisualFFT()) return;
}

void CVistelCtrl::OnLButtonDblClk() {
    if (OfficeMode() || (SmallScreen() && !smallZoomAllowed_)) return;
    if (zoomed_)
        ZoomOut();
    else
        ZoomIn();
}

}  // namespace controls::ascan
