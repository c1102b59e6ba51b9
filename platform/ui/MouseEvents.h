// The mouse events that the label and the picture box raise to system code; no Qt.
//   label.Click.Connect([&] { ... });
//   box.MouseUp.Connect([&](MouseButton b, KeyShift s, double x, double y) { ... });
#pragma once

#include "platform/base/Signal.h"
#include "platform/ui/KeyCodes.h"

namespace platform::ui {

class MouseEvents {
public:
    virtual ~MouseEvents() = default;

    Signal<> Click;     // left button pressed and released on the control
    Signal<> DblClick;  // left button double-clicked
    Signal<MouseButton, KeyShift, double, double> MouseUp;  // button, shift, x, y
};

}  // namespace platform::ui
