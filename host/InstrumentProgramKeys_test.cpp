// The instrument program as its user drives it, under a window manager: started as a
// program, its window found, clicked and typed into by the X server's pointer and keys,
// and watched through what the window system and its output say.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "testsupport/RealKeyboard.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WindowSystem.h"

namespace {

using namespace std::chrono_literals;

namespace key {
constexpr std::uint32_t F1 = 0xffbe;
constexpr std::uint32_t F2 = 0xffbf;
constexpr std::uint32_t F6 = 0xffc3;
constexpr std::uint32_t F8 = 0xffc5;
}  // namespace key

// What the window system knows of a program's window, from a client of the test's own.
class WindowSystem {
public:
    WindowSystem() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~WindowSystem() { xcb_disconnect(c_); }
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // The window the window manager manages for the process `pid`, shown; 0 while none.
    xcb_window_t ManagedWindowOf(std::int64_t pid) {
        const std::string clients = Property(root_, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        for (std::size_t at = 0; at + 4 <= clients.size(); at += 4) {
            xcb_window_t window = 0;
            std::memcpy(&window, clients.data() + at, 4);
            const std::string owner = Property(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            std::uint32_t ownerPid = 0;
            if (owner.size() == 4) std::memcpy(&ownerPid, owner.data(), 4);
            const std::string state = Property(window, Atom("WM_STATE"), Atom("WM_STATE"));
            std::uint32_t normal = 0;
            if (state.size() >= 4) std::memcpy(&normal, state.data(), 4);
            if (ownerPid == pid && normal == 1) return window;
        }
        return 0;
    }
    bool HasTheInput(xcb_window_t window) {
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const bool has = focus != nullptr && focus->focus == window;
        std::free(focus);
        return has;
    }
    std::string Caption(xcb_window_t window) { return Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING")); }
    // The inner size, and where a point of the window lies on the screen.
    std::pair<int, int> Size(xcb_window_t window) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        const std::pair<int, int> size = g ? std::pair<int, int>{g->width, g->height} : std::pair<int, int>{};
        std::free(g);
        return size;
    }
    std::pair<int, int> OnScreen(xcb_window_t window, int x, int y) {
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
            nullptr);
        const std::pair<int, int> at = t ? std::pair<int, int>{t->dst_x, t->dst_y} : std::pair<int, int>{};
        std::free(t);
        return at;
    }
    // How many pixels of a rectangle of the window the screen shows in `colour` (0xRRGGBB).
    int Count(xcb_window_t window, int x, int y, int width, int height, std::uint32_t colour) {
        const auto [atX, atY] = OnScreen(window, x, y);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(atX),
                          static_cast<std::int16_t>(atY), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~std::uint32_t{0}),
            nullptr);
        int count = 0;
        // A 24-bit screen: four bytes a pixel.
        if (image != nullptr && image->depth == 24) {
            const int bytes = xcb_get_image_data_length(image);
            const std::uint8_t* data = xcb_get_image_data(image);
            for (int at = 0; at + 4 <= bytes; at += 4) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, data + at, 4);
                if ((pixel & 0xffffff) == colour) ++count;
            }
        }
        std::free(image);
        return count;
    }
    bool Shows(xcb_window_t window, int x, int y, std::uint32_t colour) { return Count(window, x, y, 1, 1, colour) == 1; }
    // The window system's close, as a window manager's close sends it.
    void Close(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return atom;
    }
    std::string Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, name, type, 0, 4096), nullptr);
        std::string value;
        if (r != nullptr && r->type == type)
            value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                         static_cast<std::size_t>(xcb_get_property_value_length(r)));
        std::free(r);
        return value;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

