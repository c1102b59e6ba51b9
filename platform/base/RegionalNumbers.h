// The decimal separator of the user's regional settings, for the numbers the system shows
// and prints. What is stored or exchanged keeps "." (NumberText.h).
//   std::string t = WithUserSeparator(NumberText(22.5f));   // "22,5" on a German desktop
//   ScopedUserDecimalSeparator comma(",");                   // tests: as such a desktop
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// The separator the named locale writes numbers with; "" names the locale the environment
// sets (LC_ALL, then LC_NUMERIC, then LANG). "." where that locale is not installed.
std::string DecimalSeparatorOf(const char* localeName);

// The user's separator: DecimalSeparatorOf("") as the process found it at the first call.
const std::string& UserDecimalSeparator();

// A number text written with "." (NumberText, FixedText), with the user's separator.
std::string WithUserSeparator(std::string pointText);

// A text made of words and numbers (a list item such as "0.35-19.5 MHz"), each "." between
// two digits written as the user's separator.
std::string NumbersWithUserSeparator(const std::string& pointText);

// A shown text with the user's separator back to the "." that is stored: the inverse of
// WithUserSeparator, for a shown text (a list item) the system keeps.
std::string WithPointSeparator(std::string userText);

// printf-style numbers for the user, whatever the process locale: each conversion of
// `format` (e, f or g, with flags, width and precision: "%3.1f mm", "%+.2f") takes the next
// of `values` and writes the user's separator; "%%" is a percent sign. A format that does
// not match `values` is a programming error (std::invalid_argument).
std::string FormatForUser(std::string_view format, std::initializer_list<double> values);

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
