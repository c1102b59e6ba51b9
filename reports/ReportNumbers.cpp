/*
 * Builds the report's number texts. Each one rounds with RoundHalfEven where it fixes the
 * decimals, formats through the platform's fixed or general text, and swaps in the user's decimal
 * separator last.
 */
#include "reports/ReportNumbers.h"

#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"

namespace reports {

std::string Fixed(double value, int decimals) {
    double rounded = platform::RoundHalfEven(value, decimals);
    // A negative value that rounds to zero, such as -0.001 at one place, would keep its sign;
    // assigning 0 clears it, giving "0.0".
    if (rounded == 0) rounded = 0;  // no "-0.00"
    return platform::WithUserSeparator(platform::FixedText(rounded, decimals));
}

std::string General(float value) { return platform::WithUserSeparator(platform::NumberText(value)); }

std::string Length(float value, int decimals) {
    return General(static_cast<float>(platform::RoundHalfEven(value, decimals)));
}

std::string NumberItem(float value) { return (value < 0 ? "" : " ") + General(value) + " "; }

std::string MarkFrequency(float value) {
    std::string text = Fixed(value, 2);
    // Drops only one trailing zero: 5 gives "5.00" and then "5.0", while 2.25 keeps both places.
    if (text.back() == '0') text.pop_back();
    return text;
}

}  // namespace reports
