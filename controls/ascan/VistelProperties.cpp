/*
 * Moves every persisted A-scan property through a PropExchange, in one fixed key order, each with
 * the matching field of a default-constructed instance as its default. Acquisition copies out the
 * subset the acquisition engine keeps.
 */
#include "controls/ascan/VistelProperties.h"

namespace controls::ascan {

namespace {

// Keys given a version are exchanged only for state of that version or newer; older state gets the
// default.
constexpr platform::com::ExchangeVersion kOfficeModeSince{1, 1};
constexpr platform::com::ExchangeVersion kGainStringSince{1, 2};
constexpr platform::com::ExchangeVersion kColorSchemeSince{1, 3};

}  // namespace

void VistelProperties::Exchange(platform::com::PropExchange& px) {
    // The defaults come from the member initializers, so they are kept in one place only.
    const VistelProperties d;  // the defaults
    // Key order is the stored order.
    px.Exchange("USVelocity", usVelocity, d.usVelocity);
    px.Exchange("Range", range, d.range);
    px.Exchange("DisplayDelay", displayDelay, d.displayDelay);
    px.Exchange("ProbeDelay", probeDelay, d.probeDelay);
    px.Exchange("TTMode", ttMode, d.ttMode);
    px.Exchange("DisplayMode", displayMode, d.displayMode);
    px.Exchange("GateAStart", gateA.start, d.gateA.start);
    px.Exchange("GateAWidth", gateA.width, d.gateA.width);
    px.Exchange("GateAThreshold", gateA.threshold, d.gateA.threshold);
    px.Exchange("GateAVisible", gateA.visible, d.gateA.visible);
    px.Exchange("GateBStart", gateB.start, d.gateB.start);
    px.Exchange("GateBWidth", gateB.width, d.gateB.width);
    px.Exchange("GateBThreshold", gateB.threshold, d.gateB.threshold);
    px.Exchange("GateBVisible", gateB.visible, d.gateB.visible);
    px.Exchange("PRF", prf, d.prf);
    px.Exchange("SmallScreen", smallScreen, d.smallScreen);
    px.Exchange("MeasMode", measMode, d.measMode);
    px.Exchange("ProbeAngle", probeAngle, d.probeAngle);
    px.Exchange("DACMode", dacMode, d.dacMode);
    px.Exchange("CurveMode", curveMode, d.curveMode);
    px.Exchange("HighestFFT", highestFFTFreq, d.highestFFTFreq);
    px.Exchange("HighFFT", highFFT, d.highFFT);
    px.Exchange("LowFFT", lowFFT, d.lowFFT);
    px.Exchange("Reject", reject, d.reject);
    px.Exchange("Averaging", averaging, d.averaging);
    px.Exchange("Diameter", diameter, d.diameter);
    px.Exchange("Thickness", thickness, d.thickness);
    // The last three keys carry a version; every earlier key has none.
    px.Exchange("GainString", gainString, d.gainString, kGainStringSince);
    px.Exchange("OfficeMode", officeMode, d.officeMode, kOfficeModeSince);
    px.Exchange("ColorScheme", colorScheme, d.colorScheme, kColorSchemeSince);
}

// Probe delay, gates, measurement and curve modes, the FFT bounds, diameter, thickness, gain
// string and colour scheme are left out.
StoredAcquisition VistelProperties::Acquisition() const {
    StoredAcquisition s;
    s.usVelocity = usVelocity;
    s.range = range;
    s.displayDelay = displayDelay;
    s.ttMode = ttMode;
    s.displayMode = displayMode;
    s.prf = prf;
    s.smallScreen = smallScreen;
    s.dacMode = dacMode;
    s.highestFFTFreq = highestFFTFreq;
    s.reject = reject;
    s.averaging = averaging;
    s.officeMode = officeMode;
    return s;
}

}  // namespace controls::ascan
