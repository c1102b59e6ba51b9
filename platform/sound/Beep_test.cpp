/*
 * Tests that Beep routes to the installed service, that recorders nest and restore, and that the
 * default wait sleeps on the current clock. Tests that PortSpeaker writes the expected timer and
 * gate bytes on its own worker, in order and without pauses between tones. The fixture joins
 * recording-bus accesses and fake-clock waits into one timeline, so the order of port writes and
 * pauses can be checked together.
 */
#include "platform/sound/Beep.h"

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/clock/SystemClock.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/sound/PortSpeaker.h"

namespace platform::sound {
namespace {

using portio::AccessKind;
using portio::PortWrite;

// Both reloads share the low byte A9, which is written first, so the timeline tests find each
// reload's high byte on the line after "out 42 A9".
constexpr Tone kHigh{0x10A9, 250};
constexpr Tone kLow{0x20A9, 250};
constexpr Tone kTwoTones[] = {kHigh, kLow};

TEST(BeepTest, RecorderTakesTonesInOrderAndNestsOverThePrevious) {
    ScopedBeepRecorder outer;
    {
        ScopedBeepRecorder inner;
        // Only the inner recorder sees these tones.
        Beep(kTwoTones);
        EXPECT_EQ(inner.Tones(), (std::vector<Tone>{kHigh, kLow}));
    }
    const Tone one[] = {{1000, 10}};
    // The inner recorder is gone, so the outer one is installed again and gets just this tone.
    Beep(one);
    EXPECT_EQ(outer.Tones(), (std::vector<Tone>{{1000, 10}}));
}

TEST(BeepTest, WithoutRealPortsTheSpeakerPortsStayUntouched) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    Beep(kTwoTones);  // the desktop bell
    // An empty log shows SystemSpeaker took the bell path for a recording bus.
    EXPECT_TRUE(bus->Log().empty());
}

// A caller that asks for it gets control back once the tones have sounded: their
// length on the clock where the desktop bell stands in for the speaker.
TEST(BeepTest, AfterTonesReturnsOnceTheTonesHaveSounded) {
    auto clock = std::make_shared<clock::FakeClock>();
    clock::ScopedClock scope(clock);
    // A recording bus keeps SystemSpeaker off the port speaker, so its waiting falls to the
    // default sleep on the fake clock.
    portio::ScopedPortBus bus(std::make_shared<portio::RecordingBus>());
    Beep(kTwoTones);
    EXPECT_TRUE(clock->Waits().empty()) << "by default the tones go on alone";
    Beep(kTwoTones, BeepReturn::AfterTones);
    // 250 + 250 ms give one 500 ms wait.
    EXPECT_EQ(clock->Waits(), (std::vector<clock::ClockWait>{{500}}));
    {
        ScopedBeepRecorder recorder;
        // The recorder inherits the default WaitPlayed, so it adds a second 500 ms wait.
        Beep(kTwoTones, BeepReturn::AfterTones);
        EXPECT_EQ(recorder.Tones(), (std::vector<Tone>{kHigh, kLow}));
    }
    EXPECT_EQ(clock->Waits(), (std::vector<clock::ClockWait>{{500}, {500}})) << "recorded tones take their time too";
}

// The speaker on a recording bus whose port 0x61 holds what was written to it, starting
// with `gate`; the clock's waits go into the same timeline as the port accesses.
class PortSpeakerTest : public testing::Test {
protected:
    void Start(std::uint8_t gate) {
        // Emulates port 0x61 as a latch: a read gives the last value written, or `gate` before any
        // write. Other ports are left to the bus.
        bus->SetReadHook([this, gate](AccessKind, std::uint16_t port) -> std::optional<std::uint16_t> {
            if (port != PortSpeaker::kSpeakerGate) return std::nullopt;
            std::uint16_t value = gate;
            for (const auto& w : bus->Writes(port, port)) value = w.value;
            return value;
        });
        // Each wait is stamped with the number of accesses logged so far, which places it in the
        // timeline.
        clock->SetWaitHook([this](const clock::ClockWait& wait) { Note("wait " + std::to_string(wait.ms)); });
    }
    void Note(std::string entry) {
        // The lock is needed because waits arrive from the speaker's worker thread.
        std::lock_guard lock(mutex);
        waits.emplace_back(bus->Log().size(), std::move(entry));
    }
    // Every access and wait in order: "out 42 A9", "in 61", "wait 250".
    std::vector<std::string> Timeline() {
        std::vector<std::string> lines;
        const auto log = bus->Log();
        std::size_t next = 0;
        // The loop runs one step past the log, so waits noted after the last access still appear.
        // A wait stamped i comes before access i.
        for (std::size_t i = 0; i <= log.size(); ++i) {
            while (next < waits.size() && waits[next].first == i) lines.push_back(waits[next++].second);
            if (i == log.size()) break;
            char text[32];
            if (log[i].kind == AccessKind::WriteByte) {
                std::snprintf(text, sizeof text, "out %X %X", log[i].port, log[i].value);
            } else {
                std::snprintf(text, sizeof text, "in %X", log[i].port);
            }
            lines.emplace_back(text);
        }
        return lines;
    }

