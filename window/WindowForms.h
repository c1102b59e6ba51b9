// The instrument windows over their Qt forms, with the forms' timers wired to the
// windows' ticks, for either build.
//   auto large = NewKovraPR(KovraPR::Build::Single);        // the single-channel layout
//   auto small = NewSmallKovraPR(SmallKovraPR::Build::Dual);
#pragma once

#include <memory>

#include "window/FormLayout.h"
#include "window/KovraPR.h"
#include "window/SmallKovraPR.h"

namespace window {

// `source` makes the controls the forms host (by their registration unless a test gives them).
std::shared_ptr<KovraPR> NewKovraPR(KovraPR::Build build,
                                    const FormLayout::ControlSource& source = FormLayout::ByRegistration);
std::shared_ptr<SmallKovraPR> NewSmallKovraPR(SmallKovraPR::Build build,
                                              const FormLayout::ControlSource& source = FormLayout::ByRegistration);

}  // namespace window
