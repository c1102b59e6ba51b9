// The instrument window's help pop-ups: the panel slots by menu page and channel setting,
// the command buttons and the read-out beside the panel.
#include "instrument/HelpPopup.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/outside/IParamControl.h"
#include "platform/ui/LabelControl.h"
#include "platform/ui/PictureSurface.h"
#include "window/HelpTopics.h"
#include "window/KovraPR.h"
#include "window/KovraPRShared.h"

namespace window {

void KovraPR::ConnectHelp() {
    using platform::ui::MouseButton;
    for (int n = 1; n <= 5; ++n) {
        const PanelSlot slot = surface_->Slot(n);
        auto rightUp = [this, n](MouseButton b, platform::ui::KeyShift, double, double) {
            if (b == MouseButton::Right) SlotHelp(n, false);
        };
        if (slot.button) Listen(slot.button->HelpRequest, [this, n] { SlotHelp(n, true); });
        if (slot.label) Listen(slot.label->MouseUp, rightUp);
        if (slot.value) Listen(slot.value->MouseUp, rightUp);
    }
    Listen(surface_->ButtonRightUp, [this](FormButtonId id) { ShowHelp(HelpTopics::Button(id)); });
    Listen(surface_->SpotRightUp, [this](HelpSpot spot) { ShowHelp(HelpTopics::Spot(spot)); });
}

void KovraPR::SlotHelp(int n, bool button) {
    if (instrument::Module().NoHelp) return;
    HelpTopics::SlotAsk ask{.page = MenuNo(), .slot = n, .button = button};
    // The settings are read only where the topic depends on them.
    if (HelpTopics::NeedsChannel(ask.page, n)) {
        instrument::VOXTRA& channel = Attached();
        ask.fftDisplay = kovra::ShowsFFT(&channel);
        ask.setupGate = static_cast<std::int16_t>(kovra::ValueOf(channel.SetupGate()));
    }
    ShowHelp(HelpTopics::Slot(ask));
}

void KovraPR::ShowHelp(std::uint32_t topic) {
    if (topic != 0) instrument::ShowHelpPopup(surface_->HelpOwner(), topic);
}

}  // namespace window
