// The base of a windowed control: its dispatch and event interfaces, the ambient mode
// and extent its container gives it, its property exchange and its window.
//   auto ctl = std::dynamic_pointer_cast<Control>(CreateObject("VISTEL.VistelCtrl.1"));
//   ctl->SetSite(&site);  ctl->Load(bag);  QWidget* w = ctl->CreateControlWindow(form);
//   ...  ctl->Save(bag);  ctl->DestroyControlWindow();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/control/ControlSite.h"
#include "platform/com/control/PropExchange.h"

class QEvent;
class QKeyEvent;
class QPainter;
class QRect;
class QWidget;

namespace platform::com {

class ControlWindow;

// When a control reads its container's ambient user mode: at every access, or once when
// its window is created, keeping that mode for the window's life.
enum class UserModeRule { AtEachAccess, AtWindowCreation };

class Control : public Dispatch {
public:
    ~Control() override;

    // --- The container's side ---
    // The site outlives the control or is reset to nullptr first. Without a site the
    // control is at run time.
    void SetSite(ControlSite* site) { site_ = site; }
    ControlSite* Site() const { return site_; }
    UserMode AmbientUserMode() const { return site_ ? site_->AmbientUserMode() : UserMode::Run; }
    // The mode the control works in: by its rule, the container's now, or the one its
    // window was created in (the container's now while it has no window).
    UserMode CurrentUserMode() const { return windowMode_ ? *windowMode_ : AmbientUserMode(); }
    bool IsDesignTime() const { return CurrentUserMode() == UserMode::Design; }

    // Persisted properties: every one to its default, from a stored state, or into one
    // stamped with the control's exchange version. Each leaves the control unmodified.
    void InitNew();
    void Load(const PropertyBag& bag);
    void Save(PropertyBag& bag);
    bool IsModified() const { return modified_; }
    ExchangeVersion Version() const { return version_; }

    // Creates the window under `parent` and runs OnCreate; null (and no window) when
    // OnCreate fails, or when a host's handler of an event OnCreate raises ends the
    // window or releases the control: OnCreate then stops at that event.
    // User-interface thread, as everything here unless said otherwise.
    QWidget* CreateControlWindow(QWidget* parent);
    // Runs OnDestroy and deletes the window; nothing without one. Also runs, without the
    // delete, when the parent deletes the window first.
    void DestroyControlWindow();
    QWidget* Window() const;
    bool HasWindow() const { return Window() != nullptr; }

    // The size the container gives; OnSetExtent may change it before it applies.
    Extent GetExtent() const { return extent_; }
    void SetExtent(Extent extent);

    ConnectionPoint* Events() override { return &events_; }

protected:
    explicit Control(ExchangeVersion version, UserModeRule rule = UserModeRule::AtEachAccess)
        : version_(version), modeRule_(rule) {}

    // Names every persisted property once; serves loading, saving and resetting.
    virtual void DoPropExchange(PropExchange& px) = 0;
    // Default: the exchange with every default.
    virtual void OnResetState();
    // After the window exists; -1 fails the creation.
    virtual int OnCreate() { return 0; }
    // While the window still exists.
    virtual void OnDestroy() {}
    virtual void OnSetExtent(Extent& extent) {}
    virtual void OnDraw(QPainter& painter, const QRect& bounds) {}
    // Mouse, keyboard and focus events of the window; true when handled.
    virtual bool OnWindowEvent(QEvent& event) { return false; }
    // Whether the key-down is the control's now, before any shortcut of its host's (a
    // mode or a zoom reads every key, a selector its arrows). The window asks it for the
    // keys typed into it or into a window inside it, and takes those from the shortcuts.
    virtual bool TakesKey(const QKeyEvent& key) const { return false; }

    enum class Modified { No, Yes };
    void SetModifiedFlag(Modified modified = Modified::Yes) { modified_ = modified == Modified::Yes; }
    // Asks the container for a new size.
    void SetControlSize(Extent extent);
    void InvalidateControl();

