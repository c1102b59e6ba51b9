// The window side of a spectrum measurement and of a gate drag on an A-scan control:
// the frequency label in the host's picture, the cursor held in the plot and moved
// along the spectrum line. The control keeps its own cursor shape.
//   view.Begin(controlWindow, picHwnd);  view.Follow(controlWindow, x, at);  view.End();
//   view.HoldForDrag(controlWindow, {0, 0, 400, 200});  ...  view.EndDragHold();
#pragma once

#include <cstdint>
#include <functional>

#include <QPointer>
#include <QRect>

#include "controls/ascan/engine/FFTMeasurement.h"
#include "controls/ascan/engine/GateMouse.h"
#include "controls/ascan/views/CFreqLabel.h"
#include "platform/ui/WindowConfiner.h"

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
};

}  // namespace controls::ascan
