// How a channel reaches the A-scan control it draws into: the members its engine and
// its DAC curve call, each for this channel, and the curve events meant for it. One
// adapter per kind of control; the deliverable chooses which.
//   auto binding = std::make_unique<PolyvaBinding>(control, [&] { return dig.ChannelID(); });
//   std::int16_t n = binding->GetAScanPoints(points);
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/com/Array.h"
#include "platform/com/Dispatch.h"

namespace display {

struct DACPoint;

// Answers to the control's dB/mm events, raised inside the control call that caused them.
struct CurveEvents {
    // A dB/mm curve went on (40 points) or off (0); answering an address in
    // `pointStruct` makes the control copy its points there.
    std::function<void(std::int16_t pointCount, platform::Variant& pointStruct)> dbmmChange;
    // The last point of a dB/mm curve was deleted; answer the gain for the points left.
    std::function<void(platform::Variant& gain)> dbmmCancelled;
};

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

    // The DAC curve: the control's dB/mm value, recording (false when refused; the
    // control writes its whole table from `first`), deleting the last point, and the
    // curve height per screen column into the caller's array.
    virtual float DBMM() = 0;
    virtual bool AddDACPoint(float gain, DACPoint* first) = 0;
    virtual void DelDACPoint() = 0;
    virtual void GetDacArray(platform::Array& heights) = 0;
    // Replaces the answers to this channel's curve events (empty ones: none).
    virtual void SetCurveEvents(CurveEvents events) = 0;

    // Members some controls have and others lack, reached by name: a control without the
    // name raises 438.
    virtual platform::Variant GetByName(std::string_view name) = 0;
    virtual void PutByName(std::string_view name, const platform::Variant& value) = 0;
    virtual platform::Variant CallByName(std::string_view name, platform::Args args) = 0;
};

}  // namespace display
