#include "platform/ui/WindowHandles.h"

#include <map>

#include <QApplication>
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
    if (handle == 0) return nullptr;
    const auto& handles = Handles();
    if (const auto it = handles.find(handle); it != handles.end() && !it->second.isNull()) return it->second.data();
    // A window system's id travels in the host's 32-bit long; where ids are wider, the
    // host keeps their low half.
    const auto id = static_cast<std::uint32_t>(handle);
    if (QWidget* window = QWidget::find(static_cast<WId>(id))) return window;
    if constexpr (sizeof(WId) > sizeof id) {
        for (QWidget* window : QApplication::allWidgets())
            if (window->internalWinId() != 0 && static_cast<std::uint32_t>(window->internalWinId()) == id) return window;
    }
    return nullptr;
}

}  // namespace platform::ui
