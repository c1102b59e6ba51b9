/*
 * Reads the watched boards' status ports for the overload bit. On the first overload found, it
 * steps the rate channel's PRF down, then skips ticks until the hold counter wraps back to zero.
 */
#include "window/PRFGuard.h"

#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/portio/PortIO.h"

namespace window {

bool PRFGuard::Overloaded(instrument::VOXTRA& channel) {
    const auto port = static_cast<std::uint32_t>(static_cast<std::int32_t>(channel.VoxtraBase()) + kStatusOffset);
    return (platform::portio::Inport(port) & kOverloadBit) != 0;
}

void PRFGuard::Tick(std::initializer_list<instrument::VOXTRA*> watched, instrument::VOXTRA* rate) {
    if (hold_ != 0) {
        // After an overload, hold_ runs 1, 2, 3, 4 and back to 0 on the following ticks, so boards
        // are read again on the fifth tick.
        hold_ = hold_ >= 4 ? std::int16_t{0} : static_cast<std::int16_t>(hold_ + 1);
        return;
    }
    for (instrument::VOXTRA* channel : watched) {
        if (!channel || !Overloaded(*channel)) continue;
        hold_ = 1;
        if (!rate) return;
        if (auto prf = rate->PRF(); prf && prf->Value() > kFloor) prf->SetValue(prf->Value() - kStep);
        return;
    }
}

}  // namespace window
