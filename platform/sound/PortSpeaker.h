// The PC speaker programmed through the port layer: interval timer channel 2 (mode at
// 0x43, reload at 0x42) gated onto the speaker by bits 0-1 of port 0x61. The tones play
// on a worker of the speaker's own, so the caller (the user-interface thread) waits only
// when it asks to.
//   PortSpeaker speaker;   speaker.Play(tones);   // returns at once
//   speaker.WaitIdle();    // every queued tone has sounded
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/sound/Beep.h"

namespace platform::clock {
class Clock;
}
namespace platform::portio {
class PortBus;
}

namespace platform::sound {

class PortSpeaker final : public BeepService {
public:
    static constexpr std::uint16_t kTimerMode = 0x43;
    static constexpr std::uint16_t kTimer2 = 0x42;
    static constexpr std::uint16_t kSpeakerGate = 0x61;
    // Channel 2, reload low byte then high byte, square wave, binary count.
    static constexpr std::uint8_t kTimer2SquareWave = 0xB6;
    // Timer 2 gate and speaker data: the only bits of port 0x61 the speaker changes.
    static constexpr std::uint8_t kGateBits = 0x03;

    // Whether `bus` is the machine's own ports with the speaker's among those opened.
    static bool Reaches(portio::PortBus& bus);

    PortSpeaker();
    // Silences a tone still sounding; tones not begun are dropped.
    ~PortSpeaker() override;
    PortSpeaker(const PortSpeaker&) = delete;
    PortSpeaker& operator=(const PortSpeaker&) = delete;

    // Queues the tones on the port bus and clock current now; a sound queued while
    // another plays follows it without a pause.
    void Play(std::span<const Tone> tones) override;
    void WaitIdle();

private:
    struct Sound {
        std::shared_ptr<portio::PortBus> bus;
        std::shared_ptr<clock::Clock> clock;
        std::vector<Tone> tones;
    };

    void Run();
    // Sounds one tone for its length; false when the speaker is stopped meanwhile.
    bool SoundTone(const Sound& sound, const Tone& tone, std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Sound> queue_;  // guarded by mutex_
    bool playing_ = false;     // guarded by mutex_
    bool stop_ = false;        // guarded by mutex_
    std::thread worker_;       // started by the first Play
};

}  // namespace platform::sound
