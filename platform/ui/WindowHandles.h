// Window handles as hosts pass them to controls: a number that names one of the
// host's windows, and the window it names while that window lives.
//   const std::int32_t h = WindowHandle(panel);  ...  control->Call(id, h, 10, 20);
//   if (QWidget* parent = WindowFromHandle(h)) popup.Create(parent, ...);
#pragma once

#include <cstdint>

class QWidget;

namespace platform::ui {

// The same non-zero number for the same window for as long as it lives; 0 for null.
std::int32_t WindowHandle(QWidget* window);
// The window, or null for 0, an unknown number or a window that is gone.
QWidget* WindowFromHandle(std::int32_t handle);

}  // namespace platform::ui
