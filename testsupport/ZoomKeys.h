// Keys typed into a zoomed control whose host has shortcuts of its own: the keys take the
// window system's way, where the host's shortcuts are offered them first. Header-only;
// a test that includes it links Qt6::Test.
//   testsupport::ZoomHost host(testsupport::ZoomHostKind::Plain, create);
//   testsupport::ExpectZoomedKeysBeforeTheHostsShortcuts(host.Window(), *host.Control(),
//       [&] { return ZoomKeysRaisedSinceLastCall(); });
#pragma once

#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

namespace testsupport {

// The host gets an action on the letter G and one on the up arrow. Unzoomed they are the
// host's; zoomed, the control takes both before them and the up arrow raises ZoomKey 1
// (`zoomKeys` gives the ZoomKey indices raised since it was last called).
inline void ExpectZoomedKeysBeforeTheHostsShortcuts(QWidget& window, QWidget& control,
                                                    const std::function<std::vector<int>()>& zoomKeys) {
    int letters = 0, arrows = 0;
    QAction letter("letter", &window), arrow("arrow", &window);
    letter.setShortcut(Qt::Key_G);
    arrow.setShortcut(Qt::Key_Up);
    QObject::connect(&letter, &QAction::triggered, [&] { ++letters; });
    QObject::connect(&arrow, &QAction::triggered, [&] { ++arrows; });
    window.addAction(&letter);
    window.addAction(&arrow);
    // A user types into the window that has the input. A zoom changes the window's frame,
    // and the window manager hands the input back at its own pace, or leaves it to the
    // user's click: the keys wait for it.
    auto haveTheInput = [&] {
        if (window.isActiveWindow()) return true;
        if (!WaitForTheScreen(window) || !ActivateAsAUserDoes(window)) return false;
        return WaitForTheInput(window);
    };
    ASSERT_TRUE(haveTheInput());
    auto type = [&](Qt::Key key) {
        QTest::keyClick(&control, key);
        QApplication::processEvents();
    };
    auto doubleClick = [&] {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(60, 60), control.mapToGlobal(QPointF(60, 60)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&control, &event);
        QApplication::processEvents();
    };

    control.setFocus();
    type(Qt::Key_G);
    type(Qt::Key_Up);
    ASSERT_EQ(letters, 1) << "unzoomed, the letter is the host's";
    ASSERT_EQ(arrows, 1) << "unzoomed, the arrow is the host's";
    (void)zoomKeys();

    doubleClick();
    ASSERT_TRUE(haveTheInput()) << "zoomed";
    type(Qt::Key_G);
    type(Qt::Key_Up);
    EXPECT_EQ(letters, 1) << "zoomed, the letter is the control's";
    EXPECT_EQ(arrows, 1) << "zoomed, the arrow is the control's";
    EXPECT_EQ(zoomKeys(), std::vector<int>{1}) << "the up arrow steps the zoom";

    doubleClick();
    ASSERT_TRUE(haveTheInput()) << "zoomed out";
    type(Qt::Key_Up);
    EXPECT_EQ(arrows, 2) << "the keys are the host's again";
    EXPECT_TRUE(zoomKeys().empty());
    window.removeAction(&letter);
    window.removeAction(&arrow);
}

}  // namespace testsupport
