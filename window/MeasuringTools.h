// The tools the instrument window opens from its measuring-tool button: the tool menu,
// the curved object dialog, the delta-s read-out and (single-channel window) the
// two-echo calibration. The Qt build supplies the forms (MeasuringToolViews); tests
// give a double.
//   window->SetMeasuringTools(std::make_shared<MeasuringToolViews>(form));
//   tools.RunMenu();   // modal; the choice is Module().MeasToolChoice
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "dialogs/views/OwnerDoor.h"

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
    // then feeds it while Module().DeltaSToolOpen holds. The tool's Print prints the
    // channel's report by `print`, the window's own way. Each input of the tool runs
    // through `door`: the window's, holding it and its channels until the input returns.
    using Door = dialogs::OwnerDoor;
    virtual void OpenDeltaS(std::function<void(instrument::VOXTRA&)> print, Door door) = 0;
    virtual void DeltaSValue(std::optional<float> value) = 0;

    // The screen position (pixels) of the top-left corner of the window's first panel
    // caption label, the point the calibration lays its rows over.
    struct ScreenPoint {
        int x = 0, y = 0;
    };
    virtual ScreenPoint PanelCaptionOnScreen() = 0;
    // Shows the two-echo calibration of `channel` modally; it places itself by
    // Module().AutoCalAnchorX/Y as it loads. Throws when it cannot be shown.
    virtual void RunAutoCalibration(std::shared_ptr<instrument::VOXTRA> channel) = 0;
};

}  // namespace window
