// The channel's binding to the single-channel A-scan control: the control serves this
// channel alone, so calls carry no channel index and every curve event is this channel's.
//   MonelaBinding b(control);
//   b.SetAveraging(4);               // Averaging = 4
#pragma once

#include "display/AScanBinding.h"
#include "platform/com/ConnectionPoint.h"

namespace singlechannel {

class MonelaBinding : public display::AScanBinding {
public:
    explicit MonelaBinding(platform::DispatchPtr control);
    ~MonelaBinding() override;
    MonelaBinding(const MonelaBinding&) = delete;
    MonelaBinding& operator=(const MonelaBinding&) = delete;

    // Whether `control` is a single-channel control (it places AddDACPoint where this one does).
    [[nodiscard]] static bool Accepts(platform::Dispatch& control);

    const platform::DispatchPtr& Control() const noexcept override { return control_; }
    std::int16_t Averaging() override;
    void SetAveraging(std::int16_t averaging) override;
    std::int16_t GetAScanPoints(platform::Array& points) override;
    std::int32_t GetMeasurement(std::int16_t measType, float& result) override;
    void SetCurvature(float diameter, float thickness) override;
    float DBMM() override;
    bool AddDACPoint(float gain, display::DACPoint* first) override;
    void DelDACPoint() override;
    void GetDacArray(platform::Array& heights) override;
    void SetCurveEvents(display::CurveEvents events) override;
    platform::Variant GetByName(std::string_view name) override;
    void PutByName(std::string_view name, const platform::Variant& value) override;
    platform::Variant CallByName(std::string_view name, platform::Args args) override;

private:
    platform::Variant Invoke(platform::DispId id, platform::InvokeKind kind, platform::Args args);
    void OnEvent(platform::DispId event, platform::Args& args);

    platform::DispatchPtr control_;
    display::CurveEvents events_;
    platform::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace singlechannel
