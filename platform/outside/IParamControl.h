// The panel step button as settings and forms see it: events for its up, down and
// step parts, its enabled flag and whether the step part is offered.
//   ScopedConnection c = button.StepUp.Connect([&] { setting.Increment(); });
//   button.SetStepButton(true);
#pragma once

#include "platform/base/Signal.h"

namespace platform::outside {

class IParamControl {
public:
    IParamControl() = default;
    IParamControl(const IParamControl&) = delete;
    IParamControl& operator=(const IParamControl&) = delete;
    virtual ~IParamControl() = default;

    Signal<> StepUp;       // the up part was pressed
    Signal<> StepDown;     // the down part was pressed
    Signal<> NextStep;     // the step part was pressed
    Signal<> HelpRequest;  // help asked for the slot

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;  // while false the button takes no input
    virtual bool StepButton() const = 0;
    virtual void SetStepButton(bool offered) = 0;  // whether the step part is offered
    virtual void Activate() = 0;
};

}  // namespace platform::outside
