/*
 * Moves the cursor for a key and recognises the mouse move the window system reports for it, which
 * lets a handler ignore that report.
 */
#include "controls/scanimage/kit/CursorStep.h"

namespace controls::scanimage::kit {

void CursorStep::Place(int x, int y) {
    platform::ui::SetCursorPos(x, y);
    // The cursor position is read back after the move, so the expected point is where the cursor
    // ended up rather than the point asked for.
    placed_ = platform::ui::CursorPos();
}

bool CursorStep::IsEcho(int x, int y) {
    const bool echo = placed_ && placed_->x == x && placed_->y == y;
    placed_.reset();
    return echo;
}

}  // namespace controls::scanimage::kit
