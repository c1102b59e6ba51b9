#include "controls/multiascan/CChannel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/ascan/engine/ZeroCorrection.h"
#include "controls/ascan/engine/DacCurves.h"
#include "controls/ascan/screen/ColorScheme.h"
#include "controls/ascan/screen/FFTMarkTestSupport.h"
#include "controls/ascan/screen/FramePicture.h"
#include "controls/multiascan/ChannelLabel.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/registry/Registry.h"

namespace controls::multiascan {
namespace {

using controls::ascan::testing_support::PassGate;
using platform::clock::ClockWait;
using platform::clock::WaitKind;
using platform::portio::AccessKind;
using platform::portio::AccessWidth;
using platform::portio::PortWrite;

constexpr std::uint16_t kSecondBoard = 0x100;

// Counts the channel's repaint requests.
class RepaintCounter final : public ChannelOwner {
public:
    void ChannelFrameReady(int) override { ++requests; }
    bool ChannelHighestFFT(int) override { return true; }
    bool ChannelGateMoved(const GateMoveRecord& record) override {
        if (gateMoved) gateMoved(record);
        return true;
    }
    bool ChannelDBMMChange(int, int, std::intptr_t&) override { return true; }
    bool ChannelDBMMCancelled(int, float&) override { return true; }
    bool ChannelFFTMeasured(const FFTMeasureRecord&) override { return true; }
    void ChannelFFTFollow(int, int, const controls::ascan::CursorOnLine&) override {}
    void ChannelFFTEnded(int) override {}

    std::atomic<int> requests{0};
    std::function<void(const GateMoveRecord&)> gateMoved;  // the host's answer
};

// Two boards answer at 0x240 and 0x340; every shot completes at once and every
// sample word reads `sample`.
class CChannelTest : public testing::Test {
protected:
    CChannelTest() {
        for (std::uint16_t base : {std::uint16_t{0x240}, std::uint16_t{0x340}}) {
            bus_->SetDefaultRead(base + 3, 0xBA);
            bus_->SetDefaultRead(base + 4, sample_);
        }
    }
    ~CChannelTest() override {
        if (gate_) gate_->Open();
        channel_.StopAcquisition();
    }
    void SetSample(std::uint16_t word) {
        bus_->SetDefaultRead(0x244, word);
        bus_->SetDefaultRead(0x344, word);
    }
    void RunShots(int n) {
        if (!gate_) gate_ = std::make_unique<PassGate>(clock_, n);
        gate_->Allow(n);
        channel_.StartAcquisition();
        gate_->WaitForPasses(n);
    }
    // Clears the port log, starts `channel`, runs `check` while the worker waits after its
    // first shot, and stops it.
    template <typename Check>
    void ShootOnce(CChannel& channel, Check check) {
        bus_->ClearLog();
        PassGate gate(clock_, 1);
        channel.StartAcquisition();
        gate.WaitForPasses(1);
        check();
        gate.Open();
        channel.StopAcquisition();
    }
    // Loads `curve` of the channel as two points at 5 and 50 µs, both at `amplitude`: a
    // flat line over the whole screen.
    void LoadFlatCurve(int curve, std::int16_t amplitude) {
        std::array<std::byte, 2 * controls::ascan::DACPoint::kBytes> records{};
        controls::ascan::DACPoint{5.0f, amplitude, 0.0f}.WriteTo(records.data());
        controls::ascan::DACPoint{50.0f, amplitude, 0.0f}.WriteTo(records.data() + controls::ascan::DACPoint::kBytes);
        channel_.SetCurveMileStones(curve, 2, std::span<const std::byte>(records));
    }
    std::vector<std::uint16_t> Trace() {
        std::array<std::uint16_t, 1600> out{};
        const auto n = channel_.TraceSnapshot(out);
        return {out.begin(), out.begin() + n};
    }

