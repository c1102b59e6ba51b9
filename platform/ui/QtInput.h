// Qt's keys, modifiers and mouse buttons as the platform's codes, for the widgets
// that raise KeyDown and mouse events.
//   int key = KeyCodeFromQt(Qt::Key_Up, Qt::NoModifier);   // keys::Up, 38
//   KeyShift shift = ShiftFromQt(event->modifiers());
#pragma once

#include <QtCore/qnamespace.h>

#include "platform/ui/KeyCodes.h"

namespace platform::ui {

// 0 for keys without a code.
int KeyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
KeyShift ShiftFromQt(Qt::KeyboardModifiers modifiers);
MouseButton ButtonFromQt(Qt::MouseButton button);

}  // namespace platform::ui
