#include "platform/base/SystemReason.h"

#include <locale.h>
#include <string.h>

namespace platform {

namespace {

// The environment's messages locale with its character set, once. The text is converted
// to the character set of the locale it is looked up in: with the messages alone that is
// the C locale's ASCII, and every letter beyond it reads '?'. "C" where it is not installed.
locale_t UserMessages() {
    static const locale_t locale = [] {
        constexpr auto none = static_cast<locale_t>(0);
        if (locale_t user = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", none); user != none) return user;
        if (locale_t user = newlocale(LC_MESSAGES_MASK, "", none); user != none) return user;
        return newlocale(LC_MESSAGES_MASK, "C", none);
    }();
    return locale;
}

}  // namespace

std::string SystemReason(int error) {
    const locale_t locale = UserMessages();
    if (locale == static_cast<locale_t>(0)) return std::generic_category().message(error);
    return strerror_l(error, locale);
}

std::string SystemReason(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category()) return error.message();
    return SystemReason(error.value());
}

}  // namespace platform