    std::uint16_t sample_ = 511;
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope_{bus_};
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock clockScope_{clock_};
    controls::ascan::testing_support::ScopedTempRegistry registry_;
    RepaintCounter owner_;  // outlives the channel's worker
    CChannel channel_;
    std::unique_ptr<PassGate> gate_;
};

TEST_F(CChannelTest, PortsFollowTheLatestOffset) {
    channel_.InitChannel(0x10);
    channel_.InitChannel(kSecondBoard);
    const auto& p = channel_.Ports();
    EXPECT_EQ(p.addressLow, 0x340);
    EXPECT_EQ(p.p0, 0x343);
    EXPECT_EQ(p.p1, 0x344);
    EXPECT_EQ(p.p2, 0x346);
    EXPECT_EQ(p.p6, 0x34D);
    EXPECT_EQ(p.p7, 0x34E);
    EXPECT_TRUE(channel_.BoardPresent());
}

// A released channel (a destroyed window, a lower ChannelsCount) sets up again and draws.
TEST_F(CChannelTest, AReleasedChannelSetsUpAgain) {
    channel_.InitChannel(0);
    channel_.ReleaseChannel();
    channel_.InitChannel(0);
    EXPECT_TRUE(channel_.IsInitialised());
    channel_.AttachToWindow(ViewSize::Large);
    channel_.SetGateVisible(0, true);  // 30..70 mm of 100: columns 120..279
    const auto frame = channel_.Frames().Latest();
    ASSERT_TRUE(frame && frame->picture);
    int gatePixels = 0;
    for (int y = 0; y < 200; ++y) gatePixels += frame->picture->image.At(200, y) == controls::ascan::ink::kGateA;
    EXPECT_GT(gatePixels, 0);
}

TEST_F(CChannelTest, PrfDividerGoesToThePrfPort) {
    channel_.InitChannel(0);
    bus_->ClearLog();
    channel_.SetPRF(1000);
    EXPECT_EQ(bus_->Writes(0x246, 0x247), (std::vector<PortWrite>{{0x246, 0x10000 - 78, AccessWidth::Word}}));
}

TEST_F(CChannelTest, MasterAndSlaveArmAndFireWithTheirOwnValues) {
    struct Case {
        const char* name;
        std::uint16_t offset;
        bool master;
        std::vector<PortWrite> control;
    };
    const Case cases[] = {
        {"master", 0, true, {{0x243, 6}, {0x243, 4}, {0x243, 5}, {0x243, 4}}},
        {"slave", kSecondBoard, false, {{0x343, 2}, {0x343, 0}, {0x343, 1}, {0x343, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChannel channel;
        channel.InitChannel(c.offset);
        channel.SetMaster(c.master);
        const std::uint16_t control = c.offset + 0x243;
        ShootOnce(channel, [&] { EXPECT_EQ(bus_->Writes(control, control), c.control); });
    }
}

// The port log of a start and the first shot, up to the reader's first sample word: writes as
// "24D:=1" (words "246:=wFCF3"), status reads as "243?".
std::vector<std::string> StartAndShotLog(const platform::portio::RecordingBus& bus) {
    using platform::portio::AccessKind;
    std::vector<std::string> steps;
    for (const auto& a : bus.Log()) {
        if (a.kind == AccessKind::ReadWord) break;
        char text[24];
        if (a.kind == AccessKind::ReadByte)
            std::snprintf(text, sizeof text, "%X?", a.port);
        else
            std::snprintf(text, sizeof text, "%X:=%s%X", a.port, a.kind == AccessKind::WriteWord ? "w" : "", a.value);
        steps.emplace_back(text);
    }
    return steps;
}

TEST_F(CChannelTest, EachReadModeShootsInTheBoardsOrder) {
    struct Case {
        const char* name;
        float range;
        bool tofd;
        std::vector<std::string> steps;
        std::int16_t displayMode = 0;
    };
    // PRF 100 gives the divider 0x10000 - 781; the counter starts at 0x80000 - E.
    const Case cases[] = {
        {"direct, E 98", 2.0f, false,
         {"246:=wFCF3", "24D:=0",                      // start
          "243:=6", "243:=4", "240:=9E", "241:=FF", "242:=7", "243:=5", "243:=4", "243?", "24D:=0",
          "240:=A4", "241:=FF", "242:=7"}},  // the reader skips the first 6 samples
        {"binned, E 442", 9.0f, false,
         {"246:=wFCF3", "24D:=0",
          "243:=6", "243:=4", "240:=46", "241:=FE", "242:=7", "243:=5", "243:=4", "243?", "24D:=0",
          "240:=4C", "241:=FE", "242:=7"}},
        {"decimated, E 400", 100.0f, false,
         {"246:=wFCF3", "24E:=w17", "24C:=74", "24A:=w0",  // factor 23, remainder 116, start 0
          "24D:=1", "243:=6", "243:=4", "240:=70", "241:=FE", "242:=7", "243:=5", "243:=4", "243?", "24D:=0",
          "240:=70", "241:=FE", "242:=7"}},  // the board skips nothing here
        {"TOFD at 40 MHz, E 2457", 100.0f, true,
         {"246:=wFCF3",
          "243:=6", "243:=4", "240:=67", "241:=F6", "242:=7", "24D:=1", "243:=5", "243:=4", "243?", "24D:=0",
          "240:=6D", "241:=F6", "242:=7"}},
        // The start leaves the decimation enable alone at 80 MHz: the shot clears it after its wait.
        {"spectrum at 80 MHz, E 98", 2.0f, false,
         {"246:=wFCF3",
          "243:=6", "243:=4", "240:=9E", "241:=FF", "242:=7", "243:=5", "243:=4", "243?", "24D:=0",
          "240:=A4", "241:=FF", "242:=7"}, 4},
        {"spectrum at 40 MHz, E 2457", 100.0f, false,
         {"246:=wFCF3", "24E:=w3", "24C:=0", "24A:=w0",  // rate code 4 - 1
          "24D:=1", "243:=6", "243:=4", "240:=67", "241:=F6", "242:=7", "243:=5", "243:=4", "243?", "24D:=0",
          "240:=6D", "241:=F6", "242:=7"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChannel channel;
        channel.InitChannel(0);
        channel.SetMaster(true);
        channel.SetRange(c.range);
        channel.SetTOFDMode(c.tofd);
        channel.SetDisplayMode(c.displayMode);
        ShootOnce(channel, [&] { EXPECT_EQ(StartAndShotLog(*bus_), c.steps); });
    }
}

TEST_F(CChannelTest, DecimatedWindowProgramsTheBoard) {
    channel_.InitChannel(0);
    bus_->ClearLog();
    channel_.SetRange(100.5f);
    channel_.SetRange(100.0f);
    const std::vector<PortWrite> expected{{0x24E, 23, AccessWidth::Word}, {0x24C, 116}, {0x24A, 0, AccessWidth::Word}};
    const auto writes = bus_->Writes(0x24A, 0x24E);
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(std::vector<PortWrite>(writes.end() - 3, writes.end()), expected);
}

TEST_F(CChannelTest, ShortWindowStartsWithSixFillPoints) {
    SetSample(300);
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.SetRange(2.0f);
    RunShots(1);
    const auto trace = Trace();
    ASSERT_EQ(trace.size(), 98u);
    EXPECT_EQ(std::vector<std::uint16_t>(trace.begin(), trace.begin() + 7),
              (std::vector<std::uint16_t>{0, 0, 0, 0, 0, 0, 422}));
}

// A host sizes its buffers by the count: the window's from the start, and after each
// change of the window at once, not with the next shot.
TEST_F(CChannelTest, HostReadsTheWindowsPointCountBeforeAnyShot) {
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    std::vector<std::int16_t> out(1600);
    EXPECT_EQ(channel_.GetAScanPoints(out), 400) << "100 mm: decimated to 400";
    channel_.SetRange(2.0f);
    RunShots(1);
    gate_->Open();
    channel_.StopAcquisition();
    ASSERT_EQ(channel_.GetAScanPoints(out), 98);
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::int16_t points;
    };
    const Case cases[] = {
        {"5 mm: 246 samples", [&] { channel_.SetRange(5.0f); }, 246},
        {"RF on 5 mm", [&] { channel_.SetDisplayMode(3); }, 246},
        {"TOFD RF on 100 mm: 2457 samples at 40 MHz", [&] {
             channel_.SetRange(100.0f);
             channel_.SetTOFDMode(true);
         }, 1600},
        {"spectrum", [&] { channel_.SetDisplayMode(4); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        EXPECT_EQ(channel_.GetAScanPoints(out), c.points);
    }
}

// A host's shorter trace reads back at the window's count: its own points first, then
// what the trace held beyond them.
TEST_F(CChannelTest, HostPointsReadBackAtTheWindowsCount) {
    struct Case {
        const char* window;
        float range;
        bool tofd;
        std::int16_t points;
    };
    const Case cases[] = {
        {"100 mm, decimated", 100.0f, false, 400},
        {"2 mm, 98 samples", 2.0f, false, 98},
        {"TOFD 100 mm, 2457 samples at 40 MHz", 100.0f, true, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CChannel channel;
        channel.InitChannel(0);
        channel.SetRange(c.range);
        channel.SetTOFDMode(c.tofd);
        std::vector<std::int16_t> host(100);
        for (int i = 0; i < 100; ++i) host[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
        channel.SetAScanPoints(host, 100);
        std::vector<std::int16_t> out(1601, -1);
        ASSERT_EQ(channel.GetAScanPoints(out), c.points);
        const auto own = std::min<std::size_t>(100, static_cast<std::size_t>(c.points));
        EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + own),
                  std::vector<std::int16_t>(host.begin(), host.begin() + own));
        EXPECT_EQ(out[static_cast<std::size_t>(c.points) - 1], c.points > 100 ? 0 : c.points);
        EXPECT_EQ(out[static_cast<std::size_t>(c.points)], -1);
    }
}

// The drawing keeps the window's point count: a host's point i lies on column i.
TEST_F(CChannelTest, HostPointsAreDrawnOnePerColumnOfTheWindow) {
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Large);  // 100 mm: 400 points
    std::vector<std::int16_t> host(100, 0);
    host[50] = 450;
    channel_.SetAScanPoints(host, 100);
    const auto frame = channel_.Frames().Latest();
    ASSERT_TRUE(frame && frame->picture);
    const auto& image = frame->picture->image;
    // The spike reaches row 23; the grid has no ink in rows 23..29 away from its lines.
    auto spikeAt = [&](int column) {
        for (int y = 23; y < 30; ++y)
            if (image.At(column, y) == controls::ascan::ink::kTrace) return true;
        return false;
    };
    EXPECT_TRUE(spikeAt(50));
    for (const int column : {201, 202, 203})
        EXPECT_FALSE(spikeAt(column)) << column << ": where 100 points spread over 400 columns put it";
    EXPECT_EQ(frame->points.size(), 400u);
}

// Each read mode converts by its own table; the edge samples 0 and 1023 show where the
// tables part: 1022 for 0 and 1024 for 1023 where a table doubles the distance from the
// zero line, 1023 where it saturates.
TEST_F(CChannelTest, EachReadModeConvertsTheEdgeSamplesByItsOwnTable) {
    struct Case {
        const char* read;
        float range;
        int point;  // past the fill points
        std::int16_t mode;
        std::uint16_t atZero, atTop;
    };
    const Case cases[] = {
        {"direct", 2.0f, 10, 0, 1022, 1024},   {"direct", 2.0f, 10, 1, 0, 1024},
        {"direct", 2.0f, 10, 2, 1022, 0},      {"binned", 9.0f, 100, 0, 1023, 1023},
        {"binned", 9.0f, 100, 1, 0, 1023},     {"binned", 9.0f, 100, 2, 1022, 0},
        {"decimated", 100.0f, 10, 0, 1022, 1024}, {"decimated", 100.0f, 10, 1, 0, 1024},
        {"decimated", 100.0f, 10, 2, 1022, 0},
    };
    for (const Case& c : cases) {
        for (const auto& [word, expected] : {std::pair{std::uint16_t{0}, c.atZero}, {std::uint16_t{1023}, c.atTop}}) {
            SCOPED_TRACE(testing::Message() << c.read << ", mode " << c.mode << ", sample " << word);
            SetSample(word);
            CChannel channel;
            channel.InitChannel(0);
            channel.SetMaster(true);
            channel.SetRange(c.range);
            channel.SetDisplayMode(c.mode);
            ShootOnce(channel, [&, expected = expected] {  // clang 14 captures no structured binding
                std::array<std::uint16_t, 1600> trace{};
                ASSERT_GT(channel.TraceSnapshot(trace), static_cast<std::uint32_t>(c.point));
                EXPECT_EQ(trace[static_cast<std::size_t>(c.point)], expected);
            });
        }
    }
}

// The worker waits out the rest of its 40 ms, rounded; the TOFD worker truncates it.
TEST_F(CChannelTest, WaitAfterAShotRoundsAndTheTofdWaitTruncates) {
    struct Case {
        bool tofd;
        std::chrono::microseconds shot;
        std::uint32_t wait;
    };
    const Case cases[] = {
        {false, std::chrono::microseconds(12400), 28},
        {true, std::chrono::microseconds(12400), 27},
        {false, std::chrono::microseconds(12600), 27},
        {false, std::chrono::milliseconds(45), 10},
        {true, std::chrono::milliseconds(45), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.tofd ? "TOFD, " : "") << c.shot.count() << " us");
        CChannel channel;
        channel.InitChannel(0);
        channel.SetMaster(true);
        channel.SetTOFDMode(c.tofd);
        bus_->SetReadHook([&](AccessKind kind, std::uint16_t port) -> std::optional<std::uint16_t> {
            if (kind == AccessKind::ReadByte && port == 0x243) clock_->Advance(c.shot);
            return std::nullopt;
        });
        clock_->ClearWaits();
        ShootOnce(channel, [&] { EXPECT_EQ(clock_->Waits(), (std::vector<ClockWait>{{c.wait, WaitKind::Event}})); });
        bus_->SetReadHook(nullptr);
    }
}

// A host's echo of 200 in both gates against a flat DAC curve at 100: 6 dB above it.
TEST_F(CChannelTest, EchoIsMeasuredAgainstTheChannelsDacCurve) {
    channel_.InitChannel(0);
    channel_.SetGateVisible(0, true);  // 30..70 mm, 20 %
    channel_.SetGateVisible(1, true);  // 50..70 mm, 30 %: from column 200
    std::vector<std::int16_t> echo(400, 0);
    echo[200] = 200;
    channel_.SetAScanPoints(echo, 400);
    channel_.SetDACMode(1);
    std::array<std::byte, 2 * controls::ascan::DACPoint::kBytes> records{};
    controls::ascan::DACPoint{0.0f, 100, 0.0f}.WriteTo(records.data());
    controls::ascan::DACPoint{61.44f, 100, 0.0f}.WriteTo(records.data() + controls::ascan::DACPoint::kBytes);
    struct Case {
        const char* what;
        int points;
        std::int32_t flag;
    };
    for (const Case c : {Case{"no curve", 0, 6}, Case{"one point", 1, 6}, Case{"two points", 2, 0}}) {
        SCOPED_TRACE(c.what);
        channel_.SetCurveMileStones(0, c.points, std::span<const std::byte>(records));
        for (const std::int16_t code : {18, 19}) {
            float result = -7.0f;
            std::int32_t flag = 99;
            channel_.GetMeasurement(code, result, flag);
            EXPECT_EQ(flag, c.flag) << "code " << code;
            if (c.flag == 0) {
                EXPECT_NEAR(result, 20 * std::log10(2.0f), 0.001f) << "code " << code;
            }
        }
    }
}

TEST_F(CChannelTest, RejectTakesPercentUpTo95) {
    channel_.InitChannel(0);
    struct Case {
        std::int16_t percent;
        Changed changed;
        std::uint16_t level;
    };
    for (const Case c : {Case{10, Changed::Yes, 51}, Case{95, Changed::Yes, 485}, Case{96, Changed::No, 485},
                         Case{-1, Changed::No, 485}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(channel_.SetReject(c.percent), c.changed);
        EXPECT_EQ(channel_.RejectLevel(), c.level);
    }
}

TEST_F(CChannelTest, AveragingIsStoredAsGiven) {
    for (const std::int16_t count : {3, 0, 9, 16, -2, 8}) {
        SCOPED_TRACE(count);
        channel_.SetAveraging(count);
        EXPECT_EQ(channel_.Averaging(), count);
    }
}

// Constant input 100: what the trace shows shot by shot after each new count, which
// empties the slots and leaves the slot index where it stands.
TEST_F(CChannelTest, TofdAveragingReplacesTheTrace) {
    SetSample(561);  // full wave 100
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.SetRange(10.0f);
    channel_.SetTOFDMode(true);
    struct Case {
        std::int16_t count;
        std::vector<std::uint16_t> shown;
    };
    const Case cases[] = {
        {4, {25, 50, 75}},
        {2, {0, 50, 100}},       // a new count fills from the slot reached: slot 3 counts for nothing
        {4, {25, 50, 75, 100}},
        {3, {33, 67, 100}},
        {4, {25}},               // the same count again starts anew
        {0, {100}},              // off
        {1, {100}},              // off
        {12, {13, 25, 38}},      // the ring's last 8 traces
    };
    int shots = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        channel_.SetAveraging(c.count);
        for (const std::uint16_t expected : c.shown) {
            RunShots(++shots);
            EXPECT_EQ(Trace().at(10), expected);
        }
    }
}

// Frozen in TOFD, the worker goes on through its periods but fires and draws only with
// peak hold on.
TEST_F(CChannelTest, FrozenTofdShootsAndDrawsOnlyWithPeakHold) {
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.SetRange(10.0f);
    channel_.SetTOFDMode(true);
    channel_.AttachToWindow(ViewSize::Large);
    int shots = 0;
    RunShots(++shots);
    channel_.Freeze();
    for (const bool peak : {false, true}) {
        SCOPED_TRACE(peak ? "peak hold" : "frozen");
        ASSERT_EQ(channel_.SetFreezePeak(peak), Changed::Yes);
        const auto before = channel_.Frames().Latest();
        bus_->ClearLog();
        shots += 2;
        RunShots(shots);
        EXPECT_EQ(channel_.Frames().Latest() != before, peak);
        EXPECT_EQ(!bus_->Writes().empty(), peak);
    }
}

// A still channel's worker asks for no repaint in its periods: what changes on a frozen
// trace comes with the channel's own redraw. The TOFD worker asks in every period.
TEST_F(CChannelTest, APeriodWithoutAShotAsksForNoRepaint) {
    struct Case {
        const char* what;
        bool tofd;
        std::function<void()> still;   // after one live period
        std::function<void()> change;  // on the still channel: its redraw asks once
        int periodRequests;            // of two periods of the still channel
    };
    const std::vector<std::int16_t> host(400, 300);
    const Case cases[] = {
        {"frozen, then a gain change", false, [&] { channel_.Freeze(); }, [&] { channel_.SetGainChange(3.0f); }, 0},
        {"frozen, then a host's points", false, [&] { channel_.Freeze(); },
         [&] { channel_.SetAScanPoints(host, 400); }, 0},
        {"PRF 0, then a measurement", false, [&] { channel_.SetPRF(0); },
         [&] {
             float result = 0.0f;
             std::int32_t flag = 0;
             channel_.GetMeasurement(1, result, flag);
         },
         0},
        {"TOFD, frozen", true, [&] { channel_.Freeze(); }, [&] { channel_.SetGainChange(3.0f); }, 2},
    };
    channel_.SetOwner(&owner_, 0);
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.AttachToWindow(ViewSize::Large);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        channel_.SetTOFDMode(c.tofd);
        PassGate gate(clock_, 1);
        owner_.requests = 0;
        channel_.StartAcquisition();
        gate.WaitForPasses(1);
        EXPECT_EQ(owner_.requests, 1) << "a live period";
        c.still();
        owner_.requests = 0;
        gate.Allow(3);
        gate.WaitForPasses(3);
        EXPECT_EQ(owner_.requests, c.periodRequests);
        owner_.requests = 0;
        c.change();
        EXPECT_EQ(owner_.requests, 1);
        gate.Open();
        channel_.StopAcquisition();
        channel_.Unfreeze();
        channel_.SetPRF(100);
    }
}

// A still channel is redrawn after a measurement of codes 1 to 19, so that its markers
// show; one that stopped at "no data" leaves the picture as it was.
TEST_F(CChannelTest, AMeasurementThatFoundNoDataDoesNotRedraw) {
    channel_.SetOwner(&owner_, 0);
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Large);
    const std::vector<std::int16_t> host(400, 300);
    struct Case {
        const char* what;
        std::int16_t code;
        std::int32_t flag;
        int requests;
    };
    const Case cases[] = {
        {"no data", 1, 5, 0},
        {"no data, the last code", 19, 5, 0},
        {"the host's points", 1, 0, 1},
        {"the host's points, code 0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.flag != 5) channel_.SetAScanPoints(host, 400);
        ASSERT_EQ(channel_.HasData(), c.flag != 5);
        owner_.requests = 0;
        float result = 0.0f;
        std::int32_t flag = -1;
        channel_.GetMeasurement(c.code, result, flag);
        if (c.flag == 5) EXPECT_EQ(flag, 5);
        EXPECT_EQ(owner_.requests, c.requests);
    }
}

// The channel's picture shows no marker where a measurement found gate A's echo, in
// either view, in either kind of display and from either source of the trace.
TEST_F(CChannelTest, TracesCarryNoGateCrossingMarkers) {
    struct Case {
        const char* what;
        ViewSize view;
        std::int16_t mode;
        std::int16_t echo;  // 0: live shots of a flat trace of 400 across the gate
    };
    const Case cases[] = {
        {"host's echo, large, full wave", ViewSize::Large, 0, 600},
        {"host's echo, large, RF", ViewSize::Large, 3, 900},
        {"host's echo, small, full wave", ViewSize::Small, 0, 600},
        {"live, large, full wave", ViewSize::Large, 0, 0},
    };
    SetSample(711);  // full wave 400
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.SetGateVisible(0, true);  // 30..70 mm, 20 %: columns 120..279
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        channel_.AttachToWindow(c.view);
        channel_.SetDisplayMode(c.mode);
        std::optional<PassGate> gate;
        if (c.echo) {
            std::vector<std::int16_t> points(400, c.mode == 3 ? 511 : 0);
            points[200] = c.echo;
            channel_.SetAScanPoints(points, 400);
        } else {
            gate.emplace(clock_, 1);
            channel_.StartAcquisition();
            gate->WaitForPasses(1);
        }
        float result = -1.0f;
        std::int32_t flag = -1;
        channel_.GetMeasurement(1, result, flag);  // gate A's time: its crossing gets the marker point
        EXPECT_EQ(flag, 0);
        if (gate) {
            gate->Allow(2);
            gate->WaitForPasses(2);  // a shot after the measurement
        }
        const auto frame = channel_.Frames().Latest();
        ASSERT_TRUE(frame && frame->picture);
        const auto& image = frame->picture->image;
        int marked = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) marked += image.At(x, y) == controls::ascan::ink::kDac;
        EXPECT_EQ(marked, 0);
        if (gate) {
            gate->Open();
            channel_.StopAcquisition();
        }
    }
}

// The FFT marks' icons go on a picture painted while no worker runs; a worker's pictures
// carry none, and a redraw after the worker has stopped shows them again.
TEST_F(CChannelTest, OnlyAPictureDrawnWithoutAWorkerCarriesTheMarkIcons) {
    using controls::ascan::testing_support::MarkIconPixels;
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.AttachToWindow(ViewSize::Large);
    channel_.SetDisplayMode(4);
    channel_.SetHighFFT(channel_.HighestFFTFreq());
    std::vector<std::int16_t> bins(1024, 0), signal(300, 0);
    for (int d = 0; d < 19; ++d) bins[512 - d] = bins[512 + d] = static_cast<std::int16_t>(190 - 10 * d);
    channel_.SetFFTValues(bins, signal, 300);
    channel_.StartVisualFFT(1);  // two clicks around the peak place its mark and icon
    EXPECT_TRUE(channel_.OnLButtonUp(150, 100));
    EXPECT_TRUE(channel_.OnLButtonUp(250, 100));
    EXPECT_GT(MarkIconPixels(channel_.Frames().Latest()), 50);

    PassGate gate(clock_, 2);
    channel_.StartAcquisition();
    gate.WaitForPasses(2);
    EXPECT_EQ(MarkIconPixels(channel_.Frames().Latest()), 0);
    gate.Open();
    channel_.StopAcquisition();

    channel_.SetZoomed(false);  // a redraw of the still channel
    EXPECT_GT(MarkIconPixels(channel_.Frames().Latest()), 50);
}

TEST_F(CChannelTest, AveragingOutsideTofdChangesNothing) {
    SetSample(561);
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.SetRange(2.0f);
    channel_.SetAveraging(4);
    RunShots(1);
    EXPECT_EQ(Trace().at(10), 100);
}

TEST_F(CChannelTest, TofdZerosStayInsideTheBoardsPorts) {
    channel_.InitChannel(0);
    bus_->ClearLog();
    channel_.SetTOFDMode(true);
    EXPECT_EQ(bus_->Writes(0x24E, 0x252), (std::vector<PortWrite>{{0x24E, 3}, {0x24F, 0}}));
}

TEST_F(CChannelTest, NoPortWritesWithoutABoard) {
    bus_->SetDefaultRead(0x343, 0xFF);
    CChannel channel;
    channel.InitChannel(kSecondBoard);
    bus_->ClearLog();
    channel.SetPRF(1000);
    channel.SetRange(50.0f);
    channel.StartAcquisition();
    EXPECT_FALSE(channel.IsAcquiring());
    EXPECT_TRUE(bus_->Writes().empty());
}

TEST_F(CChannelTest, ZeroCorrectionValuePerChannel) {
    struct Case {
        int index;
        const char* name;
    };
    for (const Case c : {Case{0, "CorVal"}, Case{1, "CorVal2"}, Case{7, "CorVal8"}}) {
        SCOPED_TRACE(c.name);
        controls::ascan::testing_support::ScopedTempRegistry fresh;
        ASSERT_TRUE(controls::ascan::ZeroCorrection::Store(static_cast<std::int16_t>(10 + c.index), c.name));
        for (int index : {0, 1, 7}) {
            CChannel channel;
            channel.SetOwner(nullptr, index);
            channel.InitChannel(0);
            EXPECT_EQ(channel.CorVal(), index == c.index ? 10 + c.index : 0) << "channel " << index;
        }
    }
}

}  // namespace
}  // namespace controls::multiascan

namespace controls::multiascan {
namespace {

TEST_F(CChannelTest, GridCarriesTheChannelLabelInItsOwnColour) {
    CChannel channel;
    channel.SetOwner(nullptr, 2);
    channel.InitChannel(0);
    channel.AttachToWindow(ViewSize::Large);
    const auto frame = channel.Frames().Latest();
    ASSERT_TRUE(frame && frame->picture);
    const auto& image = frame->picture->image;
    int label = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) label += image.At(x, y) == ChannelLabel::kLabelIndex;
    EXPECT_GT(label, 200);                // "CH 3" in 36-point bold
    EXPECT_EQ(image.At(100, 100), 0);     // left of the text: background
    EXPECT_EQ(image.At(397, 20), controls::ascan::ink::kTrace) << "the channels' grid has right ticks";
    EXPECT_EQ(image.palette[8], controls::ascan::RgbEntry(128, 128, 128));
}

TEST_F(CChannelTest, ColourSchemeFromTheRegistryRecoloursOnlyItsChannel) {
    namespace reg = platform::registry;
    reg::RegKey key;
    ASSERT_EQ(reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark", key),
              reg::RegStatus::Success);
    const char text[] = "3";
    ASSERT_EQ(reg::RegSetValue(key, "AScanColor2", reg::ValueType::Sz, reinterpret_cast<const std::uint8_t*>(text),
                               sizeof text),
              reg::RegStatus::Success);
    struct Case {
        int index;
        controls::ascan::PaletteEntry background, label;
    };
    const Case cases[] = {
        {0, controls::ascan::RgbEntry(0, 0, 0), controls::ascan::RgbEntry(128, 128, 128)},
        {1, controls::ascan::RgbEntry(255, 255, 255), controls::ascan::RgbEntry(192, 192, 192)},
        {2, controls::ascan::RgbEntry(0, 0, 0), controls::ascan::RgbEntry(128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CChannel channel;
        channel.SetOwner(nullptr, c.index);
        channel.InitChannel(0);
        channel.AttachToWindow(ViewSize::Small);
        const auto frame = channel.Frames().Latest();
        ASSERT_TRUE(frame && frame->picture);
        EXPECT_EQ(frame->picture->image.palette[0], c.background);
        EXPECT_EQ(frame->picture->image.palette[8], c.label);
    }
}

TEST_F(CChannelTest, ColourEntriesWithoutAndWithAnUnknownScheme) {
    namespace reg = platform::registry;
    using controls::ascan::RgbEntry;
    struct Case {
        const char* stored;  // nullptr: no value
        controls::ascan::PaletteEntry gateB, label;
    };
    const Case cases[] = {
        {nullptr, RgbEntry(128, 128, 255), RgbEntry(128, 128, 128)},  // the shared palette as it stands
        {"7", RgbEntry(64, 64, 255), RgbEntry(0, 160, 0)},             // the default colours
        {"-1", RgbEntry(64, 64, 255), RgbEntry(0, 160, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        controls::ascan::testing_support::ScopedTempRegistry fresh;
        if (c.stored) {
            reg::RegKey key;
            ASSERT_EQ(reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark", key),
                      reg::RegStatus::Success);
            ASSERT_EQ(reg::RegSetValue(key, "AScanColor", reg::ValueType::Sz,
                                       reinterpret_cast<const std::uint8_t*>(c.stored), std::strlen(c.stored) + 1),
                      reg::RegStatus::Success);
        }
        CChannel channel;
        channel.InitChannel(0);
        channel.AttachToWindow(ViewSize::Small);
        const auto frame = channel.Frames().Latest();
        ASSERT_TRUE(frame && frame->picture);
        const auto& palette = frame->picture->image.palette;
        EXPECT_EQ(palette[0], RgbEntry(0, 0, 0));
        EXPECT_EQ(palette[1], RgbEntry(0, 255, 0));
        EXPECT_EQ(palette[2], RgbEntry(0, 255, 0));
        EXPECT_EQ(palette[3], c.gateB);
        EXPECT_EQ(palette[4], RgbEntry(128, 128, 128));
        EXPECT_EQ(palette[5], RgbEntry(255, 0, 0));
        EXPECT_EQ(palette[6], RgbEntry(64, 64, 255));
        EXPECT_EQ(palette[7], RgbEntry(255, 255, 255));
        EXPECT_EQ(palette[8], c.label);
    }
}

// A grid cell's gate bars sit at half the column with 3-pixel arrows.
TEST_F(CChannelTest, SmallGateBarsHaveThreePixelArrows) {
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Small);
    channel_.SetGateVisible(0, true);
    const auto frame = channel_.Frames().Latest();
    ASSERT_TRUE(frame && frame->picture);
    const auto& image = frame->picture->image;
    // The bar: the row with the most pixels of gate A, from its first to its last.
    int row = -1, x0 = 0, x1 = 0, most = 0;
    for (int y = 0; y < image.height; ++y) {
        int count = 0, first = -1, last = -1;
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) == controls::ascan::ink::kGateA) {
                ++count;
                if (first < 0) first = x;
                last = x;
            }
        if (count > most) most = count, row = y, x0 = first, x1 = last;
    }
    ASSERT_GE(row, 3);
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(image.At(x0 - d, row - d), controls::ascan::ink::kGateA) << d;
        EXPECT_EQ(image.At(x1 + d, row + d), controls::ascan::ink::kGateA) << d;
    }
    EXPECT_NE(image.At(x0 - 4, row - 4), controls::ascan::ink::kGateA);
}

// A grid cell over a spectrum shows frame, grid and scale alone: no gate bars, no
// reference curves.
TEST_F(CChannelTest, SmallSpectrumCellHasNoBarsOrCurves) {
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Small);
    LoadFlatCurve(1, 50);
    channel_.SetDACMode(5);
    channel_.SetGateVisible(0, true);
    channel_.SetGateVisible(1, true);
    struct Case {
        std::int16_t displayMode;
        bool overlays;
    };
    for (const Case c : {Case{0, true}, Case{4, false}}) {
        SCOPED_TRACE(c.displayMode);
        channel_.SetDisplayMode(c.displayMode);
        const auto frame = channel_.Frames().Latest();
        ASSERT_TRUE(frame && frame->picture);
        const auto& image = frame->picture->image;
        ASSERT_EQ(image.width, 200);
        int gateA = 0, gateB = 0, reference = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const int index = image.At(x, y);
                gateA += index == controls::ascan::ink::kGateA;
                gateB += index == controls::ascan::ink::kGateB;
                reference += index == controls::ascan::ink::kUpper;
            }
        EXPECT_EQ(gateA > 0, c.overlays) << gateA;
        EXPECT_EQ(gateB > 0, c.overlays) << gateB;
        EXPECT_EQ(reference > 0, c.overlays) << reference;
    }
}

