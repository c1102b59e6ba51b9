/*
 * HoldChannels keeps each non-null channel alive while a window handles input.
 */
#include "window/InputDoor.h"

#include "instrument/VOXTRA.h"

namespace window {

std::vector<std::shared_ptr<void>> HoldChannels(const std::vector<std::shared_ptr<instrument::VOXTRA>>& channels) {
    std::vector<std::shared_ptr<void>> held;
    for (const auto& channel : channels) {
        if (!channel) continue;
        // When the channel has an owner, its lock is held; otherwise the given pointer itself is
        // held.
        std::shared_ptr<void> owned = channel->weak_from_this().lock();
        held.push_back(owned ? std::move(owned) : channel);
    }
    return held;
}

}  // namespace window
