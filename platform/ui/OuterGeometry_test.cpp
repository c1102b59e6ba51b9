#include "platform/ui/OuterGeometry.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace platform::ui {
namespace {

// The frame, where the platform gives one (offscreen gives a thin one at the show), is
// taken from the size: the window measures the outer rectangle from the first show on.
TEST(OuterGeometry, TheWholeSizeIsInsideUntilAFrameIsKnownThenTheFrameMeasuresIt) {
    QWidget window;
    window.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetOuterGeometry(window, QRect(393, 214, 207, 186));
    EXPECT_EQ(window.size(), QSize(207, 186));
    EXPECT_EQ(window.pos(), QPoint(393, 214));

    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry(), QRect(393, 214, 207, 186));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "fixed";

    SetOuterGeometry(window, QRect(364, 164, 407, 236));
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry(), QRect(364, 164, 407, 236));
}

}  // namespace
}  // namespace platform::ui
