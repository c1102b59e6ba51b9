// Places a fixed top-level window as the forms measure it: by its outside, frame
// included. The inside is the outer size less the frame the window manager puts around
// the window, which is known only once the window is shown and framed; until then, and
// where no window manager frames it (offscreen), the inside takes the whole size.
//   platform::ui::SetOuterGeometry(*this, QRect(393, 214, 207, 186));   // then show()
#pragma once

#include <QRect>

class QWidget;

namespace platform::ui {

// Moves `window`'s frame to `outer`'s corner and fixes its size so that the frame
// measures `outer`, now and whenever the frame becomes known or changes.
void SetOuterGeometry(QWidget& window, const QRect& outer);

}  // namespace platform::ui
