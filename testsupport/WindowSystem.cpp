#include "testsupport/WindowSystem.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <poll.h>
#include <signal.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"
#include "testsupport/RunEvents.h"

namespace testsupport {
namespace {

xcb_window_t RootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Whether the program's events run while an answer is waited for.
enum class Meanwhile { RunTheProgram, HoldTheProgram };

// The window manager answers a request for a window's frame extents by setting them on
// that window. It takes the requests in the order the server took them, so its answer
// to one sent last means it has done everything asked before.
bool WindowManagerAnswered(xcb_connection_t* c, Meanwhile meanwhile = Meanwhile::RunTheProgram) {
    const xcb_window_t root = RootOf(c);
    const xcb_atom_t extents = platform::ui::X11Atom("_NET_FRAME_EXTENTS");
    const xcb_window_t probe = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t normal = platform::ui::X11Atom("_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, platform::ui::X11Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &normal);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = platform::ui::X11Atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    bool answered = false;
    const auto taken = [&] {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                answered = answered || (p->window == probe && p->atom == extents);
            }
            std::free(e);
        }
        return answered || xcb_connection_has_error(c) != 0;
    };
    if (meanwhile == Meanwhile::RunTheProgram) {
        (void)RunEventsUntil(taken);
    } else {
        // Only this connection is read, until its answer comes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!taken()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            (void)poll(&fd, 1, static_cast<int>(left.count()));
        }
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

// Sees a client message of the tests' own reach the program, and keeps it from Qt.
class Marker : public QAbstractNativeEventFilter {
public:
    explicit Marker(xcb_atom_t type) : type_(type) { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~Marker() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;

    bool nativeEventFilter(const QByteArray& kind, void* message, qintptr*) override {
        if (kind != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        if (reinterpret_cast<const xcb_client_message_event_t*>(e)->type != type_) return false;
        seen = true;
        return true;
    }
    bool seen = false;

private:
    xcb_atom_t type_;
};

// The server sends a client's events in the order it made them: once the program has
// taken a message sent to a window of its own, it has taken every event made before.
bool ProgramCaughtUp(xcb_connection_t* c, xcb_connection_t* app) {
    const xcb_window_t window = xcb_generate_id(app);
    xcb_create_window(app, XCB_COPY_FROM_PARENT, window, RootOf(app), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    std::free(xcb_get_input_focus_reply(app, xcb_get_input_focus(app), nullptr));
    const xcb_atom_t type = platform::ui::X11Atom("_ORVEX_TESTS_CAUGHT_UP");
    Marker marker(type);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const bool caughtUp = RunEventsUntil([&] { return marker.seen; });
    xcb_destroy_window(app, window);
    xcb_flush(app);
    return caughtUp;
}

// Whether the server's input focus is `window` or a window inside it.
bool HasTheFocus(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t w = focus ? focus->focus : xcb_window_t{XCB_NONE};
    std::free(focus);
    const xcb_window_t root = RootOf(c);
    while (w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != root) {
        if (w == window) return true;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        w = tree ? tree->parent : xcb_window_t{XCB_NONE};
        std::free(tree);
    }
    return false;
}

}  // namespace

// A window manager announces itself on the root window.
bool WindowManagerRuns(xcb_connection_t* c) {
    xcb_get_property_reply_t* check = xcb_get_property_reply(
        c, xcb_get_property(c, 0, RootOf(c), platform::ui::X11Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = check != nullptr && xcb_get_property_value_length(check) > 0;
    std::free(check);
    return runs;
}

bool WindowSystemSettled() {
    xcb_connection_t* app = platform::ui::X11Connection();
    if (app == nullptr) return true;
    // The program's own requests reach the server first.
    std::free(xcb_get_input_focus_reply(app, xcb_get_input_focus(app), nullptr));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool settled = !xcb_connection_has_error(c) && (!WindowManagerRuns(c) || WindowManagerAnswered(c)) &&
                         ProgramCaughtUp(c, app);
    xcb_disconnect(c);
    return settled;
}

bool WaitForTheInput(QWidget& window) {
    QWidget* top = window.window();
    if (platform::ui::X11Connection() == nullptr) return RunEventsUntil([&] { return top->isActiveWindow(); });
    if (top->windowHandle() == nullptr) return false;
    const auto id = static_cast<xcb_window_t>(top->winId());
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool in = !xcb_connection_has_error(c) && RunEventsUntil([&] {
        return WindowSystemSettled() && HasTheFocus(c, id) && top->isActiveWindow();
    }, std::chrono::seconds(20));
    xcb_disconnect(c);
    return in;
}

namespace {

// The process's state letter from /proc: 'T' once a stop has taken.
char ProcessState(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

}  // namespace

bool WindowManagerHeld::Available() {
    const char* pid = std::getenv("WINDOW_MANAGER_PID");
    return platform::ui::X11Connection() != nullptr && pid != nullptr && std::atoi(pid) > 0;
}

WindowManagerHeld::WindowManagerHeld() {
    // Whatever was asked before is answered first: only what comes after waits.
    if (!Available() || !WindowSystemSettled()) return;
    const int pid = std::atoi(std::getenv("WINDOW_MANAGER_PID"));
    if (kill(pid, SIGSTOP) != 0) return;
    if (!RunEventsUntil([&] { return ProcessState(pid) == 'T'; })) {
        kill(pid, SIGCONT);
        return;
    }
    pid_ = pid;
}

// The program too gets the processor late on a loaded machine: it reads the window
// manager's answers only once they are all given, and Qt then passes on only the last of
// the configure answers it finds queued for a window. The window manager goes on, and the
// program's events wait until it has answered everything asked while it was held, with
// every event the server sent the program until then read off its connection.
WindowManagerHeld::~WindowManagerHeld() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    xcb_connection_t* app = platform::ui::X11Connection();
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(c)) (void)WindowManagerAnswered(c, Meanwhile::HoldTheProgram);
    xcb_disconnect(c);
    std::free(xcb_get_input_focus_reply(app, xcb_get_input_focus(app), nullptr));
}

}  // namespace testsupport
