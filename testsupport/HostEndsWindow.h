// A host whose handler ends a control's window inside one of the control's events, as a
// host's "close this view" does: it destroys the window, releases the control, or hides
// or deletes the form the window sits on. The host holds the only reference to the
// control, so a release ends it. Header-only over any control class.
//   testsupport::EndingHost host(CVistelCtrl::Create(board), HostEnd::DestroyWindow, vistel::event::BeforeZoom);
//   host.Mouse(QEvent::MouseButtonDblClick, {60, 60});
//   host.ExpectEnded();
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/MadeAsHosts.h"

namespace testsupport {

enum class HostEnd { DestroyWindow, ReleaseControl, DeleteForm, HideForm };
inline constexpr HostEnd kHostEnds[] = {HostEnd::DestroyWindow, HostEnd::ReleaseControl, HostEnd::DeleteForm,
                                        HostEnd::HideForm};

inline const char* NameOf(HostEnd end) {
    switch (end) {
        case HostEnd::DestroyWindow: return "the handler destroys the window";
        case HostEnd::ReleaseControl: return "the handler releases the control";
        case HostEnd::DeleteForm: return "the handler deletes the host's form";
        case HostEnd::HideForm: return "the handler hides the host's form";
    }
    return "";
}

template <class T>
class EndingHost {
public:
    // The control at run time in a shown form; `setUp` prepares it before the handler is
    // connected, so events it raises on the way end nothing.
    template <class SetUp>
    EndingHost(std::shared_ptr<T> control, HostEnd end, platform::DispId event, SetUp setUp)
        : control_(std::move(control)), end_(end), event_(event) {
        control_->SetSite(&site_);
        form_->resize(900, 700);
        window_ = control_->CreateControlWindow(form_.get());
        form_->show();
        QApplication::processEvents();
        setUp(*control_);
        control_->Events()->Connect([this](platform::DispId id, platform::Args&) {
            if (ended_) heardAfterTheEnd_.push_back(id);
            if (id == event_) End();
        });
    }
    EndingHost(std::shared_ptr<T> control, HostEnd end, platform::DispId event)
        : EndingHost(std::move(control), end, event, [](T&) {}) {}
    ~EndingHost() {
        if (control_) control_->DestroyControlWindow();
    }
    EndingHost(const EndingHost&) = delete;
    EndingHost& operator=(const EndingHost&) = delete;

    // Ends the window the host's way, once: what the handler does at the event, or a
    // host's timer at any time.
    void End() {
        if (ended_) return;
        ended_ = true;
        switch (end_) {
            case HostEnd::DestroyWindow: control_->DestroyControlWindow(); break;
            case HostEnd::ReleaseControl: control_.reset(); break;
            case HostEnd::DeleteForm: form_.reset(); break;
            case HostEnd::HideForm: form_->hide(); break;
        }
    }

    // Null once the handler released it.
    T* Control() const { return control_.get(); }
    // The control's window while it lasts.
    QWidget* Window() const { return window_.data(); }
    // The handler ran, at this event.
    bool Ended() const { return ended_; }
    platform::DispId Event() const { return event_; }
    // The events the control raised once the handler had ended its window.
    const std::vector<platform::DispId>& HeardAfterTheEnd() const { return heardAfterTheEnd_; }
    // The host's form; null once the handler deleted it.
    QWidget* Form() const { return form_.get(); }

