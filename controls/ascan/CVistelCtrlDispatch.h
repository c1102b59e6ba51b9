// The dispatch interface of the A-scan control: members 1 to 77 by number (69 is not
// assigned and fails like any missing member) and when each is available.
//   Args args;  Variant range = VistelDispatch().Invoke(ctl, 2, InvokeKind::PropertyGet, args);
#pragma once

#include "platform/com/control/ControlDispatchTable.h"

namespace controls::ascan {

class CVistelCtrl;

const platform::com::ControlDispatchTable<CVistelCtrl>& VistelDispatch();

}  // namespace controls::ascan
