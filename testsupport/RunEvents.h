// Runs the application's events until a condition holds, for what arrives from outside
// the process (the X server, a window manager) some time after it was asked for.
//   ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !form->isVisible(); }));
#pragma once

#include <chrono>
#include <thread>

#include <QApplication>

namespace testsupport {

// False when `done` still does not hold after `limit`: long enough for a window manager
// under a loaded machine and a sanitizer build; a test that tries another way when the
// first one did nothing passes a shorter limit.
template <class F>
bool RunEventsUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testsupport
