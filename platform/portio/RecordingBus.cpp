/*
 * Logs every access in one vector under a mutex. Reads are answered in a fixed order: the hook
 * first, then the port's queued values, then its default, then 0xFFFF. Writes are only logged. Log
 * and Writes return copies made under the lock, so a test can inspect them while other threads
 * keep accessing. The stream operators turn accesses into readable text for assertion messages.
 */
#include "platform/portio/RecordingBus.h"

#include <ios>
#include <ostream>
#include <utility>

namespace platform::portio {
namespace {

bool IsWrite(AccessKind kind) { return kind == AccessKind::WriteByte || kind == AccessKind::WriteWord; }

PortWrite ToWrite(const PortAccess& a) {
    // The width comes from the kind; Writes filters with IsWrite first, so read kinds never reach
    // this function.
    return {a.port, a.value, a.kind == AccessKind::WriteWord ? AccessWidth::Word : AccessWidth::Byte};
}

// Prints as 0x.. and restores the stream's number format.
void Hex(std::ostream& out, unsigned value) {
    // The stream's flags are restored so that later numbers written to it are not printed in hex.
    const auto flags = out.flags();
    out << "0x" << std::hex << std::uppercase << value;
    out.flags(flags);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, AccessKind kind) {
    switch (kind) {
        case AccessKind::ReadByte: return out << "ReadByte";
        case AccessKind::WriteByte: return out << "WriteByte";
        case AccessKind::ReadWord: return out << "ReadWord";
        case AccessKind::WriteWord: return out << "WriteWord";
    }
    // A value outside the four enumerators is printed as its number.
    return out << "AccessKind(" << static_cast<int>(kind) << ")";
}

std::ostream& operator<<(std::ostream& out, const PortAccess& access) {
    out << access.kind << ' ';
    Hex(out, access.port);
    out << ' ';
    Hex(out, access.value);
    return out << " thread " << access.thread;
}

std::ostream& operator<<(std::ostream& out, const PortWrite& write) {
    out << '{';
    Hex(out, write.port);
    out << ", ";
    Hex(out, write.value);
    if (write.width == AccessWidth::Word) out << ", word";
    return out << '}';
}

void RecordingBus::QueueReads(std::uint16_t port, const std::vector<std::uint16_t>& values) {
    std::lock_guard lock(mutex_);
    auto& queue = queued_[port];
    // operator[] creates an empty queue for a new port; values are appended after any still
    // queued, never replacing them.
    queue.insert(queue.end(), values.begin(), values.end());
}

void RecordingBus::SetDefaultRead(std::uint16_t port, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    defaults_[port] = value;
}

void RecordingBus::SetReadHook(ReadHook hook) {
    // Holding the hook behind a shared pointer to const lets Read take a copy under the lock and
    // call it after unlocking, even if a new hook is set meanwhile; an empty function is stored as
    // null.
    auto shared = hook ? std::make_shared<const ReadHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(mutex_);
    hook_ = std::move(shared);
}

std::vector<PortAccess> RecordingBus::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<PortWrite> RecordingBus::Writes() const { return Writes(0x0000, 0xFFFF); }

// Both bounds are inclusive, so first greater than last yields an empty list.
std::vector<PortWrite> RecordingBus::Writes(std::uint16_t first, std::uint16_t last) const {
    std::lock_guard lock(mutex_);
    std::vector<PortWrite> writes;
    for (const auto& a : log_) {
        if (IsWrite(a.kind) && a.port >= first && a.port <= last) writes.push_back(ToWrite(a));
    }
    return writes;
}

void RecordingBus::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

std::uint8_t RecordingBus::ReadByte(std::uint16_t port) {
    return static_cast<std::uint8_t>(Read(AccessKind::ReadByte, port));
}

void RecordingBus::WriteByte(std::uint16_t port, std::uint8_t value) { Write(AccessKind::WriteByte, port, value); }

std::uint16_t RecordingBus::ReadWord(std::uint16_t port) { return Read(AccessKind::ReadWord, port); }

void RecordingBus::WriteWord(std::uint16_t port, std::uint16_t value) { Write(AccessKind::WriteWord, port, value); }

std::uint16_t RecordingBus::Read(AccessKind kind, std::uint16_t port) {
    std::shared_ptr<const ReadHook> hook;
    {
        std::lock_guard lock(mutex_);
        // The hook is copied under the lock and then called unlocked, so it can call Log or
        // Writes, which take mutex_; calling it while holding the non-recursive mutex would
        // deadlock.
        hook = hook_;
    }
    std::optional<std::uint16_t> answer;
    if (hook) answer = (*hook)(kind, port);

    // The access is logged under this second lock, so with several threads the log order is the
    // order in which reads reach this point.
    std::lock_guard lock(mutex_);
    if (!answer) {
        // Drained queues stay in the map, so the check for an empty queue is needed before falling
        // back to the default.
        if (auto q = queued_.find(port); q != queued_.end() && !q->second.empty()) {
            answer = q->second.front();
            q->second.pop_front();
        } else if (auto d = defaults_.find(port); d != defaults_.end()) {
            answer = d->second;
        } else {
            answer = 0xFFFF;
        }
    }
    // A byte read keeps only the low byte, for example 0x1A3 becomes 0xA3, and the log records the
    // masked value.
    const std::uint16_t value = kind == AccessKind::ReadByte ? (*answer & 0xFF) : *answer;
    log_.push_back({kind, port, value, std::this_thread::get_id()});
    return value;
}

void RecordingBus::Write(AccessKind kind, std::uint16_t port, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    log_.push_back({kind, port, value, std::this_thread::get_id()});
}

}  // namespace platform::portio
