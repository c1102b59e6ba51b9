/*
 * Raises MouseUp on every release, then Click only when a left release inside the area follows a
 * Press, and DblClick only for the left button, each event through FireGuarded.
 */
#include "platform/ui/ClickTracker.h"

#include <QMouseEvent>
#include <QRect>

#include "platform/base/FireGuarded.h"
#include "platform/ui/MouseEvents.h"
#include "platform/ui/QtInput.h"

namespace platform::ui {

void ClickTracker::Release(const QMouseEvent& event, const QRect& area) {
    const QPointF at = event.position();
    FireGuarded([&] { events_.MouseUp.Emit(ButtonFromQt(event.button()), ShiftFromQt(event.modifiers()), at.x(), at.y()); });
    const bool click = pressed_ && event.button() == Qt::LeftButton && area.contains(at.toPoint());
    // Cleared on every release, so a release with no press of its own never clicks.
    pressed_ = false;
    if (click) FireGuarded([&] { events_.Click.Emit(); });
}

void ClickTracker::DoubleClick(const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) FireGuarded([&] { events_.DblClick.Emit(); });
}

}  // namespace platform::ui
