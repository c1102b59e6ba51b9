// The channel's hold on a window control it listens to: the platform's SinkRef.
//   SinkRef menu;  menu.Hold(control, weak_from_this(), [this](DispId e, Args&) { if (e == 1) OnMenuChanged(); });
//   menu.Release();
#pragma once

#include "platform/com/SinkRef.h"

namespace engine {
using platform::SinkRef;
}  // namespace engine
