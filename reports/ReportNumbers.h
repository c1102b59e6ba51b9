// The number texts of the printed report: fixed patterns, lengths by the display's
// decimals, number items with their blanks, and the general form; every one with the
// user's decimal separator.
//   Fixed(12.345, 2)       // "12.34" (halves to even), as the pattern "0.00"
//   NumberItem(30)         // " 30 "
//   MarkFrequency(5)       // "5.0", the pattern "#0.0#"
#pragma once

#include <string>

namespace reports {

// `decimals` places, halves to even; never "-0".
std::string Fixed(double value, int decimals);
// The general form: seven significant digits, no trailing zeros.
std::string General(float value);
// A length rounded to `decimals` places, halves to even, in the general form.
std::string Length(float value, int decimals);
// A number item of the setup list: a blank (a minus for a negative value), the value in
// the general form, a blank.
std::string NumberItem(float value);
// One or two decimals, at least one digit before the separator.
std::string MarkFrequency(float value);

}  // namespace reports
