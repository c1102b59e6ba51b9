// The channel's binding to the multichannel A-scan control: each call names the
// channel by its index, read at the call, as a 16-bit value by reference; events for
// another channel's index are not this channel's.
//   PolyvaBinding b(control, [&] { return dig.ChannelID(); });
//   b.SetAveraging(4);               // Averaging(index) = 4
#pragma once

#include "display/AScanBinding.h"
#include "platform/com/ConnectionPoint.h"

namespace display {

class PolyvaBinding : public AScanBinding {
public:
    using IndexFn = std::function<std::int16_t()>;

    PolyvaBinding(platform::DispatchPtr control, IndexFn index);
    ~PolyvaBinding() override;
    PolyvaBinding(const PolyvaBinding&) = delete;
    PolyvaBinding& operator=(const PolyvaBinding&) = delete;

    // Whether `control` is a multichannel control (it places AddDACPoint where this one does).
    [[nodiscard]] static bool Accepts(platform::Dispatch& control);

    const platform::DispatchPtr& Control() const noexcept override { return control_; }
    std::int16_t Averaging() override;
    void SetAveraging(std::int16_t averaging) override;
    std::int16_t GetAScanPoints(platform::Array& points) override;
    std::int32_t GetMeasurement(std::int16_t measType, float& result) override;
    void SetCurvature(float diameter, float thickness) override;
    float DBMM() override;
    bool AddDACPoint(float gain, DACPoint* first) override;
    void DelDACPoint() override;
    void GetDacArray(platform::Array& heights) override;
    void SetCurveEvents(CurveEvents events) override;
    platform::Variant GetByName(std::string_view name) override;
    void PutByName(std::string_view name, const platform::Variant& value) override;
    platform::Variant CallByName(std::string_view name, platform::Args args) override;

private:
    platform::Variant Invoke(platform::DispId id, platform::InvokeKind kind, platform::Args extra);
    void OnEvent(platform::DispId event, platform::Args& args);

    platform::DispatchPtr control_;
    IndexFn index_;
    std::int16_t current_ = 0;  // the index passed by reference to the call in progress
    CurveEvents events_;
    platform::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace display