// A grid cell's curves reach into its scale strip, down to row 159.
TEST_F(CChannelTest, SmallCellCurvesAreClippedToTheWholeCell) {
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Small);
    channel_.SetDACMode(1);
    struct Case {
        std::int16_t amplitude;
        int row;  // 149 - round(amplitude × 149 / 511)
        bool drawn;
    };
    for (const Case c : {Case{-20, 155, true}, Case{-34, 159, true}, Case{-38, 160, false}}) {
        SCOPED_TRACE(c.amplitude);
        LoadFlatCurve(0, c.amplitude);
        const auto frame = channel_.Frames().Latest();
        ASSERT_TRUE(frame && frame->picture);
        const auto& image = frame->picture->image;
        ASSERT_EQ(image.height, 160);
        int dac = 0;
        for (int y = 150; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) dac += image.At(x, y) == controls::ascan::ink::kDac;
        // Column 101 lies between two scale ticks.
        if (c.drawn) {
            EXPECT_EQ(image.At(101, c.row), controls::ascan::ink::kDac);
            EXPECT_EQ(dac, 200);
        } else {
            EXPECT_EQ(dac, 0);
        }
    }
}

// A channel that no shot redraws, idle or frozen, shows a rebuilt background at once.
TEST_F(CChannelTest, AStillChannelShowsItsNewBackgroundAtOnce) {
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.AttachToWindow(ViewSize::Large);
    channel_.SetGateVisible(0, true);  // 30..70 mm of 100: columns 120..279
    auto gateRow = [&](int column) {
        const auto frame = channel_.Frames().Latest();
        if (!frame || !frame->picture) return -1;
        for (int y = 0; y < 200; ++y)
            if (frame->picture->image.At(column, y) == controls::ascan::ink::kGateA) return y;
        return -1;
    };
    const int row = gateRow(200);
    ASSERT_GT(row, 0);
    struct Step {
        const char* what;
        std::function<void()> change;
        int rowAt100, rowAt200;
    };
    const Step steps[] = {
        {"idle, Range 200 mm: columns 60..139", [&] { channel_.SetRange(200.0f); }, row, -1},
        {"idle, Range 100 mm again", [&] { channel_.SetRange(100.0f); }, -1, row},
        {"frozen, Range 200 mm", [&] { RunShots(1); channel_.Freeze(); channel_.SetRange(200.0f); }, row, -1},
        {"frozen, Range 100 mm again", [&] { channel_.SetRange(100.0f); }, -1, row},
        {"frozen, spectrum display: no gate bars", [&] { channel_.SetDisplayMode(4); }, -1, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(gateRow(100), s.rowAt100);
        EXPECT_EQ(gateRow(200), s.rowAt200);
    }
}

TEST_F(CChannelTest, LevelCurvesOfCurveModeNineLieSixteenDecibelsOff) {
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Large);
    LoadFlatCurve(0, 50);
    channel_.SetDACMode(1);
    channel_.SetCurveMode(9);
    const auto frame = channel_.Frames().Latest();
    ASSERT_TRUE(frame && frame->picture);
    const auto& image = frame->picture->image;
    // 50 × 10^0.8 = 315.5 → row 199 - 123; 50 / 10^0.8 = 7.9 → row 199 - 3.
    EXPECT_EQ(image.At(300, 76), controls::ascan::ink::kUpper);
    EXPECT_EQ(image.At(300, 196), controls::ascan::ink::kLower);
    EXPECT_EQ(image.At(300, 199 - 20), controls::ascan::ink::kDac);
}

