// Places a fixed top-level window as the forms measure it: by its outside, frame
// included. The inside is the outer size less the frame the window manager puts around
// the window, which is known only once the window is shown and framed; until then, and
// where no window manager frames it (offscreen), the inside takes the whole size.
//   platform::ui::SetOuterGeometry(*this, QRect(393, 214, 207, 186));   // then show()
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace platform::ui {

// Moves `window`'s frame to `outer`'s corner and fixes its size so that the frame
// measures `outer`, now and whenever the frame becomes known or changes.
void SetOuterGeometry(QWidget& window, const QRect& outer);

// The frame the window manager puts around `window`: the one it has once shown, or,
// before the first show, the one the window manager says it will give it (asked on X11
// the way the window-manager conventions provide; a window manager that does not answer
// within a moment, or none at all, gives none).
QMargins FrameMargins(QWidget& window);
// Moves `window`'s frame corner to `corner`; `frame` is FrameMargins(window). A window
// made but not shown yet (the frame request makes it) is placed by its inside, as Qt
// learns its frame only once it is shown.
void MoveFrame(QWidget& window, QPoint corner, const QMargins& frame);
// How the middle is found: half the free room (the forms), or half the screen less half
// the frame (the framework's dialogs); the two part by a pixel where the frame is odd.
enum class Centring { HalfTheRoom, HalfOfEach };
// Puts `window`'s frame, not its inside, in the middle of its screen.
void CentreFrame(QWidget& window, Centring centring = Centring::HalfTheRoom);

}  // namespace platform::ui
