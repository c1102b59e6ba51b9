#include "platform/ui/EventBoundary.h"

#include <cstdio>

#include <QObject>

namespace platform::ui {

namespace {

// The events a user, a timer or a posted call brings, and paints: those whose handlers
// run a window's own code.
bool GuardedAtBoundary(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::Paint:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

void ReportEventFailure(const char* what) noexcept {
    std::fprintf(stderr, "event handler failed: %s\n", what);
    std::fflush(stderr);
}

bool HandleInsideTheGuard(QObject& watched, QEvent& event) {
    if (!GuardedAtBoundary(event.type())) return false;
    // Handled here, in place of the delivery that follows the filters: a filter taking
    // the event ends its delivery, and its acceptance still decides whether a parent
    // gets it.
    (void)CatchAtEventBoundary([&] { return watched.event(&event); });
    return true;
}

}  // namespace platform::ui
