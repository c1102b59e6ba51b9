/*
 * Maps Qt's key values, modifiers and mouse buttons to the platform's codes. KeyCodeFromQt tries
 * ranges first (digits, letters, function keys), then the keypad table when Qt flags the key as
 * from the keypad, then the general table, and gives 0 when nothing matches.
 */
#include "platform/ui/QtInput.h"

namespace platform::ui {

namespace {

struct KeyPair {
    int qt;
    int code;
};

// Several Qt keys share one code: Tab and Backtab both give keys::Tab, and Return and Enter both
// give keys::Return.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, keys::Back},   {Qt::Key_Tab, keys::Tab},           {Qt::Key_Backtab, keys::Tab},
    {Qt::Key_Return, keys::Return},    {Qt::Key_Enter, keys::Return},      {Qt::Key_Shift, keys::Shift},
    {Qt::Key_Control, keys::Control},  {Qt::Key_Alt, keys::Menu},          {Qt::Key_Pause, keys::Pause},
    {Qt::Key_Escape, keys::Escape},    {Qt::Key_Space, keys::Space},       {Qt::Key_PageUp, keys::PageUp},
    {Qt::Key_PageDown, keys::PageDown}, {Qt::Key_End, keys::End},          {Qt::Key_Home, keys::Home},
    {Qt::Key_Left, keys::Left},        {Qt::Key_Up, keys::Up},             {Qt::Key_Right, keys::Right},
    {Qt::Key_Down, keys::Down},        {Qt::Key_Insert, keys::Insert},     {Qt::Key_Delete, keys::Delete},
};

// Keys that the keypad has its own codes for.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, keys::Multiply}, {Qt::Key_Plus, keys::Add},      {Qt::Key_Minus, keys::Subtract},
    {Qt::Key_Period, keys::Decimal},    {Qt::Key_Comma, keys::Decimal}, {Qt::Key_Slash, keys::Divide},
};

}  // namespace

int KeyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's digit and letter values pass through as they are; a keypad digit is offset instead,
    // e.g. Key_7 with KeypadModifier gives keys::Numpad0 + 7.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? keys::Numpad0 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // F5 gives keys::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return keys::F1 + (qtKey - Qt::Key_F1);
    // Without the keypad flag, Asterisk, Plus and the like find no entry in kKeys and give 0.
    if (keypad) {
        for (const KeyPair& k : kKeypad)
            if (k.qt == qtKey) return k.code;
    }
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey) return k.code;
    return 0;
}

// Other modifiers, such as Meta or the keypad flag, are not carried over.
KeyShift ShiftFromQt(Qt::KeyboardModifiers modifiers) {
    KeyShift shift = KeyShift::None;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift = shift | KeyShift::Shift;
    if (modifiers.testFlag(Qt::ControlModifier)) shift = shift | KeyShift::Ctrl;
    if (modifiers.testFlag(Qt::AltModifier)) shift = shift | KeyShift::Alt;
    return shift;
}

MouseButton ButtonFromQt(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return MouseButton::Left;
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        // Any other button, such as back or forward, has no platform code.
        default: return MouseButton::None;
    }
}

}  // namespace platform::ui
