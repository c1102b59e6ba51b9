// The application-wide hourglass for the length of a scope: shown on construction,
// the previous cursor back on destruction. Without a GUI application it does nothing.
//   { platform::ui::WaitCursor busy;  SaveEverything(); }
#pragma once

namespace platform::ui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // How many wait cursors are showing (tests look at it from a handler).
    static int Showing();

private:
    bool shown_ = false;
};

}  // namespace platform::ui
