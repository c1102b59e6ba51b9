// Host windows a control's double-click zoom must fill, and the check that it does: the
// window maximised, the control over its whole inner area once the maximise has landed
// and after a later resize, the zoom read-out at its right edge; the zoom out gives the
// window, its layout, its other windows and the control back as they were. Offscreen and
// under a window manager alike: what arrives later is waited for. Header-only, for host
// tests that link the platform only as a host outside the tree does (and the window-system
// waits, testsupport/WindowSystem.cpp and UsersMinimise.cpp, with libxcb).
//   for (const auto kind : testsupport::kZoomHosts) {
//       testsupport::ZoomHost host(kind, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
//       testsupport::ExpectZoomFillsAndGivesBack(host.Window(), *host.Control(), {200, 100});
//       ctl->DestroyControlWindow();
//   }
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

namespace testsupport {

// How long a loaded machine's window manager may take to answer.
inline constexpr std::chrono::seconds kWindowManagerAnswers{10};

// What the X server holds for the window (its size, place and _NET_WM_STATE, the window
// manager's WM_STATE), for a failure's message: where it parts from what Qt believes.
inline std::string WhatTheXServerHolds(QWidget& window) {
    if (QGuiApplication::platformName() != "xcb" || !window.windowHandle()) return "not under X11";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return "no X connection";
    }
    auto nameOf = [&](xcb_atom_t a) {
        xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
        std::string name = r ? std::string(xcb_get_atom_name_name(r), static_cast<std::size_t>(xcb_get_atom_name_name_length(r))) : "?";
        std::free(r);
        return name;
    };
    const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::ostringstream out;
    out << "the X server: ";
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    out << "map state " << (attributes ? int(attributes->map_state) : -1);
    std::free(attributes);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    if (size && at) out << ", at " << at->dst_x << "," << at->dst_y << " " << size->width << "x" << size->height;
    std::free(size);
    std::free(at);
    const xcb_atom_t wmState = platform::ui::X11Atom("WM_STATE");
    xcb_get_property_reply_t* state = xcb_get_property_reply(c, xcb_get_property(c, 0, id, wmState, wmState, 0, 2), nullptr);
    if (state && xcb_get_property_value_length(state) >= 4)
        out << ", WM_STATE " << *static_cast<const std::uint32_t*>(xcb_get_property_value(state));
    std::free(state);
    xcb_get_property_reply_t* states =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, platform::ui::X11Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    out << ", _NET_WM_STATE";
    if (states) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(states));
        const int count = xcb_get_property_value_length(states) / static_cast<int>(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) out << " " << nameOf(atoms[i]);
    }
    std::free(states);
    xcb_disconnect(c);
    out << "; Qt: " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height()
        << (window.isMaximized() ? " maximised" : "");
    const QRect native = window.windowHandle()->geometry();
    out << " (its native window " << native.x() << "," << native.y() << " " << native.width() << "x" << native.height()
        << ((window.windowHandle()->windowStates() & Qt::WindowMaximized) ? " maximised)" : ")");
    return out.str();
}

// Runs the events until `done` holds with the screen showing the window as the program
// believes it is: the window manager has answered every request made before (the zoom's
// maximise and give-back, a late answer the zoom corrects), the program has read what it
// sent, and the X server's geometry and _NET_WM_STATE match what the program believes.
// A state Qt believes but the window system never reaches does not pass.
template <class F>
bool RunEventsUntilTheScreenShows(QWidget& window, F done,
                                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return RunEventsUntil([&] { return done() && WaitForTheScreen(window) && done(); }, limit);
}

// Runs the events until the screen shows the window as the program believes it is.
inline bool ScreenShowsTheWindow(QWidget& window) {
    return RunEventsUntilTheScreenShows(window, [] { return true; });
}

// The window's frame as the window system last told it. Qt may first work it out from a
// frame the window manager has only begun to build (1 x 1): the frame counts once it
// surrounds the window.
inline QRect FrameOf(QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}
inline bool Framed(QWidget& window) {
    const QRect frame = FrameOf(window);
    return frame != window.geometry() && frame.contains(window.geometry());
}

// Under a window manager, runs the events until it has framed the window; elsewhere at once.
inline bool FramedByTheWindowManager(QWidget& window) {
    return QGuiApplication::platformName() != "xcb" ||
           RunEventsUntil([&] { return Framed(window); }, kWindowManagerAnswers);
}

