// Tones through one service, in place of the PC speaker: the real service asks the
// desktop for its bell (pitch and length are not heard); tests record the tones.
//   Beep(880, 250);
// Tests: ScopedBeepRecorder rec; ... rec.Tones() == {{880, 250}}
#pragma once

#include <cstdint>
#include <vector>

namespace platform::sound {

struct Tone {
    std::uint32_t frequency = 0;  // Hz
    std::uint32_t durationMs = 0;
    bool operator==(const Tone&) const = default;
};

class BeepService {
public:
    virtual ~BeepService() = default;
    virtual void Play(const Tone& tone) = 0;
};

void Beep(std::uint32_t frequency, std::uint32_t durationMs);

// Installs itself for its scope and records every tone instead of sounding it.
class ScopedBeepRecorder : public BeepService {
public:
    ScopedBeepRecorder();
    ~ScopedBeepRecorder() override;
    ScopedBeepRecorder(const ScopedBeepRecorder&) = delete;
    ScopedBeepRecorder& operator=(const ScopedBeepRecorder&) = delete;

    const std::vector<Tone>& Tones() const { return tones_; }
    void Play(const Tone& tone) override { tones_.push_back(tone); }

private:
    BeepService* previous_;
    std::vector<Tone> tones_;
};

}  // namespace platform::sound
