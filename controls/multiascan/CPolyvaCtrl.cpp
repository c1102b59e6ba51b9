#include "controls/multiascan/CPolyvaCtrl.h"

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "controls/ascan/screen/FramePicture.h"
#include "controls/multiascan/SharedReadout.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/control/PropExchange.h"
#include "platform/gfx/IndexedImageQt.h"

namespace controls::multiascan {
namespace {

using platform::com::Extent;

}  // namespace

std::shared_ptr<CPolyvaCtrl> CPolyvaCtrl::Create() {
    auto control = std::make_shared<CPolyvaCtrl>();
    control->InitNew();
    return control;
}

CPolyvaCtrl::CPolyvaCtrl() : Control(kVersion) {
    for (int i = 0; i < kMaxChannels; ++i) {
        channels_[static_cast<std::size_t>(i)] = std::make_unique<CChannel>();
        channels_[static_cast<std::size_t>(i)]->SetOwner(this, i);
        readouts_[static_cast<std::size_t>(i)] = std::make_unique<ascan::CZoomReadout>();
    }
    master_[0] = true;
}

CPolyvaCtrl::~CPolyvaCtrl() {
    // A host that releases the control without destroying its window first still gets
    // its parent back unzoomed, and the pop-up goes; it hears nothing more.
    letGo_ = true;
    DestroyControlWindow();
    for (auto& channel : channels_) channel->StopAcquisition();
}

std::string CPolyvaCtrl::MeasUnit() { return SharedReadout::Unit(); }

std::string CPolyvaCtrl::ReadoutFormat() { return SharedReadout::FormatText(); }

// Every channel of every instance formats with the shared unit at its next measurement.
void CPolyvaCtrl::SetMeasUnit(std::string_view unit) {
    SharedReadout::SetUnit(unit);
    SetModifiedFlag();
}

void CPolyvaCtrl::DoPropExchange(platform::com::PropExchange& px) {
    std::int16_t count = static_cast<std::int16_t>(layout_.channels), rows = static_cast<std::int16_t>(layout_.rows),
                 columns = static_cast<std::int16_t>(layout_.columns),
                 single = static_cast<std::int16_t>(layout_.singleChannel),
                 viewRows = static_cast<std::int16_t>(layout_.viewRows),
                 viewColumns = static_cast<std::int16_t>(layout_.viewColumns);
    bool multi = layout_.multiMode, small = layout_.smallSingle, large = layout_.largeMulti;
    std::string unit = MeasUnit();
    px.Exchange("ChannelsCount", count, 2);
    px.Exchange("MultiRows", rows, 1);
    px.Exchange("MultiColumns", columns, 2);
    px.Exchange("MultiMode", multi, false);
    px.Exchange("SmallSingle", small, false);
    px.Exchange("SingleChannel", single, 0);
    px.Exchange("MultiViewRows", viewRows, 1);
    px.Exchange("MultiViewColumns", viewColumns, 2);
    px.Exchange("MeasUnit", unit, "mm");
    px.Exchange("LargeMulti", large, false, {1, 1});
    if (!px.IsLoading()) return;
    // A damaged store is input. A count outside 1..8, or a shown channel outside the
    // count, would address channels that do not exist; a grid size below 1 is refused
    // by the layout and would leave a zero to divide by.
    layout_.channels = std::clamp<int>(count, 1, kMaxChannels);
    auto cells = [](std::int16_t stored, int fallback) { return stored >= 1 ? int{stored} : fallback; };
    layout_.rows = cells(rows, 1), layout_.columns = cells(columns, 2);
    layout_.viewRows = cells(viewRows, 1), layout_.viewColumns = cells(viewColumns, 2);
    layout_.multiMode = multi, layout_.smallSingle = small, layout_.largeMulti = large;
    layout_.singleChannel = std::clamp<int>(single, 0, layout_.channels - 1);
    SharedReadout::LoadUnit(unit);
}

// --- window ----------------------------------------------------------------------------------

int CPolyvaCtrl::OnCreate() {
    repaintPending_ = false;  // a repaint queued for an earlier window went with it
    gainValue_ = 0.0f;
    for (auto& readout : readouts_) readout->SetGainValue(0.0f);
    zoomed_ = false;
    running_ = false;
    offset_.fill(0);
    master_.fill(false);
    master_[0] = true;
    for (int i = 0; i < layout_.channels; ++i) {
        Channel(i).InitChannel(0);
        Channel(i).SetMaster(master_[static_cast<std::size_t>(i)]);
    }
    // A channel keeps nothing of the last window's zoom or mouse: one left zoomed would
    // hide its spectrum marks, and a measurement or drag begun there ends with it.
    for (auto& channel : channels_) {
        channel->SetZoomed(false);
        channel->ResetMouse();
    }
    if (!layout_.largeMulti) {
        PolyvaLayout requested = layout_;
        (void)layout_.SetMultiLayout(requested.rows, requested.columns, requested.viewRows, requested.viewColumns);
    } else {
        layout_.EnterLargeMulti();
    }
    created_ = true;
    Window()->setMouseTracking(true);  // the cursor follows the gate zones without a button held
    CreateScrollBars();
    LayoutChannels();
    // The icon comes new with the window: attached anew in the single view (peak hold
    // shows first), none in the multi view until its next switch.
    if (layout_.multiMode)
        SetIconState(ascan::CStateIcon::kBlank);
    else
        ShowStateIcon();
    Resize();
    ApplyScrollBars();
    return 0;
}

void CPolyvaCtrl::OnDestroy() {
    // Unzoomed first, or the parent would stay without its caption and with its windows
    // hidden; a host that still holds the control hears AfterZoom as after a double
    // click, one that let it go hears nothing.
    if (zoomed_) Unzoom();
    created_ = false;
    DestroyFFTPopup();
    fftView_.End();
    horizontalBar_ = verticalBar_ = nullptr;  // the window deletes them
    for (auto& readout : readouts_) readout->Destroy();
    for (int i = 0; i < layout_.channels; ++i) Channel(i).ReleaseChannel();
    running_ = false;
}

void CPolyvaCtrl::OnSetExtent(Extent& extent) {
    if (!HasWindow()) return;
    const int barW = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const CellRect size = layout_.ControlSize(barW, barW);
    extent = {size.width, size.height};
}

void CPolyvaCtrl::Resize() {
    const int barW = HasWindow() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const CellRect size = layout_.ControlSize(barW, barW);
    SetControlSize({size.width, size.height});
}

void CPolyvaCtrl::CreateScrollBars() {
    for (const ScrollBar which : {ScrollBar::Horizontal, ScrollBar::Vertical}) {
        auto* bar = new QScrollBar(which == ScrollBar::Horizontal ? Qt::Horizontal : Qt::Vertical, Window());
        bar->hide();
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [this, which, bar](int action) {
            ScrollCode code = ScrollCode::Other;
            switch (action) {
                case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
                case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
                case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
                case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
                case QAbstractSlider::SliderMove: code = ScrollCode::ThumbTrack; break;
                default: break;
            }
            const int thumb = bar->sliderPosition();
            Scroll(which, code, thumb);
            // The bar shows the layout's position, not its own step.
            bar->setSliderPosition(which == ScrollBar::Horizontal ? layout_.firstColumn : layout_.firstRow);
        });
        (which == ScrollBar::Horizontal ? horizontalBar_ : verticalBar_) = bar;
    }
}

