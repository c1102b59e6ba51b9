#include "platform/ui/PendingMessages.h"

#include <QCoreApplication>

namespace platform::ui {

void ProcessPendingMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace platform::ui
