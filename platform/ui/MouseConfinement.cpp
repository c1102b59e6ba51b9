#include "platform/ui/MouseConfinement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <algorithm>

#include "platform/ui/PointerBarriers.h"
#include "platform/ui/PointerGrab.h"

namespace platform::ui {

namespace {

// Confinement lives on the user-interface thread, like the windows it serves.
struct State {
    std::optional<ScreenRect> rect;
    const MouseConfiner* holder = nullptr;  // the confiner whose rectangle is in force
    bool grabbed = false;                   // the window system's grab holds it too
    ScreenPoint cursor;                     // without a GUI application
};

State& Current() {
    static State state;
    return state;
}

ScreenPoint Clamp(const ScreenRect& r, ScreenPoint p) {
    p.x = std::max(r.left, std::min(p.x, std::max(r.left, r.right - 1)));
    p.y = std::max(r.top, std::min(p.y, std::max(r.top, r.bottom - 1)));
    return p;
}

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

void PlaceCursor(ScreenPoint p) {
    Current().cursor = p;
    if (HasGui()) QCursor::setPos(p.x, p.y);
}

// Turns every mouse move that lies outside the rectangle into one at the nearest
// point inside and pulls the cursor back, so receivers never see an outside point.
class ConfinementFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        State& s = Current();
        // A button held when the confinement began held the pointer in a grab of its own:
        // the confinement's grab comes once the last button is up.
        if (event->type() == QEvent::MouseButtonRelease && s.rect && !s.grabbed &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            s.grabbed = GrabPointerInside(*s.rect);
        if (event->type() != QEvent::MouseMove || !Current().rect) return false;
        auto* move = static_cast<QMouseEvent*>(event);
        const QPoint global = move->globalPosition().toPoint();
        const ScreenPoint inside = Clamp(*Current().rect, {global.x(), global.y()});
        if (inside.x == global.x() && inside.y == global.y()) return false;
        const QPointF shift(inside.x - global.x(), inside.y - global.y());
        PlaceCursor(inside);
        QMouseEvent moved(QEvent::MouseMove, move->position() + shift, move->scenePosition() + shift,
                          QPointF(inside.x, inside.y), move->button(), move->buttons(), move->modifiers(),
                          move->pointingDevice());
        QCoreApplication::sendEvent(receiver, &moved);
        return true;
    }
};

void InstallFilter() {
    static QPointer<ConfinementFilter> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || filter) return;
    filter = new ConfinementFilter;
    filter->setParent(app);
    app->installEventFilter(filter);
}

}  // namespace

void RestrictMouse(const ScreenRect* rect) {
    if (rect == nullptr) return;
    State& s = Current();
    s.rect = *rect;
    s.holder = nullptr;
    InstallFilter();
    const ScreenPoint now = CursorPos();
    const ScreenPoint inside = Clamp(*rect, now);
    if (!(inside == now)) PlaceCursor(inside);
    // The filter sees only the moves this process receives; where the window system
    // can hold the real pointer, it does, so that other programs' windows stay out of
    // reach: barriers against a mouse's relative motion, which hold even while another
    // client grabs the pointer, and a grab against absolute motion and warps.
    RaisePointerBarriers(*rect);
    s.grabbed = GrabPointerInside(*rect);
}

void FreeMouse() {
    ReleasePointerGrab();
    DropPointerBarriers();
    Current().grabbed = false;
    Current().rect.reset();
    Current().holder = nullptr;
}

std::optional<ScreenRect> MouseRestriction() { return Current().rect; }

ScreenPoint CursorPos() {
    if (!HasGui()) return Current().cursor;
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void SetCursorPos(int x, int y) {
    const State& s = Current();
    PlaceCursor(s.rect ? Clamp(*s.rect, {x, y}) : ScreenPoint{x, y});
}

MouseConfiner::~MouseConfiner() { Free(); }

void MouseConfiner::Restrict(const ScreenRect& rect) {
    RestrictMouse(&rect);
    Current().holder = this;
}

void MouseConfiner::Free() {
    if (Holds()) FreeMouse();
}

bool MouseConfiner::Holds() const { return Current().rect && Current().holder == this; }

}  // namespace platform::ui
