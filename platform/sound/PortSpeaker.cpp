/*
 * Sounds are played on one worker thread that the first non-empty Play starts. Each queued Sound
 * carries the port bus and clock that were current when Play was called. Run takes sounds from the
 * queue under the mutex. SoundTone releases the lock around the port accesses and holds it during
 * the timed wait, so Play, WaitIdle and the destructor can proceed while a tone sounds. The worker
 * is idle when the queue is empty and playing_ is false. stop_ is set only by the destructor, and
 * it ends the current tone and the worker.
 */
#include "platform/sound/PortSpeaker.h"

#include "platform/clock/Clock.h"
#include "platform/portio/PortIO.h"
#include "platform/portio/RealPortBus.h"

namespace platform::sound {

bool PortSpeaker::Reaches(portio::PortBus& bus) {
#if defined(PLATFORM_PORTIO_REAL_PORTS)
    auto* real = dynamic_cast<portio::RealPortBus*>(&bus);
    // All three speaker ports must be open, not just some of them.
    return real && real->Reaches(kTimerMode) && real->Reaches(kTimer2) && real->Reaches(kSpeakerGate);
#else
    (void)bus;
    // Without real-port support no bus reaches the speaker.
    return false;
#endif
}

PortSpeaker::PortSpeaker() = default;

PortSpeaker::~PortSpeaker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Sounds not yet begun are dropped. notify_all wakes the worker from either its queue wait
        // or a tone wait.
        queue_.clear();
    }
    changed_.notify_all();
    // The join comes before members are destroyed, because the worker still uses them.
    if (worker_.joinable()) worker_.join();
}

void PortSpeaker::Play(std::span<const Tone> tones) {
    // Empty input neither queues a sound nor starts the worker.
    if (tones.empty()) return;
    {
        std::lock_guard lock(mutex_);
        // The bus and clock are captured now, so a later change of scope does not affect a sound
        // already queued.
        queue_.push_back({portio::CurrentPortBus(), clock::CurrentClock(), {tones.begin(), tones.end()}});
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void PortSpeaker::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Waiting ends on stop too, so a caller is not left blocked while the speaker is destroyed.
    changed_.wait(lock, [this] { return stop_ || (queue_.empty() && !playing_); });
}

void PortSpeaker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        const Sound sound = std::move(queue_.front());
        queue_.pop_front();
        // playing_ is set in the same locked section as the pop, so WaitIdle never sees an empty
        // queue with nothing playing while a sound is still due.
        playing_ = true;
        bool stopped = false;
        for (const Tone& tone : sound.tones) {
            if (!SoundTone(sound, tone, lock)) {
                stopped = true;
                break;
            }
        }
        playing_ = false;
        // Wakes WaitIdle callers and lets the next sound follow with no pause.
        changed_.notify_all();
        if (stopped) return;
    }
}

bool PortSpeaker::SoundTone(const Sound& sound, const Tone& tone, std::unique_lock<std::mutex>& lock) {
    portio::PortBus& bus = *sound.bus;
    // The lock is released during port I/O so that callers are not blocked.
    lock.unlock();
    // The mode first: the timer then takes the reload low byte, then the high byte,
    // whatever another program left it doing.
    bus.WriteByte(kTimerMode, kTimer2SquareWave);
    bus.WriteByte(kTimer2, static_cast<std::uint8_t>(tone.reload & 0xFF));
    bus.WriteByte(kTimer2, static_cast<std::uint8_t>(tone.reload >> 8));
    // Port 0x61 carries other system bits: only the gate bits change.
    bus.WriteByte(kSpeakerGate, static_cast<std::uint8_t>(bus.ReadByte(kSpeakerGate) | kGateBits));
    lock.lock();
    // A timed wait on this worker, never a spin; stopping the speaker ends it early.
    const bool stopped = sound.clock->WaitUntil(changed_, lock, tone.durationMs, [this] { return stop_; });
    lock.unlock();
    // Turn-off runs even when stopped, so the speaker is never left sounding. For example, 0xB3
    // becomes 0xB0.
    bus.WriteByte(kSpeakerGate, static_cast<std::uint8_t>(bus.ReadByte(kSpeakerGate) & ~kGateBits));
    lock.lock();
    return !stopped;
}

}  // namespace platform::sound
