/*
 * Sets up COM objects for a test host in the order a host needs them: the server libraries are
 * registered first, then a control is created by ProgID and given a site, a size and a window, and
 * an instrument is initialised either as one channel or as several. Each function is independent,
 * so a caller can stop after any of these steps.
 */
#include "testsupport/host/HostObjects.h"

#include "instrument/InstrumentIds.h"
#include "platform/com/Array.h"
#include "platform/com/server/CreateObject.h"
#include "singlechannel/SolvanIds.h"

namespace testsupport {

// Libraries are registered in order, and the first failure ends the loop. Libraries after the
// failed one are never tried. An empty list returns "", the same as success.
std::string RegisterServers(const std::vector<std::string>& libraries) {
    for (const auto& library : libraries)
        if (platform::com::RegisterServer(library) != platform::com::hresult::Ok) return library;
    return "";
}

// dynamic_pointer_cast gives null both when CreateObject returns null and when the object it makes
// is not a Control.
std::shared_ptr<platform::com::Control> CreateControl(const char* progId) {
    return std::dynamic_pointer_cast<platform::com::Control>(platform::com::CreateObject(progId));
}

void SiteControl(platform::com::Control& control, platform::com::ControlSite& site, QWidget& parent,
                 platform::com::Extent extent) {
    // The site is set before the extent and the window, so the control already has its site when
    // it is sized and when its window is made.
    control.SetSite(&site);
    control.SetExtent(extent);
    control.CreateControlWindow(&parent);
}

std::shared_ptr<platform::com::Control> CreateSitedControl(const char* progId, platform::com::ControlSite& site,
                                                           QWidget& parent, platform::com::Extent extent) {
    auto control = CreateControl(progId);
    // A null control is returned without being sited.
    if (control) SiteControl(*control, site, parent, extent);
    return control;
}

void InitializeInstrument(platform::Dispatch& instrument, bool singleChannel, const std::string& key,
                          const std::vector<std::int16_t>& pulserBases, const std::vector<std::int16_t>& adcBases) {
    using platform::Variant;
    if (singleChannel) {
        // Only element 0 of each vector is used. .at(0) throws std::out_of_range when either
        // vector is empty, before Initialize is called.
        instrument.Call(solvan_id::Initialize, key, pulserBases.at(0), adcBases.at(0), Variant::Missing());
        return;
    }
    // Each array takes its own vector's length, so the pulser and ADC lists can differ in size.
    // Both are passed by reference through Variant::Ref.
    platform::Array pulser(platform::VarType::Int16, static_cast<int>(pulserBases.size()));
    platform::Array adc(platform::VarType::Int16, static_cast<int>(adcBases.size()));
    for (std::size_t i = 0; i < pulserBases.size(); ++i) pulser.Set(static_cast<int>(i), pulserBases[i]);
    for (std::size_t i = 0; i < adcBases.size(); ++i) adc.Set(static_cast<int>(i), adcBases[i]);
    instrument.Call(instrument_id::Initialize, key, Variant::Ref(pulser), Variant::Ref(adc));
}

}  // namespace testsupport
