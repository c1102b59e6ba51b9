// Reads back the window-manager hints (_MOTIF_WM_HINTS) of a shown top-level window from
// the X server, for tests that run under a real X server (Xvfb).
//   if (!testsupport::OnX11()) GTEST_SKIP();
//   const auto hints = testsupport::ReadMotifHints(window);   // nullopt: none set
#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace testsupport {

struct MotifHints {
    static constexpr std::uint32_t kFunctions = 1u << 0, kDecorations = 1u << 1;  // flags
    static constexpr std::uint32_t kAll = 1u << 0, kResize = 1u << 1, kMove = 1u << 2, kMinimize = 1u << 3,
                                   kMaximize = 1u << 4, kClose = 1u << 5;  // functions
    static constexpr std::uint32_t kBorder = 1u << 1, kResizeHandles = 1u << 2, kTitle = 1u << 3;  // decorations
    std::uint32_t flags = 0, functions = 0, decorations = 0;

    // What a window manager offers by these hints: every function unless they name some.
    bool Offers(std::uint32_t function) const {
        if (!(flags & kFunctions)) return true;
        return (functions & kAll) ? !(functions & function) : (functions & function) != 0;
    }
    // True when none of the functions in `set` is offered.
    bool OffersNone(std::uint32_t set) const {
        for (std::uint32_t f = 1; f <= kClose; f <<= 1) {
            if ((set & f) && Offers(f)) return false;
        }
        return true;
    }
    // What a fixed window that stays where it is must not offer.
    static constexpr std::uint32_t kMoveResizeMaximizeClose = kMove | kResize | kMaximize | kClose;
};

// True when the application runs on X11.
bool OnX11();
// The hints as the X server holds them now; nullopt when the window has none.
std::optional<MotifHints> ReadMotifHints(QWidget& window);
// Whether the window's _NET_WM_STATE holds `state` ("_NET_WM_STATE_ABOVE") now.
bool HasWindowState(QWidget& window, const char* state);

}  // namespace testsupport
