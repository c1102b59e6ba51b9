// The channel's parameter file: saved whole through a temporary file, and opened only
// after the whole file, its PreDGS snapshot included, checked out; choosing a file
// already turns the dB/mm curve off.
#include <cmath>
#include <filesystem>
#include <system_error>

#include "controls/menu/LadrinIds.h"
#include "display/KovraDig.h"
#include "display/ModeNumbers.h"
#include "engine/Kovra.h"
#include "engine/ParameterFile.h"
#include "engine/PreDgsSnapshot.h"
#include "engine/WindowMembers.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "instrument/ParamFile.h"
#include "instrument/WindowButton.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/Wembra.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"

namespace engine {

namespace {

using platform::AutomationError;
namespace reg = platform::registry;
namespace ui = platform::ui;

constexpr const char* kSaveOpen = "SaveOpen";
constexpr const char* kFilePrefix = "PU";
constexpr std::int32_t kDamagedText = 201;
constexpr std::int32_t kAttentionText = 113;
constexpr std::int32_t kUnfreezeText = 109;
constexpr float kGainMin = 0;
constexpr float kGainMax = 120;
constexpr std::int16_t kFFTSelectorCell = 2;
constexpr std::int16_t kDacPage = 6;
constexpr float kSpectrum = 4;

// In the engine's own language: the library-wide handle is reset by every other
// engine's creation.
void ShowDamaged(std::int32_t language) {
    instrument::WarningBeep();
    ui::MessageBoxRequest box{"Stored Data is Partialy Damaged!!!", "Attention", ui::MsgButtons::Ok,
                              ui::MsgIcon::None};
    if (language > 0) {
        const auto handle = static_cast<std::uint32_t>(language);
        box.text = instrument::LoadLanguageString(handle, kDamagedText);
        box.title = instrument::LoadLanguageString(handle, kAttentionText);
    }
    ui::ShowMessageBox(box);
}

void ShowUnitMismatch(float storedUnit) {
    const bool metric = platform::RoundHalfEven(storedUnit) == 1;
    const std::string unit = metric ? "Metric" : "Imperial";
    ui::ShowMessageBox({"The specified file was stored using " + unit +
                            " Measurement Unit. Please switch the device into " + unit +
                            " Measurement Mode and try again",
                        "ORVEX 2007", ui::MsgButtons::Ok, ui::MsgIcon::Exclamation});
}

// No file of that name, in a folder that is there: opening would create it.
bool Missing(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::exists(file, error) || error) return false;
    const auto folder = file.parent_path();
    return std::filesystem::is_directory(folder.empty() ? std::filesystem::path(".") : folder, error);
}

void ThrowIfFailed(reg::RegStatus st) {
    if (st != reg::RegStatus::Success) throw AutomationError(platform::err::PathFileAccess);
}

}  // namespace

platform::DispatchPtr Kovra::SaveOpenControl() const {
    if (!window_) throw AutomationError(platform::err::ObjectNotSet);
    auto control = window_->GetByName(kSaveOpen).ToObject();
    if (!control) throw AutomationError(platform::err::ObjectNotSet);
    return control;
}

// The pop-up has no channel index: it belongs to the whole control.
void Kovra::ShowFFTSignal(bool show) {
    Dig().Link().ShowFFTSignal(show);
}

// The channel's dB/mm curve goes off; the control reports it without points.
void Kovra::DBMMOff() { Dig().Link().PutSingle(display::AScanLink::Member::DBMM, 0.0f); }

void Kovra::ParameterSave() {
    auto& module = instrument::Module();
    // The save/open form reads the mode while it runs.
    module.SaveDialogMode = true;
    const auto& gain = Rec().Gain();
    const bool frozen = module.GainFrozen;
    float offset = 0;
    if (frozen) {
        // The records and the picture keep the state at freezing.
        offset = gain->Value() - module.FrozenGain;
        gain->SetValue(module.FrozenGain);
    }
    auto restoreGain = [&] {
        if (frozen) gain->SetValue(offset + module.FrozenGain);
    };

    const auto saveOpen = SaveOpenControl();
    saveOpen->Put(platform::outside::Wembra::kFilePrefix, std::string(kFilePrefix));
    ShowFFTSignal(false);
    module.ParamFileName = saveOpen->Get(platform::outside::Wembra::kSaveFileName).ToText();
    const std::string name = module.ParamFileName;
    ShowFFTSignal(true);
    if (name.empty()) {
        if (frozen)
            restoreGain();
        else
            UnFreeze();
        return;
    }

    instrument::ParamFile file;
    std::int32_t position = 1;
    try {
        ParameterFile::WriteFrame(file, position, ParameterFile::kVersion, module.UnitFactor);
        Pul().WriteToFile(file, position);
        Rec().WriteToFile(file, position);
        const display::DisplayBlock block = Dig().CaptureDisplayBlock();
        ParameterFile::WriteDisplayBlock(file, position, block, ParameterFile::kVersion);
        if (block.dgsMode) {
            std::vector<std::uint8_t> hive;
            ThrowIfFailed(PreDgsSnapshot::Save(regKeyName_, hive));
            file.WriteBytes(position, hive);
        }
        if (frozen) file.WriteSingle(position, offset);
    } catch (...) {
        restoreGain();
        throw;
    }
    restoreGain();
    if (!file.Save(name)) throw platform::PathFileAccessError();  // which file and why
}

