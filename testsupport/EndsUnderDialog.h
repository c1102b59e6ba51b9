// A host's timer that ends a control's window while a modal dialog the control opened
// runs its own loop: it destroys the window, deletes the host's form or hides it. The
// dialog ends as its cancel does, the program goes on, and the control raises nothing
// for the window gone. Each ending runs in a child process, where a fault ends only
// the child.
//   const testsupport::DialogCase<CFMapPPCtrl> c{"a label double-clicked", start, doubleClick};
//   testsupport::EndEachWayUnderTheDialog<CFMapPPCtrl>(make, c);
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "testsupport/HostEndsWindow.h"

namespace testsupport {

inline constexpr HostEnd kEndsUnderADialog[] = {HostEnd::DestroyWindow, HostEnd::DeleteForm, HostEnd::HideForm};
// No event of the control's ends its window: the host's timer does.
inline constexpr platform::DispId kNoEvent = std::numeric_limits<platform::DispId>::min();

template <class T>
struct DialogCase {
    const char* name;
    std::function<void(T&)> start;              // the control readied in its shown window
    std::function<void(EndingHost<T>&)> input;  // the user's step that opens the dialog
};

namespace detail {

// The faults seen, one a line; empty when none.
template <class T>
std::string EndUnderTheDialog(std::shared_ptr<T> control, const DialogCase<T>& c, HostEnd end) {
    std::string faults;
    EndingHost<T> host(std::move(control), end, kNoEvent, c.start);
    if (::testing::Test::HasFailure()) faults += "the control was not readied\n";
    bool leftOpen = false;
    QElapsedTimer clock;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (!host.Ended()) {
            clock.start();
            host.End();
        } else if (clock.elapsed() > 10000) {  // would hold the test for good
            leftOpen = true;
            dialog->reject();
        }
    });
    timer.start();
    c.input(host);
    timer.stop();
    QApplication::processEvents();
    if (!host.Ended()) faults += "no dialog ran\n";
    if (leftOpen) faults += "the dialog stayed open once its window ended\n";
    if (QApplication::activeModalWidget() != nullptr) faults += "a dialog is still open\n";
    if (end != HostEnd::HideForm && (host.Window() != nullptr || (host.Control() && host.Control()->HasWindow())))
        faults += "the window stays\n";
    for (const platform::DispId heard : host.HeardAfterTheEnd())
        faults += "event " + std::to_string(heard) + " raised once the window ended\n";
    return faults;
}

}  // namespace detail

template <class T>
void EndEachWayUnderTheDialog(const std::function<std::shared_ptr<T>()>& make, const DialogCase<T>& c) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const HostEnd end : kEndsUnderADialog) {
        SCOPED_TRACE(::testing::Message() << c.name << ", " << NameOf(end));
        EXPECT_EXIT(
            {
                const std::string faults = detail::EndUnderTheDialog(make(), c, end);
                std::fputs(faults.c_str(), stderr);
                std::fflush(stderr);
                std::_Exit(faults.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace testsupport
