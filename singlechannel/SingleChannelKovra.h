// The single-channel build's channel engine: the shared engine with the single-channel
// policy, which owns its instrument windows (large, medium, small) and its language
// library, and answers the show and hide members, the zero calibration and the Close
// button itself.
//   auto engine = MakeSolvanEngine(SolvanForms());
//   engine->ShowSmallWindow(5000, 4000, Variant(std::int16_t{2}));
#pragma once

#include <memory>

#include "engine/Kovra.h"
#include "instrument/LanguageChoice.h"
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
    // `hostModule` is the host's language resource: its codes choose the library this
    // engine loads (the one before is freed) and hands on; get answers that library.
    void MultilanguageID(std::int32_t hostModule) override;
    using engine::Kovra::MultilanguageID;

    EngineWindows& Windows() noexcept { return windows_; }

private:
    // Declared before the windows, so that it is freed after they have gone.
    instrument::LanguageChoice language_;
    EngineWindows windows_;
};

// The windows of the single-channel build over their Qt forms.
EngineWindows::Forms SolvanForms();

// The engine with the single-channel policy that owns the windows `forms` makes.
std::shared_ptr<instrument::VOXTRA> MakeSolvanEngine(EngineWindows::Forms forms);

}  // namespace singlechannel
