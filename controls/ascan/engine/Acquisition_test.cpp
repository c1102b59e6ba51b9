/*
 * Unit tests for Acquisition with no hardware and no real time. The fixture sends port I/O to a
 * recording bus, time to a fake clock and the registry to a throw-away store. PassGate holds the
 * worker in its pause between shots, so a test can read the port log, the points and the clock's
 * waits at a known point. The tests cover the timebase and PRF writes, how input is checked, board
 * probing, one shot's exact register sequence, the pacing, freezing and TCG, frame hand-over, zero
 * correction, host traces and TOFD.
 */
#include "controls/ascan/engine/Acquisition.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/ascan/engine/ShotSequence.h"
#include "controls/ascan/engine/ZeroCorrection.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/registry/Registry.h"

namespace controls::ascan {
namespace {

using platform::clock::ClockWait;
using platform::clock::FakeClock;
using platform::clock::ScopedClock;
using platform::clock::WaitKind;
using platform::portio::AccessKind;
using platform::portio::PortWrite;
using platform::portio::RecordingBus;
using platform::portio::ScopedPortBus;
using testing_support::PassGate;
using testing_support::ScopedTempRegistry;

// The one-shot log shows p0 as port 0x243, where signature and status are read, and p1 as word
// port 0x244, where the samples are read.
constexpr RegisterTable kRegs = RegisterTable::Default();

// A board on the recording bus: its signature reads with status "done" (2), so
// every shot completes at once unless a test scripts the status.
class AcquisitionTest : public testing::Test {
protected:
    AcquisitionTest() {
        bus_->SetDefaultRead(kRegs.p0, 0xAA);
        // Every sample word returns 511 unless a test sets another value; the trace and
        // calibration tests raise it to move the trace.
        bus_->SetDefaultRead(kRegs.p1, 511);
    }

    // Counts of the accesses to `port` of one kind.
    std::size_t Count(AccessKind kind, std::uint16_t port) const {
        // Each access that matches adds 1, because the bool converts to 0 or 1.
        std::size_t n = 0;
        for (const auto& a : bus_->Log()) n += a.kind == kind && a.port == port;
        return n;
    }
    std::vector<std::int16_t> Points(const Acquisition& acq) const {
        // 1600 is the largest count a trace reaches (TOFD), so the buffer is cut back to the count
        // the call returns.
        std::vector<std::int16_t> out(1600);
        out.resize(acq.GetAScanPoints(out));
        return out;
    }

