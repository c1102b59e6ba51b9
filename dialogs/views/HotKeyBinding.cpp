/*
 * Connects a key handler to the hot-key notifier's events and disconnects it once in Release.
 */
#include "dialogs/views/HotKeyBinding.h"

#include <cstdint>

#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"

namespace dialogs {

HotKeyBinding::HotKeyBinding(std::function<void(int key)> handler) : notifier_(instrument::Module().HotKeyNotifier) {
    // With no notifier or no event source, notifier_ is left empty, so Release does nothing later.
    if (!notifier_ || !notifier_->Events()) {
        notifier_.reset();
        return;
    }
    cookie_ = notifier_->Events()->Connect([handler = std::move(handler)](platform::DispId, platform::Args& a) {
        if (a.empty()) return;
        try {
            // Only the low 16 bits of the first argument count, read as signed: 0xFFFF arrives as
            // -1.
            handler(static_cast<std::int16_t>(a[0].ToInt32() & 0xFFFF));
        } catch (const platform::AutomationError&) {
        }
    });
}

void HotKeyBinding::Release() {
    if (!notifier_) return;
    notifier_->Events()->Disconnect(cookie_);
    notifier_.reset();
}

}  // namespace dialogs
