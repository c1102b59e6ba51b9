#include "fuzz/IdleClock.h"

#include <atomic>
#include <cstdint>
#include <thread>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>

namespace fuzz::idle {
namespace {

std::atomic<std::int64_t> steppedNs{0};
std::atomic<bool> installed{false};

// GLib's poll function: its GPollFD is struct pollfd's layout on Linux, which GLib checks
// when it is built.
int StepOverWaits(pollfd* fds, unsigned count, int timeout) {
    if (timeout <= 0) return poll(fds, count, timeout);
    const int ready = poll(fds, count, 0);
    if (ready != 0) return ready;
    // Nothing but a timer to wait for: that wait has passed.
    steppedNs += std::int64_t{timeout} * 1'000'000;
    return 0;
}

using ContextDefault = void* (*)();
using SetPollFunc = void (*)(void*, int (*)(pollfd*, unsigned, int));

// A deadline on the stepped clock as the kernel's monotonic clock counts it.
timespec Unstepped(const timespec& at) {
    const std::int64_t ns = std::int64_t{at.tv_sec} * 1'000'000'000 + at.tv_nsec - steppedNs.load();
    if (ns <= 0) return {};
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

void Install() {
    // GLib is Qt's and already loaded; the target needs no headers or link of its own.
    const auto context = reinterpret_cast<ContextDefault>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
    const auto setPoll = reinterpret_cast<SetPollFunc>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
    if (context == nullptr || setPoll == nullptr) return;
    setPoll(context(), StepOverWaits);
    installed = true;
}

void Pass(std::chrono::milliseconds wait) {
    if (!installed) return std::this_thread::sleep_for(wait);
    steppedNs += std::chrono::nanoseconds(wait).count();
}

std::chrono::nanoseconds RealNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace fuzz::idle

// The executable's definitions come first for every library of the process; the next
// ones are the sanitizers' or the C library's.
using fuzz::idle::steppedNs;

// The process's clock: the system's, plus the waits stepped over.
extern "C" int clock_gettime(clockid_t clock, timespec* time) {
    using Fn = int (*)(clockid_t, timespec*);
    static const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = next(clock, time);
    if (result != 0 || (clock != CLOCK_MONOTONIC && clock != CLOCK_MONOTONIC_COARSE && clock != CLOCK_BOOTTIME))
        return result;
    const std::int64_t ns = std::int64_t{time->tv_nsec} + steppedNs.load(std::memory_order_relaxed);
    time->tv_sec += static_cast<time_t>(ns / 1'000'000'000);
    time->tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return result;
}

// The standard library's timed waits on the steady clock.
extern "C" int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock,
                                      const timespec* at) {
    using Fn = int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
    static const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_cond_clockwait"));
    if (clock != CLOCK_MONOTONIC) return next(cond, mutex, clock, at);
    const timespec real = fuzz::idle::Unstepped(*at);
    return next(cond, mutex, clock, &real);
}

// Qt's timed waits: a condition made for the monotonic clock (glibc keeps the clock in
// bit 1 of __wrefs) counts its deadline on the stepped one.
extern "C" int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const timespec* at) {
    using Fn = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
    static const Fn next = reinterpret_cast<Fn>(dlvsym(RTLD_NEXT, "pthread_cond_timedwait", "GLIBC_2.3.2"));
    if (((cond->__data.__wrefs >> 1) & 1u) == 0) return next(cond, mutex, at);
    const timespec real = fuzz::idle::Unstepped(*at);
    return next(cond, mutex, &real);
}
