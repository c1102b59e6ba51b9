// The views of the multichannel A-scan control: the grid layout, switching views and
// the shown channel, scrolling, and the zoom with its mouse and keys.
#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "controls/ascan/engine/AScanRounding.h"
#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/ui/Activation.h"
#include "platform/ui/ParentZoom.h"

namespace controls::multiascan {

namespace ascan = controls::ascan;

namespace {

// The hints of a window's caption: the title bar and what sits in it.
constexpr Qt::WindowFlags kCaptionHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                                          Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint |
                                          Qt::WindowFullscreenButtonHint;

}  // namespace

// --- views ---------------------------------------------------------------------------------

void CPolyvaCtrl::SetMultiLayout(int rows, int columns, int viewRows, int viewColumns) {
    if (!layout_.SetMultiLayout(rows, columns, viewRows, viewColumns)) return;
    Resize();
    LayoutChannels();
    ApplyScrollBars();
}

void CPolyvaCtrl::HideParentWindows() {
    hidden_.clear();
    if (QWidget* self = Window()) hidden_ = platform::ui::HideOtherWindows(*self);
}

void CPolyvaCtrl::ShowHiddenWindows() { platform::ui::ShowAgain(hidden_); }

void CPolyvaCtrl::SetMultiMode(bool on) {
    if (on == layout_.multiMode) return;
    // The multi view measures no spectrum; a view the host's handler put stands.
    if (on && !EndMeasurement(layout_.singleChannel)) return;
    if (on == layout_.multiMode) return;
    if (on) {
        HideParentWindows();
        DestroyFFTPopup();  // the multi view shows no spectrum pop-up
        layout_.multiMode = true;
        Resize();
        // A host's handler that destroys the window leaves nothing to lay out; one that
        // put the single view back did all of it.
        if (!FireEvent(polyva::event::BeforeMulti) || !layout_.multiMode) return;
        ApplyScrollBars();
        LayoutChannels();
        // Every channel acquires in the multi view, also one the handler showed instead
        // of the channel that ran alone before.
        if (running_) {
            for (int i = 0; i < layout_.channels; ++i) {
                Channel(i).SetMaster(master_[static_cast<std::size_t>(i)]);
                Channel(i).StartAcquisition();
            }
        }
    } else {
        ShowHiddenWindows();
        layout_.multiMode = false;
        Resize();
        if (!FireEvent(polyva::event::AfterMulti) || layout_.multiMode) return;
        ApplyScrollBars();
        LayoutChannels();
        if (running_) {
            for (int i = 0; i < layout_.channels; ++i)
                if (i != layout_.singleChannel) Channel(i).StopAcquisition();
            if (IsValidChannel(layout_.singleChannel)) Channel(layout_.singleChannel).SetMaster(true);
        }
        OpenFFTPopupForShownSpectrum();
    }
    ShowStateIcon();
    ShowCursor();
    InvalidateControl();
}

// A channel outside the initialised ones is not taken.
void CPolyvaCtrl::SetSingleChannel(int n) {
    if (n == layout_.singleChannel || !IsValidChannel(n)) return;
    // The channel that goes from the screen ends its measurement; the host's handler may
    // show another channel meanwhile.
    if (!EndMeasurement(layout_.singleChannel)) return;
    const int s = layout_.singleChannel;
    // A channel a lower count released meanwhile stays stopped.
    if (n == s || !IsValidChannel(n)) return;
    layout_.singleChannel = n;
    LayoutChannels();
    ShowStateIcon();
    ShowCursor();
    if (layout_.multiMode || !running_) return;
    if (IsValidChannel(s)) Channel(s).StopAcquisition();
    DestroyFFTPopup();
    Channel(n).SetMaster(true);
    Channel(n).StartAcquisition();
    OpenFFTPopupForShownSpectrum();
}

void CPolyvaCtrl::SetSmallSingle(bool on) {
    if (on == layout_.smallSingle) return;
    // The small view measures no spectrum either.
    if (on && !EndMeasurement(layout_.singleChannel)) return;
    if (on == layout_.smallSingle) return;
    layout_.smallSingle = on;
    ShowCursor();
    if (!layout_.multiMode) {
        Resize();
        InvalidateControl();
    }
}

void CPolyvaCtrl::SetLargeMulti(bool on) {
    if (on == layout_.largeMulti) return;
    layout_.largeMulti = on;
    SetModifiedFlag();
    if (!layout_.multiMode) return;
    if (on) {
        layout_.EnterLargeMulti();
        LayoutChannels();
        Resize();
    } else {
        SetMultiLayout(layout_.rows, layout_.columns, layout_.viewRows, layout_.viewColumns);
    }
    InvalidateControl();
}

void CPolyvaCtrl::Scroll(ScrollBar bar, ScrollCode code, int thumb) {
    if (layout_.Scroll(bar, code, thumb) == Scrolled::No) return;
    LayoutChannels();
    ApplyScrollBars();
}

// --- mouse, zoom and keys -----------------------------------------------------------------------

void CPolyvaCtrl::Mouse(MouseAction action, int x, int y) {
    // Every release ends a drag's hold on the cursor, also when the host changed the view,
    // the shown channel or its display under the drag and the release reaches no drag.
    const bool reachesAChannel = !layout_.multiMode && !layout_.smallSingle && IsValidChannel(layout_.singleChannel);
    if (action == MouseAction::Release) {
        fftView_.EndDragHold();
        // Only the shown channel's drag ends by this release; any other one ends here.
        for (int i = 0; i < kMaxChannels; ++i)
            if (!reachesAChannel || i != layout_.singleChannel) Channel(i).AbandonDrag();
    }
    if (!reachesAChannel) return;
    CChannel& channel = Channel(layout_.singleChannel);
    // The spectrum is measured only unzoomed; a right click still cancels.
    if (zoomed_ && channel.DisplayMode() == 4 && action != MouseAction::RightRelease) {
        if (action == MouseAction::Release) channel.AbandonDrag();
        return;
    }
    // The plot's 400 × 200 pixels, as large as the zoom makes them.
    QRect plot(0, 0, PolyvaLayout::kLargeWidth, 200);
    if (zoomed_ && Window()) {
        // The zoomed picture is the 400 × 210 one stretched over the window.
        const double sx = PolyvaLayout::kLargeWidth / static_cast<double>(std::max(1, Window()->width()));
        const double sy = PolyvaLayout::kLargeHeight / static_cast<double>(std::max(1, Window()->height()));
        x = ascan::RoundHalfAway(x * sx), y = ascan::RoundHalfAway(y * sy);
        plot.setSize(QSize(ascan::RoundHalfAway(400 / sx), ascan::RoundHalfAway(200 / sy)));
    }
    switch (action) {
        case MouseAction::Press:
            channel.OnLButtonDown(x, y);
            // A release made while the user was away ends the drag without moving the gate.
            if (channel.Dragging())
                fftView_.HoldForDrag(Window(), plot, [this] {
                    for (int i = 0; i < kMaxChannels; ++i) Channel(i).AbandonDrag();
                    ShowCursor();
                });
            break;
        case MouseAction::Move: channel.OnMouseMove(x, y); break;
        case MouseAction::Release:
            if (!channel.OnLButtonUp(x, y)) return;
            break;
        case MouseAction::RightRelease:
            if (!channel.OnRButtonUp()) return;
            break;
    }
    ShowCursor();
}

// A window the host hides, closes or takes off the screen keeps no hold on the pointer:
// drags end without moving their gates; a measurement lets the cursor go (its confiner
// follows the window, and holds again after a minimise) and ends as a right click ends
// it once the host's hide is over, as that end takes its label out of a window the host
// may be hiding.
void CPolyvaCtrl::OnHidden() {
    fftView_.EndDragHold();
    bool measuring = false;
    for (int i = 0; i < kMaxChannels; ++i) {
        Channel(i).AbandonDrag();
        measuring = measuring || Channel(i).Measuring();
    }
    if (!measuring) return;
    PostToWindow([this] {
        if (!Window() || Window()->isVisible()) return;
        for (int i = 0; i < kMaxChannels; ++i)
            if (Channel(i).Measuring() && !Channel(i).OnRButtonUp()) return;
    });
}

void CPolyvaCtrl::Zoom() {
    QWidget* self = Window();
    if (zoomed_ || !self || !self->parentWidget() || layout_.multiMode || layout_.smallSingle) return;
    // A host's handler may destroy the window: then there is nothing to zoom. One that
    // zoomed already, or left the single view, stands.
    if (!FireEvent(polyva::event::BeforeZoom)) return;
    if (zoomed_ || !self->parentWidget() || layout_.multiMode || layout_.smallSingle) return;
    if (popupView_) popupView_->hide();
    zoom_ = std::make_unique<platform::ui::ParentZoom>(*self);
    // New flags may hide a window, and a hidden window's children count as hidden: the
    // caption goes only after the others were hidden, and the maximise shows the window
    // again. The custom hint makes the missing caption hints count.
    HideParentWindows();
    zoomed_ = true;
    zoom_->Maximise(Qt::CustomizeWindowHint, kCaptionHints, [this](const QRect& client) { ZoomPlaced(client); });
    ZoomReadoutIn();
    if (IsValidChannel(layout_.singleChannel)) Channel(layout_.singleChannel).SetZoomed(true);
    self->setFocus();
    InvalidateControl();
}

// A resize of the zoomed parent: the picture follows by itself, the read-out keeps to
// the right edge.
void CPolyvaCtrl::ZoomPlaced(const QRect& client) {
    for (const auto& readout : readouts_) {
        if (QWidget* shown = readout->Window()) {
            const QRect place = ascan::CZoomReadout::Placement(client, readout->Layout(), ascan::ProbeKind::Straight);
            shown->move(place.topLeft());
        }
    }
}

// The shown channel's read-out, laid out for its visible gates and its probe; none
// over a spectrum.
void CPolyvaCtrl::ZoomReadoutIn() {
    if (!IsValidChannel(layout_.singleChannel)) return;
    CChannel& channel = Channel(layout_.singleChannel);
    if (channel.DisplayMode() == 4) return;
    const auto gates = ascan::CZoomReadout::LayoutFor(channel.Gate(0).visible, channel.Gate(1).visible);
    const auto probe = channel.ProbeAngle() == 0 ? ascan::ProbeKind::Straight : ascan::ProbeKind::Angle;
    const QRect client = Window()->rect();
    readouts_[static_cast<std::size_t>(layout_.singleChannel)]->Create(
        Window(), ascan::CZoomReadout::Placement(client, gates, probe), gates, probe, "Gain", false);
    channel.SetReadoutGates(static_cast<unsigned>(gates));
}

void CPolyvaCtrl::Unzoom() {
    QWidget* self = Window();
    if (!zoomed_ || !self) return;
    zoomed_ = false;
    // The window gets its caption, state, place and layout back, the control its place.
    zoom_.reset();
    ShowHiddenWindows();
    // The zoom ends for every channel: one shown while zoomed and then replaced would keep
    // its read-out and draw its spectrum without marks.
    for (int i = 0; i < kMaxChannels; ++i) {
        readouts_[static_cast<std::size_t>(i)]->Destroy();
        Channel(i).SetReadoutGates(0);
        Channel(i).SetZoomed(false);
    }
    // A released control's window is going with it: its host hears nothing more. A window
    // destroyed or ending by the host's handler takes the pop-up with it; a zoom the
    // handler began again keeps its own.
    if (letGo_ || !FireEvent(polyva::event::AfterZoom) || zoomed_) return;
    if (popupView_) popupView_->show();
    if (QWidget* parent = self->parentWidget()) platform::ui::ActivateIfFocusable(*parent);
    InvalidateControl();
}

bool CPolyvaCtrl::Dragging() const {
    for (int i = 0; i < kMaxChannels; ++i)
        if (Channel(i).Dragging()) return true;
    return false;
}

// Zoomed, every key is the control's before it is any of the host's shortcuts.
bool CPolyvaCtrl::TakesKey(const QKeyEvent&) const { return zoomed_; }

bool CPolyvaCtrl::OnWindowEvent(QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            const bool right = event.type() == QEvent::MouseButtonRelease && mouse.button() == Qt::RightButton;
            if (event.type() != QEvent::MouseMove && mouse.button() != Qt::LeftButton && !right) return false;
            const MouseAction action = right                                     ? MouseAction::RightRelease
                                       : event.type() == QEvent::MouseButtonPress ? MouseAction::Press
                                       : event.type() == QEvent::MouseMove        ? MouseAction::Move
                                                                                  : MouseAction::Release;
            QPointF at = mouse.position();
            if (action == MouseAction::Press || action == MouseAction::Move) fftView_.NoteDragPoint(mouse);
            // A drag drops where its outline stands, also when the window moved under it.
            if (action == MouseAction::Release && Dragging()) at = fftView_.DropPoint(mouse);
            Mouse(action, static_cast<int>(at.x()), static_cast<int>(at.y()));
            return false;
        }
        case QEvent::MouseButtonDblClick:
            // Two quick right clicks end a spectrum measurement; they zoom nothing.
            if (static_cast<const QMouseEvent&>(event).button() != Qt::LeftButton) return false;
            if (layout_.multiMode || layout_.smallSingle) return false;
            if (zoomed_) Unzoom();
            else Zoom();
            return false;
        case QEvent::Hide:
            OnHidden();
            return false;
        case QEvent::KeyPress: {
            if (!zoomed_) return false;
            std::int16_t key = 0;
            switch (static_cast<const QKeyEvent&>(event).key()) {
                case Qt::Key_Up: key = 1; break;
                case Qt::Key_Down: key = 2; break;
                case Qt::Key_Right: key = 3; break;
                case Qt::Key_Left: key = 4; break;
                default: break;
            }
            if (key != 0 && !FireEvent(polyva::event::ZoomKey, key)) return true;  // the window or the control went
            return true;  // every key is the zoom's
        }
        default: return false;
    }
}

}  // namespace controls::multiascan
