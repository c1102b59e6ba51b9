/*
 * Keeps, per thread, a stack of the host's open calls and a floor below which calls belong to an
 * outer stretch. CallDoor pushes and pops itself, ApartFromCalls raises the floor for its scope,
 * and EventWatch compares each door's GaveWay answer before and after an event.
 */
#include "platform/base/CallDoors.h"

#include <exception>
#include <utility>

namespace platform {
namespace {

struct Doors {
    std::vector<const CallDoor*> open;  // innermost last
    std::size_t floor = 0;              // doors below it lie outside this stretch
};

Doors& ThreadDoors() {
    thread_local Doors doors;
    return doors;
}

}  // namespace

CallDoor::CallDoor(std::function<bool()> gaveWay) : gaveWay_(std::move(gaveWay)) {
    ThreadDoors().open.push_back(this);
}

// Pops the last entry whatever door it is, so doors on one thread must close in the reverse order
// of their opening.
CallDoor::~CallDoor() { ThreadDoors().open.pop_back(); }

// Raising the floor to the stack's size hides every door already open from a watch made inside;
// the destructor restores the saved floor, so these scopes nest.
ApartFromCalls::ApartFromCalls() noexcept : savedFloor_(ThreadDoors().floor) {
    ThreadDoors().floor = ThreadDoors().open.size();
}

ApartFromCalls::~ApartFromCalls() { ThreadDoors().floor = savedFloor_; }

EventWatch::EventWatch() : floor_(ThreadDoors().floor) {
    const Doors& doors = ThreadDoors();
    for (std::size_t i = floor_; i < doors.open.size(); ++i) before_.push_back(doors.open[i]->GaveWay());
}

void EventWatch::Check() const {
    if (std::uncaught_exceptions() > 0) return;
    const Doors& doors = ThreadDoors();
    // Walking up from the floor makes the first door that gave way only now the outermost one.
    // Doors closed since the watch are cut off by the open size, and doors opened after it lie
    // beyond before_. Example: before_ {false, false} with both doors now giving way throws for
    // the door at floor_.
    for (std::size_t i = 0; i < before_.size() && floor_ + i < doors.open.size(); ++i) {
        const CallDoor* door = doors.open[floor_ + i];
        if (!before_[i] && door->GaveWay()) throw CallOvertaken{door};
    }
}

}  // namespace platform
