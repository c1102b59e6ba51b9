// How a channel reaches the A-scan control it draws into: the members the channel
// itself calls, each for this channel. One adapter per kind of control.
//   auto binding = policy.BindAScan(control, [&] { return dig.ChannelID(); });
//   std::int16_t n = binding->GetAScanPoints(points);
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/com/Array.h"
#include "platform/com/Dispatch.h"

namespace engine {

class AScanBinding {
public:
    virtual ~AScanBinding() = default;

    virtual const platform::DispatchPtr& Control() const noexcept = 0;

    virtual std::int16_t Averaging() = 0;
    virtual void SetAveraging(std::int16_t averaging) = 0;
    // The shown trace into `points` from its first element; never past its end.
    virtual std::int16_t GetAScanPoints(platform::Array& points) = 0;
    // The control's status: 0 when `result` holds the value.
    virtual std::int32_t GetMeasurement(std::int16_t measType, float& result) = 0;
    virtual void SetCurvature(float diameter, float thickness) = 0;

    // Members some controls have and others lack, reached by name: a control without the
    // name raises 438.
    virtual platform::Variant GetByName(std::string_view name) = 0;
    virtual void PutByName(std::string_view name, const platform::Variant& value) = 0;
    virtual platform::Variant CallByName(std::string_view name, platform::Args args) = 0;
};

}  // namespace engine
