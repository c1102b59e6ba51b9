// The numbers of both A-scan controls side by side, by what a member or event does: how
// a channel or window that may be given either control reaches it. An id of 0 means
// the control lacks the member or event; the multichannel control's channel members
// take the channel index first.
//   const auto n = ascanids::NumberOf(ascanids::Control::Multichannel, ascanids::Member::Range);
//   if (n.id == 0) ...;  args.insert(args.begin(), index) when n.indexed
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"

namespace ascanids {

using DispId = std::int32_t;  // as platform::DispId

// Selects which id column NumberOf and EventOf read: Single reads the vistel numbers, Multichannel
// the polyva ones.
enum class Control { Single, Multichannel };

// Named as the multichannel control spells them where the two differ (UnFreeze,
// GetDacArray); the controls look names up regardless of case.
enum class Member {
    // The position of each name here is its row index in kMembers, which RowOf reads directly.
    // Adding, removing or moving a name needs the same change to kMembers, or the OneRowEach
    // static_assert stops the build. A name added after SmallScreen also needs that assert's last
    // argument moved to it.
    USVelocity, Range, DisplayDelay, ProbeDelay, DisplayMode,
    GateAStart, GateAWidth, GateAThreshold, GateBStart, GateBWidth, GateBThreshold,
    GateAVisible, GateBVisible, MeasMode, ProbeAngle, DACMode, CurveMode,
    HighFFT, LowFFT, Reject, Averaging, GainChange, StartOperation,
    GetMeasurement, AddDACPoint, DelDACPoint, SetCurveMileStones, Freeze, UnFreeze,
    IsFFTPossible, GetAScanPoints, GetAveragedAScan, GetFFT, GetFFTMark, SetAScanPoints, SetFFTValues, SetFFTMarks,
    ShowFFTSignal, GetDacArray, CurveVisible, SetCurvature, FreezePeak, TOFDMode, DBMM,
    ClearCurvePoints, MeasUnit, ColorScheme, GetLogic, MeasOff, ZoomValue, ZoomMeasure, GainValue,
    GainString, OffString, MeasString, HighestFFTFreq, StartVisualFFT, SmallScreen,
};

// Indexes kEvents row for row in the same way. ActiveChannelChanged, BeforeMulti and AfterMulti
// exist only on the multichannel control and carry 0 in the single column.
enum class Event {
    GateMouseMove, HighestFFTChanged, NewFFTMeasure, BeforeZoom, AfterZoom, ZoomKey,
    ActiveChannelChanged, BeforeMulti, AfterMulti, DBMMChange, DBMMCancelled,
};

// What NumberOf returns: an id of 0 means the chosen control has no such member, and indexed is
// then false. Callers test the id before inserting the channel index.
struct Number {
    DispId id = 0;
    bool indexed = false;  // the channel index goes first
};

// One row per Member. A 0 in either id column marks a member that control lacks, as
// GetAveragedAScan, GainString, OffString, MeasString and SmallScreen do on the multichannel side.
// indexed is read only when the multichannel control is chosen.
struct MemberRow {
    Member member;
    std::string_view name;
    DispId single;
    DispId multichannel;
    bool indexed;  // on the multichannel control
};

// One row per Event with each control's event number, 0 where that control never raises it.
struct EventRow {
    Event event;
    DispId single;
    DispId multichannel;
};

namespace detail {
namespace v = vistel::id;
namespace p = polyva::id;
}  // namespace detail

// In the order of Member.
inline constexpr MemberRow kMembers[] = {
    {Member::USVelocity, "USVelocity", detail::v::USVelocity, detail::p::USVelocity, true},
    {Member::Range, "Range", detail::v::Range, detail::p::Range, true},
    {Member::DisplayDelay, "DisplayDelay", detail::v::DisplayDelay, detail::p::DisplayDelay, true},
    {Member::ProbeDelay, "ProbeDelay", detail::v::ProbeDelay, detail::p::ProbeDelay, true},
    {Member::DisplayMode, "DisplayMode", detail::v::DisplayMode, detail::p::DisplayMode, true},
    {Member::GateAStart, "GateAStart", detail::v::GateAStart, detail::p::GateAStart, true},
    {Member::GateAWidth, "GateAWidth", detail::v::GateAWidth, detail::p::GateAWidth, true},
    {Member::GateAThreshold, "GateAThreshold", detail::v::GateAThreshold, detail::p::GateAThreshold, true},
    {Member::GateBStart, "GateBStart", detail::v::GateBStart, detail::p::GateBStart, true},
    {Member::GateBWidth, "GateBWidth", detail::v::GateBWidth, detail::p::GateBWidth, true},
    {Member::GateBThreshold, "GateBThreshold", detail::v::GateBThreshold, detail::p::GateBThreshold, true},
    {Member::GateAVisible, "GateAVisible", detail::v::GateAVisible, detail::p::GateAVisible, true},
    {Member::GateBVisible, "GateBVisible", detail::v::GateBVisible, detail::p::GateBVisible, true},
    {Member::MeasMode, "MeasMode", detail::v::MeasMode, detail::p::MeasMode, true},
    {Member::ProbeAngle, "ProbeAngle", detail::v::ProbeAngle, detail::p::ProbeAngle, true},
    {Member::DACMode, "DACMode", detail::v::DACMode, detail::p::DACMode, true},
    {Member::CurveMode, "CurveMode", detail::v::CurveMode, detail::p::CurveMode, true},
    {Member::HighFFT, "HighFFT", detail::v::HighFFT, detail::p::HighFFT, true},
    {Member::LowFFT, "LowFFT", detail::v::LowFFT, detail::p::LowFFT, true},
    {Member::Reject, "Reject", detail::v::Reject, detail::p::Reject, true},
    {Member::Averaging, "Averaging", detail::v::Averaging, detail::p::Averaging, true},
    {Member::GainChange, "GainChange", detail::v::GainChange, detail::p::GainChange, true},
    {Member::StartOperation, "StartOperation", detail::v::StartOperation, detail::p::StartOperation, false},
    {Member::GetMeasurement, "GetMeasurement", detail::v::GetMeasurement, detail::p::GetMeasurement, true},
    {Member::AddDACPoint, "AddDACPoint", detail::v::AddDACPoint, detail::p::AddDACPoint, true},
    {Member::DelDACPoint, "DelDACPoint", detail::v::DelDACPoint, detail::p::DelDACPoint, true},
    {Member::SetCurveMileStones, "SetCurveMileStones", detail::v::SetCurveMileStones, detail::p::SetCurveMileStones, true},
    {Member::Freeze, "Freeze", detail::v::Freeze, detail::p::Freeze, true},
    {Member::UnFreeze, "UnFreeze", detail::v::Unfreeze, detail::p::UnFreeze, true},
    {Member::IsFFTPossible, "IsFFTPossible", detail::v::IsFFTPossible, detail::p::IsFFTPossible, true},
    {Member::GetAScanPoints, "GetAScanPoints", detail::v::GetAScanPoints, detail::p::GetAScanPoints, true},
    {Member::GetAveragedAScan, "GetAveragedAScan", detail::v::GetAveragedAScan, 0, false},
    {Member::GetFFT, "GetFFT", detail::v::GetFFT, detail::p::GetFFT, true},
    {Member::GetFFTMark, "GetFFTMark", detail::v::GetFFTMark, detail::p::GetFFTMark, true},
    {Member::SetAScanPoints, "SetAScanPoints", detail::v::SetAScanPoints, detail::p::SetAScanPoints, true},
    {Member::SetFFTValues, "SetFFTValues", detail::v::SetFFTValues, detail::p::SetFFTValues, true},
    {Member::SetFFTMarks, "SetFFTMarks", detail::v::SetFFTMarks, detail::p::SetFFTMarks, true},
    {Member::ShowFFTSignal, "ShowFFTSignal", detail::v::ShowFFTSignal, detail::p::ShowFFTSignal, false},
    {Member::GetDacArray, "GetDacArray", detail::v::GetDACArray, detail::p::GetDacArray, true},
    {Member::CurveVisible, "CurveVisible", detail::v::CurveVisible, detail::p::CurveVisible, true},
    {Member::SetCurvature, "SetCurvature", detail::v::SetCurvature, detail::p::SetCurvature, true},
    {Member::FreezePeak, "FreezePeak", detail::v::FreezePeak, detail::p::FreezePeak, true},
    {Member::TOFDMode, "TOFDMode", detail::v::TOFDMode, detail::p::TOFDMode, true},
    {Member::DBMM, "DBMM", detail::v::DBMM, detail::p::DBMM, true},
    {Member::ClearCurvePoints, "ClearCurvePoints", detail::v::ClearCurvePoints, detail::p::ClearCurvePoints, true},
    {Member::MeasUnit, "MeasUnit", detail::v::MeasUnit, detail::p::MeasUnit, false},
    {Member::ColorScheme, "ColorScheme", detail::v::ColorScheme, detail::p::ColorScheme, true},
    {Member::GetLogic, "GetLogic", detail::v::GetLogic, detail::p::GetLogic, true},
    {Member::MeasOff, "MeasOff", detail::v::MeasOff, detail::p::MeasOff, true},
    {Member::ZoomValue, "ZoomValue", detail::v::ZoomValue, detail::p::ZoomValue, false},
    {Member::ZoomMeasure, "ZoomMeasure", detail::v::ZoomMeasure, detail::p::ZoomMeasure, false},
    {Member::GainValue, "GainValue", detail::v::GainValue, detail::p::GainValue, false},
    {Member::GainString, "GainString", detail::v::GainString, 0, false},
    {Member::OffString, "OffString", detail::v::OffString, 0, false},
    {Member::MeasString, "MeasString", detail::v::MeasString, 0, false},
    {Member::HighestFFTFreq, "HighestFFTFreq", detail::v::HighestFFTFreq, detail::p::HighestFFTFreq, true},
    {Member::StartVisualFFT, "StartVisualFFT", detail::v::StartVisualFFT, detail::p::StartVisualFFT, false},
    {Member::SmallScreen, "SmallScreen", detail::v::SmallScreen, 0, false},
};

// In the order of Event.
inline constexpr EventRow kEvents[] = {
    {Event::GateMouseMove, vistel::event::GateMouseMove, polyva::event::GateMouseMove},
    {Event::HighestFFTChanged, vistel::event::HighestFFTChanged, polyva::event::HighestFFTChanged},
    {Event::NewFFTMeasure, vistel::event::NewFFTMeasure, polyva::event::NewFFTMeasure},
    {Event::BeforeZoom, vistel::event::BeforeZoom, polyva::event::BeforeZoom},
    {Event::AfterZoom, vistel::event::AfterZoom, polyva::event::AfterZoom},
    {Event::ZoomKey, vistel::event::ZoomKey, polyva::event::ZoomKey},
    {Event::ActiveChannelChanged, 0, polyva::event::ActiveChannelChanged},
    {Event::BeforeMulti, 0, polyva::event::BeforeMulti},
    {Event::AfterMulti, 0, polyva::event::AfterMulti},
    {Event::DBMMChange, vistel::event::DBMMChange, polyva::event::DBMMChange},
    {Event::DBMMCancelled, vistel::event::DBMMCancelled, polyva::event::DBMMCancelled},
};

namespace detail {
// Every key from the first to `last` has its row, at its position.
template <typename Row, typename Key, std::size_t N>
constexpr bool OneRowEach(const Row (&rows)[N], Key Row::*key, Key last) {
    // Each row's key, taken as a number, must equal its position. If the Range row came first, row
    // 0 would hold key 1 and the check would return false.
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].*key) != i) return false;
    }
    // The loop cannot see rows missing at the end, so the count is compared too: with SmallScreen
    // last, kMembers needs exactly SmallScreen + 1 rows.
    return N == static_cast<std::size_t>(last) + 1;
}
}  // namespace detail

