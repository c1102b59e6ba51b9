// The channel's binding to the single-channel A-scan control: the control serves this
// channel alone, so calls carry no channel index and every curve event is this channel's.
//   MonelaBinding b(control);
//   b.SetAveraging(4);               // Averaging = 4
#pragma once

#include "display/AScanBinding.h"

namespace singlechannel {

class MonelaBinding : public display::AScanBinding {
public:
    explicit MonelaBinding(platform::DispatchPtr control) : AScanBinding(std::move(control)) {}

    // Whether `control` is a single-channel control (it places AddDACPoint where this one does).
    [[nodiscard]] static bool Accepts(platform::Dispatch& control);
    // The control's number for a member.
    [[nodiscard]] static platform::DispId IdOf(display::AScanMember member);

    // Given to the display part, the control starts acquiring and waits for the settings.
    display::AScanProtocol Protocol() const noexcept override {
        return {.pushAllOnAttach = false, .curveInRefresh = false, .rereadDBMMToPrint = true};
    }
    platform::Variant Invoke(display::AScanMember member, platform::InvokeKind kind, platform::Args args) override;

private:
    void OnEvent(platform::DispId event, platform::Args& args) override;
};

}  // namespace singlechannel
