/*
 * Tests that the port routines pass each access, with the address cut to its low 16 bits and byte
 * values to their low 8, to whichever bus is installed. They also check that with no bus reads
 * come back all ones, that scoped installs nest, and that switching buses while worker threads
 * read neither loses nor doubles an access. Each test installs its bus through ScopedPortBus, so
 * the bus that was current comes back when the test ends.
 */
#include "platform/portio/PortIO.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/portio/EmptyBus.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace platform::portio {
namespace {

TEST(PortIO, WithoutABoardReadsFloatHigh) {
    // Passing nullptr makes SetPortBus install a fresh EmptyBus, which is why the reads below come
    // back with every bit set.
    ScopedPortBus scope(nullptr);
    EXPECT_EQ(Inport(0x343), 0xFF);
    EXPECT_EQ(InportWord(0x241), 0xFFFF);
    Outp(0x327, 8);  // goes nowhere, and must not fail
    EXPECT_NE(dynamic_cast<EmptyBus*>(CurrentPortBus().get()), nullptr);
}

TEST(PortIO, PassesTheLowSixteenAddressBitsAndTheLowByteOfAValue) {
    auto bus = std::make_shared<RecordingBus>();
    ScopedPortBus scope(bus);
    bus->SetDefaultRead(0x343, 0xB8);
    bus->SetDefaultRead(0xFFFF, 0x1234);

    // 0x10343 has bit 16 set; Address masks it with 0xFFFF, so the bus sees 0x343 and answers with
    // its default 0xB8.
    EXPECT_EQ(Inport(0x10343), 0xB8);
    // The value 0x10A is cut to its low byte, so the log records a byte write of 0x0A to 0x327.
    Outp(0x320 + 7, 0x10A);
    // A base + offset computed in 16-bit signed arithmetic arrives sign-extended.
    const std::int16_t wrapped = -1;
    // The int16 value -1 converts to 0xFFFFFFFF, which masks to port 0xFFFF, whose default is
    // 0x1234.
    EXPECT_EQ(InportWord(static_cast<std::uint32_t>(wrapped)), 0x1234);
    // 0x20246 masks to 0x0246; a word value passes through unchanged.
    OutpWord(0x20246, 0xFF9C);

    const auto log = bus->Log();
    ASSERT_EQ(log.size(), 4u);
    const auto self = std::this_thread::get_id();
    EXPECT_EQ(log[0], (PortAccess{AccessKind::ReadByte, 0x343, 0xB8, self}));
    EXPECT_EQ(log[1], (PortAccess{AccessKind::WriteByte, 0x327, 0x0A, self}));
    EXPECT_EQ(log[2], (PortAccess{AccessKind::ReadWord, 0xFFFF, 0x1234, self}));
    EXPECT_EQ(log[3], (PortAccess{AccessKind::WriteWord, 0x0246, 0xFF9C, self}));
}

// A block read is word reads in order: the recording bus logs each, and its hook (here
// answering with the number of accesses before it) sees them one at a time.
TEST(PortIO, InportWordsIsOneWordReadPerWordInOrder) {
    auto bus = std::make_shared<RecordingBus>();
    ScopedPortBus scope(bus);
    // The two queued values answer the first two reads, and the default 0x77 answers the last two.
    bus->QueueReads(0x241, {0x1A3, 0x2B4});
    bus->SetDefaultRead(0x241, 0x77);
    Outp(0x240, 6);
    std::vector<std::uint16_t> words(4, 0);
    InportWords(0x10241, words);
    // An empty span never reaches the bus, so it adds nothing to the log.
    InportWords(0x241, {});
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x1A3, 0x2B4, 0x77, 0x77}));

    bus->SetReadHook([recorder = bus.get()](AccessKind, std::uint16_t) -> std::optional<std::uint16_t> {
        // Each read is logged before the next one is asked for, so the hook sees log sizes 5, 6
        // and 7 in turn.
        return static_cast<std::uint16_t>(recorder->Log().size());
    });
    std::vector<std::uint16_t> counted(3, 0);
    InportWords(0x241, counted);
    EXPECT_EQ(counted, (std::vector<std::uint16_t>{5, 6, 7}));

    const auto log = bus->Log();
    // 8 = one byte write, four word reads and three word reads; the empty block read added none.
    ASSERT_EQ(log.size(), 8u);
    const auto self = std::this_thread::get_id();
    EXPECT_EQ(log[0], (PortAccess{AccessKind::WriteByte, 0x240, 6, self}));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(log[1 + i], (PortAccess{AccessKind::ReadWord, 0x241, words[i], self}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(log[5 + i], (PortAccess{AccessKind::ReadWord, 0x241, counted[i], self}));
}

TEST(PortIO, ScopedBusesNestAndRestore) {
    auto outer = std::make_shared<RecordingBus>();
    auto inner = std::make_shared<RecordingBus>();
    {
        ScopedPortBus a(outer);
        Outp(1, 1);
        {
            ScopedPortBus b(inner);
            Outp(2, 2);
        }
        Outp(3, 3);
    }
    // Outer receives writes 1 and 3, because b's destructor reinstalls outer before Outp(3, 3).
    EXPECT_EQ(outer->Writes(), (std::vector<PortWrite>{{1, 1}, {3, 3}}));
    EXPECT_EQ(inner->Writes(), (std::vector<PortWrite>{{2, 2}}));
}

// Every access goes to exactly one bus, also while the host switches buses under
// running workers: none is lost or doubled, and no worker touches a freed bus.
TEST(PortIO, SwitchingBusesUnderRunningWorkersLosesNoAccess) {
    constexpr int kWorkers = 3;
    constexpr int kReadsPerWorker = 20000;
    std::vector<std::shared_ptr<RecordingBus>> buses;
    std::atomic<int> running{kWorkers};
    {
        auto first = std::make_shared<RecordingBus>();
        buses.push_back(first);
        ScopedPortBus scope(first);
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&] {
                // Each read goes through the thread's cached bus, which is refreshed whenever the
                // generation has moved on.
                for (int i = 0; i < kReadsPerWorker; ++i) (void)InportWord(0x241);
                running.fetch_sub(1);
            });
        }
        // For as long as any worker is still reading, the main thread keeps installing new buses,
        // so switches land in the middle of the workers' reads.
        while (running.load() > 0) {
            auto next = std::make_shared<RecordingBus>();
            buses.push_back(next);
            SetPortBus(next);
            std::this_thread::yield();
        }
        for (auto& t : workers) t.join();
    }
    std::size_t total = 0;
    for (const auto& b : buses) total += b->Log().size();
    // 3 workers × 20000 reads = 60000 entries, spread across all the buses.
    EXPECT_EQ(total, std::size_t{kWorkers} * kReadsPerWorker);
}

}  // namespace
}  // namespace platform::portio
