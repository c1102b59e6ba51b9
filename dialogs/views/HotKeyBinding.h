// A dialog's hold on the shared hot-key notifier: while bound, the notifier's keys reach
// the dialog's handler instead of the window that opened it; a failing step of the
// handler is passed over.
//   HotKeyBinding keys([this](int key) { if (key == 1) ValueBox().SetFocus(); });
//   keys.Release();   // also when the binding goes
#pragma once

#include <functional>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace dialogs {

class HotKeyBinding {
public:
    // Binds the library's notifier (nothing while none is set); `key` is 1 to 12.
    explicit HotKeyBinding(std::function<void(int key)> handler);
    ~HotKeyBinding() { Release(); }
    HotKeyBinding(const HotKeyBinding&) = delete;
    HotKeyBinding& operator=(const HotKeyBinding&) = delete;

    void Release();

private:
    platform::DispatchPtr notifier_;
    platform::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace dialogs