    // Each bus and clock is declared before its scope, which needs it. An Acquisition made inside
    // a test is destroyed before these members, so its worker stops while the bus and clock are
    // still routed.
    std::shared_ptr<RecordingBus> bus_ = std::make_shared<RecordingBus>();
    ScopedPortBus busScope_{bus_};
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    ScopedClock clockScope_{clock_};
    ScopedTempRegistry registry_;
};

TEST_F(AcquisitionTest, CreationProgramsTheDefaultTimebaseAndPrf) {
    Acquisition acq;
    int changed = 0;
    // Counts each raise; the handler never clears the flag, so no raise ends a call early.
    acq.HighestFFTChanged.Connect([&](bool&) { ++changed; });
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    ASSERT_TRUE(acq.BoardPresent());
    EXPECT_EQ(bus_->Writes(), (std::vector<PortWrite>{{0x24E, 0xFD}, {0x246, 0x63}, {0x247, 0xFF}}));
    // The defaults are 3255 m/s and 100 mm; both the sample count and the end index are 2457.
    EXPECT_EQ(acq.SampleCount(), 2457u);
    EXPECT_EQ(acq.EndIndex(), 2457);
    EXPECT_FLOAT_EQ(acq.HighestFFTFreq(), 10.0f);
    EXPECT_EQ(changed, 0) << "the stored default is already 10";

    ASSERT_EQ(acq.SetUSVelocity(2000.0f), SetResult::Applied);  // 1 mm per µs: range = window
    EXPECT_TRUE(acq.Retime());
    bus_->ClearLog();
    ASSERT_EQ(acq.SetRange(15.0f), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    // At 1 mm per µs, 15 mm is a 15 µs window at the 80 MHz rate, which needs no rate-code write
    // and doubles the highest FFT frequency to 20.
    EXPECT_TRUE(bus_->Writes().empty()) << "80 MHz writes no rate code";
    EXPECT_EQ(acq.RateCode(), 0);
    EXPECT_FLOAT_EQ(acq.HighestFFTFreq(), 20.0f);
    EXPECT_EQ(changed, 1);

    // Just above 15 mm the window leaves the 80 MHz rate: a rate code is written, and the highest
    // frequency changes a second time.
    ASSERT_EQ(acq.SetRange(15.0001f), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    EXPECT_EQ(bus_->Writes(), (std::vector<PortWrite>{{0x24E, 0xFD}}));
    EXPECT_EQ(changed, 2);
    ASSERT_EQ(acq.SetTTMode(true), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    EXPECT_EQ(acq.RateCode(), 0) << "through-transmission halves the window";
}

TEST_F(AcquisitionTest, PrfWritesTheDividerOnlyAtRunTimeWithABoard) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    bus_->ClearLog();
    ASSERT_EQ(acq.SetPRF(1000), SetResult::Applied);
    // 1000 Hz writes its divider as two bytes; these are the only writes, so nothing else is
    // reprogrammed.
    EXPECT_EQ(bus_->Writes(), (std::vector<PortWrite>{{0x246, 0xB1}, {0x247, 0xFF}}));
    for (std::int16_t bad : {0, -1, -32768}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(acq.SetPRF(bad), SetResult::Ignored);
    }
    EXPECT_EQ(acq.PRF(), 1000);
    // In design mode the PRF is stored but not written, so the log still holds only the two writes
    // from 1000 Hz.
    acq.SetRunMode(RunMode::Design);
    ASSERT_EQ(acq.SetPRF(700), SetResult::Applied);
    EXPECT_EQ(acq.PRF(), 700);
    EXPECT_EQ(bus_->Writes().size(), 2u);
}

TEST_F(AcquisitionTest, PrfDividerWaitsForTheAcquisitionLock) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    bus_->ClearLog();
    std::future<SetResult> set;
    {
        auto shot = acq.Lock();  // as the worker holds it through a shot
        // The setter has to run on another thread: the mutex is recursive, so a call on this
        // thread would take the lock again rather than wait.
        set = std::async(std::launch::async, [&] { return acq.SetPRF(1000); });
        // Waiting 100 ms shows the setter is blocked on the lock rather than just slow.
        EXPECT_EQ(set.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        EXPECT_TRUE(bus_->Writes().empty()) << "no divider while the lock is held";
    }
    EXPECT_EQ(set.get(), SetResult::Applied);
    EXPECT_EQ(bus_->Writes(), (std::vector<PortWrite>{{0x246, 0xB1}, {0x247, 0xFF}}));
}

TEST_F(AcquisitionTest, GeometryThatCannotBeSampledIsIgnored) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    bus_->ClearLog();
    // Zero, negative, NaN and infinite values are each checked separately, and display modes 5 and
    // -1 fall outside the accepted range.
    const float nan = std::nanf("");
    const std::vector<std::pair<const char*, std::function<SetResult()>>> calls = {
        {"velocity 0", [&] { return acq.SetUSVelocity(0.0f); }},
        {"velocity -1", [&] { return acq.SetUSVelocity(-1.0f); }},
        {"velocity NaN", [&] { return acq.SetUSVelocity(nan); }},
        {"range 0", [&] { return acq.SetRange(0.0f); }},
        {"range -10", [&] { return acq.SetRange(-10.0f); }},
        {"range inf", [&] { return acq.SetRange(INFINITY); }},
        {"delay NaN", [&] { return acq.SetDisplayDelay(nan); }},
        {"display mode 5", [&] { return acq.SetDisplayMode(5).result; }},
        {"display mode -1", [&] { return acq.SetDisplayMode(-1).result; }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), SetResult::Ignored);
    }
    // None of these calls reached the board, and the geometry and timebase keep their defaults.
    EXPECT_TRUE(bus_->Writes().empty());
    EXPECT_FLOAT_EQ(acq.USVelocity(), 3255.0f);
    EXPECT_FLOAT_EQ(acq.Range(), 100.0f);
    EXPECT_EQ(acq.SampleCount(), 2457u);
}

TEST_F(AcquisitionTest, SpectrumAndSmallScreenExcludeEachOther) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    ASSERT_EQ(acq.SetSmallScreen(true), SetResult::Applied);
    // Setting the value it already has is Ignored, not Applied again.
    EXPECT_EQ(acq.SetSmallScreen(true), SetResult::Ignored);
    // Display mode 4 (spectrum) is refused while the small screen is on, and the small screen is
    // refused while mode 4 is active.
    EXPECT_EQ(acq.SetDisplayMode(4).result, SetResult::Ignored);
    ASSERT_EQ(acq.SetSmallScreen(false), SetResult::Applied);
    ASSERT_EQ(acq.SetDisplayMode(4).result, SetResult::Applied);
    EXPECT_EQ(acq.SetSmallScreen(true), SetResult::Ignored);
    // Mode 4 brings its own bin count of 150.
    EXPECT_EQ(acq.Bins().size(), 150u);
}

TEST_F(AcquisitionTest, EachBoardRecognisesOnlyItsSignature) {
    struct Case {
        BoardKind kind;
        std::uint16_t signature;
        bool present;
    };
    const Case cases[] = {{BoardKind::Vistel, 0xA8, true}, {BoardKind::Vistel, 0xAB, true},
                          {BoardKind::Vistel, 0xB8, false}, {BoardKind::Monela, 0xA8, false},
                          {BoardKind::Monela, 0xB9, true},  {BoardKind::Monela, 0xFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.kind == BoardKind::Monela ? "second" : "first") << " board, 0x"
                                        << std::hex << c.signature);
        // The queued signature is used up by the probe in Initialize, so each new Acquisition sees
        // its own case.
        bus_->QueueReads(kRegs.p0, {c.signature});
        Acquisition acq{BoardModel(c.kind)};
        EXPECT_TRUE(acq.Initialize(RunMode::Run));
        EXPECT_EQ(acq.BoardPresent(), c.present);
    }
}

