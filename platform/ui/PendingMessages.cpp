#include "platform/ui/PendingMessages.h"

#include <QCoreApplication>

#include "platform/base/CallDoors.h"

namespace platform::ui {

void ProcessPendingMessages() {
    if (!QCoreApplication::instance()) return;
    // No exception may cross Qt's loop: what its messages run is apart from the calls here.
    const ApartFromCalls apart;
    QCoreApplication::processEvents();
}

}  // namespace platform::ui
