// Which setting of a channel each panel slot shows on each menu page of the instrument
// window, and the binding of a channel's settings to the slots and its release.
//   PanelBinding::Bind(channel, [&](int n) { return form.Slot(n); });
//   PanelBinding::Release(channel);   // no slot control refers to the channel any more
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "window/KovraPRSurface.h"

namespace instrument {
class PRProperty;
class VOXTRA;
}  // namespace instrument

namespace window {

struct PanelEntry {
    const char* name;  // the channel member
    std::shared_ptr<instrument::PRProperty> (instrument::VOXTRA::*setting)();
    std::vector<std::int16_t> pages;
    int slot;  // 1..5
};

class PanelBinding {
public:
    // In binding order.
    static std::span<const PanelEntry> Table();
    // The member names a page shows in slots 1..5 (empty where none).
    static std::vector<std::string> Page(std::int16_t page);

    static void Bind(instrument::VOXTRA& channel, const std::function<PanelSlot(int)>& slot);
    // Releases button, caption and value box of every setting; the pages stay.
    static void Release(instrument::VOXTRA& channel);
};

}  // namespace window
