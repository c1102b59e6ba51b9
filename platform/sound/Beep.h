// The PC speaker's tones through one service. On real ports the speaker itself plays
// them (PortSpeaker); elsewhere the desktop bell stands in; tests record them.
//   const Tone tones[] = {{0x10A9, 250}, {0x20A9, 250}};
//   Beep(tones, BeepReturn::AfterTones);   // Tests: ScopedBeepRecorder rec; ... rec.Tones() == ...
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::sound {

// The interval timer's input clock; a reload value r gives a tone of kTimerInputHz / r.
inline constexpr double kTimerInputHz = 1193182.0;

// One tone as the speaker's timer takes it: its reload value, not a rounded frequency.
struct Tone {
    std::uint16_t reload = 0;
    std::uint32_t durationMs = 0;
    bool operator==(const Tone&) const = default;
};

class BeepService {
public:
    virtual ~BeepService() = default;
    // One sound: its tones back to back; returns at once.
    virtual void Play(std::span<const Tone> tones) = 0;
    // Returns once the tones just played have ended; by default after their length on
    // the current clock.
    virtual void WaitPlayed(std::span<const Tone> tones);
};

// When Beep returns: at once, the tones going on, or once the last one has ended.
enum class BeepReturn { AtOnce, AfterTones };

// Plays through the installed service.
void Beep(std::span<const Tone> tones, BeepReturn when = BeepReturn::AtOnce);

// Installs itself for its scope and records every tone instead of sounding it; a caller
// that waits for the tones still waits their length on the current clock.
class ScopedBeepRecorder : public BeepService {
public:
    ScopedBeepRecorder();
    ~ScopedBeepRecorder() override;
    ScopedBeepRecorder(const ScopedBeepRecorder&) = delete;
    ScopedBeepRecorder& operator=(const ScopedBeepRecorder&) = delete;

    const std::vector<Tone>& Tones() const { return tones_; }
    void Play(std::span<const Tone> tones) override { tones_.insert(tones_.end(), tones.begin(), tones.end()); }

private:
    BeepService* previous_;
    std::vector<Tone> tones_;
};

}  // namespace platform::sound
