/*
 * Implements the channel lookups that the report uses: language texts by id, the choice between an
 * English literal and a language text, setting values read through shared pointers, the A-scan
 * binding and the name-table lookup. Each failing lookup throws an AutomationError instead of
 * returning a default.
 */
#include "reports/ReportChannel.h"

#include "display/KovraDig.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"

namespace reports {

using platform::AutomationError;

std::string ReportChannel::Text(std::int32_t id) const {
    return instrument::LoadLanguageString(static_cast<std::uint32_t>(language), id);
}

std::string ReportChannel::Pick(std::int32_t id, std::string_view english) const {
    // Text is called only outside the English variant, so the language library is never asked for
    // English texts.
    return English() ? std::string(english) : Text(id);
}

float ReportChannel::Value(const std::shared_ptr<instrument::PRProperty>& setting) {
    if (!setting) throw AutomationError(platform::err::ObjectNotSet);
    return setting->Value();
}

int ReportChannel::Whole(const std::shared_ptr<instrument::PRProperty>& setting) {
    // Goes through Value, so a null setting raises ObjectNotSet before any rounding happens.
    return static_cast<int>(platform::RoundHalfEven(Value(setting)));
}

display::AScanBinding& ReportChannel::Control() const {
    display::AScanBinding* binding = dig.Binding();
    if (!binding) throw AutomationError(platform::err::ObjectNotSet);
    return *binding;
}

const std::string& NameAt(const std::vector<std::string>& table, int code) {
    // Both ends are checked before the size_t cast, so a negative code raises SubscriptOutOfRange
    // instead of wrapping to a huge index. An empty table rejects every code.
    if (code < 0 || code >= static_cast<int>(table.size())) throw AutomationError(platform::err::SubscriptOutOfRange);
    return table[static_cast<std::size_t>(code)];
}

}  // namespace reports
