#include "platform/outside/Quillop.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/com/AutomationError.h"
#include "platform/outside/ControlSupport.h"

namespace platform::outside {

Quillop::Quillop(QWidget* parent) : QWidget(parent) {
    // An invisible control: it only listens. The instrument's windows are top-level
    // windows of their own, so it listens to the whole application.
    setVisible(false);
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

Quillop::~Quillop() = default;

Variant Quillop::InvokeMember(DispId, InvokeKind, Args&) { throw AutomationError(err::MemberNotSupported); }

DispId Quillop::GetIdOfName(std::string_view) const { throw AutomationError(err::MemberNotSupported); }

bool Quillop::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key < Qt::Key_F1 || key > Qt::Key_F12) return false;
    if (!HotKeyPressed.HasHandlers() && !events_.HasSinks()) return false;
    const auto index = static_cast<std::int16_t>(key - Qt::Key_F1 + 1);
    // Held while its event runs: a handler may release the notifier.
    const auto hold = Hold();
    const long owners = Owners();
    FireGuarded([&] {
        return HotKeyPressed.Emit(index) && !LetGoSince(owners) && events_.Raise(kEventHotKeyPressed, index);
    });
    // Taken at its first sight, so a key travelling on to the focused widget is not seen twice.
    return true;
}

}  // namespace platform::outside
