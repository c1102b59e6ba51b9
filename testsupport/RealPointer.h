// The X server's pointer driven from a client of its own: as a user's mouse drives it,
// in small relative steps; as a tablet, a touch screen or a virtual machine's pointer
// drives it, by absolute motion; or by another program's warp. Off X11 there is no such
// pointer.
//   testsupport::RealPointer mouse;
//   if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
//   EXPECT_EQ(mouse.MoveTowards(1200, 1000), (platform::ui::ScreenPoint{1200, 1000}));
#pragma once

#include "platform/ui/MouseConfinement.h"

struct xcb_connection_t;

namespace testsupport {

class RealPointer {
public:
    RealPointer();
    ~RealPointer();
    RealPointer(const RealPointer&) = delete;
    RealPointer& operator=(const RealPointer&) = delete;

    // Whether the application runs on an X server that takes fake input.
    bool Connected() const { return connection_ != nullptr; }
    // Moves the pointer towards (x, y), at most 10 pixels a step on each axis, until it
    // is there or a step takes it no further; answers where it stays.
    platform::ui::ScreenPoint MoveTowards(int x, int y);
    // Moves the pointer to (x, y) in one absolute motion; answers where it is then.
    platform::ui::ScreenPoint MoveTo(int x, int y);
    // Warps the pointer to (x, y) as another program may; answers where it is then.
    platform::ui::ScreenPoint WarpTo(int x, int y);
    // Presses, releases, or presses and releases `button` (1 left, 3 right) where the
    // pointer is.
    void Press(int button);
    void Release(int button);
    void Click(int button);
    // Where the pointer is once the server has done what the application asked before.
    platform::ui::ScreenPoint Position();

private:
    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
};

}  // namespace testsupport
