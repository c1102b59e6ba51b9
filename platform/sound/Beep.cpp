#include "platform/sound/Beep.h"

#include <QApplication>

namespace platform::sound {

namespace {

// There is no PC speaker to program: the desktop bell stands in for any tone.
class DesktopBell : public BeepService {
public:
    void Play(const Tone&) override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
    }
};

BeepService*& Installed() {
    static DesktopBell bell;
    static BeepService* service = &bell;
    return service;
}

}  // namespace

void Beep(std::uint32_t frequency, std::uint32_t durationMs) { Installed()->Play({frequency, durationMs}); }

ScopedBeepRecorder::ScopedBeepRecorder() : previous_(Installed()) { Installed() = this; }

ScopedBeepRecorder::~ScopedBeepRecorder() { Installed() = previous_; }

}  // namespace platform::sound