// A setter that changes nothing the picture shows asks for no repaint, as when the host's
// refresh puts every gate value again; a value that moves a bar or changes what the
// picture shows asks once.
TEST_F(CChannelTest, ASetterThatChangesNothingAsksForNoRepaint) {
    struct Case {
        const char* what;
        std::function<void()> same;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"gate A start", [&] { channel_.SetGateStart(0, 30.0f); }, [&] { channel_.SetGateStart(0, 40.0f); }},
        {"gate B width", [&] { channel_.SetGateWidth(1, 20.0f); }, [&] { channel_.SetGateWidth(1, 30.0f); }},
        {"gate A threshold", [&] { channel_.SetGateThreshold(0, 20); }, [&] { channel_.SetGateThreshold(0, 50); }},
        {"gate B visible", [&] { channel_.SetGateVisible(1, true); }, [&] { channel_.SetGateVisible(1, false); }},
        {"Range: both gates move", [&] { channel_.SetRange(100.0f); }, [&] { channel_.SetRange(150.0f); }},
        {"DACMode", [&] { channel_.SetDACMode(0); }, [&] { channel_.SetDACMode(1); }},
        {"CurveMode", [&] { channel_.SetCurveMode(0); }, [&] { channel_.SetCurveMode(2); }},
        {"HighFFT", [&] { channel_.SetHighFFT(channel_.HighFFT()); }, [&] { channel_.SetHighFFT(5.0f); }},
    };
    channel_.SetOwner(&owner_, 0);
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Large);
    channel_.SetGateVisible(0, true);
    channel_.SetGateVisible(1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner_.requests = 0;
        c.same();
        EXPECT_EQ(owner_.requests, 0) << "the value already set";
        c.change();
        EXPECT_EQ(owner_.requests, 1) << "a new value";
    }
}