TEST_F(AcquisitionTest, SecondBoardSetsItsRateInItsOwnRegisters) {
    // The second board's five rate registers after creation at the default geometry.
    const std::vector<PortWrite> at40{{0x24E, 3}, {0x24F, 0}, {0x24A, 0}, {0x24B, 0}, {0x24C, 0}};
    // Both signatures are missing boards, yet the rate registers are still written.
    for (std::uint16_t signature : {0xB8, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "signature 0x" << std::hex << signature);
        bus_->ClearLog();
        bus_->QueueReads(kRegs.p0, {signature});
        Acquisition acq{BoardModel(BoardKind::Monela)};
        EXPECT_TRUE(acq.Initialize(RunMode::Run));
        EXPECT_EQ(bus_->Writes(0x248, 0x24F), at40) << "written with or without a board";
    }
    Acquisition acq{BoardModel(BoardKind::Monela)};
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    ASSERT_EQ(acq.SetUSVelocity(2000.0f), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    bus_->ClearLog();
    // At 1 mm per µs, 1500 mm calls for a different code in the same five registers.
    ASSERT_EQ(acq.SetRange(1500.0f), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    EXPECT_EQ(bus_->Writes(0x248, 0x24F),
              (std::vector<PortWrite>{{0x24E, 63}, {0x24F, 0}, {0x24A, 0}, {0x24B, 0}, {0x24C, 0}}));
    bus_->ClearLog();
    // 15 mm falls at the 80 MHz rate, which writes nothing, as on the first board.
    ASSERT_EQ(acq.SetRange(15.0f), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    EXPECT_TRUE(bus_->Writes().empty());

    StoredAcquisition office;
    office.officeMode = true;
    Acquisition officeAcq{BoardModel(BoardKind::Monela)};
    // Load sets office mode with no setter running, and Initialize then makes no port access at
    // all.
    officeAcq.Load(office);
    bus_->ClearLog();
    EXPECT_TRUE(officeAcq.Initialize(RunMode::Run));
    EXPECT_TRUE(bus_->Writes().empty());
    EXPECT_TRUE(bus_->Log().empty()) << "office mode does not even probe";
}

TEST_F(AcquisitionTest, OneShotFollowsTheBoardSequence) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    ASSERT_EQ(acq.SetUSVelocity(2000.0f), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    // 20 mm at 1 mm per µs is 20 µs, or 800 samples at 40 MHz.
    ASSERT_EQ(acq.SetRange(20.0f), SetResult::Applied);  // 40 MHz, N = E = 800
    EXPECT_TRUE(acq.Retime());
    // Status 0, then started (bit 1), then still busy (bit 0), then done.
    bus_->QueueReads(kRegs.p0, {0xA8, 0xAA, 0xAB, 0xAA});
    bus_->ClearLog();

    PassGate gate(clock_);
    acq.StartOperation();
    // The gate holds the worker after its first shot, so the log covers exactly one shot.
    gate.WaitForPasses(1);

    using A = AccessKind;
    // Counter start 0x80000 - 800; read address 0x80000 - 800 + 6 (the first six are unusable).
    const std::vector<std::tuple<A, std::uint16_t, std::uint16_t>> expected{
        {A::WriteByte, 0x243, 6},    {A::WriteByte, 0x243, 4},   {A::WriteByte, 0x240, 0xE0},
        {A::WriteByte, 0x241, 0xFC}, {A::WriteByte, 0x242, 0x07}, {A::WriteByte, 0x24D, 1},
        {A::WriteByte, 0x243, 5},    {A::WriteByte, 0x243, 4},   {A::ReadByte, 0x243, 0xA8},
        {A::ReadByte, 0x243, 0xAA},  {A::ReadByte, 0x243, 0xAB}, {A::ReadByte, 0x243, 0xAA},
        {A::WriteByte, 0x24D, 0},    {A::WriteByte, 0x240, 0xE6}, {A::WriteByte, 0x241, 0xFC},
        {A::WriteByte, 0x242, 0x07},
    };
    const auto log = bus_->Log();
    // After the listed accesses come 800 - 6 = 794 word reads of the samples.
    ASSERT_EQ(log.size(), expected.size() + 794);
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        const auto want = i < expected.size() ? expected[i] : std::tuple{A::ReadWord, std::uint16_t{0x244}, std::uint16_t{511}};
        EXPECT_EQ(std::tuple(log[i].kind, log[i].port, log[i].value), want);
        // Every access comes from the worker thread, never from the test's thread.
        EXPECT_NE(log[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(Points(acq).size(), 400u);
}

TEST_F(AcquisitionTest, ShotsStartEvery40MsOr10MsAfterALongOne) {
    struct Case {
        std::chrono::microseconds shot;
        std::uint32_t pause;
    };
    // Each pause is 40 ms minus the shot's time, but never under 10 ms. 40 - 12.7 = 27.3 is
    // recorded as 27; 55 ms and 40 ms both give 10.
    for (const Case& c : {Case{std::chrono::microseconds(0), 40}, Case{std::chrono::microseconds(12700), 27},
                          Case{std::chrono::microseconds(55000), 10}, Case{std::chrono::microseconds(40000), 10}}) {
        SCOPED_TRACE(c.shot.count());
        Acquisition acq;
        EXPECT_TRUE(acq.Initialize(RunMode::Run));
        bus_->SetReadHook([&](AccessKind kind, std::uint16_t port) -> std::optional<std::uint16_t> {
            // Every status read advances the fake clock by the case's shot time, so the shot
            // appears to last that long.
            if (kind == AccessKind::ReadByte && port == kRegs.p0) clock_->Advance(c.shot);
            return std::nullopt;
        });
        // Clearing the waits leaves only this case's first pause to compare.
        clock_->ClearWaits();
        PassGate gate(clock_);
        acq.StartOperation();
        gate.WaitForPasses(1);
        EXPECT_EQ(clock_->Waits(), (std::vector<ClockWait>{{c.pause, WaitKind::Event}}));
        gate.Open();
        acq.StopOperation();
        bus_->SetReadHook(nullptr);
    }
}

TEST_F(AcquisitionTest, AStatusThatNeverEndsFailsTheShotAfterItsTimeout) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    // The status never reports done, and each poll advances the clock 1 ms, so the timeout is
    // reached after about kStatusTimeoutMs polls.
    bus_->SetDefaultRead(kRegs.p0, 0xAB);  // acquiring for ever
    bus_->SetReadHook([&](AccessKind kind, std::uint16_t port) -> std::optional<std::uint16_t> {
        if (kind == AccessKind::ReadByte && port == kRegs.p0) clock_->Advance(std::chrono::milliseconds(1));
        return std::nullopt;
    });
    bus_->ClearLog();
    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);

    const auto writes = bus_->Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), (PortWrite{0x24D, 0})) << "the rate flag comes down; nothing is read";
    // A failed shot reads no samples.
    EXPECT_EQ(Count(AccessKind::ReadWord, kRegs.p1), 0u);
    const std::size_t polls = Count(AccessKind::ReadByte, kRegs.p0);
    EXPECT_GE(polls, ShotSequence::kStatusTimeoutMs);
    // A margin of two polls allows for reads around the timeout check.
    EXPECT_LE(polls, ShotSequence::kStatusTimeoutMs + 2);
    // A failed shot is followed by the 10 ms pause.
    EXPECT_EQ(clock_->Waits().back(), (ClockWait{10, WaitKind::Event}));
    // The worker does not hold the acquisition lock during its pause, so this thread can take it.
    EXPECT_TRUE(acq.Lock().owns_lock());
}

TEST_F(AcquisitionTest, FrozenWithoutPeakHoldLeavesTheBoardAlone) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    bus_->SetDefaultRead(kRegs.p1, 611);
    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);
    const auto before = Points(acq);
    ASSERT_EQ(before.size(), 400u);
    ASSERT_EQ(acq.Freeze(), SetResult::Applied);
    // The new sample value would change the trace if any shot read it.
    bus_->SetDefaultRead(kRegs.p1, 711);
    bus_->ClearLog();
    gate.Allow(4);
    gate.WaitForPasses(4);
    // Passes 2 to 4 touched no port, and the frozen trace kept its points.
    EXPECT_TRUE(bus_->Log().empty());
    EXPECT_EQ(Points(acq), before);

    ASSERT_EQ(acq.SetFreezePeak(true), SetResult::Applied);
    // Allowing one more pass lets exactly one shot run.
    gate.Allow(5);
    gate.WaitForPasses(5);
    // That one shot read all 2457 - 6 sample words.
    EXPECT_EQ(Count(AccessKind::ReadWord, kRegs.p1), 2457u - 6) << "peak hold shoots while frozen";
    // The 711 reading gives 400 here, above the 200 that 611 gives, so the held peak took in the
    // new shot.
    EXPECT_EQ(Points(acq)[100], 400);
}

