// A held automation object whose events reach one handler while it is held: a
// hold on a window control it listens to (menu, FFT panel, buttons, combo boxes).
//   SinkRef menu;  menu.Hold(control, weak_from_this(), [this](DispId e, Args&) { if (e == 1) OnMenuChanged(); });
//   menu.Release();       // stops listening, drops the reference
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace platform {

class SinkRef {
public:
    SinkRef() = default;
    ~SinkRef() { Release(); }
    SinkRef(const SinkRef&) = delete;
    SinkRef& operator=(const SinkRef&) = delete;

    // Releases the object held before; null holds nothing. An object without events is
    // held all the same. Each event holds `keeper` (what owns the listener) until the
    // sink returns.
    void Hold(platform::DispatchPtr object, std::weak_ptr<void> keeper, platform::ConnectionPoint::Sink sink);
    void Release();

    const platform::DispatchPtr& Get() const noexcept { return object_; }
    platform::Dispatch* operator->() const noexcept { return object_.get(); }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    platform::DispatchPtr object_;
    platform::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace platform
