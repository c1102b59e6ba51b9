#include "platform/base/RegionalNumbers.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {

namespace {

std::atomic<const std::string*> g_pinned{nullptr};

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string DecimalSeparatorOf(const char* localeName) {
    const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return ".";
    std::string separator = nl_langinfo_l(RADIXCHAR, locale);
    // The system's texts are UTF-8; a separator beyond ASCII in another code set is not taken.
    const std::string codeSet = nl_langinfo_l(_NL_NUMERIC_CODESET, locale);
    freelocale(locale);
    if (separator.empty() || (!IsAscii(separator) && codeSet != "UTF-8")) return ".";
    return separator;
}

const std::string& UserDecimalSeparator() {
    if (const std::string* pinned = g_pinned.load()) return *pinned;
    static const std::string fromEnvironment = DecimalSeparatorOf("");
    return fromEnvironment;
}

std::string WithUserSeparator(std::string pointText) {
    const std::string& separator = UserDecimalSeparator();
    if (const auto point = pointText.find('.'); point != std::string::npos && separator != ".")
        pointText.replace(point, 1, separator);
    return pointText;
}

ScopedUserDecimalSeparator::ScopedUserDecimalSeparator(std::string separator)
    : separator_(std::move(separator)), previous_(g_pinned.exchange(&separator_)) {}

ScopedUserDecimalSeparator::~ScopedUserDecimalSeparator() { g_pinned.store(previous_); }

}  // namespace platform
