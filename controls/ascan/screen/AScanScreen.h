// The A-scan control's four canvases and colour scheme: builds the backgrounds
// and draws each shot into a new picture that the view shows.
//   AScanScreen screen;  if (!screen.Create()) ...;  screen.BuildBackground(state, layout);
//   screen.DrawAScan(trace, markers, layout);       // worker, under the acquisition lock
//   frame.picture = screen.Picture(layout);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "controls/ascan/screen/CDibCanvas.h"
#include "controls/ascan/screen/ColorScheme.h"
#include "controls/ascan/screen/FramePicture.h"
#include "controls/ascan/screen/ScreenBackground.h"
#include "controls/ascan/screen/TraceDrawing.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

// Small: `SmallScreen` on and not zoomed; a zoomed control always draws large.
enum class ScreenLayout { Large, Small };
constexpr ScreenLayout LayoutFor(bool smallScreen, bool zoomed) {
    return smallScreen && !zoomed ? ScreenLayout::Small : ScreenLayout::Large;
}

// Holds no lock: the caller serialises the worker's drawing with the rebuilds.
class AScanScreen {
public:
    // Creates the four canvases with the initial palette and applies the scheme.
    [[nodiscard]] bool Create();
    bool IsCreated() const { return largeTrace_.IsCreated(); }

    // The stored scheme as the property exchange loads it; no check, no repaint.
    void LoadColorScheme(std::int16_t scheme) { scheme_ = scheme; }
    std::int16_t ColorScheme() const { return scheme_; }
    // False (ignored) for a negative value, one above 3, or the current one.
    [[nodiscard]] bool SetColorScheme(std::int16_t scheme);
    // Repaints the palettes of all four canvases from the scheme.
    void ApplyColorScheme();
    // The scheme's colours; an unknown stored number counts as scheme 0.
    const SchemeColors& Colors() const { return SchemeColorsOf(scheme_); }

    void BuildBackground(const BackgroundState& state, ScreenLayout layout);
    // A new picture: background, trace, markers (large only); a spectrum shot is left to
    // `spectrum`. Nothing on a screen not created.
    void DrawAScan(const TraceView& trace, const MarkerSlots& markers, ScreenLayout layout);
    void SetSpectrumPainter(SpectrumPainter painter) { spectrum_ = std::move(painter); }
    // Drawn into every background after it is built (the multichannel control's
    // channel label).
    using BackgroundOverlay = std::function<void(CDibCanvas& background, ScreenLayout layout)>;
    void SetBackgroundOverlay(BackgroundOverlay overlay) { overlay_ = std::move(overlay); }
    // How all four canvases cut a line whose ends both lie outside their clip.
    void SetLineClip(platform::gfx::LineClip rule);
    // One palette entry on all four canvases: one beyond the scheme's, or a scheme entry
    // that the next scheme change repaints.
    void SetExtraPaletteEntry(int index, PaletteEntry entry);
    // The layout's last picture, placed at the window's origin; it is never drawn into
    // again, so the window may keep it. Null before the layout's first DrawAScan.
    std::shared_ptr<const FramePicture> Picture(ScreenLayout layout) const {
        return pictures_[layout == ScreenLayout::Small ? 1 : 0];
    }

    const CDibCanvas& Background(ScreenLayout layout) const {
        return layout == ScreenLayout::Small ? smallBackground_ : largeBackground_;
    }

private:
    CDibCanvas& Drawing(ScreenLayout layout) { return layout == ScreenLayout::Small ? smallTrace_ : largeTrace_; }

    CDibCanvas largeBackground_;  // 400 × 210
    CDibCanvas smallBackground_;  // 200 × 160
    // Each layout's clip, colours and line rule; a shot's picture lends them its pixels
    // while it is drawn, so their own pixels stay unused.
    CDibCanvas smallTrace_;       // 200 × 160, clipped to the 200 × 150 plot
    CDibCanvas largeTrace_;       // 400 × 210, clipped to the 400 × 200 plot
    std::array<std::shared_ptr<const FramePicture>, 2> pictures_;  // large, small
    std::int16_t scheme_ = 0;
    SpectrumPainter spectrum_;
    BackgroundOverlay overlay_;
};

}  // namespace controls::ascan
