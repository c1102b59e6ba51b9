// The windows the single-channel engine owns: it opens the large, medium or small window,
// hands itself to it, places and shows it, answers the large window's Close button and a
// close of the small or medium window by the window system, and closes whichever window
// is open. At most one window is open at a time.
//   EngineWindows windows(engine, SolvanForms());
//   windows.ShowSmallWindow(5000, 4000, Variant(std::int16_t{2}));   // 1895, 1210, 3105 x 2790
//   windows.HidePRWindow();                                           // firing off
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/base/Signal.h"
#include "platform/com/Variant.h"

namespace engine {
class Kovra;
}
namespace instrument {
class PRNotifySink;
}
namespace window {
class KovraPR;
class SmallKovraPR;
}  // namespace window

namespace singlechannel {

class EngineWindows {
public:
    // Makes a new window of the single-channel build; empty: the build has none (438).
    struct Forms {
        std::function<std::shared_ptr<window::KovraPR>()> large;
        std::function<std::shared_ptr<window::SmallKovraPR>()> small;
    };
    enum class Size { Small, Medium };
    struct Place {
        float left = 0, top = 0, width = 0, height = 0;  // twips
    };
    static constexpr std::int16_t kWindowClosed = 100;
    static constexpr std::int32_t kSmallCaptionText = 107;

    EngineWindows(engine::Kovra& engine, Forms forms);
    // Unloads a window still open, so that it lets go of the engine.
    ~EngineWindows();
    EngineWindows(const EngineWindows&) = delete;
    EngineWindows& operator=(const EngineWindows&) = delete;

    // Each does nothing while a window is open. A window that fails to load is unloaded
    // again and firing stops, so the next show starts afresh; the host gets the error.
    void ShowLargeWindow();
    void ShowSmallWindow(float left, float top, const platform::Variant& position);
    void ShowMediumWindow(float left, float top, const platform::Variant& position);
    // Saves the settings when the large window is open, unloads the open window and
    // stops firing; no notification.
    void HidePRWindow();
    // The A-scan control's zero calibration while the small or medium window is open.
    void CalibrateZero();
    void SetNotifyObject(std::shared_ptr<instrument::PRNotifySink> sink) { notify_ = std::move(sink); }

    const std::shared_ptr<window::KovraPR>& PRForm() const noexcept { return PRForm_; }
    const std::shared_ptr<window::SmallKovraPR>& SmallForm() const noexcept { return smallForm_; }

    // Where the small or medium window goes for `position` (missing, or 0..4 by value);
    // nullopt: it keeps the place and size it was created with. Without a position the
    // small window takes its control's size and a frame.
    static std::optional<Place> Placement(Size size, float left, float top, const platform::Variant& position,
                                          float controlWidth, float controlHeight);

private:
    bool WindowOpen() const noexcept { return PRForm_ || smallForm_; }
    void ShowSmall(Size size, float left, float top, const platform::Variant& position);
    void OnUnloadRequest();
    // Unloads the large window and lets the engine drop it.
    void CloseLarge();
    void CloseSmall();

    engine::Kovra& engine_;
    Forms forms_;
    std::shared_ptr<window::KovraPR> PRForm_;
    std::shared_ptr<window::SmallKovraPR> smallForm_;
    platform::ScopedConnection unloadRequest_;
    platform::ScopedConnection smallClose_;  // the small or medium window's close by the window system
    std::shared_ptr<instrument::PRNotifySink> notify_;
};

}  // namespace singlechannel
