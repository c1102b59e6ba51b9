// The colour filter strip: one pixel column per palette level with a marker under
// the confined cursor; every move reports the level, a click or key ends the choice.
//   strip.FilterLevel.Connect([this](int level) { ApplyFilter(level); });
//   if (strip.Create(this, {x, y, x + 255 + 2 * CFiltWindow::kEdge, y + 20})) {
//       strip.SetPalette(palette);  strip.StartTracking(current); }
#pragma once

#include <cstdint>

#include "controls/scanimage/kit/CursorStep.h"
#include "controls/scanimage/kit/KitWindow.h"
#include "platform/base/Signal.h"
#include "platform/gfx/IndexedCanvas.h"
#include "platform/ui/WindowConfiner.h"

namespace controls::scanimage::kit {

// Where the imaging controls' strip and the weld control's differ.
struct FilterStripStyle {
    int levels = 255;               // columns shown: levels 0..levels-1
    int markerIndex = 255;          // palette entry the marker column shows
    bool forceMarkerColour = true;  // entry markerIndex is always (255, 0, 255)
    int offLevel = 255;             // what cancelling reports: filter off

    static FilterStripStyle ScanImage() { return {255, 255, true, 255}; }
    static FilterStripStyle Weld() { return {245, 253, false, 245}; }
};

enum class StripArrows { Across, AllFour };

class CFiltWindow {
public:
    static constexpr int kControlId = 4661;
    static constexpr int kEdge = 2;  // the sunken edge around the client area

    explicit CFiltWindow(FilterStripStyle style = FilterStripStyle::ScanImage());
    ~CFiltWindow();
    CFiltWindow(const CFiltWindow&) = delete;
    CFiltWindow& operator=(const CFiltWindow&) = delete;

    // Makes the strip as a visible child of `owner` over `geometry` in the owner's
    // client coordinates, edges included; a strip made before is destroyed first.
    [[nodiscard]] bool Create(QWidget* owner, const platform::gfx::Rect& geometry);
    QWidget* Window() const { return window_.Get(); }

    // The owner's filter level message: 0..levels-1, or offLevel for no filter.
    platform::Signal<int> FilterLevel;

    // Entries 0..255 of the owner's palette (the marker entry forced where the style says).
    void SetPalette(const platform::gfx::Palette& palette);
    // Starts the choice at `level` (at most the highest level): focus, mouse capture,
    // cursor confined to the client area and placed on the level's column.
    void StartTracking(int level);
    void Accept() { OnLButtonUp(); }
    void Cancel() { OnRButtonUp(); }
    // Ends the choice where it stands, reporting nothing, and destroys the strip: for
    // an owner whose scan goes, and for a strip hidden or closed with its window.
    void Close();

    // Window handlers, in client coordinates.
    void OnMouseMove(int x);
    // A move as the window reports it, at client x and screen point (sx, sy): the
    // report of a key's own step is not a move of its own.
    void OnWindowMouseMove(int x, int sx, int sy);
    void OnLButtonUp();
    void OnRButtonUp();
    // Arrow keys, Enter and Esc while tracking; true when the key was used. The strip
    // itself steps across only; an owner forwarding its keys steps all four ways.
    [[nodiscard]] bool OnKey(int key, bool pressed, StripArrows arrows = StripArrows::Across);

    bool Tracking() const { return tracking_; }
    int Level() const { return level_; }
    const platform::gfx::IndexedCanvas& Pixels() const { return pixels_; }

private:
    void End();
    void OnDestroyed();

    FilterStripStyle style_;
    KitWindow window_;
    platform::gfx::IndexedCanvas pixels_;
    platform::gfx::Palette palette_{};
    platform::ui::WindowConfiner confiner_;
    CursorStep step_;
    bool tracking_ = false;
    int level_ = 0;
    // Counted up whenever a strip is made: one the owner's handler starts is not ended
    // by the end of the strip before it.
    std::uint64_t starts_ = 0;
};

}  // namespace controls::scanimage::kit
