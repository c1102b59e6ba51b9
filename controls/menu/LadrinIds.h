// What a host of the menu selector and the FFT read-out panel needs: their ProgIDs,
// dispatch numbers, event numbers and enums. Nothing else of the component.
//   auto menu = CreateObject(ladrin::kMenuControlProgId);
//   menu->Put(ladrin::menu::MenuNo, std::int16_t{3});   // raises ladrin::MenuEvent::MenuChanged
//   fft->Call(ladrin::fft::SetFFTResults, std::int16_t{0}, 4.5f, -1.0f);
#pragma once

#include <cstdint>

namespace ladrin {

inline constexpr const char* kMenuControlProgId = "Ladrin.MenuControl";
inline constexpr const char* kFFTPanelProgId = "Ladrin.FFTPanel";

// --- MenuControl ---------------------------------------------------------------------
namespace menu {
inline constexpr std::int32_t MultilinID = 0x68030000;  // Long: put the host's language library handle
inline constexpr std::int32_t MenuNo = 0x68030001;      // Integer: the selected cell, 0..7
inline constexpr std::int32_t Enabled = 0x68030002;     // Boolean
}  // namespace menu

enum class MenuEvent : std::int32_t {
    MenuChanged = 1,  // no arguments
};

// The eight menus of the parameter panel, by cell: 0..3 upper row, 4..7 lower row.
enum class MenuCell : std::int16_t {
    Basics = 0,
    Pulser = 1,
    Receiver = 2,
    GateA = 3,
    GateB = 4,
    Alarm = 5,
    DacTcg = 6,
    Measure = 7,
};
inline constexpr int kMenuCellCount = 8;

// --- FFTPanel ----------------------------------------------------------------------------
namespace fft {
inline constexpr std::int32_t Enabled = 0x68030000;        // Boolean
inline constexpr std::int32_t NewFFTMeasure = 0x60030001;  // (MeasMode Integer, Result1 Single, Result2 Single)
inline constexpr std::int32_t RedrawPicture = 0x60030002;  // ()
inline constexpr std::int32_t SetFFTResults = 0x60030004;  // (MeasMode Integer, Result1 Single, Result2 Single)
}  // namespace fft

enum class FFTEvent : std::int32_t {
    StartMeasure = 1,    // no arguments
    EndMeasure = 2,      // no arguments
    ClearPressed = 3,    // no arguments
    // (MeasMode Integer, PicHWnd): PicHWnd is the address of the panel's picture box
    // widget (a QWidget*) for the interactive modes 0..2, else 0.
    StartVisualFFT = 4,
};

// FFT measurement modes as MeasMode passes them.
enum class FFTMeasMode : std::int16_t {
    None = -1,
    Frequency = 0,   // one frequency under the cursor
    Peak = 1,        // the peak between two clicks
    Difference = 2,  // difference of two frequencies
    Band3dB = 3,     // the -3 dB band around the peak
    Band20dB = 4,    // the -20 dB band around the peak
};

}  // namespace ladrin
