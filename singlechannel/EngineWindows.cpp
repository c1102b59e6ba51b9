#include "singlechannel/EngineWindows.h"

#include <algorithm>

#include "controls/ascan/ids/VistelIds.h"
#include "display/AScanLink.h"
#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/WaitCursor.h"
#include "window/KovraPR.h"
#include "window/SmallKovraPR.h"
#include "window/UnsavedSettings.h"

namespace singlechannel {

namespace {

using platform::AutomationError;
using platform::Variant;

struct Frame {
    float width, height;      // the window
    float offsetX, offsetY;   // how far a corner position moves it
};

// The medium window moves across by 3535 like it moves down, not by its width.
constexpr Frame kSmallFrame{3105, 2790, 3105, 2790};
constexpr Frame kMediumFrame{6100, 3535, 3535, 3535};
// What the small window adds around its control without a position.
constexpr float kFrameWidth = 90, kFrameHeight = 375;

// The engine as the windows hold it: the engine owns them, and outlives every one.
std::shared_ptr<instrument::VOXTRA> Unowned(engine::Kovra& engine) {
    return std::shared_ptr<instrument::VOXTRA>(std::shared_ptr<instrument::VOXTRA>{}, &engine);
}

// Runs `step`; a failure is passed over (cleaning up after an error already on its way).
template <class F>
void Quietly(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

EngineWindows::EngineWindows(engine::Kovra& engine, Forms forms) : engine_(engine), forms_(std::move(forms)) {}

EngineWindows::~EngineWindows() {
    if (PRForm_) Quietly([&] { CloseLarge(); });
    if (smallForm_) Quietly([&] { CloseSmall(); });
}

void EngineWindows::ShowLargeWindow() {
    if (WindowOpen()) return;
    if (!forms_.large) throw AutomationError(platform::err::MemberNotSupported);
    engine_.Fire(true);
    auto form = forms_.large();
    // Held before it loads, so that the load's settings reach the caption and the DGS button.
    PRForm_ = form;
    engine_.BigScreen(form);
    unloadRequest_ = form->UnloadRequest.Connect(engine_.weak_from_this(), [this] { OnUnloadRequest(); });
    try {
        form->AttachVoxtra({Unowned(engine_)});
        auto& surface = form->Surface();
        if (auto button = surface.Button(window::FormButtonId::CmdTbs)) {
            const std::string caption = engine_.SpecialCaption();
            const auto picture = engine_.SpecialPic();
            button->PutByName(window_member::kCaption, caption);
            button->PutRefByName("Picture", picture);
            button->PutByName("Enabled", !caption.empty() || picture != nullptr);
        }
        form->Show();
    } catch (...) {
        Quietly([&] { CloseLarge(); });
        Quietly([&] { engine_.Fire(false); });
        throw;
    }
    engine_.Fire(true);
}

void EngineWindows::ShowSmallWindow(float left, float top, const Variant& position) {
    ShowSmall(Size::Small, left, top, position);
}

void EngineWindows::ShowMediumWindow(float left, float top, const Variant& position) {
    ShowSmall(Size::Medium, left, top, position);
}

void EngineWindows::ShowSmall(Size size, float left, float top, const Variant& position) {
    if (WindowOpen()) return;
    if (!forms_.small) throw AutomationError(platform::err::MemberNotSupported);
    engine_.Fire(true);
    auto form = forms_.small();
    smallForm_ = form;
    // A close by the window system ends the window as HidePRWindow does: firing off, and
    // the next Show finds no window open.
    smallClose_ = form->CloseRequest.Connect(engine_.weak_from_this(), [this] { HidePRWindow(); });
    try {
        form->AttachVoxtra({Unowned(engine_)});
        auto control = form->AScanControl();
        if (size == Size::Medium) {
            // The 400 x 210 layout before the display part takes the control.
            if (control) control->Put(vistel::id::SmallScreen, false);
            engine_.AScan(control);
        } else {
            engine_.AScan(control);
            // Every display setting to the control the display part now holds.
            if (auto* dig = engine_.Digital(); dig && dig->Link().Attached()) dig->RefreshAScan();
            if (control) control->Put(vistel::id::SmallScreen, true);
        }
        if (const auto language = engine_.MultilanguageID(); language > 0) {
            form->SetCaption(instrument::LoadLanguageString(static_cast<std::uint32_t>(language), kSmallCaptionText));
        }
        auto& surface = form->Surface();
        if (const auto place =
                Placement(size, left, top, position, surface.ControlWidth(), surface.ControlHeight())) {
            form->Move(place->left, place->top);
            form->Resize(place->width, place->height);
        }
        instrument::VOXTRA::Object none;
        engine_.InitializeFromRegistry(none);
        form->Show();
    } catch (...) {
        Quietly([&] { CloseSmall(); });
        Quietly([&] { engine_.Fire(false); });
        throw;
    }
    engine_.Fire(true);
}

std::optional<EngineWindows::Place> EngineWindows::Placement(Size size, float left, float top, const Variant& position,
                                                             float controlWidth, float controlHeight) {
    const Frame& f = size == Size::Small ? kSmallFrame : kMediumFrame;
    if (position.IsMissing()) {
        if (size == Size::Small) return Place{left, top, controlWidth + kFrameWidth, controlHeight + kFrameHeight};
        return Place{left, top, f.width, f.height};
    }
    double rule = -1;
    try {
        rule = position.ToDouble();
    } catch (const AutomationError&) {
        return std::nullopt;
    }
    const float dx = std::max(left - f.offsetX, 0.0f);
    const float dy = std::max(top - f.offsetY, 0.0f);
    if (rule == 0) return Place{left, top, f.width, f.height};
    if (rule == 1) return Place{dx, top, f.width, f.height};
    if (rule == 2) return Place{dx, dy, f.width, f.height};
    if (rule == 3) return Place{left, dy, f.width, f.height};
    if (rule == 4) return Place{left + dx / 2, top + dy / 2, f.width, f.height};
    return std::nullopt;
}

void EngineWindows::HidePRWindow() {
    if (PRForm_) {
        engine_.SaveToRegistry();
        CloseLarge();
    }
    if (smallForm_) CloseSmall();
    engine_.Fire(false);
}

void EngineWindows::CalibrateZero() {
    if (!smallForm_) return;
    if (auto control = smallForm_->AScanControl()) control->Call(vistel::id::CalibrateZero);
}

void EngineWindows::OnUnloadRequest() {
    // A store that refuses the settings is the user's to know of: the window stays unless
    // the user lets them go.
    std::string why;
    const auto save = [this] {
        platform::ui::WaitCursor busy;
        engine_.SaveToRegistry();
    };
    if (!window::SavedOrLetGo(save, "Close without saving them?", why)) {
        if (PRForm_) PRForm_->Surface().ShowStatus(window::NotSavedText(why));
        return;
    }
    {
        platform::ui::WaitCursor busy;
        engine_.FreezeButton(nullptr);
        engine_.SpecialButton(nullptr);
        engine_.Fire(false);
        CloseLarge();
    }
    if (notify_) notify_->Notify(kWindowClosed);
}

void EngineWindows::CloseLarge() {
    unloadRequest_.Disconnect();
    auto form = std::move(PRForm_);
    PRForm_.reset();
    // The engine lets go of the window and its DGS button even when the unload fails.
    struct Release {
        engine::Kovra& engine;
        ~Release() { engine.BigScreen(nullptr); }
    } release{engine_};
    if (form) form->Unload();
}

void EngineWindows::CloseSmall() {
    smallClose_.Disconnect();
    auto form = std::move(smallForm_);
    smallForm_.reset();
    if (form) form->Unload();
}

}  // namespace singlechannel
