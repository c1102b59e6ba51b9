// The Qt forms of the instrument window's measuring tools: the tool menu at the
// measuring-tool button, the curved object dialog, the delta-s tool at the form's
// bottom-right corner, which it disables while the tool is open, and the two-echo
// calibration over the form's parameter panel.
//   window->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*form));
#pragma once

#include <QPointer>
#include <QWidget>

#include "window/MeasuringTools.h"

namespace dialogs {
class frmDeltaSView;
}

namespace window {

class KovraPRView;

class MeasuringToolViews : public MeasuringTools {
public:
    explicit MeasuringToolViews(KovraPRView& form);
    ~MeasuringToolViews() override;

    void RunMenu() override;
    void RunCurveThick(std::shared_ptr<instrument::VOXTRA> channel) override;
    void OpenDeltaS(std::function<void(instrument::VOXTRA&)> print, Door door) override;
    void DeltaSValue(std::optional<float> value) override;
    ScreenPoint PanelCaptionOnScreen() override;
    void RunAutoCalibration(std::shared_ptr<instrument::VOXTRA> channel) override;

private:
    QPointer<KovraPRView> form_;
    QPointer<dialogs::frmDeltaSView> deltaS_;
};

}  // namespace window
