// The objects a host makes by ProgID, as the host sweep and the host fuzz target make
// them: every deliverable's server registered, a control sited with its window open
// under a parent, an instrument initialised on the boards of the port bus.
//   testsupport::RegisterServers(testsupport::ServerLibraries());
//   auto ctl = testsupport::CreateSitedControl("VISTEL.VistelCtrl.1", site, *form);
// ServerLibraries() reads the paths that testsupport_server_libraries(<target>) in
// testsupport/host/CMakeLists.txt gives the target that includes this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/control/Control.h"
#include "platform/com/control/ControlSite.h"

class QWidget;

namespace testsupport {

// Runs each library's registration; the path of the first that fails, or "".
std::string RegisterServers(const std::vector<std::string>& libraries);

// The control `progId` names, without a site or window; null when it names no control.
std::shared_ptr<platform::com::Control> CreateControl(const char* progId);
// Sites `control`, sizes it and makes its window under `parent`, as a form does.
void SiteControl(platform::com::Control& control, platform::com::ControlSite& site, QWidget& parent,
                 platform::com::Extent extent = {400, 300});

// The control `progId` names, sited at `site`, sized, its window made under `parent`;
// null when the ProgID names no control. A failed window creation leaves the control
// without a window.
std::shared_ptr<platform::com::Control> CreateSitedControl(const char* progId, platform::com::ControlSite& site,
                                                           QWidget& parent, platform::com::Extent extent = {400, 300});

// Initialize of the dual-channel instrument (pulser and digitizer base per channel) or
// of the single-channel one (the first of each), under the registry key `key`.
// Throws what Initialize throws.
void InitializeInstrument(platform::Dispatch& instrument, bool singleChannel, const std::string& key,
                          const std::vector<std::int16_t>& pulserBases, const std::vector<std::int16_t>& adcBases);

#ifdef ORVEX_VISTEL_LIBRARY
inline std::vector<std::string> ServerLibraries() {
    return {ORVEX_VISTEL_LIBRARY, ORVEX_MONELA_LIBRARY, ORVEX_POLYVA_LIBRARY, ORVEX_LADRIN_LIBRARY,
            ORVEX_DRAVON_LIBRARY, ORVEX_SOLVAN_LIBRARY, ORVEX_TERVASK_LIBRARY, ORVEX_QUARN_LIBRARY};
}
#endif

}  // namespace testsupport
