/*
 * Builds the spin buttons on PartButton by splitting the widget's height into an upper and a lower
 * half. PartAt maps a press point to one half, and PartButton hands that part to FirePart, or
 * calls FireHelp for a right press. Each fire takes Hold and the current Owners count first, emits
 * the C++ signal, and raises the automation event only when that emit succeeded and LetGoSince
 * reports false. The Enabled property reaches automation through a dispatch table that is built
 * once.
 */
#include "platform/outside/Spin.h"

#include <QPainter>

#include "platform/com/DispatchTable.h"
#include "platform/outside/ControlSupport.h"

namespace platform::outside {

namespace {

const DispatchTable<Spin>& Members() {
    // Built on first use and shared by every Spin; Enabled reads and writes the widget's own
    // enabled state.
    static const auto table = DispatchTable<Spin>().Property(
        Spin::kEnabled, "Enabled", [](Spin& s) { return s.Enabled(); },
        [](Spin& s, const Variant& v) { s.SetEnabled(v.ToBool()); });
    return table;
}

}  // namespace

Spin::Spin(QWidget* parent) : PartButton(parent) { resize(sizeHint()); }

Spin::~Spin() = default;

Variant Spin::InvokeMember(DispId id, InvokeKind kind, Args& args) { return Members().Invoke(*this, id, kind, args); }

DispId Spin::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

QRect Spin::PartRect(Part part) const {
    const int h = height();
    switch (part) {
        // With an odd height the lower half takes the extra row: a height of 25 gives Up rows 0 to
        // 11 and Down rows 12 to 24.
        case Part::Up: return {0, 0, width(), h / 2};
        case Part::Down: return {0, h / 2, width(), h - h / 2};
        case Part::None: break;
    }
    // Part::None has an empty rectangle, so PartAt never matches it.
    return {};
}

Spin::Part Spin::PartAt(const QPoint& point) const {
    if (PartRect(Part::Up).contains(point)) return Part::Up;
    if (PartRect(Part::Down).contains(point)) return Part::Down;
    // A point outside both halves gives None (index 0), which FirePart ignores.
    return Part::None;
}

void Spin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A disabled control draws its arrows in the Mid colour.
    const QColor ink = isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid);
    for (Part part : {Part::Up, Part::Down}) {
        // One pixel less on the right and bottom keeps the part's frame edges inside it.
        const QRect r = PartRect(part).adjusted(0, 0, -1, -1);
        DrawPartFace(p, r, PressedPart() == static_cast<int>(part), palette());
        // Half width is a third of the smaller side, at least 2: at 17x25 the Up face is 16x11,
        // giving 3, and the Down face 16x12, giving 4.
        DrawPartArrow(p, r, part == Part::Up, std::max(2, std::min(r.width(), r.height()) / 3), ink);
    }
}

// Held while its event runs, as the step button is.
void Spin::FirePart(int part) {
    // The hold lives until FirePart returns, so it covers both the signal and the automation
    // event.
    const auto hold = Hold();
    const long owners = Owners();
    FireGuarded([&] {
        if (part == static_cast<int>(Part::Up)) {
            return SpinUp.Emit() && !LetGoSince(owners) && events_.Raise(kEventSpinUp);
        }
        if (part == static_cast<int>(Part::Down)) {
            return SpinDown.Emit() && !LetGoSince(owners) && events_.Raise(kEventSpinDown);
        }
        // Any other part index raises nothing.
        return true;
    });
}

void Spin::FireHelp() {
    const auto hold = Hold();
    const long owners = Owners();
    FireGuarded([&] {
        // The help event always carries one 16-bit zero argument.
        return HelpRequest.Emit() && !LetGoSince(owners) && events_.Raise(kEventHelpRequest, std::int16_t{0});
    });
}

}  // namespace platform::outside
