// The position marker strip above the live TOFD image in discrete mode: where the
// probe stands on the 400-column view and whether it is behind, on or ahead of the
// position to record.
//   marker.Create(this);  marker.SetViewLength(viewLength);
//   marker.ShowPosition(probe - viewStart, CPosMarker::kOn);
#pragma once

#include "controls/scanimage/kit/KitWindow.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage::kit {

class CPosMarker {
public:
    static constexpr int kControlId = 33605;
    static constexpr int kWidth = 412;
    static constexpr int kHeight = 17;
    static constexpr int kBehind = -1, kOn = 0, kAhead = 1;
    // Colours of the strip.
    enum Colour { kStrip, kTrack, kRed, kBlue };

    CPosMarker();
    ~CPosMarker();
    CPosMarker(const CPosMarker&) = delete;
    CPosMarker& operator=(const CPosMarker&) = delete;

    // Makes the strip, hidden, at (6, 2) of `parent`; the owner shows and hides it.
    [[nodiscard]] bool Create(QWidget* parent);
    QWidget* Window() const { return window_.Get(); }

    void SetViewLength(float viewLength) { viewLength_ = viewLength; }
    // `offset` from the view's start in scan units; below 0: no marker. State -1, 0
    // or 1 picks the icon, another state shows none.
    void ShowPosition(float offset, int state);

    // The strip as painted.
    const platform::gfx::IndexedCanvas& Shown() const { return shown_; }

private:
    KitWindow window_;
    platform::gfx::IndexedCanvas plain_;
    platform::gfx::IndexedCanvas shown_;
    float viewLength_ = 0;
};

}  // namespace controls::scanimage::kit
