#include "platform/sound/WarningBeepHook.h"

#include <utility>

namespace platform::sound {

namespace {

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

std::function<void()> SetWarningBeepHook(std::function<void()> hook) { return std::exchange(Hook(), std::move(hook)); }

void RunWarningBeepHook() {
    // A copy, so a hook may replace itself while it runs.
    if (const auto hook = Hook()) hook();
}

}  // namespace platform::sound