    // A call the host makes: it holds its reference while the call runs, as a caller does.
    template <class F>
    void Call(F call) {
        if (const std::shared_ptr<T> caller = control_) call(*caller);
    }
    // Input to the window, or to a window of it, while it lasts.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        MouseOn(window_.data(), type, at, button);
    }
    void MouseOn(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        if (!window_ || !target) return;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                          ? Qt::NoButton
                                          : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    void ClickOn(QWidget* target, Qt::MouseButton button = Qt::LeftButton) {
        const QPointer<QWidget> guard(target);
        const QPoint centre = target->rect().center();
        MouseOn(guard.data(), QEvent::MouseButtonPress, centre, button);
        MouseOn(guard.data(), QEvent::MouseButtonRelease, centre, button);
    }
    void Key(int qtKey) {
        if (!window_) return;
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(window_.data(), &e);
    }

    // The handler ran, and what it ended is gone: the control's window, with the control
    // on a release; what is queued still runs without a fault.
    void ExpectEnded() {
        ASSERT_TRUE(ended_) << "the event was not raised";
        QApplication::processEvents();
        switch (end_) {
            case HostEnd::ReleaseControl:
                EXPECT_EQ(control_, nullptr);
                EXPECT_TRUE(window_.isNull()) << "the released control's window stays";
                break;
            case HostEnd::DestroyWindow:
            case HostEnd::DeleteForm:
                ASSERT_NE(control_, nullptr);
                EXPECT_FALSE(control_->HasWindow());
                EXPECT_TRUE(window_.isNull());
                break;
            case HostEnd::HideForm:  // what the control does next may show it again
                break;
        }
    }

private:
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::unique_ptr<QWidget> form_ = std::make_unique<QWidget>();
    std::shared_ptr<T> control_;
    QPointer<QWidget> window_;
    HostEnd end_;
    platform::DispId event_;
    bool ended_ = false;
    std::vector<platform::DispId> heardAfterTheEnd_;
};

// Another window of the host's beside `control`, which a zoom hides and must give back
// however it ends.
inline constexpr char kHostsOtherWindow[] = "the host's other window";
inline void AddAnotherWindow(QWidget& control) {
    auto* other = new QWidget(control.parentWidget());
    other->setObjectName(kHostsOtherWindow);
    other->setGeometry(control.geometry().right() + 10, 10, 50, 50);
    other->show();
}
template <class T>
void ExpectTheOtherWindowBack(const EndingHost<T>& host) {
    QWidget* form = host.Form();
    QWidget* other = form ? form->findChild<QWidget*>(kHostsOtherWindow) : nullptr;
    if (other) {
        EXPECT_TRUE(other->isVisible()) << kHostsOtherWindow << " is not given back";
    }
}

// A way to an event: `start` prepares the control before the handler is connected,
// `input` (the user's or a host's call) raises `event`.
template <class T>
struct EndingCase {
    const char* name;
    platform::DispId event;
    std::function<void(T&)> start;
    std::function<void(EndingHost<T>&)> input;
};

// How EndEveryCase runs its cases: `make` creates the control (T::Create() when empty),
// `prepare` is every case's first step once the window exists, `after` checks what the
// control kept.
template <class T>
struct EndingRun {
    std::function<std::shared_ptr<T>()> make;
    std::function<void(T&)> prepare = [](T&) {};
    std::function<void(EndingHost<T>&)> after = [](EndingHost<T>&) {};
};

template <class T>
std::shared_ptr<T> Make(const EndingRun<T>& run) {
    if constexpr (requires { T::Create(); }) {
        if (!run.make) return T::Create();
    }
    return run.make();
}

// Runs each case under every ending, the release also with the control made as a host
// gets it; beside the ending, no dialog shows for a window gone.
//   const testsupport::EndingCase<T> cases[] = {{"a click", event::Clicked, [](T&) {}, click}};
//   testsupport::EndEveryCase(cases, testsupport::EndingRun<T>{});
template <class T, class Cases>
void EndEveryCase(const Cases& cases, const EndingRun<T>& run) {
    const std::function<std::shared_ptr<T>()> make = [&run] { return Make(run); };
    for (const EndingCase<T>& c : cases) {
        for (const HostEnd end : kHostEnds) {
            for (const Making making : kMakings) {
                // Only a release goes through the handle the host holds.
                if (making != Making::Directly && end != HostEnd::ReleaseControl) continue;
                SCOPED_TRACE(::testing::Message() << c.name << ", " << NameOf(end) << ", " << NameOf(making));
                EndingHost<T> host(MadeAs(making, make), end, c.event, [&](T& control) {
                    run.prepare(control);
                    c.start(control);
                });
                platform::ui::ScopedDialogAnswers answers;
                c.input(host);
                host.ExpectEnded();
                if (end == HostEnd::HideForm) continue;
                EXPECT_TRUE(answers.Shown().empty()) << "a dialog for the window gone";
                run.after(host);
            }
        }
    }
}

}  // namespace testsupport