// Only a channel with a view asks the window to repaint for its shots: one scrolled out of
// the grid keeps shooting without asking, in TOFD mode too.
TEST_F(CChannelTest, OnlyAChannelWithAViewAsksForRepaints) {
    struct Case {
        const char* what;
        ViewSize view;
        bool tofd;
        int requests;  // of two shots
    };
    const Case cases[] = {
        {"no view", ViewSize::None, false, 0},
        {"no view, TOFD", ViewSize::None, true, 0},
        {"a grid cell", ViewSize::Small, false, 2},
    };
    channel_.SetOwner(&owner_, 0);
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        channel_.AttachToWindow(c.view);
        channel_.SetTOFDMode(c.tofd);
        PassGate gate(clock_, 1);
        owner_.requests = 0;
        channel_.StartAcquisition();
        gate.Allow(2);
        gate.WaitForPasses(2);
        EXPECT_EQ(owner_.requests, c.requests);
        gate.Open();
        channel_.StopAcquisition();
    }
}

// A mark set on the spectrum's floor keeps every row of its icon: the icons go over the
// scale strip below the plot.
TEST_F(CChannelTest, AMarkOnTheSpectrumFloorKeepsItsWholeIcon) {
    namespace ascan = controls::ascan;
    ascan::CDibCanvas whole;
    ASSERT_TRUE(whole.Create(40, 40, &ascan::InitialPalette()));
    ascan::DrawFFTMarkIcon(whole, 0, 20, 20);
    const auto bits = whole.Bits();
    const auto iconPixels = static_cast<int>(std::count_if(
        bits.begin(), bits.end(), [](std::uint8_t i) { return i == ascan::ink::kMarkDisc || i == ascan::ink::kMarkGlyph; }));
    ASSERT_GT(iconPixels, 200);

    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Large);
    channel_.SetDisplayMode(4);
    channel_.SetHighFFT(channel_.HighestFFTFreq());
    const std::vector<std::int16_t> flat(1024, 0), signal(300, 0);
    channel_.SetFFTValues(flat, signal, 300);
    ASSERT_TRUE(channel_.StartVisualFFT(0));
    EXPECT_TRUE(channel_.OnLButtonUp(200, 198));  // the lowest row the cursor reaches
    float freq = -1.0f;
    std::int16_t x = 0, y = 0;
    channel_.GetFFTMark(0, freq, x, y);
    ASSERT_GT(freq, 0.0f);
    ASSERT_GT(y + 9, 200) << "the icon reaches below the plot";
    EXPECT_EQ(ascan::testing_support::MarkIconPixels(channel_.Frames().Latest()), iconPixels);
}

