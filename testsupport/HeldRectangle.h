// The cursor confinement in force, in a window's own coordinates, for tests that compare
// a mode's rectangle wherever the window stands on the screen.
//   EXPECT_EQ(testsupport::HeldRectangle(*control.Window()), QRect(15, 21, 400, 400));
#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "platform/ui/MouseConfinement.h"

namespace testsupport {

inline std::optional<QRect> HeldRectangle(const QWidget& window) {
    const auto r = platform::ui::MouseRestriction();
    if (!r) return std::nullopt;
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    return QRect(r->left - origin.x(), r->top - origin.y(), r->right - r->left, r->bottom - r->top);
}

}  // namespace testsupport
