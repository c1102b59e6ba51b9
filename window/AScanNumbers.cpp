/*
 * Builds the dispatch numbers that the instrument windows use for the two A-scan controls, each
 * set once and handed out by reference. Make reads every member number and event number for one
 * control from the shared id table through ascanids::NumberOf and EventOf. It marks only the
 * multichannel set as taking a channel argument, and it leaves StartVisualFFT and NewFFTMeasure at
 * 0 for the single-channel set. Each accessor keeps its set in a function-local static, so the
 * table is read on the first call and the reference stays valid afterwards.
 */
#include "window/AScanNumbers.h"

#include "controls/multiascan/ids/AScanControlIds.h"

namespace window {

namespace {

AScanNumbers Make(ascanids::Control control) {
    using ascanids::Event;
    using ascanids::Member;
    // Only the `.id` of NumberOf's result is kept; both lambdas capture the control by value, so
    // every lookup below is for the same control.
    const auto id = [control](Member m) { return ascanids::NumberOf(control, m).id; };
    const auto ev = [control](Event e) { return ascanids::EventOf(control, e); };
    // This one flag decides both channelArgument and which two entries are left at 0.
    const bool single = control == ascanids::Control::Single;
    AScanNumbers n;
    n.channelArgument = !single;
    n.MeasUnit = id(Member::MeasUnit);
    n.ColorScheme = id(Member::ColorScheme);
    n.FreezePeak = id(Member::FreezePeak);
    n.GetLogic = id(Member::GetLogic);
    n.GetMeasurement = id(Member::GetMeasurement);
    n.MeasOff = id(Member::MeasOff);
    n.ZoomValue = id(Member::ZoomValue);
    n.ZoomMeasure = id(Member::ZoomMeasure);
    n.GainValue = id(Member::GainValue);
    n.GainString = id(Member::GainString);
    n.OffString = id(Member::OffString);
    n.MeasString = id(Member::MeasString);
    n.HighestFFTFreq = id(Member::HighestFFTFreq);
    n.SmallScreen = id(Member::SmallScreen);
    // The single-channel window neither forwards NewFFTMeasure nor passes StartVisualFFT on.
    n.StartVisualFFT = single ? 0 : id(Member::StartVisualFFT);
    n.NewFFTMeasure = single ? 0 : ev(Event::NewFFTMeasure);
    n.GateMouseMove = ev(Event::GateMouseMove);
    n.HighestFFTChanged = ev(Event::HighestFFTChanged);
    n.BeforeZoom = ev(Event::BeforeZoom);
    n.AfterZoom = ev(Event::AfterZoom);
    n.ZoomKey = ev(Event::ZoomKey);
    n.ActiveChannelChanged = ev(Event::ActiveChannelChanged);
    n.BeforeMulti = ev(Event::BeforeMulti);
    n.AfterMulti = ev(Event::AfterMulti);
    return n;
}

}  // namespace

const AScanNumbers& AScanNumbers::Multichannel() {
    // A function-local static is built on the first call (thread-safe under C++11), so later calls
    // return the same object without touching the table.
    static const AScanNumbers numbers = Make(ascanids::Control::Multichannel);
    return numbers;
}

const AScanNumbers& AScanNumbers::SingleChannel() {
    static const AScanNumbers numbers = Make(ascanids::Control::Single);
    return numbers;
}

}  // namespace window