// In TOFD mode a channel that no shot redraws still shows what changes: a stopped one a
// host's trace and a gate switched on, a frozen one its gain change.
TEST_F(CChannelTest, AStillTofdChannelShowsWhatChanges) {
    struct Case {
        const char* what;
        std::function<void()> still;
        std::function<void()> change;
    };
    const std::vector<std::int16_t> host(400, 300);
    const Case cases[] = {
        {"stopped, a host's trace", [] {}, [&] { channel_.SetAScanPoints(host, 400); }},
        {"stopped, a gate switched on", [] {}, [&] { channel_.SetGateVisible(0, true); }},
        {"frozen, a gain change",
         [&] {
             RunShots(1);
             channel_.Freeze();
         },
         [&] { channel_.SetGainChange(6.0f); }},
    };
    SetSample(711);  // full wave 400
    channel_.InitChannel(0);
    channel_.SetMaster(true);
    channel_.SetRange(10.0f);
    channel_.SetGateStart(0, 2.0f);  // columns 80..279 of the 10 mm window
    channel_.SetGateWidth(0, 5.0f);
    channel_.SetTOFDMode(true);
    channel_.AttachToWindow(ViewSize::Large);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.still();
        const auto before = channel_.Frames().Latest();
        ASSERT_TRUE(before && before->picture);
        c.change();
        const auto after = channel_.Frames().Latest();
        ASSERT_TRUE(after && after->picture);
        EXPECT_NE(after->picture->image.bits, before->picture->image.bits);
    }
}

