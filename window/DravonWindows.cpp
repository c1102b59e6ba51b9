#include "window/DravonWindows.h"

#include "dialogs/views/frmZeroCalibView.h"
#include "window/WindowForms.h"

namespace window {

std::shared_ptr<instrument::LargePRWindow> DravonWindows::NewLargeWindow() {
    return NewKovraPR(KovraPR::Build::Dual, source_);
}

std::shared_ptr<instrument::SmallPRWindow> DravonWindows::NewSmallWindow() {
    return NewSmallKovraPR(SmallKovraPR::Build::Dual, source_);
}

std::shared_ptr<instrument::ZeroCalibDialog> DravonWindows::NewZeroCalibDialog() {
    return std::make_shared<dialogs::frmZeroCalibView>(
        [this](const char* progId, const platform::com::PropertyBag& design, QWidget& form,
               platform::com::ControlSite& site, std::string* error) {
            return FormLayout::HostControl(source_, progId, &design, &form, &site, error);
        });
}

}  // namespace window