// A user's double click at `at` on the control, in a turn of the event loop of its own as
// a user's clicks come.
inline void DoubleClick(QWidget& control, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), control.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &event);
    QApplication::processEvents();
}

// Whether the native window is maximised: Qt can count the widget as no longer maximised
// (a fixed size put back resizes it) while its native window still is.
inline bool NativelyMaximised(QWidget& window) {
    return window.windowHandle() && (window.windowHandle()->windowStates() & Qt::WindowMaximized);
}

enum class ZoomHostKind {
    Plain,        // the control at a place of its own beside another window, resizable
    FixedLayout,  // a caption, the control and a read-out line in a fixed-size vertical layout
    GroupBox,     // the control in a group box of a laid-out form, between labels that stretch
    ScrollArea,   // the control in a scroll area smaller than it, scrolled a little
    Dock,         // the control in a main window's dock widget, beside the central widget
};
inline constexpr ZoomHostKind kZoomHosts[] = {ZoomHostKind::Plain, ZoomHostKind::FixedLayout, ZoomHostKind::GroupBox,
                                              ZoomHostKind::ScrollArea, ZoomHostKind::Dock};
inline const char* NameOf(ZoomHostKind kind) {
    switch (kind) {
        case ZoomHostKind::Plain: return "plain parent";
        case ZoomHostKind::FixedLayout: return "fixed layout";
        case ZoomHostKind::GroupBox: return "group box";
        case ZoomHostKind::ScrollArea: return "scroll area";
        case ZoomHostKind::Dock: return "dock widget";
    }
    return "?";
}

class ZoomHost {
public:
    // Shows the host with the control window `create` makes in it; under a window manager
    // it waits for the frame.
    ZoomHost(ZoomHostKind kind, const std::function<QWidget*(QWidget& parent)>& create)
        : window_(kind == ZoomHostKind::Dock ? static_cast<QWidget*>(new QMainWindow) : new QWidget) {
        window_->setWindowTitle("zoom host");
        switch (kind) {
            case ZoomHostKind::Plain: {
                window_->resize(700, 400);
                control_ = create(*window_);
                if (control_) control_->move(20, 30);
                auto* other = new QLabel("another window", window_.get());
                other->setGeometry(500, 300, 150, 20);
                auto* hidden = new QLabel("hidden before", window_.get());
                hidden->setGeometry(500, 330, 150, 20);
                hidden->hide();
                break;
            }
            case ZoomHostKind::FixedLayout: {
                auto* layout = new QVBoxLayout(window_.get());
                layout->setSizeConstraint(QLayout::SetFixedSize);
                layout->addWidget(new QLabel("caption", window_.get()));
                control_ = create(*window_);
                if (control_) layout->addWidget(control_);
                layout->addWidget(new QLabel("read-out line", window_.get()));
                break;
            }
            case ZoomHostKind::GroupBox: {
                auto* layout = new QVBoxLayout(window_.get());
                layout->addWidget(new QLabel("above", window_.get()), 1);
                auto* box = new QGroupBox("trace", window_.get());
                auto* inBox = new QVBoxLayout(box);
                inBox->addWidget(new QLabel("in the box", box));
                control_ = create(*box);
                if (control_) inBox->addWidget(control_);
                layout->addWidget(box);
                layout->addWidget(new QLabel("below", window_.get()), 1);
                window_->resize(600, 500);
                break;
            }
            case ZoomHostKind::ScrollArea: {
                auto* layout = new QVBoxLayout(window_.get());
                auto* area = new QScrollArea(window_.get());
                area->setFixedSize(300, 160);
                control_ = create(*area->viewport());
                if (control_) area->setWidget(control_);
                layout->addWidget(area);
                layout->addWidget(new QLabel("below", window_.get()));
                window_->resize(500, 300);
                area->horizontalScrollBar()->setValue(40);
                break;
            }
            case ZoomHostKind::Dock: {
                auto& main = static_cast<QMainWindow&>(*window_);
                main.menuBar()->addMenu("View")->addAction("central");
                main.setCentralWidget(new QLabel("central", &main));
                auto* dock = new QDockWidget("dock", &main);
                control_ = create(*dock);
                if (control_) dock->setWidget(control_);
                main.addDockWidget(Qt::LeftDockWidgetArea, dock);
                main.resize(700, 400);
                break;
            }
        }
        window_->move(60, 80);
        window_->show();
        EXPECT_TRUE(FramedByTheWindowManager(*window_)) << "the window manager frames the host";
        QApplication::processEvents();
    }

