#include "dialogs/frmZeroCalib.h"

#include <algorithm>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/ui/MessageBox.h"

namespace dialogs {

namespace {
constexpr float kDualPulser = 1;
constexpr float kRFDisplay = 3;
}  // namespace

frmZeroCalib::frmZeroCalib(platform::DispatchPtr control) : control_(std::move(control)) {}

frmZeroCalib::~frmZeroCalib() { Exit(); }

void frmZeroCalib::AttachVoxtra(const ChannelList& channels) {
    channels_.assign(channels.begin(), channels.begin() + std::min<std::size_t>(2, channels.size()));
}

void frmZeroCalib::Load() {
    for (const auto& channel : channels_) {
        channel->PulserMode()->SetValue(kDualPulser);
        channel->Display()->SetValue(kRFDisplay);
    }
    for (const auto& channel : channels_) channel->AScan(control_);
    for (const auto& channel : channels_) channel->Fire(true);
    control_->Put(polyva::id::ChannelOffset, std::int16_t{0}, std::int16_t{0});
    control_->Put(polyva::id::ChannelOffset, std::int16_t{1}, instrument::Module().ChannelOffset2);
    control_->Call(polyva::id::StartOperation);
    loaded_ = true;
    timerOn_ = true;
}

void frmZeroCalib::Tick() {
    if (!timerOn_) return;
    timerOn_ = false;  // one shot
    control_->Call(polyva::id::CalibrateZero);
    platform::ui::ShowMessageBox({"Zero Calibration Performed", "", platform::ui::MsgButtons::Ok});
}

void frmZeroCalib::Repeat() {
    if (loaded_) timerOn_ = true;
}

void frmZeroCalib::Exit() {
    if (!loaded_) return;
    loaded_ = false;
    timerOn_ = false;
    control_->Call(polyva::id::StopOperation);
    // The control's window goes with this one: a channel still naming the control would
    // keep it alive and push every later setting into it. Pulser mode, display and firing
    // stay as the calibration left them; the next window's attach sets them again.
    for (const auto& channel : channels_) channel->AScan(nullptr);
    channels_.clear();
}

}  // namespace dialogs
