// What the window system has done, read from the X server and the window manager rather
// than from what Qt believes: Qt takes a window as shown, active or focused when it asks,
// the window manager answers later, and on a busy machine much later.
//   ASSERT_TRUE(testsupport::WaitForTheInput(dialog));   keyboard.Stroke(testsupport::keysym::Return);
#pragma once

class QWidget;
struct xcb_connection_t;

namespace testsupport {

// Runs the events until the window manager has answered every request the X server took
// before this call (the program's maps, withdrawals and activations, and other clients'),
// and the program has taken every event the server sent it until then. True at once off
// X11 and without a window manager; false when the answers never come.
bool WindowSystemSettled();

// Whether a window manager announces itself on the root window of `c`'s first screen.
bool WindowManagerRuns(xcb_connection_t* c);

// Runs the events until the X server's input focus is in `window`'s top-level window,
// with nothing more from the window manager on its way, and the program sees that window
// active: the keys typed now reach it, and no late activation takes them away. False when
// that never comes.
bool WaitForTheInput(QWidget& window);

// Holds the window manager that cmake/with-window-manager.sh started still while it lives,
// as a loaded machine's can be: every request made meanwhile waits for it, and it answers
// them together once it goes on, before the program reads any of the answers. Held() is
// false where there is no such window manager or the hold did not take.
class WindowManagerHeld {
public:
    WindowManagerHeld();
    ~WindowManagerHeld();
    bool Held() const { return pid_ > 0; }
    // Whether there is a window manager to hold.
    static bool Available();

    WindowManagerHeld(const WindowManagerHeld&) = delete;
    WindowManagerHeld& operator=(const WindowManagerHeld&) = delete;

private:
    int pid_ = 0;
};

}  // namespace testsupport
