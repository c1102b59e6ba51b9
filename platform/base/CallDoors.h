// The host's calls running on this thread, and the code that runs apart from them. A
// call's work may give way inside an event the call raises (a host's handler replaces
// the channel the call works on); the call then goes no further: the end of that event
// unwinds it to its own door, which returns as if the call had ended there.
//   const CallDoor door([&] { return WorkGaveWay(work); });           // a host's call
//   try { ... } catch (const CallOvertaken& o) { if (!door.IsOf(o)) throw; }
//   const EventWatch watch;  { const ApartFromCalls apart; handlers(); }  watch.Check();
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

// Thrown by EventWatch::Check to the door whose work gave way; caught only by that door.
struct CallOvertaken {
    const void* door;
};

class CallDoor {
public:
    explicit CallDoor(std::function<bool()> gaveWay);
    ~CallDoor();
    CallDoor(const CallDoor&) = delete;
    CallDoor& operator=(const CallDoor&) = delete;

    [[nodiscard]] bool IsOf(const CallOvertaken& overtaken) const noexcept { return overtaken.door == this; }
    [[nodiscard]] bool GaveWay() const { return gaveWay_(); }

private:
    std::function<bool()> gaveWay_;
};

// Code that runs apart from the calls around it: a host's handlers, a nested message
// loop. Nothing it raises unwinds into the calls outside it.
class ApartFromCalls {
public:
    ApartFromCalls() noexcept;
    ~ApartFromCalls();
    ApartFromCalls(const ApartFromCalls&) = delete;
    ApartFromCalls& operator=(const ApartFromCalls&) = delete;

private:
    std::size_t savedFloor_;
};

// Around an event: notes which calls of this stretch already gave way, and after the
// handlers unwinds to the outermost one whose work gave way inside them.
class EventWatch {
public:
    EventWatch();
    // Throws CallOvertaken; never while another exception unwinds.
    void Check() const;

private:
    std::vector<bool> before_;
    std::size_t floor_;
};

}  // namespace platform
