// Windows that hosts name by handle (a long): the popup parents of the post-processing
// controls. A handle that names no window of this process means "none".
//   if (QWidget* parent = HostWindow(args[0].ToInt32())) popup.Create(parent, x, y, {}, true, true);
#pragma once

#include <cstdint>

class QWidget;

namespace controls::scanimage {

QWidget* HostWindow(std::int64_t handle);
// The handle a host would pass for `window`.
std::int64_t HandleOfWindow(QWidget* window);

}  // namespace controls::scanimage
