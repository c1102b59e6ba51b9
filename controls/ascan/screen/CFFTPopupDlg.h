// The signal beside the spectrum display: the transformed samples drawn small
// (150 × 99) over a grid of crosses, in the scheme's background and trace colours.
//   CFFTPopupDlg popup;  popup.Init(background, trace);
//   popup.DrawSignal(points);  image = popup.Signal().ToImage();   // under the acquisition lock
#pragma once

#include <cstdint>
#include <span>

#include "controls/ascan/screen/CDibCanvas.h"

namespace controls::ascan {

class CFFTPopupDlg {
public:
    static constexpr int kWidth = 150, kHeight = 99;

    // Palette 0 the background, 1 the trace, the rest black; draws the grid.
    [[nodiscard]] bool Init(PaletteEntry background, PaletteEntry trace);
    bool IsCreated() const { return created_; }
    // The grid with the points joined over it; nothing for fewer than 2 points.
    void DrawSignal(std::span<const std::uint16_t> points);
    const CDibCanvas& Signal() const { return signal_; }
    void Destroy();

private:
    CDibCanvas grid_;
    CDibCanvas signal_;
    bool created_ = false;
};

}  // namespace controls::ascan
