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
// The live window of this process that a host names: a number WindowHandle gave, or
// the window system's id of a widget (a host's form passes its own winId()). Null for
// 0 and for anything that names no live window: the one test every control makes of
// a host's window argument.
QWidget* WindowFromHandle(std::int32_t handle);

}  // namespace platform::ui
