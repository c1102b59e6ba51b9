/*
 * Implements the panel step button: up and down parts stacked on the left and, when offered, a
 * step part on the right third. A left press reaches Fire through PartButton's FirePart. Fire
 * emits the part's signal to in-process listeners and then raises the matching event to the host's
 * sinks. Automation reaches the same setters through one shared table, and painting and hit
 * testing both use PartRect, so what is drawn matches what is clicked.
 */
#include "platform/outside/ParamControl.h"

#include <QPainter>

#include "platform/com/DispatchTable.h"
#include "platform/outside/ControlSupport.h"

namespace platform::outside {

namespace {

// Built once and shared by all buttons; a member missing here is unknown to automation.
const DispatchTable<ParamControl>& Members() {
    static const auto table =
        DispatchTable<ParamControl>()
            .Property(
                ParamControl::kEnabled, "Enabled", [](ParamControl& c) { return c.Enabled(); },
                [](ParamControl& c, const Variant& v) { c.SetEnabled(v.ToBool()); })
            .Property(
                ParamControl::kStepButton, "StepButton", [](ParamControl& c) { return c.StepButton(); },
                [](ParamControl& c, const Variant& v) { c.SetStepButton(v.ToBool()); })
            .Method(ParamControl::kActivate, "Activate", 0, [](ParamControl& c, Args&) { c.Activate(); });
    return table;
}

// Two small stairs: the sign of the step part.
void DrawStepSign(QPainter& p, const QRect& r, const QColor& color) {
    // A sixth of the shorter side, at least 3: a 32 by 39 step part gives s = 5.
    const int s = std::max(3, std::min(r.width(), r.height()) / 6);
    const QPoint c = r.center();
    p.setPen(QPen(color, 2));
    p.drawPolyline(QPolygon({QPoint(c.x() - 2 * s, c.y() + s), QPoint(c.x() - s, c.y() + s), QPoint(c.x() - s, c.y()),
                             QPoint(c.x(), c.y()), QPoint(c.x(), c.y() - s), QPoint(c.x() + s, c.y() - s),
                             QPoint(c.x() + s, c.y() - 2 * s), QPoint(c.x() + 2 * s, c.y() - 2 * s)}));
}

}  // namespace

ParamControl::ParamControl(QWidget* parent) : PartButton(parent) { resize(sizeHint()); }

ParamControl::~ParamControl() = default;

void ParamControl::SetStepButton(bool offered) {
    stepButton_ = offered;
    update();
}

void ParamControl::Activate() {
    // Qt withholds mouse input from a disabled widget, but this call comes from code, so it checks
    // enabled itself.
    if (stepButton_ && isEnabled()) Fire(Part::Step);
}

Variant ParamControl::InvokeMember(DispId id, InvokeKind kind, Args& args) { return Members().Invoke(*this, id, kind, args); }

DispId ParamControl::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

QRect ParamControl::PartRect(Part part) const {
    const int w = width();
    const int h = height();
    // At 94 by 39 the up and down parts are 62 wide and the step part 32; the down part takes the
    // odd row (19 over 20).
    const int left = stepButton_ ? w * 2 / 3 : w;  // width of the up and down parts
    switch (part) {
        case Part::Up: return {0, 0, left, h / 2};
        case Part::Down: return {0, h / 2, left, h - h / 2};
        case Part::Step: return stepButton_ ? QRect(left, 0, w - left, h) : QRect();
        case Part::None: break;
    }
    return {};
}

ParamControl::Part ParamControl::PartAt(const QPoint& point) const {
    for (Part part : {Part::Up, Part::Down, Part::Step}) {
        if (PartRect(part).contains(point)) return part;
    }
    return Part::None;
}

// The button is held while its event runs: a handler (the bound setting's owner or the
// host) may release it. An event that ended it is not raised to the host's sinks.
void ParamControl::Fire(Part part) {
    // The owner count is taken before any handler runs so LetGoSince can tell whether one of them
    // released the button; the && chain then skips the host's event.
    const auto hold = Hold();
    const long owners = Owners();
    FireGuarded([&] {
        switch (part) {
            case Part::Up: return StepUp.Emit() && !LetGoSince(owners) && events_.Raise(kEventStepUp);
            case Part::Down: return StepDown.Emit() && !LetGoSince(owners) && events_.Raise(kEventStepDown);
            case Part::Step: return NextStep.Emit() && !LetGoSince(owners) && events_.Raise(kEventNextStep);
            case Part::None: break;
        }
        return true;
    });
}

void ParamControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor ink = isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid);
    for (Part part : {Part::Up, Part::Down, Part::Step}) {
        const QRect r = PartRect(part);
        if (r.isEmpty()) continue;
        // Part indexes match PressedPart's, so the pressed part is drawn sunken.
        DrawPartFace(p, r.adjusted(0, 0, -1, -1), PressedPart() == static_cast<int>(part), palette());
        if (part == Part::Step) {
            DrawStepSign(p, r, ink);
        } else {
            DrawPartArrow(p, r, part == Part::Up, std::max(2, std::min(r.width(), r.height()) / 4), ink);
        }
    }
}

void ParamControl::FireHelp() {
    const auto hold = Hold();
    const long owners = Owners();
    FireGuarded([&] {
        // The argument is passed as a 16-bit integer.
        return HelpRequest.Emit() && !LetGoSince(owners) && events_.Raise(kEventHelpRequest, std::int16_t{0});
    });
}

}  // namespace platform::outside
