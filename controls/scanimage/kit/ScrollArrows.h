// The two arrow buttons under or over an imaging control's view: made in the control's
// window at the control's places, shown and enabled as the view's button state says,
// their scroll codes (0 to 3) handed to the control.
//   arrows.Create(Window(), {11, 435}, {398, 435}, [this](int code) { OnHScroll(code); });
//   arrows.Apply(view.Buttons());
#pragma once

#include <functional>

#include "controls/scanimage/kit/engine/LiveView.h"
#include "controls/scanimage/kit/CRepeatButton.h"

class QWidget;

namespace controls::scanimage {

class ScrollArrows {
public:
    static constexpr int kLeftId = 4660;
    static constexpr int kRightId = 4661;

    struct Place {
        int x = 0;
        int y = 0;
    };

    // Both hidden and disabled until the first Apply.
    void Create(QWidget* owner, Place left, Place right, std::function<void(int code)> onScroll);
    // Nothing before Create.
    void Apply(const ScrollButtons& state);

    QWidget* Left() const { return left_.Window(); }
    QWidget* Right() const { return right_.Window(); }

private:
    kit::CRepeatButton left_, right_;
    std::function<void(int code)> onScroll_;
    bool connected_ = false;
};

}  // namespace controls::scanimage
