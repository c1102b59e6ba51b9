// The system's reason for a failed call, in the language and letters of the user's desktop
// (the environment's LC_ALL, LC_MESSAGES, LC_CTYPE, LANG), whether or not the process has
// set its locale yet: a check before the application starts and a write after it say it alike.
//   std::cerr << "cannot write to " << file << ": " << platform::SystemReason(ec);
#pragma once

#include <string>
#include <system_error>

namespace platform {

// The reason of an errno value.
std::string SystemReason(int error);
// The reason of an error code; one of another category than the system's gives its own message.
std::string SystemReason(const std::error_code& error);

}  // namespace platform