TEST_F(AcquisitionTest, TcgBeforeAnyCurveLeavesTheTrace) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    acq.SetDACMode(2);
    bus_->SetDefaultRead(kRegs.p1, 611);  // full wave 200, above the TCG's floor of 40
    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);
    const auto points = Points(acq);
    ASSERT_EQ(points.size(), 400u);
    // With the unity table (a factor of 1 everywhere), the first and the last columns keep the 200
    // they had without TCG.
    EXPECT_EQ(points[100], 200);
    EXPECT_EQ(points[399], 200);
}

TEST_F(AcquisitionTest, FramesAreHandedOverOutsideTheLock) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    std::atomic<int> free{0}, busy{0};
    // The futures are kept alive, because a discarded std::async future blocks in its destructor.
    // A thread stuck on the lock would then hang the handler instead of being counted as busy.
    std::vector<std::future<void>> others;  // only the handler's thread touches it
    acq.Frames().SetReadyHandler([&] {
        // Another thread, as the window's, must get the lock while the handler runs.
        others.push_back(std::async(std::launch::async, [&] { auto lock = acq.Lock(); }));
        (others.back().wait_for(std::chrono::seconds(1)) == std::future_status::ready ? free : busy)++;
    });
    // Two passes give two shots and two hand-overs.
    PassGate gate(clock_, 2);
    acq.StartOperation();
    gate.WaitForPasses(2);
    // Each time, the other thread got the lock within a second, so the worker had released it
    // before calling the handler.
    EXPECT_EQ(free.load(), 2);
    EXPECT_EQ(busy.load(), 0);
    const auto frame = acq.Frames().Latest();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->points.size(), 400u);
    // The frame's sequence number counts the shots: this one is the second.
    EXPECT_EQ(frame->sequence, 2u);
    gate.Open();
    acq.StopOperation();
    acq.Frames().SetReadyHandler(nullptr);
}

