// Another program on the X server: a client of its own with one top-level window, which
// the window manager gives the input to when it appears, as it does a program the user
// starts. Off X11 there is none.
//   testsupport::OtherProgram other;
//   if (!other.Running()) GTEST_SKIP() << "needs an X server";
#pragma once

class QWidget;
struct xcb_connection_t;

namespace testsupport {

class OtherProgram {
public:
    OtherProgram();
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Whether its window is on the screen.
    bool Running() const { return connection_ != nullptr; }
    // Whether its window has the input focus now.
    bool HasTheInput() const;
    // Asks the window manager to give its window the input, as a taskbar click does.
    void TakeTheInput();
    // Whether the window manager stacks its window above `window` (a shown top-level
    // window of the application) now.
    bool StackedAbove(const QWidget& window) const;

private:
    xcb_connection_t* connection_ = nullptr;
    unsigned window_ = 0;
};

}  // namespace testsupport
