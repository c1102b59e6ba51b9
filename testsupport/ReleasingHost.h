// Test support: a host that holds a control in a shown form and lets it go inside the
// n-th event it hears, as a host's "close this view" does from a handler. It holds its
// reference while its own calls run, as a caller does, so the control lives on until
// the call returns; the window's input holds the control by itself. Header-only over
// the A-scan controls.
//   ReleasingHost<CVistelCtrl> host(CVistelCtrl::Create(board), 1, [](CVistelCtrl& c) { c.Put(id::DBMM, 0.5f); });
//   host.Call([](CVistelCtrl& c) { c.Put(id::Range, 600.0f); });
//   EXPECT_TRUE(host.Gone());  EXPECT_TRUE(host.HeardAfterTheRelease().empty());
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
#include "platform/ui/MouseConfinement.h"
#include "testsupport/MadeAsHosts.h"

namespace controls::ascan::testing_support {

template <class T>
class ReleasingHost {
public:
    // `releaseAt` counts the events the host hears from its first call or input on,
    // from 0; -1 lets the control go at no event. `start` prepares the control before
    // the host listens.
    ReleasingHost(std::shared_ptr<T> control, int releaseAt, const std::function<void(T&)>& start)
        : control_(std::move(control)), releaseAt_(releaseAt) {
        control_->SetSite(&site_);
        form_->resize(900, 700);
        window_ = control_->CreateControlWindow(form_.get());
        form_->show();
        QApplication::processEvents();
        start(*control_);
        gone_ = control_;
        control_->Events()->Connect([this](platform::DispId id, platform::Args&) {
            if (released_) {
                heardAfter_.push_back(id);
                return;
            }
            heard_.push_back(id);
            if (static_cast<int>(heard_.size()) - 1 == releaseAt_) LetGo();
        });
    }
    ~ReleasingHost() {
        if (control_) control_->DestroyControlWindow();
        control_.reset();
    }
    ReleasingHost(const ReleasingHost&) = delete;
    ReleasingHost& operator=(const ReleasingHost&) = delete;

    // Drops the host's only reference: inside a call or an event the control goes as
    // that returns, else at once.
    void LetGo() {
        released_ = true;
        control_.reset();
    }
    template <class F>
    void Call(F call) {
        if (const std::shared_ptr<T> caller = control_) call(*caller);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        if (!window_) return;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                          ? Qt::NoButton
                                          : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), window_->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(window_.data(), &e);
    }
    void Key(int qtKey) {
        if (!window_) return;
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(window_.data(), &e);
    }

    T* Control() const { return control_.get(); }
    QWidget* Form() const { return form_.get(); }
    bool Released() const { return released_; }
    // The control and its window are gone once what held them returned.
    bool Gone() const { return gone_.expired() && window_.isNull(); }
    const std::vector<platform::DispId>& Heard() const { return heard_; }
    const std::vector<platform::DispId>& HeardAfterTheRelease() const { return heardAfter_; }

private:
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::unique_ptr<QWidget> form_ = std::make_unique<QWidget>();
    std::vector<platform::DispId> heard_, heardAfter_;
    std::shared_ptr<T> control_;
    std::weak_ptr<T> gone_;
    QPointer<QWidget> window_;
    int releaseAt_;
    bool released_ = false;
};

// A member or input that raises events: `start` prepares the control, `input` is the
// host's call or the user's input, `raises` the events it raises, in order, when the
// host keeps the control.
template <class T>
struct Raiser {
    const char* name;
    std::function<void(T&)> start;
    std::function<void(ReleasingHost<T>&)> input;
    std::vector<platform::DispId> raises;
};

// Runs the raiser once to hear its events, then once for each of them with the control
// let go inside it, as made and as a host gets it from a class object: the control goes,
// holds the pointer no more, and nothing is heard after the release.
template <class T>
void ExpectNothingAfterAReleaseAtAnyEvent(const Raiser<T>& r, const std::function<std::shared_ptr<T>()>& make) {
    SCOPED_TRACE(r.name);
    {
        ReleasingHost<T> kept(make(), -1, r.start);
        r.input(kept);
        ASSERT_EQ(kept.Heard(), r.raises) << "the events of a host that keeps the control";
    }
    for (int at = 0; at < static_cast<int>(r.raises.size()); ++at) {
        for (const testsupport::Making making : testsupport::kMakings) {
            SCOPED_TRACE(::testing::Message() << "let go at event " << at << " ("
                                              << r.raises[static_cast<std::size_t>(at)] << "), "
                                              << testsupport::NameOf(making));
            ReleasingHost<T> host(testsupport::MadeAs(making, make), at, r.start);
            r.input(host);
            QApplication::processEvents();
            ASSERT_TRUE(host.Released());
            EXPECT_TRUE(host.Gone()) << "the control or its window stays";
            EXPECT_FALSE(platform::ui::MouseRestriction().has_value()) << "the pointer held for a control let go";
            for (const platform::DispId heard : host.HeardAfterTheRelease())
                ADD_FAILURE() << "event " << heard << " heard after the release";
        }
    }
}

// The same, for a raiser whose events are those a host that keeps the control hears
// (its `raises` is not read): at least one.
template <class T>
void ExpectNothingAfterAReleaseAtEachEventItRaises(const Raiser<T>& r, const std::function<std::shared_ptr<T>()>& make) {
    std::vector<platform::DispId> raises;
    {
        SCOPED_TRACE(r.name);
        ReleasingHost<T> kept(make(), -1, r.start);
        r.input(kept);
        raises = kept.Heard();
        ASSERT_FALSE(raises.empty()) << "the member raised nothing";
    }
    ExpectNothingAfterAReleaseAtAnyEvent<T>({r.name, r.start, r.input, raises}, make);
}

}  // namespace controls::ascan::testing_support
