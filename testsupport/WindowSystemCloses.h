// The ways a test asks the window system to close a window: the close event as Qt hands
// it to the window, and under a real X server also the X server's own close request.
//   for (const auto& close : testsupport::WindowSystemCloses()) {
//       SCOPED_TRACE(close.name);  ASSERT_TRUE(close.ask(form));  RunEventsUntil(...);
//   }
#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace testsupport {

struct WindowSystemClose {
    const char* name;
    // False when the request could not be made.
    std::function<bool(QWidget&)> ask;
};

std::vector<WindowSystemClose> WindowSystemCloses();

}  // namespace testsupport
