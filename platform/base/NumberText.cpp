/*
 * Writes and reads the system's number texts with to_chars and from_chars, so the process locale
 * never enters. The float writer and ParseSingleText are thin layers over the double versions. A
 * read trims blanks, takes the sign itself, may turn a lone comma into a point, and then requires
 * from_chars to consume all the rest.
 */
#include "platform/base/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/base/AsciiText.h"

namespace platform {

std::string NumberText(double value, int digits) {
    if (value == 0) return "0";  // also for -0
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    // On a conversion error the text is empty rather than holding whatever the buffer had.
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // to_chars writes a lower-case exponent; it is raised to give the "1.234568E+07" form.
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string NumberText(float value) { return NumberText(static_cast<double>(value), 7); }

std::string FixedText(double value, int decimals) {
    char buffer[400];  // the widest double with a few places
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

ParsedNumber ParseNumberText(std::string_view text, DecimalSeparator separator) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    // from_chars does not accept a leading '+', so the sign is taken here and applied to the
    // result.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // One "," stands for the point only where no "." is present, so "1,234.5" (a
    // thousands separator) stays refused rather than read as 1.234.
    std::string withPoint;
    if (separator == DecimalSeparator::PointOrComma && s.find('.') == std::string_view::npos) {
        if (const auto comma = s.find(','); comma != std::string_view::npos) {
            // Only the first comma is replaced: "1,2,3" becomes "1.2,3", whose unread tail is then
            // refused.
            withPoint = s;
            withPoint[comma] = '.';
            s = withPoint;
        }
    }
    // from_chars also reads "inf" and "nan", which are not numbers here.
    if (s.empty() || !(IsAsciiDigit(s.front()) || s.front() == '.')) return {0, NumberTextError::TypeMismatch};
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // An unread tail, such as "abc" in "12abc", is a mismatch just like an unreadable start.
    if (ec == std::errc::invalid_argument || end != s.data() + s.size()) return {0, NumberTextError::TypeMismatch};
    // "1e999" is in range of the syntax but not of a double; the value from_chars left is not
    // used.
    if (ec == std::errc::result_out_of_range) return {0, NumberTextError::Overflow};
    return {negative ? -value : value, NumberTextError::None};
}

ParsedNumber ParseSingleText(std::string_view text, DecimalSeparator separator) {
    ParsedNumber number = ParseNumberText(text, separator);
    // A valid double above the float maximum, about 3.4E+38, cannot become a single; "1E+39" ends
    // here.
    if (number.error == NumberTextError::None && std::fabs(number.value) > std::numeric_limits<float>::max())
        return {0, NumberTextError::Overflow};
    return number;
}

}  // namespace platform
