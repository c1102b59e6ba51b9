// One channel of the virtual board: pulser-receiver, digitizer and the scene under its
// probe, behind one lock; a fire renders the whole shot, so sample reads only step.
//   BoardChannel channel(DigitizerModel::First);
//   channel.WritePulser(12, 92);  channel.WriteDigitizer(3, 5);  channel.ReadDataWord();
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "platform/board/BoardScene.h"
#include "platform/board/Digitizer.h"
#include "platform/board/EchoSimulator.h"
#include "platform/board/PulserReceiverRegs.h"

namespace platform::board {

class BoardChannel {
public:
    explicit BoardChannel(DigitizerModel model);

    std::uint8_t ReadPulser(int offset) const;
    void WritePulser(int offset, std::uint8_t value);
    std::uint8_t ReadDigitizer(int offset);
    void WriteDigitizer(int offset, std::uint8_t value);
    std::uint16_t ReadDataWord();
    void ReadDataWords(std::span<std::uint16_t> words);  // under one lock

    // Fails for a scene the simulation cannot place echoes in (a frequency, pulse,
    // velocity or thickness not above 0, negative noise).
    [[nodiscard]] bool SetScene(const Scene& scene);
    Scene CurrentScene() const;
    void SetShotMode(ShotMode mode);

    std::uint8_t PulserRegister(int offset) const;
    std::uint8_t DigitizerRegister(int offset) const;
    FrontEnd FrontEndSettings() const;
    AcquisitionInfo Acquisition() const;

private:
    mutable std::mutex mutex_;
    PulserReceiverRegs pulser_;  // guarded by mutex_
    Digitizer digitizer_;        // guarded by mutex_
    Scene scene_;                // guarded by mutex_
    EchoSimulator simulator_;    // guarded by mutex_
};

}  // namespace platform::board
