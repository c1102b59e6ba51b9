#include "platform/sound/Beep.h"

#include <QApplication>

#include "platform/portio/PortIO.h"
#include "platform/sound/PortSpeaker.h"

namespace platform::sound {

namespace {

// The machine's speaker when the instrument runs on real ports that reach it; otherwise
// (the virtual board, no board) the desktop bell, whose pitch and length are not heard.
class SystemSpeaker : public BeepService {
public:
    void Play(std::span<const Tone> tones) override {
        if (auto bus = portio::CurrentPortBus(); bus && PortSpeaker::Reaches(*bus)) {
            static PortSpeaker speaker;
            speaker.Play(tones);
            return;
        }
        if (!tones.empty() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QApplication::beep();
        }
    }
};

BeepService*& Installed() {
    static SystemSpeaker system;
    static BeepService* service = &system;
    return service;
}

}  // namespace

void Beep(std::span<const Tone> tones) { Installed()->Play(tones); }

ScopedBeepRecorder::ScopedBeepRecorder() : previous_(Installed()) { Installed() = this; }

ScopedBeepRecorder::~ScopedBeepRecorder() { Installed() = previous_; }

}  // namespace platform::sound
