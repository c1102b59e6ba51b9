/*
 * Drives a Spin with clicks and checks that each arrow and the right button raise their automation
 * events and signals, and that no more fire once Enabled is cleared through automation.
 */
#include "platform/outside/Spin.h"

#include <gtest/gtest.h>

#include "testsupport/WidgetInput.h"

namespace platform::outside {
namespace {

TEST(SpinTest, ArrowsAndHelpRaiseTheirEventsWhileEnabled) {
    Spin spin;
    spin.resize(17, 25);
    std::vector<DispId> sunk;
    spin.Events()->Connect([&](DispId id, Args&) { sunk.push_back(id); });
    int up = 0, down = 0, help = 0;
    auto a = spin.SpinUp.Connect([&] { ++up; });
    auto b = spin.SpinDown.Connect([&] { ++down; });
    auto c = spin.HelpRequest.Connect([&] { ++help; });
    testsupport::WidgetInput input(spin);

    // At 17x25, y = 3 falls in the Up half (rows 0 to 11) and y = 20 in the Down half (rows 12 to
    // 24).
    input.Click({8, 3}, Qt::LeftButton);
    input.Click({8, 20}, Qt::LeftButton);
    input.Click({8, 20}, Qt::RightButton);
    EXPECT_EQ(sunk, (std::vector<DispId>{Spin::kEventSpinUp, Spin::kEventSpinDown, Spin::kEventHelpRequest}));
    EXPECT_EQ(up + down + help, 3);

    // A disabled Qt widget gets no mouse presses, so the count of up presses stays at 1.
    spin.Put(Spin::kEnabled, false);
    input.Click({8, 3}, Qt::LeftButton);
    EXPECT_EQ(up, 1);
    EXPECT_FALSE(spin.Enabled());
}

}  // namespace
}  // namespace platform::outside
