// The channel's binding to the multichannel A-scan control: each call of a member that
// concerns one channel names the channel by its index, read at the call, as a 16-bit
// value by reference; events for another channel's index are not this channel's.
//   PolyvaBinding b(control, [&] { return dig.ChannelID(); });
//   b.SetAveraging(4);               // Averaging(index) = 4
#pragma once

#include "display/AScanBinding.h"

namespace display {

class PolyvaBinding : public AScanBinding {
public:
    using IndexFn = std::function<std::int16_t()>;

    PolyvaBinding(platform::DispatchPtr control, IndexFn index);

    // Whether `control` is a multichannel control (it places AddDACPoint where this one does).
    [[nodiscard]] static bool Accepts(platform::Dispatch& control);

    AScanProtocol Protocol() const noexcept override { return {}; }
    platform::Variant Invoke(AScanMember member, platform::InvokeKind kind, platform::Args args) override;

private:
    void OnEvent(platform::DispId event, platform::Args& args) override;

    IndexFn index_;
    std::int16_t current_ = 0;  // the index passed by reference to the call in progress
};

}  // namespace display
