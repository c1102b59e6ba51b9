// A control zoomed over the window it is drawn in, in any host: the window is maximised
// without its caption, its layouts and fixed size give way, and the control covers the
// window's whole inner area (below a menu bar) once the window manager has maximised it and after every later
// resize, also from deep inside a host's frame (a group box, a scroll area, a dock). The
// end gives the window, its layouts and the control back as they were.
//   zoom_ = std::make_unique<platform::ui::ParentZoom>(*controlWindow);
//   hidden_ = platform::ui::HideOtherWindows(*controlWindow);
//   zoom_->Maximise(Qt::FramelessWindowHint, {}, [this](const QRect& client) { ... });
//   ...  zoom_.reset();  platform::ui::ShowAgain(hidden_);
#pragma once

#include <functional>
#include <vector>

#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QMenuBar;

namespace platform::ui {

class ParentZoom final : public QObject {
public:
    // Takes the control out of its parent's layout and lifts its fixed size; inside a
    // host's frame it moves up to its window, at the same place on the screen. It covers
    // the window from Maximise on. The control must have a parent.
    explicit ParentZoom(QWidget& control);
    // Gives back the window's flags, state, place and size limits, then the layout and
    // the control's size limits and place. Any window still alive is restored.
    ~ParentZoom() override;

    // Gives the window the flags `add` and takes `remove` away (its caption), maximises it
    // and puts the control on its whole inner area: now, and again on each resize of the
    // window until the end, each time calling `placed` with the control's client rectangle.
    void Maximise(Qt::WindowFlags add, Qt::WindowFlags remove, std::function<void(const QRect&)> placed);

    ParentZoom(const ParentZoom&) = delete;
    ParentZoom& operator=(const ParentZoom&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    struct RestingLayout {
        QPointer<QLayout> layout;
        bool wasEnabled = false;
    };
    void Rest(QWidget* owner);

    QPointer<QWidget> control_, parent_, window_;
    QRect controlPlace_;
    QSize controlMin_, controlMax_;
    // Inside a host's frame the control is the window's own child while zoomed; it goes
    // back below the sibling it was below.
    bool lifted_ = false;
    QPointer<QWidget> above_;
    std::vector<RestingLayout> layouts_;
    bool maximised_ = false;
    bool wasVisible_ = false;
    Qt::WindowFlags flags_;
    Qt::WindowStates state_;
    QRect windowPlace_;
    QSize windowMin_, windowMax_;
    std::function<void(const QRect&)> placed_;
};

// Hides every visible child window of the control's parent other than the control; a
// window hidden with its parent comes back with it, so only the top of each visible branch
// is hidden. The separate windows the parent owns (a host's modeless dialog or tool
// window) are not its child windows and stay, nor is a menu bar, part of the window's
// frame. Returns those hidden, to show again.
std::vector<QPointer<QWidget>> HideOtherWindows(QWidget& control);
// The window's shown menu bar, which the zoom leaves across its top; null when none.
QMenuBar* MenuBarOf(QWidget& window);
// Shows again each of `windows` its host has not deleted meanwhile, and empties the list.
void ShowAgain(std::vector<QPointer<QWidget>>& windows);

}  // namespace platform::ui
