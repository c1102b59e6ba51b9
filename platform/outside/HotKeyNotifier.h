// Whether an automation object is the hot-key notifier (Quillop), for callers that take
// one from a host without seeing the widget behind it.
//   if (notifier && !IsHotKeyNotifier(*notifier)) throw AutomationError(err::TypeMismatch);
#pragma once

#include "platform/com/Dispatch.h"

namespace platform::outside {

bool IsHotKeyNotifier(const Dispatch& object);

}  // namespace platform::outside
