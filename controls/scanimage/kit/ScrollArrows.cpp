/*
 * Creates the two repeat buttons disabled and hidden, routes their scroll codes to the control's
 * single callback, and shows and enables them from the view's button state.
 */
#include "controls/scanimage/kit/ScrollArrows.h"

#include <QWidget>

namespace controls::scanimage {

void ScrollArrows::Create(QWidget* owner, Place left, Place right, std::function<void(int code)> onScroll) {
    left_.Create(owner, false, left.x, left.y, false, false, kLeftId);
    right_.Create(owner, true, right.x, right.y, false, false, kRightId);
    onScroll_ = std::move(onScroll);
    // The buttons outlive their windows: a window made again must not report twice.
    if (connected_) return;
    // The handlers call through onScroll_, so a later Create that replaces the callback takes
    // effect without connecting again.
    connected_ = true;
    for (kit::CRepeatButton* b : {&left_, &right_}) {
        b->Scroll.Connect([this](kit::ScrollBar, int code) {
            if (onScroll_) onScroll_(code);
        });
    }
}

void ScrollArrows::Apply(const ScrollButtons& state) {
    // Window is null before Create or after the window has gone, so that button is skipped.
    if (QWidget* w = left_.Window()) {
        w->setEnabled(state.leftEnabled);
        w->setVisible(state.shown);
    }
    if (QWidget* w = right_.Window()) {
        w->setEnabled(state.rightEnabled);
        w->setVisible(state.shown);
    }
}

}  // namespace controls::scanimage