void Kovra::ParameterOpen() {
    auto& module = instrument::Module();
    module.SaveDialogMode = false;
    module.ParamFileName.clear();
    const auto saveOpen = SaveOpenControl();
    ShowFFTSignal(false);
    module.ParamFileName = saveOpen->Get(platform::outside::Wembra::kOpenFileName).ToText();
    const std::string name = module.ParamFileName;
    ShowFFTSignal(true);
    if (name.empty()) return;
    // A chosen file ends the dB/mm curve, even one that is then refused.
    DBMMOff();

    auto loaded = instrument::ParamFile::Load(name);
    // A file that is not there opens as an empty one, which the tag check refuses; it is
    // not created, so a mistyped name leaves no empty file behind.
    if (!loaded && Missing(name)) loaded = instrument::ParamFile();
    if (!loaded) throw AutomationError(platform::err::FileNotFound);
    const auto parsed = ParameterFile::Parse(loaded->Bytes(), module.UnitFactor);
    module.ParamFileVersion = parsed.version;
    if (parsed.fault == ParameterFile::Fault::UnitMismatch) {
        ShowUnitMismatch(parsed.storedUnit);
        return;
    }
    std::optional<std::vector<PreDgsSnapshot::Value>> snapshot;
    if (parsed.fault == ParameterFile::Fault::None && parsed.content.display.dgsMode) {
        snapshot = PreDgsSnapshot::Check(parsed.content.preDgs);
    }
    if (parsed.fault != ParameterFile::Fault::None || (parsed.content.display.dgsMode && !snapshot)) {
        ShowDamaged(languageHandle_);
        return;
    }

    // Every registry change of the open reaches the store as one write.
    reg::RegWriteGroup group;
    ApplyParameterFile(parsed.content, *loaded, parsed.pulserPosition);
    if (snapshot) ThrowIfFailed(PreDgsSnapshot::Restore(regKeyName_, *snapshot));
    ThrowIfFailed(group.Commit());
}

void Kovra::ApplyParameterFile(const ParameterFileContent& content, const instrument::ParamFile& file,
                               std::int32_t pulserPosition) {
    auto& module = instrument::Module();

    Pul().SetEnabled(true);
    Rec().SetEnabled(true);
    Dig().SetEnabled(true);
    std::int32_t position = pulserPosition;
    if (auto result = Pul().ReadFromFile(file, position); !result) throw AutomationError(result.error);
    if (auto result = Rec().ReadFromFile(file, position); !result) throw AutomationError(result.error);
    Dig().ApplyDisplayBlock(content.display);

    if (Dig().IsFreezed()) {
        Freeze();
        if (content.frozenOffset) Rec().Gain()->SetValue(*content.frozenOffset + module.FrozenGain);
    } else if (Dig().IsFreezePeak()) {
        module.GainFrozen = false;
        SetFreezeCaption(kUnfreezeText);
        SetGainLimits(kGainMin, kGainMax);
    } else {
        UnFreeze();
    }

    if (Dig().Display()->Value() == kSpectrum) ShowStoredFFTResults();
    SetNewPulserReceiverCaption();

    if (const auto& button = module.DBMMButton) {
        const bool update = std::nearbyint(Dig().DacMode()->Value()) == display::curve::kUpdate;
        button->SetVisible(update && menuNo_ == kDacPage);
    }
}

void Kovra::ShowStoredFFTResults() {
    if (menu_) menu_->Put(ladrin::menu::MenuNo, kFFTSelectorCell);
    if (fftPanel_) fftPanel_->CallByName(window_member::kZOrder, std::int16_t{0});
    std::array<display::FFTMark, 3> marks{};
    Dig().GetFFTMarks(marks);
    if (!fftPanel_) return;
    const float f0 = marks[0].freq;
    const float f1 = marks[1].freq;
    const float f2 = marks[2].freq;
    auto set = [](float f) { return f != -1.0f; };
    std::int16_t mode = -1;
    float r1 = -1;
    float r2 = -1;
    if (set(f2)) {
        if (set(f0) || set(f1)) {
            mode = 3, r1 = f0, r2 = f1;
        } else {
            mode = 1, r1 = f2;
        }
    } else if (set(f1)) {
        mode = 2, r1 = f1 - f0;
    } else if (set(f0)) {
        mode = 0, r1 = f0;
    }
    fftPanel_->Call(ladrin::fft::SetFFTResults, mode, r1, r2);
}

}  // namespace engine
