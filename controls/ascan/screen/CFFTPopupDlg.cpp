#include "controls/ascan/screen/CFFTPopupDlg.h"

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {

bool CFFTPopupDlg::Init(PaletteEntry background, PaletteEntry trace) {
    Palette palette{};
    palette[0] = background;
    palette[1] = trace;
    if (!grid_.Create(kWidth, kHeight, &palette) || !signal_.Create(kWidth, kHeight, &palette)) return false;
    grid_.FillRect({0, 0, kWidth, kHeight}, 0);
    grid_.FrameRect({0, 0, kWidth, kHeight}, 1);
    for (int i = 1; i <= 9; ++i) {
        const int x = RoundHalfAway(14.9 * i);
        for (int j = 1; j <= 4; ++j) {
            const int y = RoundHalfAway(0.2 * kHeight * j);
            grid_.DrawLine(x - 2, y, x + 2, y, 1);
            grid_.DrawLine(x, y - 2, x, y + 2, 1);
        }
    }
    grid_.CopyTo(signal_, 0, 0, 0, 0, kWidth, kHeight);
    created_ = true;
    return true;
}

// The first point sits on the full-height scale, the rest on half of it: the
// signal's swing shows, the start stays on the line.
void CFFTPopupDlg::DrawSignal(std::span<const std::uint16_t> points) {
    grid_.CopyTo(signal_, 0, 0, 0, 0, kWidth, kHeight);
    const int n = static_cast<int>(points.size());
    if (n < 2) return;
    int px = 0, py = RoundHalfAway(49 - (points[0] - 511.0) * 49 / 511);
    for (int i = 1; i < n; ++i) {
        const int x = RoundHalfAway(i * 149.0 / (n - 1));
        const int y = RoundHalfAway(49 - (points[i] - 511.0) * 49 / 256);
        signal_.DrawLine(px, py, x, y, 1);
        px = x;
        py = y;
    }
}

// Frees both canvases, so that a later Init makes them anew.
void CFFTPopupDlg::Destroy() {
    (void)grid_.Destroy();
    (void)signal_.Destroy();
    created_ = false;
}

}  // namespace controls::ascan
