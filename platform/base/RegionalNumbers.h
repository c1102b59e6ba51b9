// The decimal separator of the user's regional settings, for the numbers the system shows
// and prints. What is stored or exchanged keeps "." (NumberText.h).
//   std::string t = WithUserSeparator(NumberText(22.5f));   // "22,5" on a German desktop
//   ScopedUserDecimalSeparator comma(",");                   // tests: as such a desktop
#pragma once

#include <string>

namespace platform {

// The separator the named locale writes numbers with; "" names the locale the environment
// sets (LC_ALL, then LC_NUMERIC, then LANG). "." where that locale is not installed.
std::string DecimalSeparatorOf(const char* localeName);

// The user's separator: DecimalSeparatorOf("") as the process found it at the first call.
const std::string& UserDecimalSeparator();

// A number text written with "." (NumberText, FixedText), with the user's separator.
std::string WithUserSeparator(std::string pointText);

// Tests: the user's separator is `separator` while this lives.
class ScopedUserDecimalSeparator {
public:
    explicit ScopedUserDecimalSeparator(std::string separator);
    ~ScopedUserDecimalSeparator();
    ScopedUserDecimalSeparator(const ScopedUserDecimalSeparator&) = delete;
    ScopedUserDecimalSeparator& operator=(const ScopedUserDecimalSeparator&) = delete;

private:
    std::string separator_;
    const std::string* previous_;
};

}  // namespace platform
