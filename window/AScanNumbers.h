// The numbers by which the instrument windows reach their A-scan control and read its
// events: the multichannel control's take the channel index first, the single-channel
// control's none; both are taken from the A-scan controls' one table. A member or event a
// control lacks, or the window does not use with it, is 0.
//   const AScanNumbers& n = AScanNumbers::SingleChannel();
//   control->Invoke(n.GetLogic, platform::InvokeKind::Method, args);   // no channel index
#pragma once

#include "platform/com/Dispatch.h"

namespace window {

struct AScanNumbers {
    bool channelArgument = false;
    // Members.
    platform::DispId MeasUnit = 0, ColorScheme = 0, FreezePeak = 0, GetLogic = 0, GetMeasurement = 0, MeasOff = 0;
    platform::DispId ZoomValue = 0, ZoomMeasure = 0, GainValue = 0, GainString = 0, OffString = 0, MeasString = 0;
    platform::DispId HighestFFTFreq = 0, StartVisualFFT = 0, SmallScreen = 0;
    // Events.
    platform::DispId GateMouseMove = 0, HighestFFTChanged = 0, NewFFTMeasure = 0, BeforeZoom = 0, AfterZoom = 0,
                     ZoomKey = 0, ActiveChannelChanged = 0, BeforeMulti = 0, AfterMulti = 0;

    static const AScanNumbers& Multichannel();
    static const AScanNumbers& SingleChannel();
};

}  // namespace window
