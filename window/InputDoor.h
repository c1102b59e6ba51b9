// The one way an instrument window takes the user's input and its timers: every button,
// key, hot key, panel click, event of a control on its form, timer and size change of the
// form reaches the window's code through a handler made here. The handler holds the
// window and what its work uses (Window::Enter says what) until it returns, so that a
// handler of any event raised inside may end the window, its channels or the instrument.
//   button->Events()->Connect(InputDoor(weak_from_this(), [this](DispId e, Args&) { Click(e); }));
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace instrument {
class VOXTRA;
}

namespace window {

// What an input holds of a window's channels: each channel's owners' hold, or the pointer
// itself where no shared pointer owns it. The single-channel build's windows point at
// their engine without owning it (the engine owns them); the hold takes it all the same.
std::vector<std::shared_ptr<void>> HoldChannels(const std::vector<std::shared_ptr<instrument::VOXTRA>>& channels);

template <class Window, class F>
auto InputDoor(std::weak_ptr<Window> window, F handler) {
    return [window = std::move(window), handler = std::move(handler)](auto&&... args) {
        const std::shared_ptr<Window> held = window.lock();
        if (!held) return;  // the window went before the input reached it
        held->Enter([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}

}  // namespace window
