// The single A-scan control seen as channel 0 of a multichannel control: each call by
// the multichannel dispatch number loses its channel index and reaches the control's
// member of that name. Lets a channel engine draw into the demo's A-scan control.
//   auto view = std::make_shared<MultichannelView>(control);
//   channel.AScan(view);      // the channel's pushes reach the control
#pragma once

#include "platform/com/Dispatch.h"

namespace host {

class MultichannelView : public platform::Dispatch {
public:
    explicit MultichannelView(platform::DispatchPtr control) : control_(std::move(control)) {}

    // An index other than 0 raises "Invalid Channel Index"; a member the single control
    // lacks raises 438.
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

private:
    platform::DispatchPtr control_;
};

}  // namespace host