// A drag dropped where the bar already lies leaves no outline, whether the host applies
// the values it is told, which moves nothing, or applies none.
TEST_F(CChannelTest, ADropThatMovesNoBarLeavesNoOutline) {
    struct Case {
        const char* host;
        bool applies;
    };
    channel_.SetOwner(&owner_, 0);
    channel_.InitChannel(0);
    channel_.AttachToWindow(ViewSize::Large);
    channel_.SetGateVisible(0, true);  // columns 120..279, bar row 159
    auto outline = [&] {
        return controls::ascan::testing_support::InkPixels(channel_.Frames().Latest(), controls::ascan::ink::kDraggedGate);
    };
    for (const Case c : {Case{"applies the values", true}, Case{"applies nothing", false}}) {
        SCOPED_TRACE(c.host);
        owner_.gateMoved = [&](const GateMoveRecord& r) {
            if (!c.applies) return;
            channel_.SetGateStart(r.gate, r.start);
            channel_.SetGateWidth(r.gate, r.width);
            channel_.SetGateThreshold(r.gate, r.threshold);
        };
        channel_.OnMouseMove(200, 159);  // over the bar
        channel_.OnLButtonDown(200, 159);
        channel_.OnMouseMove(200, 120);
        ASSERT_GT(outline(), 100) << "the outline while dragging";
        channel_.OnMouseMove(200, 159);
        EXPECT_TRUE(channel_.OnLButtonUp(200, 159));
        EXPECT_EQ(outline(), 0);
    }
    owner_.gateMoved = nullptr;
}

}  // namespace
}  // namespace controls::multiascan