void CPolyvaCtrl::ApplyScrollBars() {
    if (!horizontalBar_ || !verticalBar_) return;
    const int barW = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool large = layout_.largeMulti;
    const int width = large ? PolyvaLayout::kLargeWidth : layout_.viewColumns * PolyvaLayout::kCellWidth;
    const int height = large ? 2 * PolyvaLayout::kLargeHeight : layout_.viewRows * PolyvaLayout::kCellHeight;
    struct Setup {
        QScrollBar* bar;
        bool needed;
        int limit, page, position;
        QRect place;
    };
    const Setup setups[] = {
        {horizontalBar_, layout_.horizontalBar && !large, layout_.ScrollLimit(ScrollBar::Horizontal),
         layout_.viewColumns, layout_.firstColumn, QRect(0, height, width, barW)},
        {verticalBar_, layout_.verticalBar, layout_.ScrollLimit(ScrollBar::Vertical),
         large ? 2 : layout_.viewRows, layout_.firstRow, QRect(width, 0, barW, height)},
    };
    for (const Setup& s : setups) {
        s.bar->setRange(0, std::max(0, s.limit));
        s.bar->setPageStep(s.page);
        s.bar->setSliderPosition(s.position);
        s.bar->setGeometry(s.place);
        s.bar->setVisible(s.needed && layout_.multiMode);
    }
}

