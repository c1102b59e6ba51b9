/*
 * Keeps one static table that ties each channel setting to the menu pages it appears on and the
 * panel slot it fills. The table is walked to list a page's slot names, to attach a channel's
 * settings to the slot controls and to detach them. Bind and Release visit the entries in table
 * order and pass over settings the channel returns as null.
 */
#include "window/PanelBinding.h"

#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"

namespace window {

namespace {

using V = instrument::VOXTRA;

// Built once on first use; each entry gives the member name, the VOXTRA getter, its page numbers
// and its slot 1..5. If two entries share a page and a slot, Page keeps the later one.
const std::vector<PanelEntry>& Entries() {
    static const std::vector<PanelEntry> entries = {
        {"Gain", &V::Gain, {0, 2, 3, 4, 5, 6, 7, 8}, 1},
        {"Range", &V::Range, {0, 5}, 2},
        {"USVelocity", &V::USVelocity, {0}, 3},
        {"DisplayDelay", &V::DisplayDelay, {0}, 4},
        {"Reject", &V::Reject, {0, 2, 8}, 5},
        {"Tuning", &V::Tuning, {1}, 1},
        {"PulserMode", &V::PulserMode, {1}, 2},
        {"PulseWidth", &V::PulseWidth, {1}, 3},
        {"Damping", &V::Damping, {1}, 4},
        {"PRF", &V::PRF, {1}, 5},
        {"BPF", &V::BPF, {2}, 2},
        {"Frequency", &V::Frequency, {2}, 3},
        {"Display", &V::Display, {2, 8}, 4},
        {"HighFFT", &V::HighFFT, {8}, 3},
        {"LowFFT", &V::LowFFT, {8}, 2},
        {"ProbeDelay", &V::ProbeDelay, {7}, 4},
        {"AStart", &V::AStart, {3, 6}, 3},
        {"AWidth", &V::AWidth, {3}, 4},
        {"AThreshold", &V::AThreshold, {3}, 5},
        {"ASwitch", &V::ASwitch, {3}, 2},
        {"BStart", &V::BStart, {4}, 3},
        {"BWidth", &V::BWidth, {4}, 4},
        {"BThreshold", &V::BThreshold, {4}, 5},
        {"BSwitch", &V::BSwitch, {4}, 2},
        {"SetupGate", &V::SetupGate, {5}, 5},
        {"AlarmSwitch", &V::AlarmSwitch, {5}, 3},
        {"AlarmLogic", &V::AlarmLogic, {5}, 4},
        {"MeasValue", &V::MeasValue, {7}, 2},
        {"MeasMode", &V::MeasMode, {7}, 3},
        {"Angle", &V::Angle, {7}, 5},
        {"DacPoints", &V::DacPoints, {6}, 4},
        {"DacMode", &V::DacMode, {6}, 2},
        {"DacCurve", &V::DacCurve, {6}, 5},
    };
    return entries;
}

}  // namespace

std::span<const PanelEntry> PanelBinding::Table() { return Entries(); }

std::vector<std::string> PanelBinding::Page(std::int16_t page) {
    // One empty name per slot; slots no entry claims on this page stay empty, and a page no entry
    // lists gives five empty strings.
    std::vector<std::string> names(5);
    for (const auto& entry : Entries()) {
        for (auto p : entry.pages) {
            // Slot 1..5 maps to index 0..4; page 3, for example, reads Gain, ASwitch, AStart,
            // AWidth, AThreshold.
            if (p == page) names[static_cast<std::size_t>(entry.slot - 1)] = entry.name;
        }
    }
    return names;
}

void PanelBinding::Bind(instrument::VOXTRA& channel, const std::function<PanelSlot(int)>& slot) {
    for (const auto& entry : Entries()) {
        // Calls the getter through the member pointer; slot is asked only for settings that exist,
        // once per entry, so a slot number used by several entries is requested several times.
        auto setting = (channel.*entry.setting)();
        if (!setting) continue;
        const PanelSlot controls = slot(entry.slot);
        // Each setting gets its page list and its slot's button, caption and value controls.
        setting->SetMenus(entry.pages);
        setting->SetParamControl(controls.button);
        setting->SetCaptionLabel(controls.label);
        setting->SetValueDisplay(controls.value);
    }
}

// Clears the three controls Bind set but leaves the page lists; a later Bind sets all four again.
void PanelBinding::Release(instrument::VOXTRA& channel) {
    for (const auto& entry : Entries()) {
        auto setting = (channel.*entry.setting)();
        if (!setting) continue;
        setting->SetParamControl(nullptr);
        setting->SetCaptionLabel(nullptr);
        setting->SetValueDisplay(nullptr);
    }
}

}  // namespace window
