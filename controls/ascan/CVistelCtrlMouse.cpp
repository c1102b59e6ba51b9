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
            OnMouseMove(e.position().toPoint().x(), e.position().toPoint().y());
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto& e = static_cast<QMouseEvent&>(event);
            if (e.button() == Qt::LeftButton) OnLButtonDown(e.position().toPoint().x(), e.position().toPoint().y());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto& e = static_cast<QMouseEvent&>(event);
            if (e.button() == Qt::LeftButton) OnLButtonUp(e.position().toPoint().x(), e.position().toPoint().y());
            if (e.button() == Qt::RightButton) OnRButtonUp();
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent&>(event).button() == Qt::LeftButton) OnLButtonDblClk();
            return false;
        case QEvent::KeyPress: {
            if (!zoomed_) return false;
            if (const std::int16_t key = ZoomKeyOf(static_cast<QKeyEvent&>(event).key()))
                FireEvent(vistel::event::ZoomKey, key);
            return true;  // every key-down is the zoomed control's
        }
        case QEvent::FocusOut:
            // The arrow keys keep arriving while zoomed.
            if (zoomed_ && Window()) Window()->setFocus();
            return false;
        default:
            return false;
    }
}

CVistelCtrl::LogicalPoint CVistelCtrl::Logical(int x, int y) const {
    if (!zoomed_) return {x, y};
    return {RoundHalfAway(x * static_cast<double>(zoomScaleX_)), RoundHalfAway(y * static_cast<double>(zoomScaleY_))};
}

void CVistelCtrl::OnMouseMove(int x, int y) {
    if (SmallScreen()) return;
    if (DisplayMode() == vistel::Spectrum) {
        if (zoomed_) return;
        if (passOnMove_) {
            passOnMove_ = false;
            return;
        }
        if (fftMeasMode_ >= 0 && fftMeasMode_ <= 2) FFTMouseMove(x);
        return;
    }
    const LogicalPoint p = Logical(x, y);
    if (dragZone_ != GateZone::None) {
        const CGate& gate = gates_[static_cast<std::size_t>(hoveredGate_ - 1)];
        if (auto g = gate.TrackDrag(p.x - dragOrigin_.x, p.y - dragOrigin_.y, dragZone_)) dragGeometry_ = *g;
        BuildBackground();
        if (IsDesignTime() || !IsRunning() || acquisition_.IsFrozen()) acquisition_.Redraw();
        return;
    }
    // Gate A wins where the zones overlap; a gate that is off has none.
    for (int g = 1; g <= 2; ++g) {
        const GateZone zone = gates_[static_cast<std::size_t>(g - 1)].HitTest(p.x, p.y);
        if (zone == GateZone::None) continue;
        if (QWidget* w = Window()) w->setCursor(zone == GateZone::Bar ? Qt::SizeAllCursor : Qt::SizeHorCursor);
        hoveredGate_ = g;
        customCursor_ = true;
        return;
    }
    if (customCursor_) {
        if (QWidget* w = Window()) w->setCursor(Qt::ArrowCursor);
        customCursor_ = false;
    }
    hoveredGate_ = 0;
}

void CVistelCtrl::OnLButtonDown(int x, int y) {
    if (SmallScreen() || hoveredGate_ == 0 || DisplayMode() == vistel::Spectrum) return;
    dragOrigin_ = Logical(x, y);
    dragZone_ = gates_[static_cast<std::size_t>(hoveredGate_ - 1)].HitTest(dragOrigin_.x, dragOrigin_.y);
    if (QWidget* w = Window()) w->grabMouse();  // the release arrives even outside the window
    // The plot's 400 × 200 logical pixels, as large as the zoom makes them.
    ConfineCursor(0, 0, RoundHalfAway(400 / static_cast<double>(zoomed_ ? zoomScaleX_ : 1.0f)),
                  RoundHalfAway(200 / static_cast<double>(zoomed_ ? zoomScaleY_ : 1.0f)));
    OnMouseMove(x, y);
}

void CVistelCtrl::OnLButtonUp(int x, int y) {
    const bool armed = fftMeasMode_ >= 0 && fftMeasMode_ <= 2;
    if (SmallScreen() || (dragZone_ == GateZone::None && !armed)) return;
    if (DisplayMode() == vistel::Spectrum) {
        if (armed && !zoomed_) FFTClick(x, y);
        return;
    }
    if (dragZone_ == GateZone::None) return;
    const LogicalPoint p = Logical(x, y);
    const int gate = hoveredGate_;
    const auto values = gates_[static_cast<std::size_t>(gate - 1)].EndDrag(p.x - dragOrigin_.x, p.y - dragOrigin_.y, dragZone_);
    dragZone_ = GateZone::None;
    dragGeometry_.reset();
    if (QWidget* w = Window()) w->releaseMouse();
    confiner_.Free();
    // The container moves the gate by answering; the control does not.
    if (values)
        FireEvent(vistel::event::GateMouseMove, static_cast<std::int16_t>(gate - 1), values->start, values->width,
                  values->threshold);
}

void CVistelCtrl::ConfineCursor(int left, int top, int width, int height) {
    QWidget* w = Window();
    if (!w || !w->isVisible()) return;
    const QPoint origin = w->mapToGlobal(QPoint(left, top));
    confiner_.Restrict({origin.x(), origin.y(), origin.x() + width, origin.y() + height});
}

void CVistelCtrl::OnRButtonUp() {
    if (fftMeasMode_ >= 0 && fftMeasMode_ <= 2 && DisplayMode() == vistel::Spectrum) CancelVisualFFT();
}

void CVistelCtrl::OnLButtonDblClk() {
    if (OfficeMode() || (SmallScreen() && !smallZoomAllowed_)) return;
    if (zoomed_)
        ZoomOut();
    else
        ZoomIn();
}

}  // namespace controls::ascan
