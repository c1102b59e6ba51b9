#include "window/DravonWindows.h"

#include "dialogs/views/frmZeroCalibView.h"
#include "window/KovraPR.h"
#include "window/KovraPRView.h"
#include "window/SmallKovraPR.h"
#include "window/SmallKovraPRView.h"

namespace window {

std::shared_ptr<instrument::LargePRWindow> DravonWindows::NewLargeWindow() {
    auto view = std::make_unique<KovraPRView>(source_);
    KovraPRView* form = view.get();
    auto window = KovraPR::Create(std::move(view));
    form->SetTickHandler([weak = std::weak_ptr<KovraPR>(window)](FormTimer timer) {
        auto w = weak.lock();
        if (!w) return;
        timer == FormTimer::Timer1 ? w->Timer1Tick() : w->Timer2Tick();
    });
    return window;
}

std::shared_ptr<instrument::SmallPRWindow> DravonWindows::NewSmallWindow() {
    auto view = std::make_unique<SmallKovraPRView>(source_);
    SmallKovraPRView* form = view.get();
    auto window = SmallKovraPR::Create(std::move(view));
    form->SetTickHandler([weak = std::weak_ptr<SmallKovraPR>(window)] {
        if (auto w = weak.lock()) w->Timer1Tick();
    });
    return window;
}

std::shared_ptr<instrument::ZeroCalibDialog> DravonWindows::NewZeroCalibDialog() {
    return std::make_shared<dialogs::frmZeroCalibView>(
        [this](const char* progId, const platform::com::PropertyBag& design, QWidget& form,
               platform::com::ControlSite& site, std::string* error) {
            return FormLayout::HostControl(source_, progId, &design, &form, &site, error);
        });
}

}  // namespace window