// Compile-time proof that RowOf and EventOf may index the tables by enum value. A mismatch becomes
// a build error instead of a wrong dispatch number at run time. The last argument must name the
// final enumerator, because the count is checked only up to it.
static_assert(detail::OneRowEach(kMembers, &MemberRow::member, Member::SmallScreen));
static_assert(detail::OneRowEach(kEvents, &EventRow::event, Event::DBMMCancelled));

// A plain array index, valid only because the asserts above pin row i to enumerator i.
constexpr const MemberRow& RowOf(Member member) { return kMembers[static_cast<std::size_t>(member)]; }

// The single control never takes a channel index. For the multichannel control, indexed needs both
// a nonzero id and the row's flag: Range gives {39, true}, StartOperation gives {16, false} and
// GetAveragedAScan gives {0, false}.
constexpr Number NumberOf(Control control, Member member) {
    const MemberRow& row = RowOf(member);
    if (control == Control::Single) return {row.single, false};
    return {row.multichannel, row.multichannel != 0 && row.indexed};
}

// Returns the raw event number, or 0 when the control has none: EventOf(Single, BeforeMulti) is 0,
// while EventOf(Multichannel, BeforeMulti) is 10.
constexpr DispId EventOf(Control control, Event event) {
    const EventRow& row = kEvents[static_cast<std::size_t>(event)];
    return control == Control::Single ? row.single : row.multichannel;
}

}  // namespace ascanids
