#include "platform/outside/Spin.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/com/DispatchTable.h"
#include "platform/outside/ControlSupport.h"

namespace platform::outside {

namespace {

const DispatchTable<Spin>& Members() {
    static const auto table = DispatchTable<Spin>().Property(
        Spin::kEnabled, "Enabled", [](Spin& s) { return s.Enabled(); },
        [](Spin& s, const Variant& v) { s.SetEnabled(v.ToBool()); });
    return table;
}

}  // namespace

Spin::Spin(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

Spin::~Spin() = default;

Variant Spin::Invoke(DispId id, InvokeKind kind, Args& args) { return Members().Invoke(*this, id, kind, args); }

DispId Spin::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

QRect Spin::PartRect(Part part) const {
    const int h = height();
    switch (part) {
        case Part::Up: return {0, 0, width(), h / 2};
        case Part::Down: return {0, h / 2, width(), h - h / 2};
        case Part::None: break;
    }
    return {};
}

Spin::Part Spin::PartAt(const QPoint& point) const {
    if (PartRect(Part::Up).contains(point)) return Part::Up;
    if (PartRect(Part::Down).contains(point)) return Part::Down;
    return Part::None;
}

void Spin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor ink = isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid);
    for (Part part : {Part::Up, Part::Down}) {
        const QRect r = PartRect(part).adjusted(0, 0, -1, -1);
        const bool sunken = pressed_ == part;
        p.fillRect(r, pal.color(QPalette::Button));
        p.setPen(sunken ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(sunken ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        const int half = std::max(2, std::min(r.width(), r.height()) / 3);
        const QPointF c = QRectF(r).center();
        const double tip = part == Part::Up ? -half / 2.0 : half / 2.0;
        QPainterPath arrow;
        arrow.moveTo(c.x() - half, c.y() - tip);
        arrow.lineTo(c.x() + half, c.y() - tip);
        arrow.lineTo(c.x(), c.y() + tip);
        arrow.closeSubpath();
        p.fillPath(arrow, ink);
    }
}

void Spin::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        FireGuarded([&] {
            HelpRequest.Emit();
            events_.Raise(kEventHelpRequest, std::int16_t{0});
        });
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const Part part = PartAt(event->position().toPoint());
    pressed_ = part;
    update();
    FireGuarded([&] {
        if (part == Part::Up) {
            SpinUp.Emit();
            events_.Raise(kEventSpinUp);
        } else if (part == Part::Down) {
            SpinDown.Emit();
            events_.Raise(kEventSpinDown);
        }
    });
}

void Spin::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = Part::None;
    update();
}

}  // namespace platform::outside