void CPolyvaCtrl::LayoutChannels() {
    if (!created_) return;
    for (int i = 0; i < layout_.channels; ++i) {
        const auto place = layout_.Placement(i);
        ViewSize view = ViewSize::None;
        if (place) view = place->width == PolyvaLayout::kCellWidth ? ViewSize::Small : ViewSize::Large;
        Channel(i).AttachToWindow(view);
    }
    InvalidateControl();
}

// Each channel's last picture at its place; the empty end of the grid black.
void CPolyvaCtrl::OnDraw(QPainter& painter, const QRect&) {
    const CellRect size = layout_.ControlSize(0, 0);
    painter.fillRect(0, 0, size.width, size.height, Qt::black);
    for (int i = 0; i < layout_.channels; ++i) {
        const auto place = layout_.Placement(i);
        if (!place) continue;
        const auto frame = Channel(i).Frames().Latest();
        if (!frame || !frame->picture) continue;
        const auto& image = frame->picture->image;
        const QRect target = zoomed_ ? Window()->rect() : QRect(place->left, place->top, place->width, place->height);
        painter.drawImage(target,
                          platform::gfx::ToQImage(image), QRect(0, 0, image.width, image.height));
    }
    if (const auto empty = layout_.EmptyCells())
        painter.fillRect(empty->left, empty->top, empty->width, empty->height, Qt::black);
    if (stateIcon_.State() != ascan::CStateIcon::kBlank) {
        const int at = zoomed_ ? ascan::CStateIcon::kZoomedLeft : ascan::CStateIcon::kLeft;
        painter.drawImage(at, at, platform::gfx::ToQImage(stateIcon_.Picture().ToImage()));
    }
}

void CPolyvaCtrl::ShowStateIcon() {
    const int attached = AttachedChannel();
    SetIconState(IsValidChannel(attached) ? Channel(attached).IconState() : ascan::CStateIcon::kBlank);
}

void CPolyvaCtrl::SetIconState(std::int32_t state) {
    if (state == stateIcon_.State()) return;
    stateIcon_.SetState(state);
    InvalidateControl();
}

// A freeze shows the frozen state even over peak hold; the icon of a channel attached
// later shows its peak hold first.
void CPolyvaCtrl::Freeze(int channel) {
    if (!IsValidChannel(channel)) return;
    if (Channel(channel).Freeze() == Changed::Yes && channel == AttachedChannel())
        SetIconState(ascan::CStateIcon::kFrozen);
}

void CPolyvaCtrl::Unfreeze(int channel) {
    if (!IsValidChannel(channel)) return;
    if (Channel(channel).Unfreeze() == Changed::Yes && channel == AttachedChannel())
        SetIconState(ascan::CStateIcon::kBlank);
}

void CPolyvaCtrl::SetFreezePeak(int channel, bool on) {
    if (!IsValidChannel(channel)) return;
    if (Channel(channel).SetFreezePeak(on) == Changed::Yes && channel == AttachedChannel()) ShowStateIcon();
}

// Never waits for this thread: the frame stays in the channel's slot and the window
// paints the latest of each when it gets to it.
void CPolyvaCtrl::ChannelFrameReady(int) {
    if (repaintPending_.exchange(true)) return;
    if (!PostToWindow([this] {
            repaintPending_ = false;
            InvalidateControl();
            ShowPopupSignal();
        }))
        repaintPending_ = false;
}

// A channel goes on after its event with its own state, which outlives any window, and
// stops once the host let the control go; the control re-checks the shown channel where
// it goes on after a channel's event.
bool CPolyvaCtrl::ChannelHighestFFT(int channel) {
    return FireEventHeld(polyva::event::HighestFFTChanged, static_cast<std::int16_t>(channel));
}

bool CPolyvaCtrl::ChannelGateMoved(const GateMoveRecord& r) {
    return FireEventHeld(polyva::event::GateMouseMove, r.channel, r.gate, r.start, r.width, r.threshold);
}

bool CPolyvaCtrl::ChannelDBMMChange(int channel, int pointCount, std::intptr_t& address) {
    return FireEventHeld(polyva::event::DBMMChange, static_cast<std::int16_t>(channel),
                         static_cast<std::int16_t>(pointCount), platform::Variant::RefAddress(address));
}

bool CPolyvaCtrl::ChannelDBMMCancelled(int channel, float& gain) {
    return FireEventHeld(polyva::event::DBMMCancelled, static_cast<std::int16_t>(channel), platform::Variant::Ref(gain));
}

