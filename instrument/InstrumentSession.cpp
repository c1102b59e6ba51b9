#include "instrument/InstrumentSession.h"

#include <algorithm>

#include "instrument/InstrumentIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRNotify.h"
#include "instrument/VOXTRA.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/HotKeyNotifier.h"
#include "platform/ui/WaitCursor.h"

namespace instrument {

namespace {

using platform::AutomationError;

// The small window's caption from a language library.
constexpr std::int32_t kSmallWindowCaption = 107;
// The distance the corner rules keep from the given point.
constexpr float kCornerOffset = 3535.0f;

template <class W>
std::shared_ptr<W> Require(std::shared_ptr<W> window) {
    if (!window) throw AutomationError(platform::err::MemberNotSupported);
    return window;
}

VOXTRA& Channel(const std::shared_ptr<VOXTRA>& channel) {
    if (!channel) throw AutomationError(platform::err::ObjectNotSet);
    return *channel;
}

}  // namespace

InstrumentSession::InstrumentSession(const ChannelList& channels, std::shared_ptr<PRWindowFactory> windows)
    : m_channels(channels), m_windows(std::move(windows)) {}

InstrumentSession::~InstrumentSession() { LeaveWindowsOpen(); }

void InstrumentSession::SetLanguage(std::uint32_t hostResource) {
    const std::uint32_t library = m_language.ChooseFor(hostResource);
    for (const auto& channel : m_channels) Channel(channel).MultilanguageID(static_cast<std::int32_t>(library));
}

PRWindowFactory& InstrumentSession::Windows() const {
    if (!m_windows) throw AutomationError(platform::err::MemberNotSupported);
    return *m_windows;
}

// A window counts as open only once it holds the channels: one whose attach failed is
// unloaded again, so that the channels it reached let go of it, and the host gets the
// attach's own error.
void InstrumentSession::AttachOrUnload(PRWindow& window) const {
    try {
        window.AttachVoxtra(m_channels);
    } catch (...) {
        try {
            window.Unload();
        } catch (...) {
        }
        throw;
    }
}

// While a window opens, a Show from a handler of the attach's events finds it open.
class InstrumentSession::Opening {
public:
    explicit Opening(bool& flag) : flag_(flag) { flag_ = true; }
    ~Opening() { flag_ = false; }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

private:
    bool& flag_;
};

void InstrumentSession::ShowLargeWindow() {
    if (WindowOpen()) return;
    const Opening opening(m_opening);
    PRWindowFactory& windows = Windows();
    for (const auto& channel : m_channels) {
        bool enabled = true;
        Channel(channel).DGSEnabled(enabled);
    }
    auto window = Require(windows.NewLargeWindow());
    AttachOrUnload(*window);
    m_windowChannels.assign(m_channels.begin(), m_channels.end());
    m_PRForm = window;
    m_formEvents.clear();
    m_formEvents.emplace_back(window->UnloadRequest.Connect([this] { OnUnloadRequest(); }));
    m_formEvents.emplace_back(window->SpecialClick.Connect([this] { OnButton(prnotify_id::kSpecialPressed); }));
    m_formEvents.emplace_back(window->IPressed.Connect([this] { OnButton(prnotify_id::kSpecialPressed); }));
    m_formEvents.emplace_back(window->IPressedD.Connect([this] { OnButton(prnotify_id::kTwoChannelPressed); }));
    window->Show();
}

void InstrumentSession::ShowSmallWindow(float left, float top, const platform::Variant& position) {
    if (WindowOpen()) return;
    const Opening opening(m_opening);
    const auto place = SmallWindowPlace(left, top, position);
    auto window = Require(Windows().NewSmallWindow());
    AttachOrUnload(*window);
    m_windowChannels.assign(m_channels.begin(), m_channels.end());
    m_smallWindow = window;
    // A close by the window system ends the window as HidePRWindow does: no board keeps
    // firing behind a hidden window, and the next Show finds no window open.
    m_smallEvents = window->CloseRequest.Connect([this] { HidePRWindow(); });
    if (const std::uint32_t library = m_language.Library(); library > 0) {
        window->SetCaption(LoadLanguageString(library, kSmallWindowCaption));
    }
    if (place) window->Move(place->first, place->second);
    window->Show();
}

std::optional<std::pair<float, float>> InstrumentSession::SmallWindowPlace(float left, float top,
                                                                          const platform::Variant& position) {
    // The number as given: 2.7 or 40000 is no rule, not a rounded or overflowing one.
    const double rule = position.IsMissing() ? 0.0 : position.ToDouble();
    const float l = std::max(left - kCornerOffset, 0.0f);
    const float t = std::max(top - kCornerOffset, 0.0f);
    if (rule == 0) return std::pair{left, top};
    if (rule == 1) return std::pair{l, top};
    if (rule == 2) return std::pair{l, t};
    if (rule == 3) return std::pair{left, t};
    if (rule == 4) return std::pair{left + l / 2, top + t / 2};
    return std::nullopt;
}

void InstrumentSession::HidePRWindow() {
    if (m_PRForm) {
        m_PRForm->BeforeUnload();
        StopFiring();
        CloseLargeWindow();
    } else if (m_smallWindow) {
        StopFiring();
        m_smallWindow->StopOperation();
        m_smallEvents.Disconnect();
        auto window = std::move(m_smallWindow);
        window->Unload();
        Notify(prnotify_id::kSmallWindowHidden);
    }
}

void InstrumentSession::CalibrateZero() {
    if (WindowOpen()) return;
    auto dialog = Require(Windows().NewZeroCalibDialog());
    dialog->AttachVoxtra(m_channels);
    dialog->ShowModal();
}

void InstrumentSession::SetHotKeyManager(const platform::DispatchPtr& notifier) {
    if (notifier && !platform::outside::IsHotKeyNotifier(*notifier)) {
        throw AutomationError(platform::err::TypeMismatch);
    }
    Module().HotKeyNotifier = notifier;
}

void InstrumentSession::StopFiring() const {
    for (const auto& channel : m_channels) Channel(channel).Fire(false);
}

void InstrumentSession::Notify(std::int16_t code) const {
    if (m_notifySink) m_notifySink->Notify(code);
}

void InstrumentSession::CloseLargeWindow() {
    m_formEvents.clear();
    auto window = std::move(m_PRForm);
    window->Unload();
}

void InstrumentSession::OnUnloadRequest() {
    {
        platform::ui::WaitCursor busy;
        StopFiring();
        CloseLargeWindow();
    }
    Notify(prnotify_id::kWindowClosed);
}

// A host that lets the instrument go with a window open leaves that window on the
// screen. The window's own close (its Close button, the window system's close) then ends
// it as the session would, without a notification: otherwise nothing could close it, and
// its channels would fire behind it until the process ends.
void InstrumentSession::LeaveWindowsOpen() noexcept {
    const auto stopFiring = [channels = m_windowChannels] {
        for (const auto& weak : channels) {
            if (auto channel = weak.lock()) {
                try {
                    channel->Fire(false);
                } catch (...) {
                }
            }
        }
    };
    try {
        if (m_PRForm) {
            m_formEvents.clear();
            m_PRForm->UnloadRequest.Connect([stopFiring, weak = std::weak_ptr<LargePRWindow>(m_PRForm)] {
                stopFiring();
                if (auto window = weak.lock()) window->Unload();
            });
        } else if (m_smallWindow) {
            m_smallEvents.Disconnect();
            m_smallWindow->CloseRequest.Connect([stopFiring, weak = std::weak_ptr<SmallPRWindow>(m_smallWindow)] {
                stopFiring();
                if (auto window = weak.lock()) {
                    window->StopOperation();
                    window->Unload();
                }
            });
        }
    } catch (...) {
        // No close of its own: the window stays as the release left it.
    }
}

void InstrumentSession::OnButton(std::int16_t code) const {
    platform::ui::WaitCursor busy;
    Notify(code);
}

}  // namespace instrument
