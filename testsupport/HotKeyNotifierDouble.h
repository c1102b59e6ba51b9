// The shared hot-key notifier as a test presses it: only its events, key index 1 to 12.
//   auto notifier = std::make_shared<testsupport::HotKeyNotifierDouble>();
//   instrument::Module().HotKeyNotifier = notifier;   notifier->Press(1);
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace testsupport {

class HotKeyNotifierDouble : public platform::Dispatch {
public:
    platform::Variant InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    platform::ConnectionPoint* Events() override { return &events_; }
    // Raises HotKeyPressed(key).
    void Press(std::int16_t key) { (void)events_.Raise(1, key); }

private:
    platform::ConnectionPoint events_;
};

}  // namespace testsupport