    QWidget& Window() { return *window_; }
    QWidget* Control() { return control_; }

private:
    std::unique_ptr<QWidget> window_;
    QPointer<QWidget> control_;
};

// What the zoom out must give back.
struct HostLook {
    QRect frame, inner;
    Qt::WindowFlags flags;
    std::vector<std::pair<QPointer<QWidget>, QRect>> shown;  // the visible windows inside, at their places
    std::vector<QPointer<QWidget>> hidden;

    static HostLook Of(QWidget& window) {
        HostLook look{FrameOf(window), window.geometry(), window.windowFlags(), {}, {}};
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (w->isVisible()) look.shown.emplace_back(w, w->geometry());
            else look.hidden.emplace_back(w);
        }
        return look;
    }
    // The offscreen platform keeps a frameless window's frame off after its flags change:
    // there only the inner area tells the place.
    static bool FramesCount() { return QGuiApplication::platformName() == "xcb"; }
    bool operator==(const HostLook& o) const {
        auto same = [](const auto& a, const auto& b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i]) return false;
            return true;
        };
        return (!FramesCount() || frame == o.frame) && inner == o.inner && flags == o.flags && same(shown, o.shown) && same(hidden, o.hidden);
    }
};

inline std::ostream& operator<<(std::ostream& out, const QRect& r) {
    return out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

inline std::ostream& operator<<(std::ostream& out, const HostLook& look) {
    out << "frame " << look.frame << ", inner " << look.inner << ", flags 0x" << std::hex << look.flags.toInt()
        << std::dec << ", shown:";
    for (const auto& [w, r] : look.shown) out << " " << r << (w ? "" : " (gone)");
    return out << ", " << look.hidden.size() << " hidden";
}

// The window's shown menu bar; null when none.
inline QMenuBar* ShownMenuBar(QWidget& window) {
    for (QObject* child : window.children()) {
        auto* bar = qobject_cast<QMenuBar*>(child);
        if (bar && !bar->isWindow() && bar->isVisible()) return bar;
    }
    return nullptr;
}

// What a zoomed control covers: the window's inner area below its menu bar, which stays
// across the whole top.
inline QRect ZoomArea(QWidget& window) {
    QRect area = window.rect();
    if (QMenuBar* bar = ShownMenuBar(window)) {
        if (bar->geometry().topLeft() != QPoint(0, 0) || bar->width() != window.width()) return {};
        area.setTop(bar->geometry().bottom() + 1);
    }
    return area;
}

// The zoom read-out: the control's visible window 150 pixels wide.
inline QWidget* ZoomReadoutIn(QWidget& control) {
    for (QWidget* w : control.findChildren<QWidget*>())
        if (w->isVisible() && w->width() == 150) return w;
    return nullptr;
}

// Zooms the control in `window` by a double click at `at` and out again the same way.
// `whileZoomed` checks the control's own part once the maximise has landed and again
// after the resize.
inline void ExpectZoomFillsAndGivesBack(QWidget& window, QWidget& control, QPoint at = {200, 100},
                                        const std::function<void()>& whileZoomed = {}) {
    ASSERT_TRUE(FramedByTheWindowManager(window)) << "the window manager frames the host";
    ASSERT_TRUE(ScreenShowsTheWindow(window)) << "the host on the screen";
    const HostLook before = HostLook::Of(window);
    const QSize available = window.screen()->availableGeometry().size();
    auto doubleClick = [&] { DoubleClick(control, at); };
    auto covers = [&] { return control.geometry() == ZoomArea(window) && control.isVisible(); };
    const QPointer<QMenuBar> menuBar = ShownMenuBar(window);

    doubleClick();
    // The maximise lands when the window manager answers: the window grows past its old size.
    EXPECT_TRUE(RunEventsUntilTheScreenShows(window, [&] {
        return window.isMaximized() && window.width() > available.width() / 2 &&
               window.height() > available.height() / 2 && covers();
    })) << "the maximised window " << window.width() << "x" << window.height() << ", the control "
        << control.width() << "x" << control.height() << "; " << WhatTheXServerHolds(window);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_GT(window.width(), before.inner.width());
    EXPECT_GT(window.height(), before.inner.height());
    EXPECT_EQ(control.geometry(), ZoomArea(window)) << "the control on the whole inner area below a menu bar";
    if (menuBar) {
        EXPECT_TRUE(menuBar->isVisible()) << "the host's menu bar stays";
    }
    for (const auto& [w, place] : before.shown) {
        if (w && w != &control && !control.isAncestorOf(w) && !(menuBar && (w == menuBar || menuBar->isAncestorOf(w)))) {
            EXPECT_FALSE(w->isVisible()) << "the host's other windows hide";
        }
    }
    const QPointer<QWidget> shown = ZoomReadoutIn(control);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->geometry().topRight(), QPoint(control.width() - 1, 0)) << "the read-out at the right edge";
    if (whileZoomed) whileZoomed();

    // A later resize while zoomed, where the window system lets it happen.
    const QSize zoomed = window.size();
    window.resize(zoomed.width() - 100, zoomed.height() - 80);
    // The window manager keeps the size or lets it go; its answer is what counts.
    EXPECT_TRUE(ScreenShowsTheWindow(window)) << "the window manager answers the resize";
    if (window.size() != zoomed) {
        EXPECT_TRUE(RunEventsUntilTheScreenShows(window, covers)) << "the control follows the resize";
        if (shown) {
            EXPECT_EQ(shown->geometry().topRight(), QPoint(control.width() - 1, 0)) << "the read-out follows";
        }
        if (whileZoomed) whileZoomed();
    }

    doubleClick();
    EXPECT_TRUE(RunEventsUntilTheScreenShows(window, [&] { return HostLook::Of(window) == before; }))
        << WhatTheXServerHolds(window);
    EXPECT_EQ(HostLook::Of(window), before) << "before: " << before;
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FALSE(NativelyMaximised(window)) << "the native window given back too";
}