TEST_F(AcquisitionTest, StartNeedsABoardOutsideOfficeMode) {
    // This signature is queued only for the probe, so the first Acquisition finds no board.
    bus_->QueueReads(kRegs.p0, {0xFF});  // nothing at the signature port
    Acquisition absent;
    EXPECT_TRUE(absent.Initialize(RunMode::Run));
    absent.StartOperation();
    EXPECT_FALSE(absent.IsRunning());
    // Stopping a worker that never started returns without error.
    absent.StopOperation();

    StoredAcquisition office;
    office.officeMode = true;
    Acquisition officeAcq;
    officeAcq.Load(office);
    EXPECT_TRUE(officeAcq.Initialize(RunMode::Run));
    // Office mode makes no probe, so there is no board and no start.
    officeAcq.StartOperation();
    EXPECT_FALSE(officeAcq.IsRunning());
}

TEST_F(AcquisitionTest, CalibrateZeroCentresTheDisplayedTraceAndPersists) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    ASSERT_EQ(acq.SetDisplayMode(3).result, SetResult::Applied);
    // With mode 3 and a 1 µs delay, the whole window holds usable samples.
    ASSERT_EQ(acq.SetDisplayDelay(1.0f), SetResult::Applied);  // no unusable samples in the window
    EXPECT_TRUE(acq.Retime());
    bus_->SetDefaultRead(kRegs.p1, 520);
    {
        PassGate gate(clock_);
        acq.StartOperation();
        gate.WaitForPasses(1);
        // CalibrateZero is called while the gate holds a live worker, so it measures that trace.
        // With every sample at 520, the correction comes out as -9.
        EXPECT_TRUE(acq.CalibrateZero());
        EXPECT_EQ(acq.CorVal(), -9);
        gate.Open();
        acq.StopOperation();
    }
    namespace reg = platform::registry;
    reg::RegKey key;
    ASSERT_EQ(reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Ombrik", key),
              reg::RegStatus::Success);
    std::uint8_t data[4] = {};
    std::uint32_t size = 4;
    reg::ValueType type{};
    ASSERT_EQ(reg::RegQueryValue(key, "CorVal", &type, data, size), reg::RegStatus::Success);
    EXPECT_EQ(type, reg::ValueType::Dword);
    // -9 is stored as a 4-byte DWORD in two's complement, 0xFFFFFFF7, low byte first: F7 FF FF FF.
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + 4), (std::vector<std::uint8_t>{0xF7, 0xFF, 0xFF, 0xFF}));

    // Stopped, there is no live trace to measure, so the result is true and the value stays.
    EXPECT_TRUE(acq.CalibrateZero());  // stopped: unchanged
    EXPECT_EQ(acq.CorVal(), -9);

    Acquisition next;
    EXPECT_TRUE(next.Initialize(RunMode::Run));
    EXPECT_EQ(next.CorVal(), -9) << "read back at creation";

    // A store that cannot keep the correction is reported; the correction holds.
    const auto plain = std::filesystem::temp_directory_path() / ("ascan-plain-" + std::to_string(getpid()));
    // A plain file where the store's parent folder should be, so the store cannot be created
    // beneath it.
    std::ofstream(plain) << "a file, not a folder";
    reg::SetStoreFolder(plain / "store");
    // False reports the failed store; the previous line shows the correction is still in effect.
    EXPECT_FALSE(next.CalibrateZero());
    EXPECT_EQ(next.CorVal(), -9);
    // Only the file is removed; the store folder stays pointing into it.
    std::filesystem::remove(plain);
}

