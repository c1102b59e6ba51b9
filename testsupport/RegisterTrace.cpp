/*
 * Joins the recording bus's register writes and the fake clock's waits into one ordered list of
 * steps. The wait hook notes each wait with the number of writes made before it. Take places each
 * wait ahead of the write at that index, names ports relative to the two bases, then clears both
 * logs. The destructor removes the hook.
 */
#include "testsupport/RegisterTrace.h"

namespace testsupport {

RegisterTrace::RegisterTrace(std::uint16_t pulserBase, std::uint16_t adcBase)
    : pulserBase_(pulserBase), adcBase_(adcBase) {
    // The hook reads the write count outside the lock and appends under mutex_, which Take also
    // holds while swapping the list out.
    clock_->SetWaitHook([this](const platform::clock::ClockWait& wait) {
        const std::size_t writes = bus_->Writes().size();
        std::lock_guard lock(mutex_);
        waits_.emplace_back(writes, wait.ms);
    });
}

RegisterTrace::~RegisterTrace() { clock_->SetWaitHook({}); }

Steps RegisterTrace::Take() {
    const auto writes = bus_->Writes();
    std::vector<std::pair<std::size_t, std::uint32_t>> waits;
    {
        std::lock_guard lock(mutex_);
        waits.swap(waits_);
    }
    Steps steps;
    std::size_t nextWait = 0;
    // i reaches writes.size(), so waits made after the last write still appear, at the end.
    for (std::size_t i = 0; i <= writes.size(); ++i) {
        for (; nextWait < waits.size() && waits[nextWait].first == i; ++nextWait) {
            steps.push_back("wait " + std::to_string(waits[nextWait].second));
        }
        if (i < writes.size()) steps.push_back(Name(writes[i].port) + ":=" + std::to_string(writes[i].value));
    }
    // Clearing the bus restarts the write count at 0, which matches the indices of waits noted
    // from now on.
    bus_->ClearLog();
    clock_->ClearWaits();
    return steps;
}

std::string RegisterTrace::Name(std::uint16_t port) const {
    // Each range spans 32 ports: with pulserBase 800, port 807 is "P+7". A port in both ranges
    // takes the pulser name.
    if (port >= pulserBase_ && port < pulserBase_ + 32) return "P+" + std::to_string(port - pulserBase_);
    if (port >= adcBase_ && port < adcBase_ + 32) return "A+" + std::to_string(port - adcBase_);
    return std::to_string(port);
}

}  // namespace testsupport
