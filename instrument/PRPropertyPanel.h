// The panel side of one setting: the step button, spin buttons, caption label and
// value box bound to it, their events, and the drawing of caption and value.
// Owned by PRProperty, which forwards its binding members here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Signal.h"
#include "platform/ui/KeyCodes.h"

namespace platform {
class Dispatch;
}
namespace platform::outside {
class IParamControl;
class ISpin;
}  // namespace platform::outside
namespace platform::ui {
class LabelControl;
class PictureSurface;
}  // namespace platform::ui

namespace instrument {

class PRProperty;

class PRPropertyPanel {
public:
    explicit PRPropertyPanel(PRProperty& setting);
    ~PRPropertyPanel();
    PRPropertyPanel(const PRPropertyPanel&) = delete;
    PRPropertyPanel& operator=(const PRPropertyPanel&) = delete;

    // `keep` holds an object bound through automation for as long as it is bound.
    using Keep = std::shared_ptr<platform::Dispatch>;
    void SetParamControl(platform::outside::IParamControl* control, Keep keep = {});
    void SetSpin(platform::outside::ISpin* spin);
    platform::outside::ISpin* Spin() const { return spin_; }
    void SetCaptionLabel(platform::ui::LabelControl* label, Keep keep = {});
    void SetValueDisplay(platform::ui::PictureSurface* box, Keep keep = {});

    void SetStepButton(bool offered);
    void RefreshCaption();
    void RefreshDisplay();

private:
    void DrawListText();
    void OnStepUp();
    void OnStepDown();
    void OnNextStep();
    void OnSpinUp();
    void OnSpinDown();
    void OnKeyDown(int keyCode, platform::ui::KeyShift shift);
    void OnPaint();
    void RefuseInput();  // a touch on a locked setting

    PRProperty& setting_;
    platform::outside::IParamControl* button_ = nullptr;
    platform::outside::ISpin* spin_ = nullptr;
    platform::ui::LabelControl* label_ = nullptr;
    platform::ui::PictureSurface* box_ = nullptr;
    Keep buttonKeep_, labelKeep_, boxKeep_;
    std::vector<platform::ScopedConnection> buttonEvents_;
    std::vector<platform::ScopedConnection> spinEvents_;
    std::vector<platform::ScopedConnection> boxEvents_;
};

}  // namespace instrument
