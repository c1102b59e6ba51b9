// A mode's hold on the cursor over a rectangle of its window. The pointer is held exactly
// while the user can work in that window: it is on the screen and viewable, the
// application has the user's input and no modal dialog or box blocks it. The hold lets
// go when that ends (minimised, the desktop shown, another program active, a dialog
// opened) and comes back, at the window's place then, when it returns, until the mode
// frees it. A mode started on a form the host has not shown yet holds from the window's
// first appearance; one started on a window hidden or minimised after it was shown holds
// nothing (OnScreen.h).
//   confiner.Restrict(window, QRect(0, 1, 400, 198), QPoint(200, 100));  ...  confiner.Free();
// Destroying the confiner frees the cursor, as MouseConfiner does.
#pragma once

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
    // bottom edges outside) and, when given, puts it at `cursor` of the window the first
    // time it holds; replaces what this confiner held or waited for.
    void Restrict(QWidget* window, const QRect& area, const QPoint* cursor = nullptr);
    void Free();
    // Whether the confinement in force is this one's.
    bool Holds() const { return confiner_.Holds(); }
    // Whether it waits for its window's first appearance.
    bool Waits() const;

private:
    class Follower;
    friend class Follower;
    // Holds or lets go as the window stands now.
    void Update();

    MouseConfiner confiner_;
    std::unique_ptr<Follower> follower_;
};

}  // namespace platform::ui
