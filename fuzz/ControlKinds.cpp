#include "fuzz/ControlKinds.h"

// The scan controls first: the A-scan controls' headers bring Qt's `slots` keyword
// macro, which the scan files' field of that name must not meet.
#include "controls/scanimage/livemap/CFMapCtrl.h"
#include "controls/scanimage/livetofd/CTofdCtrl.h"
#include "controls/scanimage/mappp/CFMapPPCtrl.h"
#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"
#include "controls/weld/CQuarnCtrl.h"
#include "controls/ascan/CVistelCtrl.h"
#include "controls/multiascan/CPolyvaCtrl.h"

namespace fuzz {

const std::vector<ControlKind>& ControlKinds() {
    namespace ascan = controls::ascan;
    namespace si = controls::scanimage;
    static const std::vector<ControlKind> kinds = {
        {"vistel", [] { return ascan::CVistelCtrl::Create(ascan::BoardKind::Vistel); }},
        {"monela", [] { return ascan::CVistelCtrl::Create(ascan::BoardKind::Monela); }},
        {"polyva", [] { return controls::multiascan::CPolyvaCtrl::Create(); }},
        {"fmap", [] { return si::CFMapCtrl::Create(); }},
        {"tofd", [] { return si::CTofdCtrl::Create(); }},
        {"fmappp", [] { return si::CFMapPPCtrl::Create(); }},
        {"tofdpp", [] { return si::CTofdPPCtrl::Create(); }},
        {"quarn", [] { return controls::weld::CQuarnCtrl::Create(); }},
    };
    return kinds;
}

}  // namespace fuzz
