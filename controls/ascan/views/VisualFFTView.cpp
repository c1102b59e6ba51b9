#include "controls/ascan/views/VisualFFTView.h"

#include <QWidget>

#include "controls/ascan/views/CFreqLabel.h"
#include "platform/ui/Activation.h"
#include "platform/ui/OnScreen.h"

namespace controls::ascan {
namespace {

// The spectrum's rows 1..198 over the 400 columns; the cursor starts in the middle.
const QRect kSpectrumArea(0, 1, 400, 198);
const QPoint kSpectrumMiddle(200, 100);

void Restrict(platform::ui::MouseConfiner& confiner, QWidget* control, const QRect& area) {
    if (!platform::ui::IsOnScreen(control)) return;
    const QPoint origin = control->mapToGlobal(area.topLeft());
    confiner.Restrict({origin.x(), origin.y(), origin.x() + area.width(), origin.y() + area.height()});
}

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
    delete label_.data();
    if (picture) label_ = new CFreqLabel(picture);
    if (!control) return;
    platform::ui::ActivateIfFocusable(*control);
    control->setFocus();
    Restrict(confiner_, control, kSpectrumArea);
    if (platform::ui::IsOnScreen(control)) {
        const QPoint middle = control->mapToGlobal(kSpectrumMiddle);
        platform::ui::SetCursorPos(middle.x(), middle.y());
    }
}

void VisualFFTView::Follow(QWidget* control, int x, const CursorOnLine& at) {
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

void VisualFFTView::HoldForDrag(QWidget* control, const QRect& area) { Restrict(dragConfiner_, control, area); }

}  // namespace controls::ascan
