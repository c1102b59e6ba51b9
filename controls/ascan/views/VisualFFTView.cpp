/*
 * Runs the screen side of an interactive spectrum measurement: Begin puts a frequency label over
 * the host picture and keeps the cursor in the spectrum rows, Follow moves the cursor to the
 * traced row and updates the label, End frees the cursor and the label. A drag notes its last
 * point with the window origin, so a release after the window moved can fall back to it.
 */
#include "controls/ascan/views/VisualFFTView.h"

#include <utility>

#include <QMouseEvent>
#include <QWidget>

#include "controls/ascan/views/CFreqLabel.h"
#include "platform/ui/Activation.h"

namespace controls::ascan {
namespace {

// The spectrum's rows 1..198 over the 400 columns; the cursor starts in the middle.
const QRect kSpectrumArea(0, 1, 400, 198);
const QPoint kSpectrumMiddle(200, 100);

}  // namespace

Qt::CursorShape QtCursorOf(CursorShape shape) {
    switch (shape) {
        case CursorShape::Move: return Qt::SizeAllCursor;
        case CursorShape::Resize: return Qt::SizeHorCursor;
        case CursorShape::CrossHair: return Qt::CrossCursor;
        default: return Qt::ArrowCursor;
    }
}

VisualFFTView::VisualFFTView() = default;

VisualFFTView::~VisualFFTView() { End(); }

void VisualFFTView::Begin(QWidget* control, QWidget* picture) {
    // A Begin without an End replaces the earlier label instead of stacking a second one.
    delete label_.data();
    if (picture) label_ = new CFreqLabel(picture);
    if (!control) return;
    platform::ui::ActivateIfFocusable(*control);
    control->setFocus();
    // On a control not shown yet, from its first appearance.
    confiner_.Restrict(control, kSpectrumArea, &kSpectrumMiddle);
}

void VisualFFTView::Follow(QWidget* control, int x, const CursorOnLine& at) {
    // Without a row or a visible control, only the label changes.
    if (at.row && control && control->isVisible()) {
        const QPoint p = control->mapToGlobal(QPoint(x, *at.row));
        platform::ui::SetCursorPos(p.x(), p.y());
    }
    if (label_) label_->SetFrequency(at.frequency, at.sign);
}

void VisualFFTView::End() {
    Free();
    delete label_.data();
}

namespace {

// The window's top-left on the screen as the event's window system saw it.
QPoint OriginOf(const QMouseEvent& event) { return event.globalPosition().toPoint() - event.position().toPoint(); }

}  // namespace

void VisualFFTView::NoteDragPoint(const QMouseEvent& event) {
    lastPoint_ = event.position();
    lastOrigin_ = OriginOf(event);
    noted_ = true;
}

QPointF VisualFFTView::DropPoint(const QMouseEvent& release) const {
    // If the window moved between the last drag point and the release, the release position is
    // relative to a different origin, so the last noted point is used.
    if (noted_ && OriginOf(release) != lastOrigin_) return lastPoint_;
    return release.position();
}

void VisualFFTView::HoldForDrag(QWidget* control, const QRect& area, std::function<void()> releaseMissed) {
    dragConfiner_.RestrictForDrag(control, area, std::move(releaseMissed));
}

}  // namespace controls::ascan
