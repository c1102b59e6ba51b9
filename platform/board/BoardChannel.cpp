/*
 * Puts one lock around a channel's pulser registers, digitizer, scene and echo simulator, so each
 * call sees them in a consistent state. A digitizer write that fires returns a sampling plan. The
 * echoes for the current scene and pulser settings are then rendered into the digitizer's shot
 * memory before the lock is released, so data reads only copy stored words.
 */
#include "platform/board/BoardChannel.h"

#include "platform/board/EchoScene.h"

namespace platform::board {
namespace {

bool Placeable(const Scene& scene) {
    // A NaN in any of these fields fails its comparison, so it rejects the scene as well.
    return scene.probe.frequencyMHz > 0.0 && scene.probe.cycles > 0.0 && scene.block.velocityMps > 0.0 &&
           scene.block.thicknessMm > 0.0 && scene.noiseCounts >= 0.0;
}

}  // namespace

// scene_ is declared before simulator_, so its default seed is already set when it seeds the
// simulator.
BoardChannel::BoardChannel(DigitizerModel model) : digitizer_(model), simulator_(scene_.seed) {}

std::uint8_t BoardChannel::ReadPulser(int offset) const {
    std::lock_guard lock(mutex_);
    return pulser_.Read(offset);
}

void BoardChannel::WritePulser(int offset, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    pulser_.Write(offset, value);
}

std::uint8_t BoardChannel::ReadDigitizer(int offset) {
    std::lock_guard lock(mutex_);
    return digitizer_.Read(offset);
}

void BoardChannel::WriteDigitizer(int offset, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    const auto plan = digitizer_.Write(offset, value);
    if (!plan) return;
    const auto echoes = BuildEchoes(scene_, pulser_.Decode(), EchoSimulator::SpanUs(*plan));
    simulator_.Render(*plan, echoes, scene_, digitizer_.ShotMemory());
}

std::uint16_t BoardChannel::ReadDataWord() {
    std::lock_guard lock(mutex_);
    return digitizer_.ReadData();
}

void BoardChannel::ReadDataWords(std::span<std::uint16_t> words) {
    std::lock_guard lock(mutex_);
    digitizer_.ReadData(words);
}

bool BoardChannel::SetScene(const Scene& scene) {
    // The check runs before the lock is taken; a rejected scene leaves the current scene and its
    // noise sequence untouched.
    if (!Placeable(scene)) return false;
    std::lock_guard lock(mutex_);
    scene_ = scene;
    simulator_.Reseed(scene.seed);
    return true;
}

Scene BoardChannel::CurrentScene() const {
    std::lock_guard lock(mutex_);
    return scene_;
}

void BoardChannel::SetShotMode(ShotMode mode) {
    std::lock_guard lock(mutex_);
    digitizer_.SetShotMode(mode);
}

std::uint8_t BoardChannel::PulserRegister(int offset) const {
    std::lock_guard lock(mutex_);
    return pulser_.Register(offset);
}

std::uint8_t BoardChannel::DigitizerRegister(int offset) const {
    std::lock_guard lock(mutex_);
    return digitizer_.Register(offset);
}

FrontEnd BoardChannel::FrontEndSettings() const {
    std::lock_guard lock(mutex_);
    return pulser_.Decode();
}

AcquisitionInfo BoardChannel::Acquisition() const {
    std::lock_guard lock(mutex_);
    return digitizer_.Info();
}

}  // namespace platform::board
