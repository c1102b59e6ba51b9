#include "platform/base/SystemReason.h"

#include <locale.h>
#include <string.h>

namespace platform {

namespace {

// The environment's messages locale, once; "C" where it is not installed.
locale_t UserMessages() {
    static const locale_t locale = [] {
        locale_t user = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(0));
        return user != static_cast<locale_t>(0) ? user : newlocale(LC_MESSAGES_MASK, "C", static_cast<locale_t>(0));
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