// --- channels ------------------------------------------------------------------------------

void CPolyvaCtrl::SetChannelsCount(int n) {
    if (n < 1 || n > kMaxChannels) return;
    const int old = layout_.channels;
    const bool attached = IsValidChannel(AttachedChannel());
    for (int i = n; i < old; ++i) Channel(i).ReleaseChannel();
    for (int i = old; i < n; ++i) {
        Channel(i).InitChannel(static_cast<std::uint16_t>(offset_[static_cast<std::size_t>(i)]));
        Channel(i).SetMaster(master_[static_cast<std::size_t>(i)]);
        if (running_) Channel(i).StartAcquisition();
    }
    layout_.channels = n;
    (void)layout_.SetMultiLayout(layout_.rows, layout_.columns, layout_.viewRows, layout_.viewColumns);
    Resize();
    LayoutChannels();
    ApplyScrollBars();
    // Only a channel that came or went changes the icon; one that stays keeps what it shows.
    if (IsValidChannel(AttachedChannel()) != attached) ShowStateIcon();
    SetModifiedFlag();
}

std::int16_t CPolyvaCtrl::ChannelOffset(int i) const {
    return i >= 0 && i < kMaxChannels ? offset_[static_cast<std::size_t>(i)] : 0;
}

void CPolyvaCtrl::SetChannelOffset(int i, std::int16_t offset) {
    if (i < 0 || i >= kMaxChannels || offset_[static_cast<std::size_t>(i)] == offset) return;
    offset_[static_cast<std::size_t>(i)] = offset;
    if (i < layout_.channels && Channel(i).IsInitialised()) Channel(i).InitChannel(static_cast<std::uint16_t>(offset));
    SetModifiedFlag();
}

bool CPolyvaCtrl::MasterChannel(int i) const {
    return i >= 0 && i < kMaxChannels && master_[static_cast<std::size_t>(i)];
}

void CPolyvaCtrl::SetMasterChannel(int i, bool master) {
    if (i < 0 || i >= kMaxChannels || master_[static_cast<std::size_t>(i)] == master) return;
    master_[static_cast<std::size_t>(i)] = master;
    SetModifiedFlag();
}

void CPolyvaCtrl::StartOperation() {
    if (running_) return;
    if (layout_.multiMode) {
        for (int i = 0; i < layout_.channels; ++i) {
            Channel(i).SetMaster(master_[static_cast<std::size_t>(i)]);
            Channel(i).StartAcquisition();
        }
    } else if (IsValidChannel(layout_.singleChannel)) {
        Channel(layout_.singleChannel).SetMaster(true);
        Channel(layout_.singleChannel).StartAcquisition();
    }
    running_ = true;
}

// A stopped channel shows its still picture, with a spectrum's mark icons, which no
// worker's picture carries.
void CPolyvaCtrl::StopOperation() {
    for (int i = 0; i < layout_.channels; ++i) {
        CChannel& channel = Channel(i);
        if (!channel.IsAcquiring()) continue;
        channel.StopAcquisition();
        channel.RedrawChannel();
    }
    running_ = false;
}

// A channel not set up, or released with the window, has no correction of its own in
// effect: calibrating it would write over the one stored.
void CPolyvaCtrl::CalibrateZero() {
    for (int i = 0; i < layout_.channels; ++i)
        if (Channel(i).IsInitialised()) Channel(i).CalibrateZero();
}

void CPolyvaCtrl::SetGainValue(float db) {
    gainValue_ = db;
    for (auto& readout : readouts_) readout->SetGainValue(db);
    SetModifiedFlag();
}

void CPolyvaCtrl::SetZoomMeasure(std::int16_t measure) {
    for (auto& readout : readouts_) readout->SetZoomMeasure(measure);
    SetModifiedFlag();
}

void CPolyvaCtrl::SetZoomValue(const std::string& text) {
    if (!IsValidChannel(layout_.singleChannel)) return;
    ascan::CZoomReadout& readout = *readouts_[static_cast<std::size_t>(layout_.singleChannel)];
    if (readout.Window()) readout.SetZoomValue(text);
}

void CPolyvaCtrl::ShowZoomResults(int channel) {
    ascan::CZoomReadout& readout = *readouts_[static_cast<std::size_t>(channel)];
    if (readout.Window()) readout.ShowResults(Channel(channel).ReadoutTexts());
}

}  // namespace controls::multiascan
