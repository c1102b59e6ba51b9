// What an instrument holds besides its channels: the instrument windows it opens and
// closes, the zero-calibration dialog, the language library and the host's notification
// object. One session serves all the channels of an instrument (two, or one).
//   InstrumentSession session(channels, windowFactory);
//   session.SetNotifyObject(sink);
//   session.ShowSmallWindow(5000, 2000, Variant(std::int16_t{2}));   session.HidePRWindow();  // sends 104
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "instrument/LanguageChoice.h"
#include "instrument/PRWindows.h"
#include "platform/base/Signal.h"
#include "platform/com/Dispatch.h"

namespace instrument {

class PRNotify;

class InstrumentSession {
public:
    // `channels` is the owner's list, read at each call; `windows` may be null (no windows).
    InstrumentSession(const ChannelList& channels, std::shared_ptr<PRWindowFactory> windows);
    // Frees the language library. Open windows stay open (the host was to hide them
    // first); each keeps a close of its own, see LeaveWindowsOpen.
    ~InstrumentSession();
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    // The window members raise AutomationError 438 while the build has no such window,
    // and 91 when a channel entry is empty. While one window is open the requests for
    // the other window and for the dialog return at once; so do they while a window is
    // being opened (a handler of an event its attach raises).
    bool WindowOpen() const noexcept { return m_PRForm || m_smallWindow || m_opening; }
    void ShowLargeWindow();
    // Left and top in twips; `position` (missing, or 0..4) picks the corner rule.
    void ShowSmallWindow(float left, float top, const platform::Variant& position);
    void HidePRWindow();
    void CalibrateZero();

    // Nothing clears it. Only this session sends through it; the channels never get it.
    void SetNotifyObject(std::shared_ptr<PRNotify> sink) { m_notifySink = std::move(sink); }
    // The hot-key notifier every window binds when it loads; anything but the notifier
    // raises 13 (type mismatch).
    static void SetHotKeyManager(const platform::DispatchPtr& notifier);

    std::uint32_t LanguageLibrary() const noexcept { return m_language.Library(); }
    // Chooses the language library from the host's language resource (0: none), frees
    // the one held before and gives the new handle (0 included) to every channel in
    // order; an empty channel entry raises 91, the channels before it keep the handle.
    void SetLanguage(std::uint32_t hostResource);

    // Where the small window's top-left corner goes; nullopt: where its design puts it.
    static std::optional<std::pair<float, float>> SmallWindowPlace(float left, float top,
                                                                   const platform::Variant& position);

private:
    PRWindowFactory& Windows() const;  // 438 without a factory
    void AttachOrUnload(PRWindow& window) const;
    void StopFiring() const;           // Fire False on every channel, in order
    void Notify(std::int16_t code) const;
    void OnUnloadRequest();
    void OnButton(std::int16_t code) const;
    void CloseLargeWindow();
    void LeaveWindowsOpen() noexcept;

    const ChannelList& m_channels;
    std::shared_ptr<PRWindowFactory> m_windows;
    class Opening;
    std::shared_ptr<LargePRWindow> m_PRForm;
    std::vector<platform::ScopedConnection> m_formEvents;  // to m_PRForm
    std::shared_ptr<SmallPRWindow> m_smallWindow;
    bool m_opening = false;  // a Show runs: a second window would be left shown, unowned
    platform::ScopedConnection m_smallEvents;  // to m_smallWindow
    std::vector<std::weak_ptr<VOXTRA>> m_windowChannels;  // what the open window was given
    std::shared_ptr<PRNotify> m_notifySink;
    LanguageChoice m_language;
};

}  // namespace instrument