// Without a live trace the calibration measures nothing: it keeps its correction and
// leaves one the multichannel control's first channel stored since it was read.
TEST_F(AcquisitionTest, CalibrateZeroWhileStoppedLeavesACorrectionStoredSince) {
    // Written before creation, so Initialize reads 25.
    ASSERT_TRUE(ZeroCorrection::Store(25));
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    ASSERT_EQ(acq.CorVal(), 25);
    // A second write to the store after this instance has read it.
    ASSERT_TRUE(ZeroCorrection::Store(40));
    EXPECT_TRUE(acq.CalibrateZero());
    // The instance keeps its 25 and does not overwrite the 40 in the store.
    EXPECT_EQ(acq.CorVal(), 25);
    EXPECT_EQ(ZeroCorrection::Load(), 40);
}

TEST_F(AcquisitionTest, CalibrateZeroWithoutDisplayedPointsKeepsTheCorrection) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    // Mode 4 with no spectrum reader has no points to measure.
    ASSERT_EQ(acq.SetDisplayMode(4).result, SetResult::Applied);  // no spectrum reader: no points
    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);
    EXPECT_TRUE(acq.CalibrateZero());
    EXPECT_EQ(acq.CorVal(), 0);
    // The store still holds 0, so nothing was written.
    EXPECT_EQ(ZeroCorrection::Load(), 0);
}

