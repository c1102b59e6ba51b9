// The error that crosses an automation boundary: HRESULT 0x800A0000 + number,
// with its text. Inside the libraries prefer return values; dispatch glue throws.
//   throw AutomationError(err::Overflow);          // 0x800A0006 "Overflow"
//   catch (const AutomationError& e) { e.HResult(); }
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

// Error numbers of the automation run time and of the control framework.
namespace err {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PathFileAccess = 75;  // a file or the registry store could not be written
constexpr int ObjectNotSet = 91;
constexpr int ResourceNotFound = 326;
constexpr int InvalidPropertyValue = 380;
constexpr int SetNotSupportedAtRuntime = 382;
constexpr int SetNotSupported = 383;  // read-only property
constexpr int GetNotSupportedAtRuntime = 393;
constexpr int GetNotSupported = 394;  // write-only property / design time
constexpr int InvalidChannelIndex = 381;  // 0x17D, raised by the multichannel control
constexpr int MemberNotSupported = 438;
constexpr int ArgumentNotOptional = 449;
constexpr int WrongArgumentCount = 450;
}  // namespace err

class AutomationError : public std::runtime_error {
public:
    // Text defaults to the run time's own text for the number.
    // `reason`: the system's reason of the failure behind it, where one is known.
    explicit AutomationError(int number, std::string text = {}, std::error_code reason = {});

    int Number() const noexcept { return number_; }
    std::uint32_t HResult() const noexcept { return 0x800A0000u + static_cast<std::uint32_t>(number_); }
    const std::string& Text() const noexcept { return text_; }
    // What a user can do about the failure follows from it (a full disk, a read-only one).
    const std::error_code& Reason() const noexcept { return reason_; }

    // The run time's text for a number ("Overflow", "Type mismatch", ...).
    static std::string DefaultText(int number);

private:
    int number_;
    std::string text_;
    std::error_code reason_;
};

// Error 75, "Path/File access error", for a save that failed: its text names the file and
// the system's reason, and Reason() holds that reason, where this thread's last failed
// save left them (and forgets them).
AutomationError PathFileAccessError();

}  // namespace platform
