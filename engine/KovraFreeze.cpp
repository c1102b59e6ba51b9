// Live, frozen and peak-hold trace; the change events of the parts and of the window's
// menu selector and FFT panel; the menu page.
#include <algorithm>

#include "display/KovraDig.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/ModeNumbers.h"
#include "engine/Kovra.h"
#include "controls/menu/LadrinIds.h"
#include "engine/WindowMembers.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "instrument/WindowButton.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/WaitCursor.h"

namespace engine {

namespace {

using platform::Variant;

constexpr std::int32_t kFreezeText = 108;    // "&Freeze"
constexpr std::int32_t kUnfreezeText = 109;  // "Un&freeze"
constexpr std::int32_t kPeakText = 321;      // "Peak"
constexpr float kFrozenBand = 6;             // dB either side of the gain at freeze time
constexpr float kGainMin = 0;
constexpr float kGainMax = 120;
constexpr float kRF = polyva::RF;
constexpr float kFFT = polyva::Spectrum;
constexpr int kUpdate = display::curve::kUpdate;
constexpr std::int16_t kDacPage = 6;
constexpr std::int16_t kFFTSelectorCell = 2;
constexpr std::int16_t kLastPage = 7;

}  // namespace

void Kovra::ConnectParts() {
    partConnections_.emplace_back(dig_->ChangeOccured.Connect([this] { OnPartChanged(); }));
    partConnections_.emplace_back(pul_->ChangeOccured.Connect([this] { OnPartChanged(); }));
    partConnections_.emplace_back(rec_->ChangeOccured.Connect([this] { OnReceiverChanged(); }));
    partConnections_.emplace_back(dig_->SetMyGain.Connect([this] {
        if (rec_ && dig_) dig_->SetGainProperty(rec_->Gain());
    }));
    partConnections_.emplace_back(dig_->FFTChange.Connect([this](bool on) { OnFFTChange(on); }));
    partConnections_.emplace_back(dig_->ChangeDGSState.Connect([this](std::int16_t mode) { OnChangeDGSState(mode); }));
}

float Kovra::DisplayValue() const { return Dig().Display()->Value(); }

void Kovra::SetFreezeCaption(std::int32_t textId) {
    if (!freezeButton_) return;
    freezeButton_->PutByName(window_member::kCaption,
                             instrument::LoadLanguageString(static_cast<std::uint32_t>(languageHandle_), textId));
}

// The lower limit first, so that a frozen band never crosses the old upper limit.
void Kovra::SetGainLimits(float low, float high) {
    if (!rec_ || !rec_->Gain()) return;
    rec_->Gain()->SetMinValue(low);
    rec_->Gain()->SetMaxValue(high);
}

void Kovra::Freeze() {
    auto& module = instrument::Module();
    module.GainFrozen = true;
    // The caption depends on the display, so it needs the display part as well.
    if (freezeButton_ && dig_) SetFreezeCaption(DisplayValue() < kRF ? kPeakText : kUnfreezeText);
    if (rec_ && rec_->Gain()) {
        module.FrozenGain = rec_->Gain()->Value();
        SetGainLimits(std::max(module.FrozenGain - kFrozenBand, kGainMin),
                      std::min(module.FrozenGain + kFrozenBand, kGainMax));
    }
    if (dig_) dig_->FreezeAScan();
}

void Kovra::FreezePeak() {
    instrument::Module().GainFrozen = false;
    SetFreezeCaption(kUnfreezeText);
    SetGainLimits(kGainMin, kGainMax);
    if (dig_) dig_->FreezePeakAScan();
}

void Kovra::UnFreeze() {
    instrument::Module().GainFrozen = false;
    SetFreezeCaption(kFreezeText);
    SetGainLimits(kGainMin, kGainMax);
    if (dig_) dig_->UnfreezeAScan();
}

void Kovra::CycleFreeze() {
    if (instrument::Module().GainFrozen) {
        if (DisplayValue() < kRF)
            FreezePeak();
        else
            UnFreeze();
    } else if (Dig().IsFreezePeak()) {
        UnFreeze();
    } else {
        Freeze();
    }
}

void Kovra::OnPartChanged() {
    if (instrument::Module().GainFrozen || (dig_ && dig_->IsFreezePeak())) UnFreeze();
}

// A gain change within the frozen band re-scales the frozen trace; any other change
// makes it live again.
void Kovra::OnReceiverChanged() {
    const auto& module = instrument::Module();
    const bool peakHold = dig_ && dig_->IsFreezePeak();
    if (!module.GainFrozen) {
        if (peakHold) UnFreeze();
        return;
    }
    if (module.GainChanging && peakHold) {
        UnFreeze();
    } else if (module.GainChanging && dig_ && !(dig_->Reject()->Value() > 0)) {
        dig_->SetGainChange(rec_->Gain()->Value());
    } else {
        UnFreeze();
    }
}

void Kovra::PassPage(std::int16_t page) {
    Pul().SetMenuNo(page);
    Rec().SetMenuNo(page);
    Dig().SetMenuNo(page);
}

void Kovra::MenuNo(std::int16_t menuNo) {
    if (DisplayValue() == kFFT || menuNo < 0 || menuNo > kLastPage) return;
    if (!menu_) {
        menuNo_ = menuNo;
        PassPage(menuNo_);
        return;
    }
    menu_->Put(ladrin::menu::MenuNo, menuNo);  // its MenuChanged does the rest
}

void Kovra::OnMenuChanged() {
    if (!enabled_) return;
    const std::int16_t selected = menu_->Get(ladrin::menu::MenuNo).ToInt16();
    if (DisplayValue() == kFFT) {
        if (selected == kFFTSelectorCell) return;
        menu_->Put(ladrin::menu::MenuNo, kFFTSelectorCell);
        menuNo_ = kFFTPage;
        PassPage(menuNo_);
        Dig().Reject()->SetEditable(false);
        menu_->Put(ladrin::menu::Enabled, false);
        return;
    }
    menuNo_ = selected;
    if (const auto& button = instrument::Module().DBMMButton) {
        const bool update = static_cast<int>(Dig().DacMode()->Value()) == kUpdate;
        button->SetVisible(update && menuNo_ == kDacPage);
    }
    PassPage(menuNo_);
}

// The FFT read-out takes the menu bar's place while the FFT display shows.
void Kovra::OnFFTChange(bool on) {
    menuNo_ = on ? kFFTPage : kFFTSelectorCell;
    PassPage(menuNo_);
    if (!menu_) return;
    menu_->Put(ladrin::menu::Enabled, !on);
    if (!fftPanel_) return;
    if (on) {
        fftPanel_->PutByName(window_member::kVisible, true);
        fftPanel_->CallByName(window_member::kZOrder, std::int16_t{0});
        menu_->PutByName(window_member::kVisible, false);
    } else {
        menu_->PutByName(window_member::kVisible, true);
        fftPanel_->PutByName(window_member::kVisible, false);
    }
}

void Kovra::OnStartMeasure() {
    if (ascanPicture_ && ascanPicture_->GetByName(window_member::kVisible).ToBool()) UnFreeze();
}

// The host's handler may take a while: the hourglass shows until it returns.
void Kovra::NotifySpecialButton() {
    platform::ui::WaitCursor busy;
    if (notify_) notify_->Notify(instrument::voxtra_notify::SpecialButtonClick);
}

}  // namespace engine
