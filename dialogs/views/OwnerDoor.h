// The door of the window that opened a modeless tool: each input of the tool runs through
// it, holding the window and its channels until the input returns; once the window went
// it runs nothing. Without a door (a tool shown alone) the input runs straight on.
//   connect(ok, &QPushButton::clicked, this, ThroughDoor(door_, [this] { Ok(); }));
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace dialogs {

using OwnerDoor = std::function<void(const std::function<void()>& input)>;

namespace detail {

// A handler without parameters takes a signal's arguments (a click's checked state) as Qt's
// connections do: it leaves them.
template <class F, class... A>
void CallWith(const F& handler, A&&... args) {
    if constexpr (std::is_invocable_v<const F&, A...>) {
        handler(std::forward<A>(args)...);
    } else {
        handler();
    }
}

}  // namespace detail

template <class F>
auto ThroughDoor(const OwnerDoor& door, F handler) {
    return [door, handler = std::move(handler)](auto&&... args) {
        const std::function<void()> input = [&] { detail::CallWith(handler, std::forward<decltype(args)>(args)...); };
        if (door) {
            door(input);
        } else {
            input();
        }
    };
}

}  // namespace dialogs
