// The screen of the A-scan control: backgrounds, colour scheme, the drawing of each
// trace, the hand-over of finished pictures to the window, which only ever paints the
// last one, and the snapshots.
#include "controls/ascan/CVistelCtrl.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include "platform/gfx/IndexedImageQt.h"
#include "platform/ui/EventBoundary.h"

namespace controls::ascan {

namespace {

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The state icon's window: paints the icon's picture and takes no input.
class StateIconView final : public platform::ui::EventBoundary<QWidget> {
public:
    StateIconView(const CStateIcon& icon, QWidget* parent) : EventBoundary(parent), icon_(icon) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, platform::gfx::ToQImage(icon_.Picture().ToImage()));
    }

private:
    const CStateIcon& icon_;
};

}  // namespace

BackgroundState CVistelCtrl::CurrentBackground() const {
    BackgroundState state;
    state.displayMode = DisplayMode();
    state.dacMode = DACMode();
    state.curveMode = curveMode_;
    // The second board's build steps the level lines on past CurveMode 8.
    state.levelSteps = acquisition_.Board().Kind() == BoardKind::Monela ? LevelSteps::Linear : LevelSteps::RestartAtNine;
    state.gateA = gates_[0].Bar();
    state.gateB = gates_[1].Bar();
    if (gateMouse_.Dragging() && dragGeometry_)
        state.dragPreview = GateBar{true, dragGeometry_->startColumn, dragGeometry_->endColumn, dragGeometry_->row};
    return state;
}

void CVistelCtrl::TakeCurves(BackgroundState& state) const {
    state.dacPointCount = curves_.dacPointCount;
    state.dacCurve = curves_.curves[0];
    state.reference1 = curves_.curves[1];
    state.reference2 = curves_.curves[2];
}

// The worker copies the background at every shot, so it is rebuilt under the lock.
void CVistelCtrl::BuildBackground() {
    BackgroundState state = CurrentBackground();
    auto lock = acquisition_.Lock();
    TakeCurves(state);
    screen_.BuildBackground(state, Layout());
}

void CVistelCtrl::Refresh() {
    BuildBackground();
    RedrawIfStill();
}

void CVistelCtrl::RedrawIfStill() {
    if (!IsRunning() || acquisition_.IsFrozen()) acquisition_.Redraw();
}

// Under the acquisition lock: on the worker after a shot, or on this thread for a
// still trace.
std::shared_ptr<const FramePicture> CVistelCtrl::TraceReady(std::span<const std::uint16_t> points, int displayMode) {
    const ScreenLayout layout = Layout();
    screen_.DrawAScan({points, displayMode, acquisition_.TOFDMode()}, engine_.Markers(), layout);
    return screen_.Picture(layout);
}

// Only the palettes change; the window shows them with the next picture.
void CVistelCtrl::SetColorScheme(std::int16_t scheme) {
    {
        auto lock = acquisition_.Lock();
        if (!screen_.SetColorScheme(scheme)) return;
    }
    RedrawIfStill();
    InvalidateControl();
}

void CVistelCtrl::OnFrameReady() {
    repaintPending_ = false;
    shownFrame_ = acquisition_.Frames().Latest();
    InvalidateControl();
}

void CVistelCtrl::OnDraw(QPainter& painter, const QRect& bounds) {
    const auto frame = shownFrame_;
    if (!frame || !frame->picture) {
        const platform::com::Extent size = SmallScreen() ? kSmallSize : kLargeSize;
        painter.fillRect(0, 0, size.width, size.height, Qt::black);
        return;
    }
    const FramePicture& picture = *frame->picture;
    // Zoomed, the picture stretches over the whole window.
    const QRect target = zoomed_ && Window() ? Window()->rect() : ToQRect(picture.placement.destination);
    painter.drawImage(target, platform::gfx::ToQImage(picture.image), ToQRect(picture.placement.source));
}

// Hidden and disabled, in the top-left corner, with a blank state.
void CVistelCtrl::CreateStateIconWindow() {
    auto* window = new StateIconView(stateIcon_, Window());
    window->setGeometry(CStateIcon::kLeft, CStateIcon::kTop, CStateIcon::kSize, CStateIcon::kSize);
    window->setEnabled(false);
    window->hide();
    stateIconWindow_ = window;
    stateIcon_.SetState(CStateIcon::kBlank);
}

void CVistelCtrl::ShowStateIcon(std::int32_t state) {
    stateIcon_.SetState(state);
    if (!stateIconWindow_) return;
    stateIconWindow_->setVisible(state != CStateIcon::kBlank);
    stateIconWindow_->repaint();
}

// The pictures of an earlier snapshot stay on the small screen.
void CVistelCtrl::MakeSnapshot() {
    if (SmallScreen()) return;
    SpectrumSnapshot spectrum;
    spectrum.lowFFT = lowFFT_;
    spectrum.highFFT = highFFT_;
    spectrum.highestFFTFreq = HighestFFTFreq();
    {
        auto lock = acquisition_.Lock();
        spectrum.bins = fft_.Values();
        for (std::size_t m = 0; m < marks_.size(); ++m) spectrum.marks[m] = {marks_[m].visible, marks_[m].x, marks_[m].y};
        if (popup_.IsCreated()) spectrum.signal = &popup_.Signal();
        const TraceView trace{acquisition_.Trace(), acquisition_.TraceDisplayMode(), acquisition_.TOFDMode()};
        snapshots_.MakeSnapshot({ScreenSize::Large, screen_.Background(ScreenLayout::Large), trace, &spectrum});
    }
    screenPicture_ = std::make_shared<PictureDispatch>(snapshots_.Screen());
    signalPicture_ = std::make_shared<PictureDispatch>(snapshots_.Signal());
}

}  // namespace controls::ascan
