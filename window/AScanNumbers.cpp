#include "window/AScanNumbers.h"

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"

namespace window {

namespace {

AScanNumbers MakeMultichannel() {
    namespace id = polyva::id;
    namespace ev = polyva::event;
    AScanNumbers n;
    n.channelArgument = true;
    n.MeasUnit = id::MeasUnit;
    n.FreezePeak = id::FreezePeak;
    n.GetLogic = id::GetLogic;
    n.GetMeasurement = id::GetMeasurement;
    n.MeasOff = id::MeasOff;
    n.ZoomValue = id::ZoomValue;
    n.ZoomMeasure = id::ZoomMeasure;
    n.GainValue = id::GainValue;
    n.HighestFFTFreq = id::HighestFFTFreq;
    n.StartVisualFFT = id::StartVisualFFT;
    n.GateMouseMove = ev::GateMouseMove;
    n.HighestFFTChanged = ev::HighestFFTChanged;
    n.NewFFTMeasure = ev::NewFFTMeasure;
    n.BeforeZoom = ev::BeforeZoom;
    n.AfterZoom = ev::AfterZoom;
    n.ZoomKey = ev::ZoomKey;
    n.ActiveChannelChanged = ev::ActiveChannelChanged;
    n.BeforeMulti = ev::BeforeMulti;
    n.AfterMulti = ev::AfterMulti;
    return n;
}

// The single-channel window neither forwards NewFFTMeasure nor passes StartVisualFFT on.
AScanNumbers MakeSingleChannel() {
    namespace id = vistel::id;
    namespace ev = vistel::event;
    AScanNumbers n;
    n.channelArgument = false;
    n.MeasUnit = id::MeasUnit;
    n.ColorScheme = id::ColorScheme;
    n.FreezePeak = id::FreezePeak;
    n.GetLogic = id::GetLogic;
    n.GetMeasurement = id::GetMeasurement;
    n.MeasOff = id::MeasOff;
    n.ZoomValue = id::ZoomValue;
    n.ZoomMeasure = id::ZoomMeasure;
    n.GainValue = id::GainValue;
    n.GainString = id::GainString;
    n.OffString = id::OffString;
    n.MeasString = id::MeasString;
    n.HighestFFTFreq = id::HighestFFTFreq;
    n.SmallScreen = id::SmallScreen;
    n.GateMouseMove = ev::GateMouseMove;
    n.HighestFFTChanged = ev::HighestFFTChanged;
    n.BeforeZoom = ev::BeforeZoom;
    n.AfterZoom = ev::AfterZoom;
    n.ZoomKey = ev::ZoomKey;
    return n;
}

}  // namespace

const AScanNumbers& AScanNumbers::Multichannel() {
    static const AScanNumbers numbers = MakeMultichannel();
    return numbers;
}

const AScanNumbers& AScanNumbers::SingleChannel() {
    static const AScanNumbers numbers = MakeSingleChannel();
    return numbers;
}

}  // namespace window
