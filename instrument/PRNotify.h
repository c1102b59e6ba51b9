// The host's notification object: it has no members of its own and raises one event,
// Notification, with the code the library sends (100, 101, 103, 104).
//   auto sink = std::make_shared<PRNotify>();
//   sink->Events()->Connect([](DispId, Args& a) { OnNotify(a[0].ToInt16()); });
//   sink->Notify(prnotify_id::kWindowClosed);   // the handler runs before this returns
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "instrument/VOXTRA.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace instrument {

class PRNotify : public platform::Dispatch, public PRNotifySink {
public:
    static std::shared_ptr<PRNotify> Create() { return std::make_shared<PRNotify>(); }

    // Raises Notification(code) to every connected sink.
    void Notify(std::int16_t code) override;

    // Every member number raises MemberNotSupported (438).
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override { return &m_events; }

private:
    platform::ConnectionPoint m_events{*this};
};

}  // namespace instrument
