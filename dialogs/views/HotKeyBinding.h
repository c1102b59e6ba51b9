// A dialog's hold on the shared hot-key notifier: while it lives, the notifier's keys
// reach `pressed` (key 1 to 12); a failing step of the handler is passed over.
//   HotKeyBinding keys([this](int key) { ... });   // released when it goes
#pragma once

#include <functional>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace dialog_views {

class HotKeyBinding {
public:
    explicit HotKeyBinding(std::function<void(int key)> pressed);
    ~HotKeyBinding();
    HotKeyBinding(const HotKeyBinding&) = delete;
    HotKeyBinding& operator=(const HotKeyBinding&) = delete;

private:
    platform::DispatchPtr notifier_;
    platform::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace dialog_views