// Runs the events until `done` has held for a second on end: a late answer of the window
// manager that the zoom corrects passes, a state the zoom leaves does not.
template <class F>
bool RunEventsUntilSteady(F done, std::chrono::milliseconds limit = kWindowManagerAnswers) {
    const auto end = std::chrono::steady_clock::now() + limit;
    bool held = false;
    auto heldSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        const auto now = std::chrono::steady_clock::now();
        if (!done()) held = false;
        else if (!held) held = true, heldSince = now;
        else if (now - heldSince >= std::chrono::seconds(1)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Double clicks faster than the window manager answers: in and out end as before the
// zoom; in, out and in end maximised with the control over the whole window, and the
// last zoom out again gives the window back as it was. Once as the window manager answers
// when it will, and once, under a window manager, with it held still until the last click
// and the program reading its answers only once all are given, as on a loaded machine:
// Qt then passes on only the last configure answer, and after an answered maximise, a
// zoom out and a zoom in that is the one it passed on before. Under a window manager the
// held pass fails where it cannot hold it (cmake/with-window-manager.sh gives its pid).
inline void ExpectQuickZoomsEndAsAsked(QWidget& window, QWidget& control) {
    ASSERT_TRUE(FramedByTheWindowManager(window)) << "the window manager frames the host";
    ASSERT_TRUE(ScreenShowsTheWindow(window)) << "the host on the screen";
    const HostLook before = HostLook::Of(window);
    auto doubleClick = [&] { DoubleClick(control, {60, 60}); };
    // A late answer of the window manager that the zoom corrects passes once every answer
    // is in and the screen agrees; a state the zoom leaves does not.
    auto givenBack = [&] {
        EXPECT_TRUE(RunEventsUntilTheScreenShows(window, [&] { return HostLook::Of(window) == before && !window.isMaximized(); }))
            << WhatTheXServerHolds(window);
        EXPECT_EQ(HostLook::Of(window), before) << "before: " << before;
        EXPECT_FALSE(window.isMaximized());
        EXPECT_FALSE(NativelyMaximised(window)) << "the native window given back too";
    };
    // The clicks `clicks` makes, with the window manager held still meanwhile when `held`;
    // then, with every answer read, the widget stands where the window system put its
    // native window. False when the hold did not take or the widget stays elsewhere.
    auto quickly = [&](bool held, const char* what, const std::function<void()>& clicks) {
        SCOPED_TRACE(what);
        if (!held) {
            clicks();
            return true;
        }
        {
            WindowManagerHeld hold;
            EXPECT_TRUE(hold.Held()) << "the window manager held still (WINDOW_MANAGER_PID names it)";
            if (!hold.Held()) return false;
            clicks();
        }
        EXPECT_TRUE(WindowSystemSettled()) << "the window manager answers once it goes on";
        const bool follows = RunEventsUntil([&] {
            return window.windowHandle() && window.geometry() == window.windowHandle()->geometry();
        }, kWindowManagerAnswers);
        EXPECT_TRUE(follows) << "the widget where its native window is; " << WhatTheXServerHolds(window);
        return follows;
    };
    const bool underAWindowManager =
        platform::ui::X11Connection() != nullptr && WindowManagerRuns(platform::ui::X11Connection());

    auto zoomedIn = [&] {
        const QSize available = window.screen()->availableGeometry().size();
        EXPECT_TRUE(RunEventsUntilTheScreenShows(window, [&] {
            return window.isMaximized() && window.width() > available.width() / 2 && control.geometry() == ZoomArea(window);
        })) << WhatTheXServerHolds(window);
        EXPECT_TRUE(window.isMaximized());
        EXPECT_GT(window.width(), available.width() / 2);
        EXPECT_GT(window.height(), available.height() / 2);
        EXPECT_EQ(control.geometry(), ZoomArea(window)) << "the control on the whole inner area below a menu bar";
    };

    for (const bool held : {false, true}) {
        if (held && !underAWindowManager) continue;
        SCOPED_TRACE(held ? "every answer after the last click" : "the window manager answering when it will");
        if (!quickly(held, "in and out", [&] {
                doubleClick();
                doubleClick();
            }))
            return;
        {
            SCOPED_TRACE("in and out");
            givenBack();
        }

        if (!quickly(held, "in, out and in", [&] {
                doubleClick();
                doubleClick();
                doubleClick();
            }))
            return;
        {
            SCOPED_TRACE("in, out and in");
            zoomedIn();
        }
        doubleClick();
        {
            SCOPED_TRACE("and out");
            givenBack();
        }

        // Out of a maximise the window manager has answered, and in again before it
        // answers the way out.
        doubleClick();
        {
            SCOPED_TRACE("in");
            zoomedIn();
        }
        if (!quickly(held, "then out and in", [&] {
                doubleClick();
                doubleClick();
            }))
            return;
        {
            SCOPED_TRACE("then out and in");
            zoomedIn();
        }
        doubleClick();
        {
            SCOPED_TRACE("and out at last");
            givenBack();
        }
    }
}

// A zoom in and out, then the user minimises the window through the window system
// (`minimise`) while the window manager's answers to the zoom out may still come: the
// minimise stands.
// A user's change to the window through the window manager right after a zoom out (a
// minimise, a move) stands: `change` makes it, `changed` tells it is there. The user sees
// each zoom on the screen before the next step: `screenShows` waits for it.
inline void ExpectUsersChangeAfterTheZoomOutStands(QWidget& window, QWidget& control,
                                                   const std::function<bool(QWidget&)>& change,
                                                   const std::function<bool(QWidget&)>& changed,
                                                   const std::function<bool(QWidget&)>& screenShows) {
    ASSERT_TRUE(FramedByTheWindowManager(window)) << "the window manager frames the host";
    ASSERT_TRUE(ScreenShowsTheWindow(window)) << "the host on the screen";
    const HostLook before = HostLook::Of(window);
    auto doubleClick = [&] { DoubleClick(control, {60, 60}); };
    doubleClick();
    ASSERT_TRUE(RunEventsUntilTheScreenShows(window, [&] { return window.isMaximized(); }));
    ASSERT_TRUE(screenShows(window)) << "the zoom on the screen";
    doubleClick();
    ASSERT_TRUE(RunEventsUntilTheScreenShows(window, [&] { return HostLook::Of(window) == before && !window.isMaximized(); }))
        << "before: " << before;

    ASSERT_TRUE(screenShows(window)) << "the window given back on the screen";
    ASSERT_TRUE(change(window));
    // Stands: with every answer of the window manager in and read, the screen still shows it.
    EXPECT_TRUE(RunEventsUntilTheScreenShows(window, [&] { return changed(window); })) << "the user's change stands";
    window.showNormal();
    (void)RunEventsUntilTheScreenShows(window, [&] { return !window.isMinimized(); });
}

}  // namespace testsupport
