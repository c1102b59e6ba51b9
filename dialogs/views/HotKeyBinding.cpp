#include "dialogs/views/HotKeyBinding.h"

#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"

namespace dialog_views {

HotKeyBinding::HotKeyBinding(std::function<void(int key)> pressed) : notifier_(instrument::Module().HotKeyNotifier) {
    if (!notifier_ || !notifier_->Events()) return;
    cookie_ = notifier_->Events()->Connect([pressed = std::move(pressed)](platform::DispId, platform::Args& a) {
        if (a.empty()) return;
        try {
            pressed(static_cast<std::int16_t>(a[0].ToInt32() & 0xFFFF));
        } catch (const platform::AutomationError&) {
        }
    });
}

HotKeyBinding::~HotKeyBinding() {
    if (notifier_ && notifier_->Events()) notifier_->Events()->Disconnect(cookie_);
}

}  // namespace dialog_views
