// Draws the spectrum display: the spectrum line across the chosen band and the
// three frequency-mark icons, on the trace canvas after the background copy.
//   DrawSpectrumLine(traceCanvas, fft.Values(), band);
//   DrawFFTMarkIcon(traceCanvas, 2, markX, markY);   // the "M" disc centred there
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "controls/ascan/engine/FFTAnalyzer.h"
#include "controls/ascan/screen/CDibCanvas.h"

namespace controls::ascan {

// Palette entries of the mark icons, the same in every colour scheme.
namespace ink {
inline constexpr int kMarkDisc = 9;   // red
inline constexpr int kMarkGlyph = 10; // yellow
}  // namespace ink

// Whether the line reaches the bin just past the band's top (the single control) or
// stops one bin before it (the multichannel control's channels).
enum class TopBin { Drawn, Left };

// Nothing unless the band lies inside 0..highest with high above low.
void DrawSpectrumLine(CDibCanvas& canvas, std::span<const std::int16_t> values, const SpectrumBand& band,
                      TopBin top = TopBin::Drawn);
// Where the icons may reach: the canvas's clip (the plot), or the whole canvas, as
// icons drawn onto the window after the trace do, over the scale strip too.
enum class IconReach { Clip, Window };

// Mark 0 shows "1", mark 1 "2", mark 2 "M" on a disc centred on (x, y).
void DrawFFTMarkIcon(CDibCanvas& canvas, int mark, int x, int y);
// The visible ones of the three marks.
void DrawFFTMarkIcons(CDibCanvas& canvas, const std::array<FFTMark, 3>& marks, IconReach reach = IconReach::Clip);

}  // namespace controls::ascan
