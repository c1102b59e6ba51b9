// A mode's hold on the cursor over a rectangle of its window. The pointer is held exactly
// while the user can work in that window: it is on the screen and viewable, its
// top-level window has the user's input (a pop-up of its own aside) and no modal dialog
// or box blocks it. The hold lets go when that ends (minimised, the desktop shown, another
// program or another window of this one active, a dialog opened) and comes back when
// it returns, until the mode frees it; it is always at the window's place, after every
// move and resize too. A mode started on a form the host has not shown yet holds from the window's
// first appearance; one started on a window hidden or minimised after it was shown holds
// nothing (OnScreen.h).
//   confiner.Restrict(window, QRect(0, 1, 400, 198), QPoint(200, 100));  ...  confiner.Free();
// Destroying the confiner frees the cursor, as MouseConfiner does.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/MouseConfinement.h"

class QPoint;
class QRect;
class QWidget;

namespace platform::ui {

class WindowConfiner {
public:
    WindowConfiner();
    ~WindowConfiner();
    WindowConfiner(const WindowConfiner&) = delete;
    WindowConfiner& operator=(const WindowConfiner&) = delete;

    // Confines the cursor to `area` of `window` (the window's coordinates, right and
    // bottom edges outside) and, when given, puts it at `cursor` of the window when the
    // hold is in force at once, or at the window's first appearance. A hold that waited
    // for the user's return places nothing, however the user came back; it sends
    // `window` a mouse move where the pointer stands inside `area`, unless its last move
    // was there. A press the window gets after the cursor was placed, with no move since,
    // comes after a move where the press is, so that the click acts where it is made.
    // Replaces what this confiner held or waited for.
    void Restrict(QWidget* window, const QRect& area, const QPoint* cursor = nullptr);
    // As Restrict, and `window` takes Qt's mouse grab while the cursor is held, so that its
    // moves and clicks reach it alone; given back whenever the hold lets go.
    void RestrictAndGrab(QWidget* window, const QRect& area, const QPoint* cursor);
    // As Restrict, for a drag that a button's release ends: when the hold would be taken
    // again (the user back in the window) and no button is down any more, the release
    // went elsewhere; the hold ends and `releaseMissed` is called instead.
    void RestrictForDrag(QWidget* window, const QRect& area, std::function<void()> releaseMissed);
    void Free();
    // Whether the confinement in force is this one's.
    bool Holds() const { return confiner_.Holds(); }
    // Whether it waits for its window's first appearance.
    bool Waits() const;

private:
    class Follower;
    friend class Follower;
    void Start(QWidget* window, const QRect& area, const QPoint* cursor, bool grabsMouse, std::function<void()> releaseMissed);
    // Holds or lets go as the window stands now.
    void Update();

    MouseConfiner confiner_;
    std::unique_ptr<Follower> follower_;
};

}  // namespace platform::ui
