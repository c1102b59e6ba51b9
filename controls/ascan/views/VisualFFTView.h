// The window side of a spectrum measurement and of a gate drag on an A-scan control:
// the frequency label in the host's picture, the cursor held in the plot and moved
// along the spectrum line. The control keeps its own cursor shape.
//   view.Begin(controlWindow, picHwnd);  view.Follow(controlWindow, x, at);  view.End();
//   view.HoldForDrag(controlWindow, {0, 0, 400, 200});  ...  view.EndDragHold();
#pragma once

#include <cstdint>
#include <functional>

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include "controls/ascan/engine/FFTMeasurement.h"
#include "controls/ascan/engine/GateMouse.h"
#include "controls/ascan/views/CFreqLabel.h"
#include "platform/ui/WindowConfiner.h"

class QMouseEvent;

namespace controls::ascan {

// The window cursor of each shape.
Qt::CursorShape QtCursorOf(CursorShape shape);

class VisualFFTView {
public:
    VisualFFTView();
    ~VisualFFTView();
    VisualFFTView(const VisualFFTView&) = delete;
    VisualFFTView& operator=(const VisualFFTView&) = delete;

    // A label over the host's picture (null: none), replacing an earlier one;
    // the control window takes the focus and the cursor is held on the spectrum area
    // and put at its middle, from the window's first appearance when it is not shown yet.
    void Begin(QWidget* control, QWidget* picture);
    // The cursor onto the line at column x; the label shows the frequency.
    void Follow(QWidget* control, int x, const CursorOnLine& at);
    // Frees the cursor and removes the label.
    void End();
    // Holds the cursor in a rectangle of the control window, while it is shown, for a
    // gate drag; EndDragHold ends that hold only, never a measurement's. A release the
    // control never saw (made while the user was away from the window) ends the hold and
    // calls `releaseMissed` once the user is back.
    void HoldForDrag(QWidget* control, const QRect& area, std::function<void()> releaseMissed);
    void EndDragHold() { dragConfiner_.Free(); }
    // Where a gate drag's points lie in the control window. The window may move on the
    // screen under the held button (the host's move, the window manager's) with no
    // pointer event: the outline stays where the last press or move put it, and the
    // release drops it there, not where the pointer meets the moved plot. Each press and
    // move is noted with the window's place as the event saw it.
    void NoteDragPoint(const QMouseEvent& event);
    QPointF DropPoint(const QMouseEvent& release) const;
    // Frees the cursor of a measurement and of a drag.
    void Free() {
        confiner_.Free();
        dragConfiner_.Free();
    }
    const CFreqLabel* Label() const { return label_.data(); }

private:
    // The host may delete its picture, and the label with it.
    QPointer<CFreqLabel> label_;
    platform::ui::WindowConfiner confiner_;      // the measurement's
    platform::ui::WindowConfiner dragConfiner_;  // a gate drag's
    QPointF lastPoint_;       // the last press's or move's point in the window
    QPoint lastOrigin_;       // the window's top-left on the screen at that event
    bool noted_ = false;
};

}  // namespace controls::ascan
