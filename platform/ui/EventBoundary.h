// No exception from a window's handling of an event reaches Qt's event loop: a window
// handles its input, paint, timer and posted events inside one guard, which reports a
// failure and leaves the window as usable as the handler left it.
//   class StripView : public platform::ui::EventBoundary<QWidget> { ... };
//   return platform::ui::CatchAtEventBoundary([&] { return QWidget::event(e); });
#pragma once

#include <exception>
#include <utility>

#include <QEvent>

class QObject;

namespace platform::ui {

// Writes a failure that reached an event boundary to standard error.
void ReportEventFailure(const char* what) noexcept;

// Runs one event's handling; a failure counts the event as handled.
template <class F>
bool CatchAtEventBoundary(F&& handle) noexcept {
    try {
        return std::forward<F>(handle)();
    } catch (const std::exception& e) {
        ReportEventFailure(e.what());
    } catch (...) {
        ReportEventFailure("an exception of no standard type");
    }
    return true;
}

// A window class whose own events, every one, are handled inside the guard.
template <class Base>
class EventBoundary : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override {
        return CatchAtEventBoundary([&] { return Base::event(e); });
    }
};

// For a window that watches the objects inside it (its buttons, timers and child
// windows): handles `event` of `watched`, one of them, inside the guard; true when it
// did, and the filter then takes the event.
bool HandleInsideTheGuard(QObject& watched, QEvent& event);

}  // namespace platform::ui
