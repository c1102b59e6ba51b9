/*
 * Turns the A-scan control's measurement results into the panel's state and its result line.
 * NewMeasure stores a mode and two frequencies through SetResults, then decides which button group
 * shows. Results below the band modes reset the selection and the hidden flag, and a found peak
 * hides the first buttons so the band buttons appear. Line reads the stored mode and results and
 * builds two forms of the line: a plain string used for centring, and a list of text and subscript
 * pieces. FormatFrequency gives every value its one or two decimals and the user's separator, and
 * RequestOf maps each option button to the mode it asks of the control.
 */
#include "controls/menu/fftpanel/engine/FFTReadout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"

namespace controls::menu {

namespace {

using ladrin::FFTMeasMode;

constexpr std::int16_t kPeak = static_cast<std::int16_t>(FFTMeasMode::Peak);
constexpr std::int16_t kFirstBand = static_cast<std::int16_t>(FFTMeasMode::Band3dB);
// A result of exactly -1 marks a value the control did not find; Line treats only values above it
// as present.
constexpr float kUnset = -1.0f;

ReadoutPiece Text(std::string text) { return {std::move(text), PieceKind::Text}; }
ReadoutPiece Sub(std::string text) { return {std::move(text), PieceKind::Subscript}; }

}  // namespace

std::string FormatFrequency(float mhz) {
    // Works in hundredths so that rounding to two decimals becomes rounding to an integer: 5.256
    // gives 525.6, which rounds to 526 and prints as "5.26".
    const double hundredths = static_cast<double>(mhz) * 100.0;
    std::string digits;
    // Only values whose hundredths fit in an int32 take the integer path; 1e12 MHz gives about
    // 1e14 hundredths and goes to the fixed-point text instead.
    if (std::fabs(hundredths) < std::numeric_limits<std::int32_t>::max()) {
        const std::int32_t n = platform::RoundHalfAway(hundredths);
        char buffer[32];
        // The sign is written apart from the digits so a negative value keeps it even when its
        // whole part is 0: -50 prints as "-0.50". A value that rounds to 0, such as -0.001, prints
        // with no sign.
        std::snprintf(buffer, sizeof buffer, "%s%d.%02d", n < 0 ? "-" : "", std::abs(n) / 100, std::abs(n) % 100);
        digits = buffer;
    } else {
        // Far beyond any frequency: no tie to round, the library's rounding serves.
        digits = platform::FixedText(static_cast<double>(mhz), 2);
    }
    // Only one zero is dropped, so 12.999 gives "13.00" and then "13.0", and a whole number always
    // keeps one decimal.
    if (digits.ends_with('0')) digits.pop_back();  // "0.0#": the second decimal only when it counts
    // The point from snprintf or FixedText is swapped for the user's separator only after the
    // trailing-zero check, so that check never depends on the separator.
    return platform::WithUserSeparator(digits);
}

// The peak, frequency and difference buttons ask for interactive modes and the two band buttons
// for non-interactive ones; return and clear ask for no mode.
VisualFFTRequest RequestOf(FFTButton option) {
    switch (option) {
        case FFTButton::Peak: return {FFTMeasMode::Peak, true};
        case FFTButton::Frequency: return {FFTMeasMode::Frequency, true};
        case FFTButton::Difference: return {FFTMeasMode::Difference, true};
        case FFTButton::Band3dB: return {FFTMeasMode::Band3dB, false};
        case FFTButton::Band20dB: return {FFTMeasMode::Band20dB, false};
        case FFTButton::Return:
        case FFTButton::Clear: break;
    }
    return {FFTMeasMode::None, false};
}

// The buttons are reset before the peak case sets firstHidden_, so a found peak still ends with
// the band buttons showing even though mode 1 is below the band modes. Band results (modes 3 and
// 4) leave the selection and the hidden flag as they were, so a pressed band button stays down
// while its result comes in.
void FFTReadout::NewMeasure(std::int16_t mode, float result1, float result2) {
    SetResults(mode, result1, result2);
    if (mode < kFirstBand) ResetButtons();
    if (mode == kPeak) {
        // Only an exact -1 counts as no peak; the mode then becomes None, the panel shows nothing
        // and the first buttons are visible again.
        if (result1 == kUnset) {
            mode_ = static_cast<std::int16_t>(FFTMeasMode::None);
        } else {
            firstHidden_ = true;
        }
    }
}

// Touches neither the selection nor the button groups.
void FFTReadout::SetResults(std::int16_t mode, float result1, float result2) {
    mode_ = mode;
    result1_ = result1;
    result2_ = result2;
}

void FFTReadout::Clear() {
    ResetButtons();
    mode_ = static_cast<std::int16_t>(FFTMeasMode::None);
}

void FFTReadout::ResetButtons() {
    selected_.reset();
    firstHidden_ = false;
}

bool FFTReadout::ButtonVisible(FFTButton button) const {
    switch (button) {
        case FFTButton::Peak:
        case FFTButton::Frequency:
        case FFTButton::Difference: return !firstHidden_;
        case FFTButton::Band3dB:
        case FFTButton::Band20dB:
        case FFTButton::Return: return firstHidden_;
        case FFTButton::Clear: return true;
    }
    // Reached only for a value outside the enum's named buttons.
    return false;
}

std::optional<ReadoutLine> FFTReadout::Line() const {
    const std::string r1 = FormatFrequency(result1_);
    const std::string r2 = FormatFrequency(result2_);
    switch (static_cast<FFTMeasMode>(mode_)) {
        case FFTMeasMode::Frequency:
            return ReadoutLine{"f1 = " + r1 + " MHz", {Text("f"), Sub("1"), Text(" = "), Text(r1), Text(" MHz")}};
        case FFTMeasMode::Peak:
            return ReadoutLine{"f1 = " + r1 + " MHz", {Text("f"), Sub("m"), Text(" = "), Text(r1), Text(" MHz")}};
        case FFTMeasMode::Difference:
            return ReadoutLine{"f2 - f1 = " + r1 + " MHz",
                               {Text("f"), Sub("2"), Text(" - f"), Sub("1"), Text(" = "), Text(r1), Text(" MHz")}};
        case FFTMeasMode::Band3dB:
        case FFTMeasMode::Band20dB:
            // Band modes show whichever edges were found. Both edges give two values, with the
            // second subscript on the baseline. Only the first edge gives f1. Otherwise f2 is
            // printed even if it too is -1, as "f2 = -1.0 MHz".
            if (result1_ > kUnset && result2_ > kUnset) {
                return ReadoutLine{"f1 = " + r1 + " MHz" + " f2 = " + r2 + " MHz",
                                   {Text("f"), Sub("1"), Text(" = "), Text(r1), Text(" MHz f"),
                                    {"2", PieceKind::SubscriptOnBaseline}, Text(" = "), Text(r2), Text(" MHz")}};
            }
            if (result1_ > kUnset) {
                return ReadoutLine{"f1 = " + r1 + " MHz", {Text("f"), Sub("1"), Text(" = "), Text(r1), Text(" MHz")}};
            }
            return ReadoutLine{"f2 = " + r2 + " MHz", {Text("f"), Sub("2"), Text(" = "), Text(r2), Text(" MHz")}};
        case FFTMeasMode::None: break;
    }
    // Mode -1 and any value outside 0..4, such as 5 or -2, reach here and have no line.
    return std::nullopt;
}

}  // namespace controls::menu
