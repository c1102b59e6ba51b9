// How a channel reaches the A-scan control it draws into: the members its display part,
// engine and report call, by what they do, each adapter giving them its control's
// dispatch numbers (and a channel index where its control wants one); and the curve
// events meant for this channel. One adapter per kind of control; the deliverable picks.
//   auto binding = std::make_unique<PolyvaBinding>(control, [&] { return dig.ChannelID(); });
//   binding->Invoke(AScanMember::Range, platform::InvokeKind::PropertyPut, {250.0f});
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "controls/multiascan/ids/AScanControlIds.h"
#include "platform/com/Array.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace display {

struct DACPoint;

// The control members the channel calls, numbered for each kind of control in one table.
using AScanMember = ascanids::Member;

// Answers to the control's dB/mm events, raised inside the control call that caused them.
struct CurveEvents {
    // A dB/mm curve went on (40 points) or off (0); answering an address in
    // `pointStruct` makes the control copy its points there.
    std::function<void(std::int16_t pointCount, platform::Variant& pointStruct)> dbmmChange;
    // The last point of a dB/mm curve was deleted; answer the gain for the points left.
    std::function<void(platform::Variant& gain)> dbmmCancelled;
};

// What the display part does with this kind of control beyond single calls.
struct AScanProtocol {
    // Given the control, the part pushes every setting and then its TOFD mode; otherwise
    // it sets the TOFD mode and starts the control's acquisition, pushing nothing.
    bool pushAllOnAttach = true;
    // The full push also hands over the DAC mode and the evaluation curve.
    bool curveInRefresh = true;
    // The printed dB/mm suffix reads the control's value again for its text after the
    // read that decided it is shown.
    bool rereadDBMMToPrint = false;
};

class AScanBinding {
public:
    explicit AScanBinding(platform::DispatchPtr control) : control_(std::move(control)) {}
    virtual ~AScanBinding();
    AScanBinding(const AScanBinding&) = delete;
    AScanBinding& operator=(const AScanBinding&) = delete;

    const platform::DispatchPtr& Control() const noexcept { return control_; }
    virtual AScanProtocol Protocol() const noexcept = 0;

    // One member of this channel with its own arguments; the adapter adds what its
    // control needs before them. A control without the member raises 438.
    virtual platform::Variant Invoke(AScanMember member, platform::InvokeKind kind, platform::Args args) = 0;

    std::int16_t Averaging();
    void SetAveraging(std::int16_t averaging);
    // The shown trace into `points` from its first element; never past its end.
    std::int16_t GetAScanPoints(platform::Array& points);
    // The control's status: 0 when `result` holds the value.
    std::int32_t GetMeasurement(std::int16_t measType, float& result);
    void SetCurvature(float diameter, float thickness);

    // The DAC curve: the control's dB/mm value, recording (false when refused; the
    // control writes its whole table from `first`), deleting the last point, and the
    // curve height per screen column into the caller's array.
    float DBMM();
    bool AddDACPoint(float gain, DACPoint* first);
    void DelDACPoint();
    void GetDacArray(platform::Array& heights);
    // Replaces the answers to this channel's curve events (empty ones: none). Each of the
    // control's events holds `keeper` (the channel) until its answer returns.
    void SetCurveEvents(std::weak_ptr<void> keeper, CurveEvents events);

    // Members some controls have and others lack, reached by name: a control without the
    // name raises 438.
    platform::Variant GetByName(std::string_view name);
    void PutByName(std::string_view name, const platform::Variant& value);
    platform::Variant CallByName(std::string_view name, platform::Args args);

protected:
    // Whether `control` places `name` at `id`: how an adapter recognises its control.
    [[nodiscard]] static bool PlacesAt(platform::Dispatch& control, std::string_view name, platform::DispId id);
    // One event of the control; the adapter passes on the curve events that are this channel's.
    virtual void OnEvent(platform::DispId event, platform::Args& args) = 0;
    const CurveEvents& Events() const noexcept { return events_; }

private:
    platform::DispatchPtr control_;
    CurveEvents events_;
    platform::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace display
