// The scroll messages that the kit's arrow buttons send their owner, as a scroll
// bar would: which bar, and a line or page step backward or forward.
//   button.Scroll.Connect([this](ScrollBar bar, int code) { if (code == scroll::PageDown) ...; });
#pragma once

namespace controls::scanimage::kit {

enum class ScrollBar { Horizontal, Vertical };

namespace scroll {
inline constexpr int LineUp = 0;  // also line left
inline constexpr int LineDown = 1;
inline constexpr int PageUp = 2;
inline constexpr int PageDown = 3;
}  // namespace scroll

}  // namespace controls::scanimage::kit
