/*
 * Draws the button's three arrow pictures and wraps a Qt button whose presses, releases, enable
 * changes and show or hide reach CRepeatButton as calls to DrawItem and OnShowWindow. A press
 * sends one scroll message at once and starts a 100 ms QTimer that calls OnTimer. The first eleven
 * messages carry the line code and later ones the page code. Any other state, or hiding, stops the
 * repeat. timer_ is the running flag shared by DrawItem, OnTimer and StopTimer. repeat_ and timer_
 * are cleared when the view is destroyed.
 */
#include "controls/scanimage/kit/CRepeatButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "controls/scanimage/kit/KitPictures.h"
#include "platform/gfx/IndexedImageQt.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {

namespace {

using platform::gfx::IndexedCanvas;
using platform::gfx::RgbEntry;

// The enumerators double as palette slots 0 to 4 and as the fill and arrow colours passed to
// MakePicture.
enum Colour { kLightCyan, kDark, kCyan, kBlue, kGrey };

platform::gfx::Palette ButtonPalette() {
    platform::gfx::Palette p{};
    p[kLightCyan] = RgbEntry(224, 255, 255);
    p[kDark] = RgbEntry(0, 0, 96);
    p[kCyan] = RgbEntry(0, 255, 255);
    p[kBlue] = RgbEntry(0, 0, 255);
    p[kGrey] = RgbEntry(128, 128, 128);
    return p;
}

void MakePicture(IndexedCanvas& c, Direction d, int back, int arrow) {
    // Built once and shared by every picture; being static, the address handed to Create stays
    // valid for the whole program.
    static const platform::gfx::Palette palette = ButtonPalette();
    // Destroying first lets a picture be made again; if Create fails the canvas is left empty and
    // nothing is drawn.
    c.Destroy();
    if (!c.Create(CRepeatButton::kSize, CRepeatButton::kSize, &palette)) return;
    c.FillRect({0, 0, CRepeatButton::kSize, CRepeatButton::kSize}, back);
    DrawArrow(c, {0, 0, CRepeatButton::kSize, CRepeatButton::kSize}, d, arrow);
}

// The owner-drawn button: paints the picture of its state and tells the object of
// every change of state.
class RepeatButtonView : public platform::ui::EventBoundary<QAbstractButton> {
public:
    RepeatButtonView(CRepeatButton& owner, QWidget* parent) : EventBoundary(parent), owner_(owner) {
        setFixedSize(CRepeatButton::kSize, CRepeatButton::kSize);
        setFocusPolicy(Qt::NoFocus);
        // Entering the pressed state is what starts the repeat in DrawItem.
        connect(this, &QAbstractButton::pressed, [this] { owner_.DrawItem(CRepeatButton::ItemState::Pressed); });
        // After a release isDown is false, so State gives Normal or Disabled and DrawItem stops
        // the repeat.
        connect(this, &QAbstractButton::released, [this] { owner_.DrawItem(State()); });
    }

    // Disabled is checked first, so a disabled button that is still down paints and reports as
    // disabled.
    CRepeatButton::ItemState State() const {
        if (!isEnabled()) return CRepeatButton::ItemState::Disabled;
        return isDown() ? CRepeatButton::ItemState::Pressed : CRepeatButton::ItemState::Normal;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const platform::gfx::IndexedImage image = owner_.Picture(State()).ToImage();
        QPainter painter(this);
        painter.drawImage(0, 0, platform::gfx::ToQImage(image));
    }
    void changeEvent(QEvent* event) override {
        QAbstractButton::changeEvent(event);
        // Disabling while held reaches DrawItem as Disabled and stops the repeat at once.
        if (event->type() == QEvent::EnabledChange) owner_.DrawItem(State());
    }
    void showEvent(QShowEvent* event) override {
        QAbstractButton::showEvent(event);
        owner_.OnShowWindow(true);
    }
    void hideEvent(QHideEvent* event) override {
        QAbstractButton::hideEvent(event);
        // Hiding the view, or a parent, stops a repeat still running.
        owner_.OnShowWindow(false);
    }

private:
    CRepeatButton& owner_;
};

}  // namespace

CRepeatButton::CRepeatButton() = default;

CRepeatButton::~CRepeatButton() = default;

void CRepeatButton::Create(QWidget* owner, bool forward, int x, int y, bool enabled, bool visible, int id,
                           bool vertical) {
    // A second call keeps the first window and ignores all its arguments.
    if (window_) return;
    bar_ = vertical ? ScrollBar::Vertical : ScrollBar::Horizontal;
    lineCode_ = forward ? scroll::LineDown : scroll::LineUp;
    pageCode_ = forward ? scroll::PageDown : scroll::PageUp;
    timer_ = 0;
    enabled_ = enabled;
    const Direction d =
        vertical ? (forward ? Direction::Down : Direction::Up) : (forward ? Direction::Right : Direction::Left);
    MakePicture(normal_, d, kLightCyan, kDark);
    MakePicture(pressed_, d, kBlue, kCyan);
    MakePicture(disabled_, d, kLightCyan, kGrey);

    auto* view = new RepeatButtonView(*this, owner);
    // Parented to the view, so the timer is deleted together with the window.
    repeat_ = new QTimer(view);
    repeat_->setInterval(kPeriodMs);
    QObject::connect(repeat_, &QTimer::timeout, [this] { OnTimer(); });
    // Once the view is destroyed, DrawItem and StopTimer no longer touch the deleted timer and
    // Repeating reports false.
    window_.Adopt(view, [this] {
        repeat_ = nullptr;
        timer_ = 0;
    });
    platform::ui::SetControlId(*view, id);
    view->move(x, y);
    view->setEnabled(enabled);
    view->setVisible(visible);
}

// Normal, and any value not listed, falls through to the normal picture.
const IndexedCanvas& CRepeatButton::Picture(ItemState state) const {
    switch (state) {
        case ItemState::Pressed: return pressed_;
        case ItemState::Disabled: return disabled_;
        case ItemState::Normal: break;
    }
    return normal_;
}

// A Pressed call while the repeat already runs leaves the count alone; every other state stops it.
void CRepeatButton::DrawItem(ItemState state) {
    if (state != ItemState::Pressed) {
        StopTimer();
    } else if (timer_ == 0) {
        repeats_ = 0;
        // timer_ is set before the first OnTimer because OnTimer sends nothing while timer_ is 0;
        // that first message has repeats_ 0 and so is a line step.
        timer_ = 1;
        OnTimer();
        // The owner may have disabled or hidden the button on that message.
        if (timer_ != 0 && repeat_ != nullptr) repeat_->start();
    }
    if (window_) window_->update();
}

void CRepeatButton::OnTimer() {
    if (timer_ == 0) return;
    // repeats_ 0 to 10 give line codes, so the press and ten ticks make eleven line steps; the
    // twelfth message, 1.1 s after the press, is the first page step.
    const int code = repeats_ < kLineSteps ? lineCode_ : pageCode_;
    ++repeats_;
    // Sent synchronously: a handler that disables or hides the button re-enters StopTimer before
    // this returns.
    Scroll.Emit(bar_, code);
}

void CRepeatButton::OnShowWindow(bool show) {
    // Showing starts nothing; only a press starts the repeat.
    if (!show) StopTimer();
}

void CRepeatButton::StopTimer() {
    // Repeated calls are harmless; repeat_ is null once the window is gone.
    if (timer_ == 0) return;
    timer_ = 0;
    if (repeat_ != nullptr) repeat_->stop();
}

}  // namespace controls::scanimage::kit
