/*
 * Every Beep call goes through one installed BeepService. By default that is the file-local
 * SystemSpeaker: it plays on the port speaker when the current port bus reaches it, and otherwise
 * rings the application bell. ScopedBeepRecorder writes itself into the same slot that Installed
 * returns and puts the previous service back when it is destroyed, so recorders nest. Beep calls
 * Play, and for AfterTones it then calls WaitPlayed on that same service.
 */
#include "platform/sound/Beep.h"

#include <QApplication>

#include "platform/clock/Clock.h"
#include "platform/portio/PortIO.h"
#include "platform/sound/PortSpeaker.h"

namespace platform::sound {

namespace {

// The machine's speaker when the instrument runs on real ports that reach it; otherwise
// (the virtual board, no board) the desktop bell, whose pitch and length are not heard.
class SystemSpeaker : public BeepService {
public:
    void Play(std::span<const Tone> tones) override {
        if (PortSpeaker* speaker = Speaker()) {
            speaker->Play(tones);
            return;
        }
        // qobject_cast fails when there is no application or only a core application, so then
        // nothing sounds at all.
        if (!tones.empty() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QApplication::beep();
        }
    }
    void WaitPlayed(std::span<const Tone> tones) override {
        if (PortSpeaker* speaker = Speaker()) {
            // With the port speaker this waits for its whole queue, not just these tones.
            speaker->WaitIdle();
            return;
        }
        BeepService::WaitPlayed(tones);
    }

private:
    static PortSpeaker* Speaker() {
        // The current bus is checked on each call, because it can change between calls.
        if (auto bus = portio::CurrentPortBus(); bus && PortSpeaker::Reaches(*bus)) {
            // One speaker for the process, built by the first call that reaches the ports.
            static PortSpeaker speaker;
            return &speaker;
        }
        return nullptr;
    }
};

// The slot is returned by reference so that ScopedBeepRecorder can overwrite and restore it.
BeepService*& Installed() {
    static SystemSpeaker system;
    static BeepService* service = &system;
    return service;
}

}  // namespace

void BeepService::WaitPlayed(std::span<const Tone> tones) {
    std::uint32_t length = 0;
    // Two 250 ms tones give one 500 ms sleep, and no tones or zero lengths give no sleep.
    for (const Tone& tone : tones) length += tone.durationMs;
    if (length > 0) clock::CurrentClock()->SleepMs(length);
}

void Beep(std::span<const Tone> tones, BeepReturn when) {
    BeepService* service = Installed();
    service->Play(tones);
    if (when == BeepReturn::AfterTones) service->WaitPlayed(tones);
}

ScopedBeepRecorder::ScopedBeepRecorder() : previous_(Installed()) { Installed() = this; }

ScopedBeepRecorder::~ScopedBeepRecorder() { Installed() = previous_; }

}  // namespace platform::sound
