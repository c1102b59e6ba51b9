// The library's own windows among the process's: a dialog that closes when another of
// the library's windows becomes active must not close for a window of the host. A marked
// window answers Enter on its focused command button, as every dialog does.
//   MarkLibraryWindow(*this);                       // in each form's constructor
//   if (IsLibraryWindow(QGuiApplication::focusWindow())) close();
#pragma once

class QWidget;
class QWindow;

namespace dialogs {

void MarkLibraryWindow(QWidget& window);
// False for null and for any window not marked, a host's own included.
bool IsLibraryWindow(const QWindow* window);

}  // namespace dialogs
