// The general number text of the system, written and read the same way whatever the
// process locale: at most a given number of significant digits, no trailing zeros.
//   std::string t = NumberText(22.5f);                                   // "22.5"
//   ParsedNumber n = ParseNumberText("22,5", DecimalSeparator::PointOrComma);  // 22.5
//   if (n.error != NumberTextError::None) ...;
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Why a text is not read; the values are the run time's error numbers.
enum class NumberTextError { None = 0, Overflow = 6, TypeMismatch = 13 };

// Which decimal separators a read takes. The system always writes "."; texts that a
// comma-decimal locale wrote elsewhere (registries, hive snapshots) hold ",".
enum class DecimalSeparator { Point, PointOrComma };

struct ParsedNumber {
    double value = 0;
    NumberTextError error = NumberTextError::None;
};

// At most `digits` significant digits, no trailing zeros, "." as decimal separator,
// exponent form only for very large or small values ("1.234568E+07"); 0 for -0.
std::string NumberText(double value, int digits);
// A single's text, with its seven significant digits.
std::string NumberText(float value);
// Exactly `decimals` places, "." as decimal separator; the value rounded as the C
// library's "%.*f" rounds it, whatever the process locale.
std::string FixedText(double value, int decimals);

// A number text with blanks (space, tab) around it and an optional sign. "inf", "nan",
// an empty text or anything after the number give TypeMismatch; a value beyond double
// range gives Overflow.
[[nodiscard]] ParsedNumber ParseNumberText(std::string_view text, DecimalSeparator separator);
// The same, with a value beyond single range giving Overflow.
[[nodiscard]] ParsedNumber ParseSingleText(std::string_view text, DecimalSeparator separator);

}  // namespace platform
