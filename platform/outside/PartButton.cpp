/*
 * Base widget for buttons made of parts, turning mouse presses into part events and drawing
 * bevelled faces and arrows. A left press records the part under the cursor, repaints and calls
 * FirePart; a right press calls FireHelp; the release clears the pressed part.
 */
#include "platform/outside/PartButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform::outside {

PartButton::PartButton(QWidget* parent) : QWidget(parent) {
    // The value box keeps the keyboard; the buttons take the mouse only.
    setFocusPolicy(Qt::NoFocus);
}

void PartButton::mousePressEvent(QMouseEvent* event) {
    // A right press asks for help anywhere on the button and sets no pressed part.
    if (event->button() == Qt::RightButton) {
        FireHelp();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressed_ = PartIndexAt(event->position().toPoint());
    update();
    FirePart(pressed_);
}

void PartButton::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = 0;
    update();
}

void PartButton::DrawPartFace(QPainter& p, const QRect& r, bool sunken, const QPalette& palette) {
    p.fillRect(r, palette.color(QPalette::Button));
    // Light top and left, dark bottom and right draw it raised; swapping them draws it sunken.
    p.setPen(sunken ? palette.color(QPalette::Dark) : palette.color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(sunken ? palette.color(QPalette::Light) : palette.color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void PartButton::DrawPartArrow(QPainter& p, const QRect& r, bool up, int half, const QColor& color) {
    const QPointF c = QRectF(r).center();
    const double tip = up ? -half / 2.0 : half / 2.0;
    QPainterPath path;
    path.moveTo(c.x() - half, c.y() - tip);
    path.lineTo(c.x() + half, c.y() - tip);
    path.lineTo(c.x(), c.y() + tip);
    path.closeSubpath();
    p.fillPath(path, color);
}

}  // namespace platform::outside
