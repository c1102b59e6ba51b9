// A 15 x 15 arrow button that scrolls its owner while held: one line step when
// pressed, one every 100 ms after, page steps once a second has passed.
//   CRepeatButton right;  right.Scroll.Connect([this](ScrollBar, int code) { Step(code); });
//   right.Create(this, true, 398, 435, false, false, 4661);
//   right.Window()->setEnabled(true);
#pragma once

#include "controls/scanimage/kit/KitWindow.h"
#include "controls/scanimage/kit/ScrollCodes.h"
#include "platform/base/Signal.h"
#include "platform/gfx/IndexedCanvas.h"

class QTimer;

namespace controls::scanimage::kit {

class CRepeatButton {
public:
    enum class ItemState { Normal, Pressed, Disabled };
    static constexpr int kSize = 15;
    static constexpr int kPeriodMs = 100;
    // Messages sent from the press on that are line steps: the press and ten ticks.
    static constexpr int kLineSteps = 11;

    CRepeatButton();
    ~CRepeatButton();
    CRepeatButton(const CRepeatButton&) = delete;
    CRepeatButton& operator=(const CRepeatButton&) = delete;

    // Makes the button as a child of `owner` at (x, y); nothing when it exists. The
    // weld control's buttons are all horizontal.
    void Create(QWidget* owner, bool forward, int x, int y, bool enabled, bool visible, int id, bool vertical = false);
    QWidget* Window() const { return window_.Get(); }

    // The owner's scroll message: bar and code, sent synchronously.
    platform::Signal<ScrollBar, int> Scroll;

    // The framework's redraw in a new state: pressing starts the repeat with one
    // message at once, releasing or disabling stops it.
    void DrawItem(ItemState state);
    // One repeat tick: a line step while at most ten were sent, a page step after;
    // nothing while the repeat is stopped.
    void OnTimer();
    // Hiding stops the repeat.
    void OnShowWindow(bool show);

    bool Repeating() const { return timer_ != 0; }
    const platform::gfx::IndexedCanvas& Picture(ItemState state) const;

private:
    void StopTimer();

    KitWindow window_;
    QTimer* repeat_ = nullptr;  // the window's timer, while the window exists
    ScrollBar bar_ = ScrollBar::Horizontal;
    int lineCode_ = scroll::LineUp;
    int pageCode_ = scroll::PageUp;
    int timer_ = 0;  // 1 while the repeat runs
    int repeats_ = 0;
    bool enabled_ = false;
    platform::gfx::IndexedCanvas normal_;
    platform::gfx::IndexedCanvas pressed_;
    platform::gfx::IndexedCanvas disabled_;
};

}  // namespace controls::scanimage::kit
