/*
 * Finds a locale's decimal separator through POSIX locale objects and converts between the
 * system's point texts and the user's separator. The user's separator is read once from the
 * environment unless a ScopedUserDecimalSeparator pins another through a process-wide atomic
 * pointer. FormatForUser runs each floating printf conversion under the C numeric locale and then
 * swaps its point for the user's separator.
 */
#include "platform/base/RegionalNumbers.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

// Null while no scope pins a separator; otherwise it points at the innermost scope's string.
std::atomic<const std::string*> g_pinned{nullptr};

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One printf conversion of a double, written with "." whatever the process locale.
std::string PointConversion(const std::string& conversion, double value) {
    // Made once and kept; uselocale switches only the calling thread, so other threads keep their
    // own locale during the snprintf.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = uselocale(c);
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
    uselocale(previous);
    if (n < 0) throw std::invalid_argument("number format " + conversion);
    // snprintf answers the full length even when the buffer cut the text, so the copy stops at the
    // 511 characters actually written.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

}  // namespace

std::string DecimalSeparatorOf(const char* localeName) {
    const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
    // A locale name that cannot be loaded falls back to the point.
    if (locale == static_cast<locale_t>(0)) return ".";
    std::string separator = nl_langinfo_l(RADIXCHAR, locale);
    // The system's texts are UTF-8; a separator beyond ASCII in another code set is not taken.
    const std::string codeSet = nl_langinfo_l(_NL_NUMERIC_CODESET, locale);
    // Both texts were copied into strings above, since what nl_langinfo_l answers belongs to the
    // locale freed here.
    freelocale(locale);
    if (separator.empty() || (!IsAscii(separator) && codeSet != "UTF-8")) return ".";
    return separator;
}

const std::string& UserDecimalSeparator() {
    if (const std::string* pinned = g_pinned.load()) return *pinned;
    // The empty name takes LC_NUMERIC from the environment, read on the first call without a pin;
    // later changes to the environment are not seen.
    static const std::string fromEnvironment = DecimalSeparatorOf("");
    return fromEnvironment;
}

std::string WithUserSeparator(std::string pointText) {
    const std::string& separator = UserDecimalSeparator();
    // Only the first point is replaced; a text without one, or a user separator that is itself a
    // point, comes back as given.
    if (const auto point = pointText.find('.'); point != std::string::npos && separator != ".")
        pointText.replace(point, 1, separator);
    return pointText;
}

std::string NumbersWithUserSeparator(const std::string& pointText) {
    const std::string& separator = UserDecimalSeparator();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    for (std::size_t i = 0; i < pointText.size(); ++i) {
        // A point counts only between two digits: under a comma separator "1.5 mm." becomes "1,5
        // mm.", the closing full stop kept.
        const bool decimal = pointText[i] == '.' && i > 0 && i + 1 < pointText.size() && digit(pointText[i - 1]) &&
                             digit(pointText[i + 1]);
        out += decimal ? separator : std::string(1, pointText[i]);
    }
    return out;
}

std::string WithPointSeparator(std::string userText) {
    const std::string& separator = UserDecimalSeparator();
    // The separator can be several bytes in UTF-8, so its whole length is replaced, and only at
    // its first place.
    if (const auto at = userText.find(separator); at != std::string::npos && separator != ".")
        userText.replace(at, separator.size(), ".");
    return userText;
}

std::string FormatForUser(std::string_view format, std::initializer_list<double> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // "%%" writes one percent sign and takes no value.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width and precision run up to the first other character, which must be a floating
        // conversion letter; "%d", or more conversions than values, is refused. Example: "%.1f mm"
        // with 2.5 takes "%.1f", writes "2.5" in the C locale, then "2,5" for a comma user.
        const std::size_t end = format.find_first_not_of("-+ #0123456789.", i + 1);
        if (end == std::string_view::npos || std::string_view("efgEFG").find(format[end]) == std::string_view::npos ||
            next == values.end())
            throw std::invalid_argument("number format " + std::string(format));
        out += WithUserSeparator(PointConversion(std::string(format.substr(i, end - i + 1)), *next++));
        i = end;
    }
    // Values left over are refused too, so conversions and values must match in number.
    if (next != values.end()) throw std::invalid_argument("number format " + std::string(format));
    return out;
}

// The previous pin is kept and put back by the destructor, so nested scopes must end in reverse
// order; references UserDecimalSeparator hands out under a scope point into that scope's string.
ScopedUserDecimalSeparator::ScopedUserDecimalSeparator(std::string separator)
    : separator_(std::move(separator)), previous_(g_pinned.exchange(&separator_)) {}

ScopedUserDecimalSeparator::~ScopedUserDecimalSeparator() { g_pinned.store(previous_); }

}  // namespace platform