TEST_F(AcquisitionTest, HostTracesNeedAStillTraceAndAValidCount) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    const std::vector<std::int16_t> host(1601, 300);
    // A negative count, a count above 1600, and a count larger than the span are each Ignored.
    EXPECT_EQ(acq.SetAScanPoints(host, -1), SetResult::Ignored);
    EXPECT_EQ(acq.SetAScanPoints(host, 1601), SetResult::Ignored);
    EXPECT_EQ(acq.SetAScanPoints(std::span(host).first(10), 11), SetResult::Ignored);
    ASSERT_EQ(acq.SetAScanPoints(host, 1600), SetResult::Applied);  // stopped
    // The host's 1600 points do not set the count read back: the reads still follow the window's
    // 400.
    EXPECT_EQ(Points(acq).size(), 400u);

    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);
    // A live trace refuses host data; freezing it makes the next call succeed.
    EXPECT_EQ(acq.SetAScanPoints(host, 20), SetResult::Ignored) << "live";
    ASSERT_EQ(acq.Freeze(), SetResult::Applied);
    ASSERT_EQ(acq.SetAScanPoints(host, 20), SetResult::Applied);
    EXPECT_EQ(Points(acq), std::vector<std::int16_t>(20, 300));
    ASSERT_EQ(acq.SetGainChange(6.0f), SetResult::Applied);
    // 6 dB is a factor of about 1.995, and 300 × 1.995 = 598.6 is read back as 599.
    EXPECT_EQ(Points(acq)[0], 599);
    std::vector<std::int16_t> small(5);
    // Each getter stops at the buffer's five entries and returns the number it copied.
    EXPECT_EQ(acq.GetAScanPoints(small), 5);
    EXPECT_EQ(acq.GetAveragedAScan(small), 5);

    // Unfreezing reports that the host trace was dropped.
    EXPECT_EQ(acq.Unfreeze(), UnfreezeResult::HostDataCleared);
    ASSERT_EQ(acq.SetDisplayMode(4).result, SetResult::Applied);
    ASSERT_EQ(acq.Freeze(), SetResult::Applied);
    // In mode 4, host A-scan points are refused even while frozen.
    EXPECT_EQ(acq.SetAScanPoints(host, 20), SetResult::Ignored) << "spectrum display";
}

