// A small button control made of parts (the step button, the spin buttons): a left
// press sinks the part under the mouse and fires it, a right press asks for help.
//   class Spin : public PartButton { int PartIndexAt(const QPoint&) const override; ... };
//   DrawPartFace(p, rect, PressedPart() == 1, palette());
#pragma once

#include <QWidget>

class QColor;
class QPainter;
class QPalette;
class QRect;

namespace platform::outside {

class PartButton : public QWidget {
public:
    explicit PartButton(QWidget* parent);

protected:
    // 0: no part.
    virtual int PartIndexAt(const QPoint& point) const = 0;
    // A left press on `part` (0 when it missed every part); raises the part's event.
    virtual void FirePart(int part) = 0;
    // A right press: the HelpRequest event.
    virtual void FireHelp() = 0;

    // The part held down, drawn sunken; 0 when none.
    int PressedPart() const noexcept { return pressed_; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The face of one part with its 3-D edge, raised or sunken.
    static void DrawPartFace(QPainter& p, const QRect& r, bool sunken, const QPalette& palette);
    // A filled triangle of half width `half`, centred in `r`, pointing up or down.
    static void DrawPartArrow(QPainter& p, const QRect& r, bool up, int half, const QColor& color);

private:
    int pressed_ = 0;
};

}  // namespace platform::outside
