// The single-channel build's channel engine: the shared engine with the single-channel
// policy, which owns its instrument windows (large, medium, small) and answers their
// show and hide members, the zero calibration and the Close button itself.
//   auto engine = MakeSolvanEngine(SolvanForms());
//   engine->ShowSmallWindow(5000, 4000, Variant(std::int16_t{2}));
#pragma once

#include <memory>

#include "engine/Kovra.h"
#include "singlechannel/EngineWindows.h"

namespace singlechannel {

class SingleChannelKovra : public engine::Kovra {
public:
    SingleChannelKovra(engine::ChannelPolicy policy, EngineWindows::Forms forms);
    ~SingleChannelKovra() override;

    void ShowLargeWindow() override { windows_.ShowLargeWindow(); }
    void ShowSmallWindow(float FrmLeft, float FrmTop, const platform::Variant& FrmPosition) override {
        windows_.ShowSmallWindow(FrmLeft, FrmTop, FrmPosition);
    }
    void ShowMediumWindow(float FrmLeft, float FrmTop, const platform::Variant& FrmPosition) override {
        windows_.ShowMediumWindow(FrmLeft, FrmTop, FrmPosition);
    }
    void HidePRWindow() override { windows_.HidePRWindow(); }
    void CalibrateZero() override { windows_.CalibrateZero(); }
    void NotifyObject(std::shared_ptr<instrument::PRNotifySink> sink) override;

    EngineWindows& Windows() noexcept { return windows_; }

private:
    EngineWindows windows_;
};

// The windows of the single-channel build over their Qt forms.
EngineWindows::Forms SolvanForms();

// The engine with the single-channel policy that owns the windows `forms` makes.
std::shared_ptr<instrument::VOXTRA> MakeSolvanEngine(EngineWindows::Forms forms);

}  // namespace singlechannel
