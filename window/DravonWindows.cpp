/*
 * Creates the large and small instrument windows over their Qt views. A raw pointer to each view
 * is taken before ownership moves into the window, so the view's timer ticks can be routed back to
 * it. Each tick handler holds only a weak pointer, so the view never keeps its window alive, and a
 * tick that arrives after the window is gone does nothing.
 */
#include "window/DravonWindows.h"

#include "window/KovraPR.h"
#include "window/KovraPRView.h"
#include "window/MeasuringToolViews.h"
#include "window/SmallKovraPR.h"
#include "window/SmallKovraPRView.h"

namespace window {

std::shared_ptr<instrument::LargePRWindow> DravonWindows::NewLargeWindow() {
    auto view = std::make_unique<KovraPRView>();
    KovraPRView* form = view.get();
    auto window = KovraPR::Create(std::move(view));
    // The measuring tools are built over the same form the window now owns, through the pointer
    // kept above.
    window->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*form));
    form->SetTickHandler([weak = std::weak_ptr<KovraPR>(window)](FormTimer timer) {
        auto w = weak.lock();
        if (!w) return;
        // Timer1 goes to Timer1Tick; any other timer goes to Timer2Tick.
        timer == FormTimer::Timer1 ? w->Timer1Tick() : w->Timer2Tick();
    });
    return window;
}

std::shared_ptr<instrument::SmallPRWindow> DravonWindows::NewSmallWindow() {
    auto view = std::make_unique<SmallKovraPRView>();
    SmallKovraPRView* form = view.get();
    auto window = SmallKovraPR::Create(std::move(view));
    form->SetTickHandler([weak = std::weak_ptr<SmallKovraPR>(window)] {
        if (auto w = weak.lock()) w->Timer1Tick();
    });
    return window;
}

}  // namespace window
