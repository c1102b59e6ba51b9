// The tools the instrument window opens from its measuring-tool button: the tool menu,
// the curved object dialog and the delta-s read-out. The Qt build supplies the forms
// (MeasuringToolViews); tests give a double.
//   window->SetMeasuringTools(std::make_shared<MeasuringToolViews>(form));
//   tools.RunMenu();   // modal; the choice is Module().MeasToolChoice
#pragma once

#include <memory>
#include <optional>

namespace instrument {
class VOXTRA;
}

namespace window {

class MeasuringTools {
public:
    virtual ~MeasuringTools() = default;
    // Shows the menu modally at the measuring-tool button.
    virtual void RunMenu() = 0;
    virtual void RunCurveThick(std::shared_ptr<instrument::VOXTRA> channel) = 0;
    // Opens the delta-s tool modeless over the hand-over in the module; the window
    // then feeds it while Module().DeltaSToolOpen holds.
    virtual void OpenDeltaS() = 0;
    virtual void DeltaSValue(std::optional<float> value) = 0;
};

}  // namespace window
