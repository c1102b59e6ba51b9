// A pair of spin buttons as settings and dialogs see them: up and down events and
// an enabled flag.
//   ScopedConnection c = spin.SpinUp.Connect([&] { ... });
#pragma once

#include "platform/base/Signal.h"

namespace platform::outside {

class ISpin {
public:
    ISpin() = default;
    ISpin(const ISpin&) = delete;
    ISpin& operator=(const ISpin&) = delete;
    virtual ~ISpin() = default;

    Signal<> SpinUp;
    Signal<> SpinDown;
    Signal<> HelpRequest;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace platform::outside
