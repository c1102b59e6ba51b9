/*
 * Builds each instrument window over its form. Each factory makes the view and keeps a raw pointer
 * to it before moving its ownership into the window's Create. It then wires the form's callbacks
 * to the window's members: the timer and resize for the large window, the timer and close request
 * for the small one. The large window also gets measuring tools built over the same form.
 */
#include "window/WindowForms.h"

#include "window/InputDoor.h"
#include "window/KovraPRView.h"
#include "window/MeasuringToolViews.h"
#include "window/SmallKovraPRView.h"

namespace window {

std::shared_ptr<KovraPR> NewKovraPR(KovraPR::Build build, const FormLayout::ControlSource& source) {
    const auto layout =
        build == KovraPR::Build::Single ? KovraPRView::Layout::SingleChannel : KovraPRView::Layout::DualChannel;
    auto view = std::make_unique<KovraPRView>(source, layout);
    KovraPRView* form = view.get();
    auto window = KovraPR::Create(std::move(view), build);
    window->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*form));
    KovraPR* w = window.get();
    // Timer1 goes to Timer1Tick and any other timer to Timer2Tick; the lambda holds only the raw
    // window pointer w.
    form->SetTickHandler(window->Door([w](FormTimer timer) { timer == FormTimer::Timer1 ? w->Timer1Tick() : w->Timer2Tick(); }));
    form->SetResizeHandler(window->Door([w] { w->Resized(); }));
    return window;
}

std::shared_ptr<SmallKovraPR> NewSmallKovraPR(SmallKovraPR::Build build, const FormLayout::ControlSource& source) {
    auto view = std::make_unique<SmallKovraPRView>(source, build);
    SmallKovraPRView* form = view.get();
    auto window = SmallKovraPR::Create(std::move(view), build);
    SmallKovraPR* w = window.get();
    // InputDoor receives a weak, not an owning, reference to the window, while the lambdas
    // themselves capture only the raw pointer w.
    const std::weak_ptr<SmallKovraPR> weak = window;
    form->SetTickHandler(InputDoor(weak, [w] { w->Timer1Tick(); }));
    // Held while the owner's handler unloads the window and drops it.
    form->SetCloseHandler(InputDoor(weak, [w] { w->CloseRequest.Emit(); }));
    return window;
}

}  // namespace window
