// The FFT read-out panel's state: the measurement mode and its two results, which of
// the option buttons show, and the result line the picture box prints.
//   FFTReadout r;                                 // mode -1: nothing to show
//   r.NewMeasure(1, 4.5f, -2.0f);                 // peak found: band buttons offered
//   for (const ReadoutPiece& p : r.Line().pieces) ...   // "f", sub "m", " = ", "4.5", " MHz"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/menu/LadrinIds.h"

namespace controls::menu {

// The panel's buttons; the first five are the measurement option buttons.
enum class FFTButton { Peak, Frequency, Difference, Band3dB, Band20dB, Return, Clear };
inline constexpr int kOptionButtonCount = 5;

// How a piece of the result line sits on its bottom line.
enum class PieceKind {
    Text,                // 10 pt, bottom on the line
    Subscript,           // 6 pt, bottom one pixel above the line
    SubscriptOnBaseline  // 6 pt, bottom on the line
};

struct ReadoutPiece {
    std::string text;
    PieceKind kind = PieceKind::Text;
    bool operator==(const ReadoutPiece&) const = default;
};

struct ReadoutLine {
    std::string plain;  // the whole line without subscripts, which centres it
    std::vector<ReadoutPiece> pieces;
};

// A frequency as the read-out shows it: one or two decimals ("5.0", "5.26"), with the
// user's decimal separator.
std::string FormatFrequency(float mhz);

// What an option button asks of the A-scan control.
struct VisualFFTRequest {
    ladrin::FFTMeasMode mode;
    bool interactive;  // the control shows the frequency under the cursor in the picture box
};
VisualFFTRequest RequestOf(FFTButton option);

class FFTReadout {
public:
    std::int16_t Mode() const { return mode_; }
    float Result1() const { return result1_; }
    float Result2() const { return result2_; }

    // A result from the A-scan control: a mode below 3 offers the first buttons again,
    // a found peak (mode 1) offers the band buttons, a missing one shows nothing.
    void NewMeasure(std::int16_t mode, float result1, float result2);
    // Stores the values alone.
    void SetResults(std::int16_t mode, float result1, float result2);
    // The return button.
    void Return() { ResetButtons(); }
    // The clear button: nothing to show.
    void Clear();
    // An option button pressed: it stays down until the buttons are reset.
    void Select(FFTButton option) { selected_ = option; }

    std::optional<FFTButton> Selected() const { return selected_; }
    // The peak, frequency and difference buttons hide while a peak offers its bands.
    bool FirstButtonsHidden() const { return firstHidden_; }
    bool ButtonVisible(FFTButton button) const;

    // The line for modes 0..4; none for the others.
    std::optional<ReadoutLine> Line() const;

private:
    void ResetButtons();

    std::int16_t mode_ = -1;
    float result1_ = -1.0f;
    float result2_ = -1.0f;
    std::optional<FFTButton> selected_;
    bool firstHidden_ = false;
};

}  // namespace controls::menu
