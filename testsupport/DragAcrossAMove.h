// A gate drag with the real pointer whose form moves on the screen under the held button,
// by the host's own move or by the window manager at a pager's request. Header-only.
//   const int dragged = testsupport::DragBarAcrossAMove(mouse, form, *control, testsupport::FormMove::ByTheHost,
//                                                       [&] { return Dragging(); });
//   ...  the drop's start lies `dragged` columns from the gate's old start
#pragma once

#include <functional>
#include <optional>

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/MouseConfinement.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"

namespace testsupport {

enum class FormMove { ByTheHost, ByTheWindowManager };

inline const char* NameOf(FormMove how) {
    return how == FormMove::ByTheHost ? "the host's move" : "the window manager's move";
}

// Picks up the bar of the gate under client point (200, 139) of `control`, drags it 10
// pixels to the right, moves `form` 150 pixels to the right with the button held, and
// releases where the pointer stands. Answers how many pixels the outline moved by the
// last point the control saw before the form moved; nullopt (with a failure) when a step
// never took. `dragging` tells whether the control's drag is in progress. The form goes
// back to its place afterwards.
inline std::optional<int> DragBarAcrossAMove(RealPointer& mouse, QWidget& form, QWidget& control, FormMove how,
                                             const std::function<bool()>& dragging) {
    struct LastMove : QObject {
        std::optional<QPoint> at;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseMove) at = static_cast<QMouseEvent*>(e)->position().toPoint();
            return false;
        }
    } seen;
    control.installEventFilter(&seen);
    struct Uninstall {
        QWidget& w;
        QObject& f;
        ~Uninstall() { w.removeEventFilter(&f); }
    } uninstall{control, seen};

    QPoint corner = control.mapToGlobal(QPoint(0, 0));
    // Over the bar, once the window has its place and shows it by the cursor: a window
    // manager may still place the window while this waits, so the corner is read anew.
    int step = 0;
    if (!RunEventsUntil([&] {
            corner = control.mapToGlobal(QPoint(0, 0));
            const QPoint at = corner + QPoint(200 + (++step % 2), 139);
            mouse.MoveTo(at.x(), at.y());
            QApplication::processEvents();
            return control.cursor().shape() == Qt::SizeAllCursor;
        })) {
        ADD_FAILURE() << "the bar never showed its cursor";
        return std::nullopt;
    }
    // The press lands where the pointer stands, once the control has seen it there.
    const platform::ui::ScreenPoint resting = mouse.Position();
    const QPoint pressAt(resting.x - corner.x(), resting.y - corner.y());
    if (!RunEventsUntil([&] { return seen.at == pressAt; })) {
        ADD_FAILURE() << "the pointer's last move never arrived";
        return std::nullopt;
    }
    mouse.Press(1);
    if (!RunEventsUntil([&] { return dragging() && platform::ui::MouseRestriction().has_value(); })) {
        ADD_FAILURE() << "no drag";
        return std::nullopt;
    }
    const platform::ui::ScreenPoint to = mouse.MoveTowards(corner.x() + 211, corner.y() + 139);
    const QPoint outline(to.x - corner.x(), to.y - corner.y());
    if (!RunEventsUntil([&] { return seen.at == outline; })) {
        ADD_FAILURE() << "the drag's move never arrived";
        return std::nullopt;
    }
    const QPoint moved = form.frameGeometry().topLeft() + QPoint(150, 0);
    if (how == FormMove::ByTheHost) form.move(form.pos() + QPoint(150, 0));
    else if (!MoveAsAUserDoes(form, 150, 0)) ADD_FAILURE() << "the window manager was not asked";
    // The X server too shows the form at its new place before the button comes up.
    const bool followed = WaitForTheScreen(form) && RunEventsUntil([&] {
        const auto held = platform::ui::MouseRestriction();
        return form.frameGeometry().topLeft() == moved && control.mapToGlobal(QPoint(0, 0)) == corner + QPoint(150, 0) &&
               held && held->left == corner.x() + 150;
    });
    mouse.Release(1);
    const bool ended = RunEventsUntil([&] { return !dragging(); });
    form.move(form.pos() - QPoint(150, 0));
    (void)WaitForTheScreen(form);
    if (!followed) ADD_FAILURE() << "the form and its hold never stood at the new place";
    if (!ended) ADD_FAILURE() << "the release did not end the drag";
    if (!followed || !ended) return std::nullopt;
    return outline.x() - pressAt.x();
}

}  // namespace testsupport
