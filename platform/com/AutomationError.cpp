/*
 * Supplies the run time's standard text for each error number and builds AutomationError values,
 * using that text whenever none is given. PathFileAccessError turns the failure that the file-save
 * layer recorded into error 75 with that failure's text and system reason.
 */
#include "platform/com/AutomationError.h"

#include "platform/fs/SaveTemp.h"

namespace platform {

// Numbers not listed, including ones an application defines, get the generic application-defined
// text.
std::string AutomationError::DefaultText(int number) {
    switch (number) {
        case err::InvalidCall: return "Invalid procedure call or argument";
        case err::Overflow: return "Overflow";
        case err::OutOfMemory: return "Out of memory";
        case err::SubscriptOutOfRange: return "Subscript out of range";
        case err::TypeMismatch: return "Type mismatch";
        case err::FileNotFound: return "File not found";
        case err::PathFileAccess: return "Path/File access error";
        case err::ObjectNotSet: return "Object variable or With block variable not set";
        case err::ResourceNotFound: return "Resource with identifier not found";
        case err::InvalidChannelIndex: return "Invalid Channel Index";
        case err::InvalidPropertyValue: return "Invalid property value";
        case err::SetNotSupportedAtRuntime: return "Set not supported at runtime";
        case err::SetNotSupported: return "Set not supported (read-only property)";
        case err::GetNotSupportedAtRuntime: return "Get not supported at runtime";
        case err::GetNotSupported: return "Get not supported (write-only property)";
        case err::MemberNotSupported: return "Object doesn't support this property or method";
        case err::ArgumentNotOptional: return "Argument not optional";
        case err::WrongArgumentCount: return "Wrong number of arguments or invalid property assignment";
        default: return "Application-defined or object-defined error";
    }
}

AutomationError PathFileAccessError() {
    const auto failure = platform::fs::TakeWriteFailure();
    // With no recorded failure, the error carries only its number and so the default text.
    if (!failure) return AutomationError(err::PathFileAccess);
    return AutomationError(err::PathFileAccess, failure->Text(), failure->reason);
}

// The base is built before the members, so text is read for what() before it is moved into text_;
// both take the default on empty text, so what() and Text() agree.
AutomationError::AutomationError(int number, std::string text, std::error_code reason)
    : std::runtime_error(text.empty() ? DefaultText(number) : text),
      number_(number),
      text_(text.empty() ? DefaultText(number) : std::move(text)),
      reason_(reason) {}

}  // namespace platform
