// The numbers of the display mode (Display) and the curve mode (DacMode) as their lists
// number them; the rules of the display part and the channel compare against these.
//   if (Whole(dig.Display()->Value()) == mode::kRF) ...
#pragma once

namespace display {

namespace mode {
constexpr int kFull = 0;
constexpr int kRF = 3;
constexpr int kFFT = 4;
}  // namespace mode

namespace curve {
constexpr int kNone = 0;
constexpr int kDac = 1;
constexpr int kTcg = 2;
constexpr int kUpdate = 3;
constexpr int kDgs = 4;
}  // namespace curve

}  // namespace display
