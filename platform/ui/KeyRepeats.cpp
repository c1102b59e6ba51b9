#include "platform/ui/KeyRepeats.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <sys/uio.h>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "platform/ui/X11Session.h"

namespace platform::ui {

namespace {

// The keyboard extension's requests this needs; its headers are not part of the build.
xcb_extension_t keyboardExtension = {"XKEYBOARD", 0};
constexpr std::uint8_t kUseExtension = 0;
constexpr std::uint8_t kPerClientFlags = 21;
constexpr std::uint16_t kCoreKeyboard = 0x0100;
constexpr std::uint32_t kDetectableAutoRepeat = 1;

struct UseExtensionRequest {
    std::uint8_t major = 0, minor = kUseExtension;
    std::uint16_t length = 0;
    std::uint16_t wantedMajor = 1, wantedMinor = 0;
};
struct PerClientFlagsRequest {
    std::uint8_t major = 0, minor = kPerClientFlags;
    std::uint16_t length = 0;
    std::uint16_t deviceSpec = kCoreKeyboard, pad = 0;
    std::uint32_t change = kDetectableAutoRepeat, value = kDetectableAutoRepeat;
    std::uint32_t ctrlsToChange = 0, autoCtrls = 0, autoCtrlsValues = 0;
};
struct PerClientFlagsReply {
    std::uint8_t type, deviceId;
    std::uint16_t sequence;
    std::uint32_t length, supported, value, autoCtrls, autoCtrlsValues;
};
static_assert(sizeof(UseExtensionRequest) == 8 && sizeof(PerClientFlagsRequest) == 28);

template <class Request>
void* Ask(xcb_connection_t* c, Request request) {
    const xcb_protocol_request_t kind = {1, &keyboardExtension, request.minor, 0};
    iovec parts[3] = {{}, {}, {&request, sizeof request}};
    const unsigned int sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &kind);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(c, sequence, &error);
    std::free(error);
    return reply;
}

// Whether the server now sends this client no release for a key's repeat.
bool AskForDetectableRepeats(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, &keyboardExtension);
    if (present == nullptr || !present->present) return false;
    std::free(Ask(c, UseExtensionRequest{}));
    auto* reply = static_cast<PerClientFlagsReply*>(Ask(c, PerClientFlagsRequest{}));
    const bool on = reply != nullptr && (reply->value & kDetectableAutoRepeat) != 0;
    std::free(reply);
    return on;
}

// Whether the server holds the key of `code` down now.
bool DownOnTheServer(xcb_connection_t* c, std::uint32_t code) {
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    const bool down = reply != nullptr && code < 256 && (reply->keys[code / 8] & (1u << (code % 8))) != 0;
    std::free(reply);
    return down;
}

// With no release between, a press of a key already down is its repeat. When the input
// goes to another window the key is still down there and its repeats come there: one
// held from a window that closed (a dialog's button, a menu's entry) must not act again
// in the next. A key let go while another program had the input comes up there: the
// keys that are no longer down are forgotten whenever the input moves.
class RepeatedPresses : public QObject {
public:
    explicit RepeatedPresses(KeyDownNow down) : downNow_(std::move(down)) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
            for (auto it = down_.begin(); it != down_.end();) it = downNow_(*it) ? std::next(it) : down_.erase(it);
        });
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // A key event reaches a window first, which hands it on to its widgets.
        if (!receiver->isWindowType()) return false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const std::uint32_t code = key->nativeScanCode();
        if (event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat()) down_.erase(code);
            return false;
        }
        if (code == 0 || key->isAutoRepeat() || down_.insert(code).second) return false;
        QKeyEvent repeat(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                         key->nativeModifiers(), key->text(), true, key->count(), key->device());
        QCoreApplication::sendEvent(receiver, &repeat);
        event->setAccepted(repeat.isAccepted());
        return true;
    }

private:
    KeyDownNow downNow_;
    std::set<std::uint32_t> down_;  // by the key's code, as the server sends it
};

RepeatedPresses* Install(KeyDownNow down) {
    auto* presses = new RepeatedPresses(std::move(down));
    presses->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(presses);
    return presses;
}

}  // namespace

bool TellKeyRepeatsByTheServer() {
    static QPointer<RepeatedPresses> presses;
    if (presses) return true;
    xcb_connection_t* c = X11Connection();
    if (c == nullptr || !AskForDetectableRepeats(c)) return false;
    presses = Install([c](std::uint32_t code) { return DownOnTheServer(c, code); });
    return true;
}

std::shared_ptr<void> TellKeyRepeatsBy(KeyDownNow down) {
    QPointer<RepeatedPresses> presses = Install(std::move(down));
    return std::shared_ptr<void>(nullptr, [presses](void*) { delete presses.data(); });
}

}  // namespace platform::ui
