#include "platform/ui/WindowHandles.h"

#include <map>

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr const char* kHandleProperty = "orvexWindowHandle";

std::map<std::int32_t, QPointer<QWidget>>& Handles() {
    static std::map<std::int32_t, QPointer<QWidget>> handles;
    return handles;
}

}  // namespace

std::int32_t WindowHandle(QWidget* window) {
    if (window == nullptr) return 0;
    const QVariant known = window->property(kHandleProperty);
    if (known.isValid()) return known.toInt();
    static std::int32_t next = 0x10000;
    // Forget windows that are gone so that the table does not grow without end.
    auto& handles = Handles();
    std::erase_if(handles, [](const auto& entry) { return entry.second.isNull(); });
    const std::int32_t handle = next;
    next += 4;
    handles[handle] = window;
    window->setProperty(kHandleProperty, handle);
    return handle;
}

QWidget* WindowFromHandle(std::int32_t handle) {
    const auto& handles = Handles();
    const auto it = handles.find(handle);
    return it == handles.end() ? nullptr : it->second.data();
}

}  // namespace platform::ui
