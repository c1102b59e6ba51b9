/*
 * Counts the live wait cursors and pushes Qt's override cursor on construction, popping it on
 * destruction.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

namespace {
int g_showing = 0;  // user-interface thread only
}

WaitCursor::WaitCursor() {
    ++g_showing;
    if (qGuiApp != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Destruction restores only when this instance pushed a cursor.
        shown_ = true;
    }
}

WaitCursor::~WaitCursor() {
    --g_showing;
    if (shown_ && qGuiApp != nullptr) QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::Showing() { return g_showing; }

}  // namespace platform::ui