    std::shared_ptr<portio::RecordingBus> bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus busScope{bus};
    std::shared_ptr<clock::FakeClock> clock = std::make_shared<clock::FakeClock>();
    clock::ScopedClock clockScope{clock};
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::string>> waits;  // at which log entry
};

// With a gate of 0, turning on reads 0 and writes 0|3 = 3. Turning off reads 3 and writes 3&~3 =
// 0.
TEST_F(PortSpeakerTest, OneBeepProgramsTheTimerAndGatesTheSpeakerTwice) {
    Start(0);
    PortSpeaker speaker;
    speaker.Play(kTwoTones);
    speaker.WaitIdle();
    // The eight bytes of the two tones, in order.
    EXPECT_EQ(bus->Writes(PortSpeaker::kTimer2, PortSpeaker::kTimer2),
              (std::vector<PortWrite>{{0x42, 0xA9}, {0x42, 0x10}, {0x42, 0xA9}, {0x42, 0x20}}));
    const std::vector<std::string> tone1 = {"out 43 B6", "out 42 A9", "out 42 10", "in 61", "out 61 3",
                                            "wait 250",  "in 61",     "out 61 0"};
    const std::vector<std::string> tone2 = {"out 43 B6", "out 42 A9", "out 42 20", "in 61", "out 61 3",
                                            "wait 250",  "in 61",     "out 61 0"};
    std::vector<std::string> expected = tone1;
    expected.insert(expected.end(), tone2.begin(), tone2.end());
    EXPECT_EQ(Timeline(), expected);
}

// With 0xB3 the gate writes alternate: 0xB3|3 = 0xB3 on and 0xB3&~3 = 0xB0 off. The system bits
// 0xB0 survive both.
TEST_F(PortSpeakerTest, TwoBeepsGiveFourTonesWithoutAGapAndKeepTheOtherGateBits) {
    Start(0xB3);  // gate bits on and system bits besides
    PortSpeaker speaker;
    speaker.Play(kTwoTones);
    speaker.Play(kTwoTones);
    speaker.WaitIdle();
    const auto lines = Timeline();
    std::vector<std::string> between;  // what passes from one tone's end to the next one's start
    std::vector<std::string> reloads;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "out 42 A9") reloads.push_back(lines[i + 1]);
    }
    EXPECT_EQ(reloads, (std::vector<std::string>{"out 42 10", "out 42 20", "out 42 10", "out 42 20"}));
    int waitsSeen = 0;
    bool off = false;
    // A wait between an off write and the next on write would be a pause between tones.
    for (const auto& line : lines) {
        if (line.starts_with("wait")) {
            ++waitsSeen;
            EXPECT_FALSE(off) << "a pause while the speaker is off";
        }
        if (line == "out 61 B0") off = true;
        if (line == "out 61 B3") off = false;
    }
    EXPECT_EQ(waitsSeen, 4);
    const auto gates = bus->Writes(PortSpeaker::kSpeakerGate, PortSpeaker::kSpeakerGate);
    // Four tones give two gate writes each.
    ASSERT_EQ(gates.size(), 8u);
    for (std::size_t i = 0; i < gates.size(); ++i) EXPECT_EQ(gates[i].value, i % 2 == 0 ? 0xB3 : 0xB0) << i;
}

TEST_F(PortSpeakerTest, TheCallerNeverWaitsForTheTones) {
    Start(0);
    std::thread::id waiter;
    // This replaces the fixture's hook, so only the thread of the last wait is kept.
    clock->SetWaitHook([&](const clock::ClockWait&) { waiter = std::this_thread::get_id(); });
    PortSpeaker speaker;
    speaker.Play(kTwoTones);
    speaker.WaitIdle();
    EXPECT_NE(waiter, std::thread::id{});
    EXPECT_NE(waiter, std::this_thread::get_id());
    // Every port access happens off the calling thread.
    for (const auto& access : bus->Log()) EXPECT_NE(access.thread, std::this_thread::get_id());
}

TEST_F(PortSpeakerTest, GoingSilencesAToneStillSounding) {
    Start(0x30);
    // A real clock makes the 600000 ms tone actually block, so only stopping can end it.
    clock::ScopedClock real(std::make_shared<clock::SystemClock>());
    std::promise<void> sounding;
    bus->SetReadHook([&, first = true](AccessKind, std::uint16_t port) mutable -> std::optional<std::uint16_t> {
        if (port != PortSpeaker::kSpeakerGate) return std::nullopt;
        // The first read of 0x61 is the worker's turn-on read, so by now it has taken the sound
        // from the queue.
        if (first) sounding.set_value();
        first = false;
        const auto gates = bus->Writes(port, port);
        return gates.empty() ? 0x30 : gates.back().value;
    });
    {
        PortSpeaker speaker;
        const Tone longTone[] = {{0x10A9, 600000}};
        speaker.Play(longTone);
        // Without this, the destructor could clear the queue before the worker starts, and there
        // would be no gate writes to check.
        sounding.get_future().wait();
    }
    const auto gates = bus->Writes(PortSpeaker::kSpeakerGate, PortSpeaker::kSpeakerGate);
    ASSERT_FALSE(gates.empty());
    // 0x30|3 = 0x33 on, then 0x33&~3 = 0x30 off, so the last write shows the tone was silenced.
    EXPECT_EQ(gates.back().value, 0x30);
}

}  // namespace
}  // namespace platform::sound
