// The small A-scan window: the multichannel A-scan control alone with both channels
// firing, and the PRF overload guard; no panel, no input. The form is a SmallKovraPRSurface.
//   auto w = SmallKovraPR::Create(std::make_unique<SmallKovraPRView>());
//   w->AttachVoxtra(channels);  w->Move(5000, 2000);  w->Show();
//   w->StopOperation();  w->Unload();   // both channels stop firing
// The single-channel build's (Build::Single) holds the engine's one A-scan control and
// nothing else: the engine starts, places and closes it, and keeps firing itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/PRWindows.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/DeleteLater.h"
#include "window/PRFGuard.h"

namespace window {

class SmallKovraPRSurface {
public:
    virtual ~SmallKovraPRSurface() = default;
    virtual platform::DispatchPtr AScanControl() = 0;  // null: could not be created
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Move(float left, float top) = 0;  // twips
    virtual void Resize(float width, float height) = 0;  // twips, the outside: frame included
    // The A-scan control's width and height in twips, as its container reports them.
    virtual float ControlWidth() const = 0;
    virtual float ControlHeight() const = 0;
    virtual void SetTimer(bool on) = 0;
    virtual bool TimerOn() const = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowForm() = 0;
    virtual void CloseForm() = 0;
    // As KovraPRSurface::Dispose.
    void Dispose() {
        CloseForm();
        platform::ui::DeleteLater(this);
    }
};

class SmallKovraPR : public instrument::SmallPRWindow {
public:
    enum class Build { Dual, Single };

    explicit SmallKovraPR(std::unique_ptr<SmallKovraPRSurface> surface, Build build = Build::Dual);
    static std::shared_ptr<SmallKovraPR> Create(std::unique_ptr<SmallKovraPRSurface> surface,
                                                Build build = Build::Dual);

    void AttachVoxtra(const instrument::ChannelList& channels) override;
    void SetCaption(const std::string& caption) override { surface_->SetCaption(caption); }
    void Show() override { surface_->ShowForm(); }
    void Unload() override;
    void Move(float left, float top) override { surface_->Move(left, top); }
    void StopOperation() override;
    void Resize(float width, float height) { surface_->Resize(width, height); }
    platform::DispatchPtr AScanControl() { return surface_->AScanControl(); }
    SmallKovraPRSurface& Surface() noexcept { return *surface_; }

    void Timer1Tick();
    // Runs one input or timer of the window (see InputDoor) holding the window's channels
    // (the single-channel build's engine too, which the window otherwise does not own).
    void Enter(const std::function<void()>& input);
    std::int16_t GuardHold() const noexcept { return guard_.Hold(); }

private:
    struct Disposer {
        void operator()(SmallKovraPRSurface* surface) const { surface->Dispose(); }
    };
    std::unique_ptr<SmallKovraPRSurface, Disposer> surface_;
    Build build_;
    std::vector<std::shared_ptr<instrument::VOXTRA>> channels_{2};
    PRFGuard guard_;
};

}  // namespace window
