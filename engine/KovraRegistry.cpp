// The channel's settings in the registry: load and save in the order pulser, receiver,
// display part, the frozen gain around the display part, the unit check, the DGS
// snapshot and the unit switch.
#include <cctype>
#include <cstdint>
#include <iostream>
#include <string>

#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "engine/WindowMembers.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/PictureSurface.h"

namespace engine {

namespace {

namespace reg = platform::registry;
using platform::AutomationError;

constexpr std::int32_t kUnfreezeText = 109;  // "Un&freeze"
constexpr std::int16_t kFFTSelectorCell = 2;
constexpr float kFFT = polyva::Spectrum;
constexpr float kGainMin = 0;
constexpr float kGainMax = 120;
constexpr float kMetric = 1.0f;
constexpr float kInch = 25.4f;
// The channel keys of an instrument below a host's key.
constexpr const char* kInstrumentKey = "Tesvin";
constexpr const char* kChannelKeyPrefix = "Channel";

reg::RegKey Machine() { return reg::RegKey::Root(reg::RootKey::LocalMachine); }

void Raise(const instrument::LoadResult& result) {
    if (!result) throw AutomationError(result.error);
}

// The window's hidden picture box, which brings the frozen trace along.
bool IsPictureBox(const instrument::VOXTRA::Object& object) {
    return object && dynamic_cast<platform::ui::PictureSurface*>(object.get()) != nullptr;
}

bool IsChannelKeyName(const std::string& name) {
    if (name.size() <= std::string(kChannelKeyPrefix).size()) return false;
    for (std::size_t i = 0; i < std::string(kChannelKeyPrefix).size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) !=
            std::tolower(static_cast<unsigned char>(kChannelKeyPrefix[i])))
            return false;
    for (std::size_t i = std::string(kChannelKeyPrefix).size(); i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

bool IsEmptyKey(const reg::RegKey& key) {
    std::string name;
    reg::ValueType type{};
    std::vector<std::uint8_t> data;
    return reg::RegEnumKey(key, 0, name) == reg::RegStatus::NoMoreItems &&
           reg::RegEnumValue(key, 0, name, type, data) == reg::RegStatus::NoMoreItems;
}

// Removes `path` below `parent` with its tree, then each parent it leaves empty up to
// (not including) `parent`.
void DeleteAndPrune(const reg::RegKey& parent, std::string path) {
    // An empty path would name the parent itself.
    if (path.find_first_not_of('\\') == std::string::npos) return;
    if (reg::RegDeleteTree(parent, path) != reg::RegStatus::Success) return;
    for (auto cut = path.rfind('\\'); cut != std::string::npos; cut = path.rfind('\\')) {
        path.resize(cut);
        reg::RegKey key;
        if (reg::RegOpenKey(parent, path, key) != reg::RegStatus::Success || !IsEmptyKey(key)) return;
        key.Close();
        (void)reg::RegDeleteKey(parent, path);
    }
}

}  // namespace

std::string Kovra::ChannelKeyPath(const std::string& suffix) const {
    return std::string(kProductKey) + "\\" + regKeyName_ + suffix;
}

bool Kovra::OpenChannelKey(const std::string& suffix, reg::RegKey& key) const {
    return reg::RegCreateKey(Machine(), ChannelKeyPath(suffix), key) == reg::RegStatus::Success;
}

// Pulser, then receiver, whose load sets the frozen gain that the display part's load
// needs: the frozen trace comes back at the gain it was taken with.
void Kovra::LoadParts(const reg::RegKey& key, bool withPicture, float& gainBefore) {
    Raise(Pul().LoadPulserSettings(key));
    Raise(Rec().LoadReceiverSettings(key));
    gainBefore = -1;
    const float frozenGain = instrument::Module().FrozenGain;
    if (frozenGain >= 0) {
        gainBefore = Rec().Gain()->Value();
        Rec().Gain()->SetValue(frozenGain);
    }
    Raise(Dig().LoadDigitalSettings(key, withPicture));
}

void Kovra::InitializeFromRegistry(Object& AScanPicture) {
    reg::RegKey key;
    float gainBefore = -1;
    {
        // The key and the values written back go to the store as one write.
        reg::RegWriteGroup group;
        if (!OpenChannelKey("", key)) return;
        const bool withPicture = IsPictureBox(AScanPicture);
        LoadParts(key, withPicture, gainBefore);
        if (withPicture) {
            RestoreFreezeState(gainBefore);
        } else {
            UnFreeze();
        }
        (void)group.Commit();
    }

    if (menu_) {
        if (!menu_->Get(ladrin::menu::Enabled).ToBool()) menu_->Put(ladrin::menu::Enabled, true);
        if (DisplayValue() == kFFT) {
            menu_->Put(ladrin::menu::MenuNo, kFFTSelectorCell);
            menu_->PutByName(window_member::kVisible, false);
            if (fftPanel_) {
                fftPanel_->PutByName(window_member::kVisible, true);
                fftPanel_->CallByName(window_member::kZOrder, std::int16_t{0});
            }
            ShowFFTResults();
        } else {
            menuNo_ = kFFTSelectorCell;
            menu_->PutByName(window_member::kVisible, true);
            if (fftPanel_) fftPanel_->PutByName(window_member::kVisible, false);
        }
    }
    key.Close();
    SetNewPulserReceiverCaption();
}

void Kovra::RestoreFreezeState(float gainBefore) {
    display::KovraDig& dig = Dig();
    if (dig.IsFreezed()) {
        Freeze();
        if (gainBefore >= 0) Rec().Gain()->SetValue(gainBefore);
    } else if (dig.IsFreezePeak()) {
        instrument::Module().GainFrozen = false;
        SetFreezeCaption(kUnfreezeText);
        SetGainLimits(kGainMin, kGainMax);
    } else {
        UnFreeze();
    }
}

void Kovra::ShowFFTResults() {
    if (!fftPanel_) return;
    std::array<display::FFTMark, 3> marks{};
    Dig().GetFFTMarks(marks);
    const float f0 = marks[0].freq, f1 = marks[1].freq, f2 = marks[2].freq;
    auto set = [](float f) { return f != -1.0f; };
    std::int16_t mode = -1;
    float first = -1, second = -1;
    if (!set(f2) && !set(f1) && set(f0)) {
        mode = 0, first = f0;
    } else if (!set(f2) && set(f1)) {
        mode = 2, first = f1 - f0;
    } else if (set(f2) && !set(f0) && !set(f1)) {
        mode = 1, first = f2;
    } else if (set(f2)) {
        mode = 3, first = f0, second = f1;
    }
    fftPanel_->Call(ladrin::fft::SetFFTResults, mode, first, second);
}

void Kovra::SaveToRegistry() { SaveSettings(); }

void Kovra::SaveSettings(const std::string& suffix, bool checkUnit) {
    auto& module = instrument::Module();
    // From the first key on: the whole save is one write, whose failure is reported.
    reg::RegWriteGroup group;
    reg::RegKey product;
    if (reg::RegCreateKey(Machine(), kProductKey, product) != reg::RegStatus::Success) return;
    reg::RegStatus st = reg::RegStatus::Success;
    const std::string metric = instrument::RegReadString(product, "Metric");
    if (metric.empty()) {
        st = instrument::RegWriteString(product, "Metric", module.UnitText);
    } else if (checkUnit && metric != module.UnitText) {
        // The stored settings belong to the other unit system: they stay.
        return;
    }
    reg::RegKey key;
    if (reg::RegCreateKey(product, regKeyName_ + suffix, key) != reg::RegStatus::Success) return;
    st = reg::FirstFailure({st, Pul().SavePulserSettings(key), Rec().SaveReceiverSettings(key)});
    if (module.GainFrozen) {
        // The trace is stored at the gain it was frozen with.
        const float gain = Rec().Gain()->Value();
        Rec().Gain()->SetValue(module.FrozenGain);
        st = reg::FirstFailure({st, Dig().SaveDigitalSettings(key)});
        Rec().Gain()->SetValue(gain);
    } else {
        st = reg::FirstFailure({st, Dig().SaveDigitalSettings(key)});
    }
    key.Close();
    st = reg::FirstFailure({st, group.Commit()});
    if (st != reg::RegStatus::Success) throw platform::PathFileAccessError();
}

void Kovra::LoadSettings(const std::string& suffix) {
    reg::RegKey key;
    {
        reg::RegWriteGroup group;
        if (!OpenChannelKey(suffix, key)) return;
        float gainBefore = -1;
        LoadParts(key, false, gainBefore);
        if (gainBefore >= 0) Rec().Gain()->SetValue(gainBefore);
        UnFreeze();
        (void)group.Commit();
    }
    key.Close();
}

void Kovra::DeletePreDGS() {
    const std::string path = ChannelKeyPath(kPreDGSSuffix);
    const auto st = reg::RegDeleteTree(Machine(), path);
    if (st == reg::RegStatus::Success || st == reg::RegStatus::NotFound) return;
    if (policy_.dgsSnapshotDeleteRaises) throw AutomationError(platform::err::PathFileAccess);
    // The setup still has the window to give back; a snapshot left behind is only reported.
    std::cerr << "registry: the DGS snapshot key \"HKEY_LOCAL_MACHINE\\" << path << "\" could not be deleted (status "
              << static_cast<std::int32_t>(st) << ")\n";
}

// Only the channel keys this library writes go: this channel's own key and every
// instrument's channel keys below a host's key. The keys of other components stay.
void Kovra::SetUnitSystem(float factor) {
    auto& module = instrument::Module();
    const bool inch = factor != kMetric;
    module.UnitFactor = inch ? kInch : kMetric;
    module.UnitText = inch ? "in" : "mm";
    reg::RegKey product;
    if (reg::RegOpenKey(Machine(), kProductKey, product) == reg::RegStatus::Success) {
        reg::RegWriteGroup group;
        reg::RegStatus st = instrument::RegWriteString(product, "Metric", module.UnitText);
        std::vector<std::string> channelKeys{regKeyName_};
        std::string host;
        for (std::uint32_t i = 0; reg::RegEnumKey(product, i, host) == reg::RegStatus::Success; ++i) {
            reg::RegKey instrumentKey;
            if (reg::RegOpenKey(product, host + "\\" + kInstrumentKey, instrumentKey) != reg::RegStatus::Success)
                continue;
            std::string channel;
            for (std::uint32_t k = 0; reg::RegEnumKey(instrumentKey, k, channel) == reg::RegStatus::Success; ++k)
                if (IsChannelKeyName(channel)) channelKeys.push_back(host + "\\" + kInstrumentKey + "\\" + channel);
        }
        for (const std::string& path : channelKeys) DeleteAndPrune(product, path);
        product.Close();
        st = reg::FirstFailure({st, group.Commit()});
        if (st != reg::RegStatus::Success) throw platform::PathFileAccessError();
    }
    Dig().ApplyUnitSystem();
}

}  // namespace engine
