// The instrument window's hot keys: a key presses a panel slot or a button at once, or
// queues its action (freeze, special button, DGS) for the second timer to run.
#include <cstdint>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/outside/IParamControl.h"
#include "platform/ui/PictureSurface.h"
#include "window/KovraPR.h"
#include "window/KovraPRShared.h"

namespace window {

namespace {

using instrument::Module;
using kovra::Ignoring;

}  // namespace

void KovraPR::QueueAction(std::int16_t action) {
    pendingAction_ = action;
    // A key while one waits only changes what runs: the wait still ends 50 ms after the first.
    if (!surface_->TimerOn(FormTimer::Timer2)) surface_->SetTimer(FormTimer::Timer2, true);
}

void KovraPR::PressSlot(int n) {
    const PanelSlot slot = surface_->Slot(n);
    if (surface_->ValueHasFocus(n)) {
        if (slot.button) slot.button->Activate();
    } else if (slot.value) {
        slot.value->SetFocus();
    }
}

void KovraPR::HotKeyPressed(std::int32_t keyIndex) {
    if (Module().HotKeysBlocked) return;
    TakeButtons();
    surface_->ClearStatus();
    const int key = static_cast<std::int16_t>(keyIndex & 0xFFFF);
    if (key == 6) {
        QueueAction(0);
        return;
    }
    // The view on the screen decides: while the two-view t-B-scan's saves have channel 2
    // bound (a host's handler running), the two-channel view is still the one shown.
    if (Module().TwoChannelView) {
        if (key == 1) Ignoring([&] { Click(FormButtonId::optCH1M); });
        if (key == 2) Ignoring([&] { Click(FormButtonId::optCH2M); });
        if (key == 8) QueueAction(3);
        return;
    }
    if (zoomed_) return;
    if (key >= 1 && key <= 5) {
        Ignoring([&] { PressSlot(key); });
        return;
    }
    switch (key) {
    case 7: Ignoring([&] { Click(FormButtonId::CmdMenuRight); }); break;
    case 8: QueueAction(1); break;
    case 9: QueueAction(2); break;
    case 10:
        if (ButtonEnabled(FormButtonId::CmdPrint)) Ignoring([&] { Click(FormButtonId::CmdPrint); });
        break;
    case 11: Ignoring([&] { Click(FormButtonId::CmdOpen); }); break;
    case 12: Ignoring([&] { Click(FormButtonId::CmdSave); }); break;
    default: break;
    }
}

void KovraPR::Timer2Tick() {
    if (!surface_->TimerOn(FormTimer::Timer2)) return;
    surface_->SetTimer(FormTimer::Timer2, false);
    auto ascan = surface_->AScanControl();
    switch (pendingAction_) {
    case 0:
        if (Module().TwoChannelView) {
            const bool unfreeze = Channel(0).IsFreezed();
            for (int i = 0; i < 2; ++i) unfreeze ? Channel(i).UnFreeze() : Channel(i).Freeze();
            if (ascan) {
                for (std::int16_t i = 0; i < 2; ++i) ascan->Call(unfreeze ? polyva::id::UnFreeze : polyva::id::Freeze, i);
            }
        } else if (ButtonEnabled(FormButtonId::CmdFreeze)) {
            // The channel runs the freeze cycle on its button's click.
            if (auto button = surface_->Button(FormButtonId::CmdFreeze); button && button->Events()) {
                if (!button->Events()->Raise(window_member::kClickEvent)) return;
            }
        }
        break;
    case 1:
        if (Module().TwoChannelView) {
            Click(FormButtonId::CmdTBSM);
        } else if (Single()) {
            // The engine holds the special button and answers its click.
            if (auto button = surface_->Button(FormButtonId::CmdTbs); button && button->Events() && ButtonEnabled(FormButtonId::CmdTbs)) {
                if (!button->Events()->Raise(window_member::kClickEvent)) return;
            }
        } else if (ButtonEnabled(FormButtonId::CmdTbs)) {
            auto self = shared_from_this();
            IPressed.Emit();
        }
        break;
    case 2:
        if (ButtonEnabled(FormButtonId::CmdDGS)) {
            // The DGS setup belongs to the channel, which has it on its DGS button.
            if (auto button = surface_->Button(FormButtonId::CmdDGS); button && button->Events()) {
                if (!button->Events()->Raise(window_member::kClickEvent)) return;
            }
        }
        break;
    case 3: Click(FormButtonId::CmdTBSM); break;
    default: break;
    }
}

}  // namespace window
