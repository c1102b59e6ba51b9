#include "platform/outside/Spin.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace platform::outside {
namespace {

void Press(QWidget& widget, QPoint at, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget.mapToGlobal(QPointF(at)), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

TEST(SpinTest, ArrowsAndHelpRaiseTheirEventsWhileEnabled) {
    Spin spin;
    spin.resize(17, 25);
    std::vector<DispId> sunk;
    spin.Events()->Connect([&](DispId id, Args&) { sunk.push_back(id); });
    int up = 0, down = 0, help = 0;
    auto a = spin.SpinUp.Connect([&] { ++up; });
    auto b = spin.SpinDown.Connect([&] { ++down; });
    auto c = spin.HelpRequest.Connect([&] { ++help; });

    Press(spin, {8, 3}, Qt::LeftButton);
    Press(spin, {8, 20}, Qt::LeftButton);
    Press(spin, {8, 20}, Qt::RightButton);
    EXPECT_EQ(sunk, (std::vector<DispId>{Spin::kEventSpinUp, Spin::kEventSpinDown, Spin::kEventHelpRequest}));
    EXPECT_EQ(up + down + help, 3);

    spin.Put(Spin::kEnabled, false);
    Press(spin, {8, 3}, Qt::LeftButton);
    EXPECT_EQ(up, 1);
    EXPECT_FALSE(spin.Enabled());
}

}  // namespace
}  // namespace platform::outside
