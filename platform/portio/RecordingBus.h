// A test bus: logs every access in order, from any thread, and answers reads from
// per-port scripts or a hook.
//   auto bus = std::make_shared<RecordingBus>();  ScopedPortBus scope(bus);
//   bus->QueueReads(0x343, {0xB8});  ...  EXPECT_EQ(bus->Writes(0x320, 0x332), expected);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/portio/PortBus.h"

namespace platform::portio {

enum class AccessKind : std::uint8_t { ReadByte, WriteByte, ReadWord, WriteWord };
enum class AccessWidth : std::uint8_t { Byte, Word };

struct PortAccess {
    AccessKind kind;
    std::uint16_t port;
    std::uint16_t value;  // read or written
    std::thread::id thread;
    bool operator==(const PortAccess&) const = default;
};

// A write as tests tabulate them: {port, value} for a byte, {port, value, AccessWidth::Word}.
struct PortWrite {
    std::uint16_t port;
    std::uint16_t value;
    AccessWidth width = AccessWidth::Byte;
    bool operator==(const PortWrite&) const = default;
};

std::ostream& operator<<(std::ostream& out, AccessKind kind);
std::ostream& operator<<(std::ostream& out, const PortAccess& access);
std::ostream& operator<<(std::ostream& out, const PortWrite& write);

class RecordingBus final : public PortBus {
public:
    // Answers a read when it returns a value; std::nullopt falls back to the scripts.
    // Runs without the bus's lock held, so it may look at the log.
    using ReadHook = std::function<std::optional<std::uint16_t>(AccessKind kind, std::uint16_t port)>;

    // Reads of `port` take these values in turn, then the port's default. A byte
    // read takes the low byte.
    void QueueReads(std::uint16_t port, const std::vector<std::uint16_t>& values);
    // What `port` reads once its queue is empty; unset ports read like the empty bus.
    void SetDefaultRead(std::uint16_t port, std::uint16_t value);
    void SetReadHook(ReadHook hook);

    std::vector<PortAccess> Log() const;
    // Byte and word writes in program order; the second form only those to ports first..last.
    std::vector<PortWrite> Writes() const;
    std::vector<PortWrite> Writes(std::uint16_t first, std::uint16_t last) const;
    // Forgets the log; scripts and hook stay.
    void ClearLog();

    std::uint8_t ReadByte(std::uint16_t port) override;
    void WriteByte(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t ReadWord(std::uint16_t port) override;
    void WriteWord(std::uint16_t port, std::uint16_t value) override;

private:
    std::uint16_t Read(AccessKind kind, std::uint16_t port);
    void Write(AccessKind kind, std::uint16_t port, std::uint16_t value);

    mutable std::mutex mutex_;
    std::vector<PortAccess> log_;                                // guarded by mutex_
    std::map<std::uint16_t, std::deque<std::uint16_t>> queued_;  // guarded by mutex_
    std::map<std::uint16_t, std::uint16_t> defaults_;            // guarded by mutex_
    std::shared_ptr<const ReadHook> hook_;                       // guarded by mutex_
};

}  // namespace platform::portio