// A host sizes its buffers by the count, so it is the window's from the start and
// follows each change of the window at once, not with the next shot.
TEST_F(AcquisitionTest, HostReadsTheWindowsPointCountBeforeAnyShot) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    // Before any shot the count is already 400, all zeros.
    EXPECT_EQ(Points(acq), std::vector<std::int16_t>(400, 0)) << "100 mm: 2457 samples, 400 bins";

    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);
    gate.Open();
    acq.StopOperation();
    // Stopping leaves the last trace and its count.
    ASSERT_EQ(Points(acq).size(), 400u);
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::size_t points;
    };
    // 2 mm gives 98 samples, fewer than the bins, and so 98 points. RF's 200 bins at 5 mm come out
    // as 400 points, and full wave at 5 mm gives one point per sample, 245.
    const Case cases[] = {
        {"2 mm: 98 samples", [&] { (void)acq.SetRange(2.0f); EXPECT_TRUE(acq.Retime()); }, 98},
        {"RF on 2 mm", [&] { (void)acq.SetDisplayMode(vistel::RF); }, 98},
        {"RF on 5 mm: 245 samples in 200 bins", [&] { (void)acq.SetRange(5.0f); EXPECT_TRUE(acq.Retime()); }, 400},
        {"full wave on 5 mm", [&] { (void)acq.SetDisplayMode(0); }, 245},
        {"TOFD on 100 mm", [&] {
             (void)acq.SetRange(100.0f);
             EXPECT_TRUE(acq.Retime());
             // TOFD's bins bring 1600 points at once, with no shot.
             EXPECT_TRUE(acq.SetTOFDMode(true));
         }, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        EXPECT_EQ(Points(acq).size(), c.points);
    }
}

// A host that stops acquisition when it hears of the new highest frequency stops it:
// the TOFD switch restarts its worker before it raises the event.
TEST_F(AcquisitionTest, AStopInsideTheTofdSwitchsEventStands) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    // The setter does not retime, so the move to 20 MHz comes with the retiming inside the TOFD
    // switch and raises the event there.
    ASSERT_EQ(acq.SetRange(15.0f), SetResult::Applied);  // its 20 MHz comes with the next retiming
    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);
    // Opening the gate lets the restart and the stop inside the handler go ahead without waiting
    // on passes.
    gate.Open();  // for the stops
    int heard = 0;
    acq.HighestFFTChanged.Connect([&](bool&) {
        ++heard;
        // This stop comes after the switch has already restarted the worker, so nothing starts it
        // again.
        acq.StopOperation();
    });
    EXPECT_TRUE(acq.SetTOFDMode(true));
    // One raise, and the worker stays stopped.
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(acq.IsRunning());
}

TEST_F(AcquisitionTest, TofdModeGivesTheFinerTrace) {
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    // Switching while stopped sets 1600 bins at once.
    EXPECT_TRUE(acq.SetTOFDMode(true));
    EXPECT_EQ(acq.Bins().size(), 1600u);
    PassGate gate(clock_);
    acq.StartOperation();
    gate.WaitForPasses(1);
    EXPECT_EQ(Points(acq).size(), 1600u);
    std::vector<std::int16_t> out(1600);
    ASSERT_EQ(acq.SetAveraging(2), SetResult::Applied);
    // The averaged trace has the same 1600-point count.
    EXPECT_EQ(acq.GetAveragedAScan(out), 1600);
}

}  // namespace
}  // namespace controls::ascan
