/*
 * Tests RecordingBus through the public port routines: the fixture installs a fresh bus with
 * ScopedPortBus, so Inport, Outp and the rest reach it. The tests check that queued reads drain
 * before the default, that the hook answers first and falls back to the scripts, that Writes keeps
 * program order and filters by an inclusive port range, and that concurrent threads lose no access
 * and keep each thread's own order.
 */
#include "platform/portio/RecordingBus.h"

#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/portio/PortIO.h"
#include "platform/portio/ScopedPortBus.h"

namespace platform::portio {
namespace {

class RecordingBusTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingBus> bus_ = std::make_shared<RecordingBus>();
    // Members are built in declaration order, so bus_ exists before scope_ installs it; scope_ is
    // destroyed first, which reinstalls the previous bus.
    ScopedPortBus scope_{bus_};
};

TEST_F(RecordingBusTest, ScriptedReadsDrainTheQueueThenGiveTheDefault) {
    bus_->QueueReads(0x240, {0x00, 0x02, 0x1A3});
    // The queue for 0x240 is now 0x00, 0x02, 0x1A3, 0x03.
    bus_->QueueReads(0x240, {0x03});  // appends
    bus_->SetDefaultRead(0x240, 0x01);
    bus_->SetDefaultRead(0x241, 0x3FF);

    struct Case {
        const char* what;
        AccessKind kind;
        std::uint16_t port;
        std::uint16_t expected;
    };
    // Rows run in order, and each read of 0x240 consumes one queued value until the queue is
    // empty.
    const Case cases[] = {
        {"first queued", AccessKind::ReadByte, 0x240, 0x00},
        {"second queued", AccessKind::ReadByte, 0x240, 0x02},
        {"byte read keeps the low byte", AccessKind::ReadByte, 0x240, 0xA3},
        {"appended value", AccessKind::ReadWord, 0x240, 0x03},
        {"queue empty: default", AccessKind::ReadByte, 0x240, 0x01},
        {"default stays", AccessKind::ReadByte, 0x240, 0x01},
        {"word default", AccessKind::ReadWord, 0x241, 0x3FF},
        {"unscripted byte", AccessKind::ReadByte, 0x242, 0xFF},
        {"unscripted word", AccessKind::ReadWord, 0x242, 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint16_t got = c.kind == AccessKind::ReadByte ? Inport(c.port) : InportWord(c.port);
        EXPECT_EQ(got, c.expected);
        // The logged value is the one after masking, for example 0xA3 for the third row.
        EXPECT_EQ(bus_->Log().back(), (PortAccess{c.kind, c.port, c.expected, std::this_thread::get_id()}));
    }
}

// A hook can play a board: here the status port reports "done" (2) only after the
// fire sequence 5, 4 was written to it, and it reads the log to know.
TEST_F(RecordingBusTest, ReadHookAnswersFirstAndFallsBackToTheScript) {
    bus_->QueueReads(0x243, {0xA9});
    bus_->SetReadHook([this](AccessKind kind, std::uint16_t port) -> std::optional<std::uint16_t> {
        // Returning nullopt for other ports lets the queue answer them.
        if (port != 0x280) return std::nullopt;
        // Read calls the hook without holding the bus lock, so calling Writes here is allowed.
        const auto writes = bus_->Writes(0x280, 0x280);
        const bool fired = writes.size() >= 2 && writes[writes.size() - 2].value == 5 && writes.back().value == 4;
        return fired ? 2 : 0;
    });

    // No writes to 0x280 have been made yet, so the status reads 0.
    EXPECT_EQ(Inport(0x280), 0);
    Outp(0x280, 5);
    Outp(0x280, 4);
    EXPECT_EQ(Inport(0x280), 2);
    EXPECT_EQ(Inport(0x243), 0xA9);  // not the hook's port: the script answers

    bus_->SetReadHook(nullptr);
    // Without the hook, 0x280 has neither a queue nor a default, so it reads 0xFF.
    EXPECT_EQ(Inport(0x280), 0xFF);
}

TEST_F(RecordingBusTest, WritesListsByteAndWordWritesInOrderAndFiltersByPortRange) {
    // 0x320 + 18 = 0x332, the first entry expected below.
    Outp(0x320 + 18, 0);
    (void)Inport(0x320 + 11);
    Outp(0x320 + 12, 86);
    OutpWord(0x246, 0xFF63);
    Outp(0x320 + 13, 133);
    Outp(0x320 + 7, 0);

    EXPECT_EQ(bus_->Writes(), (std::vector<PortWrite>{{0x332, 0},
                                                      {0x32C, 86},
                                                      {0x246, 0xFF63, AccessWidth::Word},
                                                      {0x32D, 133},
                                                      {0x327, 0}}));
    // The inclusive range 0x327..0x32D drops 0x332 and 0x246 but keeps the program order of the
    // rest.
    EXPECT_EQ(bus_->Writes(0x327, 0x32D), (std::vector<PortWrite>{{0x32C, 86}, {0x32D, 133}, {0x327, 0}}));
    // A word write is not mistaken for a byte write of the same value.
    EXPECT_NE(bus_->Writes(0x246, 0x246), (std::vector<PortWrite>{{0x246, 0xFF63}}));

    // Only the log is cleared; scripts and the hook remain.
    bus_->ClearLog();
    EXPECT_TRUE(bus_->Log().empty());
}

TEST_F(RecordingBusTest, LogsTwoThreadsWithoutLossEachInItsProgramOrder) {
    constexpr std::uint16_t kPerThread = 20000;
    auto run = [](std::uint16_t port) {
        // Even i writes i and odd i reads, so each thread makes 20000 accesses.
        for (std::uint16_t i = 0; i < kPerThread; ++i) {
            if (i % 2 == 0) {
                OutpWord(port, i);
            } else {
                (void)InportWord(port);
            }
        }
    };
    std::thread a(run, 0x240);
    std::thread b(run, 0x340);
    // The ids are taken before join, because once joined a std::thread reports no id.
    const std::thread::id ids[] = {a.get_id(), b.get_id()};
    a.join();
    b.join();

    const auto log = bus_->Log();
    EXPECT_EQ(log.size(), 2u * kPerThread);
    // The two threads' entries interleave in the log, so each thread's own position is counted
    // separately.
    std::map<std::thread::id, std::uint16_t> next;
    for (const auto& access : log) {
        ASSERT_TRUE(access.thread == ids[0] || access.thread == ids[1]);
        ASSERT_EQ(access.port, access.thread == ids[0] ? 0x240 : 0x340);
        const std::uint16_t i = next[access.thread]++;
        if (i % 2 == 0) {
            ASSERT_EQ(access.kind, AccessKind::WriteWord) << "access " << i;
            // A write at position i carries the value i, which proves no access of that thread was
            // dropped or reordered.
            ASSERT_EQ(access.value, i);
        } else {
            ASSERT_EQ(access.kind, AccessKind::ReadWord) << "access " << i;
        }
    }
    EXPECT_EQ(next[ids[0]], kPerThread);
    EXPECT_EQ(next[ids[1]], kPerThread);
}

}  // namespace
}  // namespace platform::portio
