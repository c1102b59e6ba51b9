/*
 * Answers whether an automation object is really a Quillop, by dynamic cast.
 */
#include "platform/outside/HotKeyNotifier.h"

#include "platform/outside/Quillop.h"

namespace platform::outside {

bool IsHotKeyNotifier(const Dispatch& object) { return dynamic_cast<const Quillop*>(&object) != nullptr; }

}  // namespace platform::outside
