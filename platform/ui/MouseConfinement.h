// Cursor confinement: while a rectangle is in force the mouse cursor stays inside
// it, right and bottom edges outside, and mouse moves report positions inside it.
// On X11 the server holds the real pointer there too, whatever device moves it
// (PointerBarriers.h, PointerGrab.h); elsewhere the moves this process receives are
// clamped.
//   RestrictMouse(&rect);  SetCursorPos(rect.left, rect.top);  ...  FreeMouse();
// Modes keep a MouseConfiner so that destroying their window frees the cursor too.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::ui {

// Screen coordinates; left and top inside, right and bottom outside.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Confines the cursor to `rect` from now on, replacing any earlier rectangle, and
// pulls the cursor inside. A null rectangle does nothing. User-interface thread only.
void RestrictMouse(const ScreenRect* rect);
// Ends the confinement; harmless when none is in force.
void FreeMouse();
// The rectangle in force, if any.
std::optional<ScreenRect> MouseRestriction();

// The cursor in screen coordinates; moving it keeps it inside the confinement.
ScreenPoint CursorPos();
void SetCursorPos(int x, int y);

// A confinement that one mode owns: it frees the cursor when the mode frees it or
// when the owner goes away, unless another confinement has replaced it meanwhile.
class MouseConfiner {
public:
    MouseConfiner() = default;
    ~MouseConfiner();
    MouseConfiner(const MouseConfiner&) = delete;
    MouseConfiner& operator=(const MouseConfiner&) = delete;

    void Restrict(const ScreenRect& rect);
    void Free();
    // Whether the confinement in force is this one's.
    bool Holds() const;
};

}  // namespace platform::ui
