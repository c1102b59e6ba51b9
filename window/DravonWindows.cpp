#include "window/DravonWindows.h"

#include "window/WindowForms.h"

namespace window {

std::shared_ptr<instrument::LargePRWindow> DravonWindows::NewLargeWindow() { return NewKovraPR(KovraPR::Build::Dual); }

std::shared_ptr<instrument::SmallPRWindow> DravonWindows::NewSmallWindow() {
    return NewSmallKovraPR(SmallKovraPR::Build::Dual);
}

}  // namespace window
