// A mode's hold on the cursor over a rectangle of its window. On a window on the screen
// it holds at once; on one whose form the host has not shown yet, from the moment the
// window is first on the screen, where the window system has placed it; on one hidden
// or minimised after it was shown, not at all (OnScreen.h).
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
    // bottom edges outside) and, when given, puts it at `cursor` of the window; replaces
    // what this confiner held or waited for.
    void Restrict(QWidget* window, const QRect& area, const QPoint* cursor = nullptr);
    void Free();
    // Whether the confinement in force is this one's.
    bool Holds() const { return confiner_.Holds(); }
    // Whether it waits for its window's first appearance.
    bool Waits() const;

private:
    class FirstAppearance;
    void Apply(QWidget* window, const QRect& area, const QPoint* cursor);

    MouseConfiner confiner_;
    std::unique_ptr<FirstAppearance> waiter_;
};

}  // namespace platform::ui