// The instrument program started on a registry of its own, its window shown by the
// window manager with the input; what the program says is kept.
class InstrumentProgram : public testing::Test {
protected:
    void SetUp() override {
        if (!keyboard.Connected() || !mouse.Connected()) GTEST_SKIP() << "needs an X server";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(temp.Path().string()));
        program.setProcessEnvironment(environment);
        program.start(ORVEX_INSTRUMENT_PROGRAM,
                      {"--registry", QString::fromStdString((temp.Path() / "registry").string())});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(testsupport::RunEventsUntil(
            [&] { return (window = x.ManagedWindowOf(program.processId())) != 0 && x.HasTheInput(window); }, 60s))
            << program.readAllStandardError().toStdString();
        oneChannel = x.Size(window);
    }
    // Closes the window as the window manager does: the program ends with 0 after
    // notification 100.
    void CloseTheProgram() {
        x.Close(window);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 60s));
        SaidSoFar();
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_NE(said.find("notification 100\n"), std::string::npos) << said;
    }
    const std::string& SaidSoFar() {
        said += program.readAllStandardOutput().toStdString();
        return said;
    }
    // Waits until the program has said `text` `times` times.
    bool HasSaid(const std::string& text, std::size_t times) {
        return testsupport::RunEventsUntil(
            [&] {
                const std::string& all = SaidSoFar();
                std::size_t count = 0;
                for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
                return count == times;
            },
            30s);
    }
    // A click at a point of the window where it stands once the window manager has done
    // what the program asked: a view's new size comes before the program's move.
    bool ClickAt(int atX, int atY) {
        if (!testsupport::WindowSystemSettled()) return false;
        const auto [screenX, screenY] = x.OnScreen(window, atX, atY);
        mouse.MoveTo(screenX, screenY);
        mouse.Click(1);
        return true;
    }
    // "CH 1+2", at the top of the one-channel view; true once the window shows that view.
    bool ShowBothChannels() {
        return ClickAt(213, 15) && testsupport::RunEventsUntil(
                                       [&] {
                                           return x.Caption(window) == kBoth && x.Size(window) != oneChannel &&
                                                  x.HasTheInput(window);
                                       },
                                       30s);
    }
    // The two-channel view's t-B-scan button, the last of the column right of the traces,
    // centred on the window's height: three buttons of 97 x 54 pixels, 10 and 20 apart.
    bool ClickTheTBScanButton() {
        const auto [width, height] = x.Size(window);
        return ClickAt(width - 5 - 97 / 2, (height - 3 * 54 - 30) / 2 + 138 + 54 / 2);
    }
    bool BackInTheOneChannelView() {
        return testsupport::RunEventsUntil([&] { return x.Size(window) == oneChannel && x.Caption(window) != kBoth; },
                                           30s);
    }

    // Channel 1's view shows the trace live: the view laid out (the measured value's dark
    // red box below the trace) and the A-scan's state icon black, no snowflake on it.
    bool ShowsChannel1Live() {
        return testsupport::RunEventsUntil(
            [&] {
                // The snowflake's centre and two of its arms.
                return x.Shows(window, 250, 290, kMeasureBox) && x.Shows(window, kIcon.first, kIcon.second, kBlack) &&
                       x.Shows(window, kIcon.first - 7, kIcon.second, kBlack) &&
                       x.Shows(window, kIcon.first, kIcon.second + 6, kBlack);
            },
            30s);
    }
    // Channel 1's view shows its trace frozen: a green snowflake on the state icon.
    bool ShowsChannel1Frozen() {
        return testsupport::RunEventsUntil([&] { return x.Shows(window, kIcon.first, kIcon.second, kGreen); }, 30s);
    }

    // The window's word to the user, yellow at the foot of the traces' place: in the
    // two-channel view it comes in the paint that shows the view the t-B-scan left.
    bool ShowsTheMessageLine() {
        return testsupport::RunEventsUntil([&] { return x.Count(window, 8, 220, 400, 23, kYellow) > 20; }, 30s);
    }

    static constexpr std::uint32_t kBlack = 0x000000, kGreen = 0x00ff00, kYellow = 0xffff00, kMeasureBox = 0x800000;
    static constexpr std::pair<int, int> kIcon{25, 50};      // the icon's centre in channel 1's view
    static constexpr std::pair<int, int> kIconBoth{22, 22};  // and channel 1's in the two-channel view
    const std::string kBoth = "ORVEX 2007";
    const std::string kNoTBScan = "the window says: There is no t-B-scan in this program.\n";
    testsupport::RealKeyboard keyboard;
    testsupport::RealPointer mouse;
    WindowSystem x;
    const testsupport::TempFolder temp;
    QProcess program;
    std::string said;
    xcb_window_t window = 0;
    std::pair<int, int> oneChannel;
};

// From the two-channel view, the t-B-scan (hot key 8 or its button) raises notification
// 103. The program has none: its window says so and stays the one the user had, the
// two-channel view, where F1 and F2 lead back to channel 1 and channel 2; in the view of
// channel 1 key 8 asks for the channel's t-B-scan (101), answered alike.
TEST_F(InstrumentProgram, TheTBScanLeavesTheWindowTheUserHadByTheUsersKeysUnderAWindowManager) {
    int asked = 0;
    for (const std::uint32_t back : {key::F1, key::F2}) {
        SCOPED_TRACE(back == key::F1 ? "F8, then F1" : "the t-B-scan button, then F2");
        ASSERT_TRUE(ShowBothChannels());
        if (back == key::F1) {
            keyboard.Stroke(key::F8);
        } else {
            ASSERT_TRUE(ClickTheTBScanButton()) << "the window manager answers";
        }
        ++asked;
        ASSERT_TRUE(HasSaid("notification 103\n" + kNoTBScan, static_cast<std::size_t>(asked))) << said;
        keyboard.Stroke(back);
        EXPECT_TRUE(BackInTheOneChannelView()) << x.Caption(window);
        if (back == key::F1) {
            keyboard.Stroke(key::F8);
            EXPECT_TRUE(HasSaid("notification 101\n" + kNoTBScan, 1)) << said;
        }
    }
    CloseTheProgram();
}

// F6 freezes channel 1's trace; "CH 1+2" runs it live beside channel 2, and the
// two-channel view's t-B-scan (F8 or its button) leaves it so: no freeze icon on it
// there, and none back in channel 1's view by F1.
TEST_F(InstrumentProgram, TheTBScanLeavesTheTraceCH12MadeLiveRunningByTheUsersKeysUnderAWindowManager) {
    ASSERT_TRUE(ShowsChannel1Live());
    int asked = 0;
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F8" : "the t-B-scan button");
        keyboard.Stroke(key::F6);
        ASSERT_TRUE(ShowsChannel1Frozen());
        ASSERT_TRUE(ShowBothChannels());
        if (byKey) {
            keyboard.Stroke(key::F8);
        } else {
            ASSERT_TRUE(ClickTheTBScanButton()) << "the window manager answers";
        }
        ++asked;
        ASSERT_TRUE(HasSaid("notification 103\n" + kNoTBScan, static_cast<std::size_t>(asked))) << said;
        ASSERT_TRUE(ShowsTheMessageLine());
        EXPECT_FALSE(x.Shows(window, kIconBoth.first, kIconBoth.second, kGreen)) << "channel 1 frozen beside channel 2";
        EXPECT_TRUE(x.Shows(window, kIconBoth.first, kIconBoth.second, kBlack));
        keyboard.Stroke(key::F1);
        ASSERT_TRUE(BackInTheOneChannelView()) << x.Caption(window);
        EXPECT_TRUE(ShowsChannel1Live()) << "channel 1 frozen in its view";
    }
    CloseTheProgram();
}

}  // namespace