    // The rule: a member stops after an event only when what its next steps work on is
    // gone: the control (released), its window (ended), its scan (replaced or let go), or
    // the record the step works on (a measure, marker or snapshot the handler removed);
    // where the handler started a mode of its own, that mode stays. After any other
    // change the member runs its remaining steps on the state as it now stands, raising
    // every event in its order, and its picture shows that state. The user's end of a
    // mode always completes, closing what the mode opened.
    //
    // Raises `event` to the host's sinks and answers whether the caller may go on: true
    // only while the control, its window and the work the window shows (WorkLife) are
    // still the ones it raised the event for, and the window is not ending. A handler
    // may destroy the window (or destroy it and make another), release the control or
    // load other work; the caller then leaves whatever it would still do. Raised by
    // OnCreate itself, an end of the window or control does not return: the creation
    // stops there and fails.
    template <class... A>
    [[nodiscard]] bool FireEvent(DispId event, A&&... args) {
        const Life life = CurrentLife();
        // Events raised by what a handler calls belong to that call, not to the creation.
        const bool creating = std::exchange(creating_, false);
        const bool kept = events_.Raise(event, std::forward<A>(args)...) && windowLife_ == life.window && !ending_;
        if (!creating) return kept && WorkLife() == life.work;
        creating_ = true;  // a creation holds the control, so it is still here
        if (!kept) AbandonCreation();
        return true;
    }

    // Raises `event` as FireEvent does, but answers whether the host still holds the
    // control: false only once a handler let it go, and the caller then touches nothing
    // of it. For steps whose state is the control's own and outlives a window the
    // handler ended (a channel's gates, the curves' points), which are still finished.
    template <class... A>
    [[nodiscard]] bool FireEventHeld(DispId event, A&&... args) {
        const std::weak_ptr<Dispatch> self = weak_from_this();
        const long owners = Owners();
        if (FireEvent(event, std::forward<A>(args)...)) return true;
        // A control made without a shared owner has no weak reference to watch.
        const std::weak_ptr<Dispatch> none;
        if ((self.owner_before(none) || none.owner_before(self)) && self.expired()) return false;
        return !LetGoSince(owners);
    }

    // Counts up whenever what the control's members work on besides the window goes: a
    // scan released, the shown channel changed. FireEvent compares it around each event.
    virtual std::uint64_t WorkLife() const { return 0; }
    // What FireEvent compares, for a step that runs a modal loop, where a host's timer may
    // do what a handler does: taken before the loop, Kept after it.
    struct Life {
        std::uint64_t window, work;
    };
    Life CurrentLife() const { return {windowLife_, WorkLife()}; }
    bool Kept(Life life) const { return !ending_ && life.window == windowLife_ && life.work == WorkLife(); }

    // Runs `task` on the window's thread later. Safe from any thread; never blocks on
    // the window's thread. False, and the task dropped, when there is no window; a task
    // still queued when the window goes is dropped too.
    bool PostToWindow(std::function<void()> task);

    // The framework's not-supported errors: get of a write-only or design-time member
    // (394), put of a read-only or run-time member (383).
    [[noreturn]] static void GetNotSupported();
    [[noreturn]] static void SetNotSupported();

private:
    friend class ControlWindow;
    void WindowGoing();
    [[noreturn]] static void AbandonCreation();

    ControlSite* site_ = nullptr;
    ExchangeVersion version_;
    UserModeRule modeRule_;
    std::optional<UserMode> windowMode_;  // by AtWindowCreation, while the window exists
    bool modified_ = false;
    Extent extent_;
    ConnectionPoint events_{*this};
    bool destroying_ = false;
    bool creating_ = false;  // OnCreate runs, outside the handlers of its events
    bool ending_ = false;    // OnDestroy runs: nothing a handler begins then goes on
    std::uint64_t windowLife_ = 0;  // counts the windows made and gone
    mutable std::mutex windowMutex_;
    ControlWindow* window_ = nullptr;  // guarded by windowMutex_; changed on the user-interface thread only
};

}  // namespace platform::com
