/*
 * Tests the delta-s tool against a DeltaChannel double. They cover the rescaled text, the user's
 * decimal separator, decimals and velocity limits for each unit and range, and the print and close
 * path through the module variables. Each test points the module at the fixture's channel before
 * building the tool, because the constructor reads it from there.
 */
#include "dialogs/frmDeltaS.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/RegionalNumbers.h"
#include "dialogs/DialogTestChannels.h"

namespace dialogs {
namespace {

using namespace dialogs::test;


struct DeltaSTest : testing::Test {
    std::shared_ptr<DeltaChannel> channel = std::make_shared<DeltaChannel>();
    // Use resets the whole module first, so one test can switch units several times without
    // earlier settings carrying over.
    void Use(const char* unit, float factor) {
        instrument::Module() = {};
        instrument::Module().UnitText = unit;
        instrument::Module().UnitFactor = factor;
        instrument::Module().DeltaSChannel = channel;
        instrument::Module().DeltaSToolOpen = true;
    }
    void SetUp() override { Use("mm", 1); }
    void TearDown() override { instrument::Module() = {}; }
};

TEST_F(DeltaSTest, RescalesToTheToolsVelocity) {
    frmDeltaS tool;
    EXPECT_EQ(tool.Text(), "<Threshold");
    tool.NewRealValue(12.4f);
    // The double's channel velocity is 5920 and the tool starts with it, so the reading comes back
    // unchanged.
    EXPECT_EQ(tool.Text(), "12.4 mm");  // opens on the channel's velocity
    tool.Velocity().SetValue(2960);
    // 12.4 × 2960 / 5920 = 6.2.
    EXPECT_EQ(tool.Text(), "6.2 mm");
    tool.NewRealValue();
    // NewRealValue() without a value marks the reading below threshold, so a later velocity change
    // keeps the threshold text.
    tool.Velocity().SetValue(5920);
    EXPECT_EQ(tool.Text(), "<Threshold");  // until a value arrives
}

TEST_F(DeltaSTest, ShowsAndPrintsTheValueWithTheUsersDecimalSeparator) {
    const platform::ScopedUserDecimalSeparator comma(",");
    frmDeltaS tool;
    tool.NewRealValue(12.4f);
    EXPECT_EQ(tool.Text(), "12,4 mm");
    tool.Velocity().SetValue(2960);
    EXPECT_EQ(tool.Text(), "6,2 mm");
    tool.Print();
    EXPECT_EQ(instrument::Module().DeltaSText, "6,2 mm");
    // The stored velocity stays a plain number; the comma separator changes only the text.
    EXPECT_EQ(instrument::Module().DeltaSVelocity, 2960) << "the velocity stays a number";
}

TEST_F(DeltaSTest, DecimalsAndLimitsFollowUnitAndRange) {
    struct Case { const char* unit; float factor; float range; int decimals; float lower, upper; };
    // Range 100 gives 0.5, at least 0.1, so one decimal; range 19 gives 0.095, so two. Inches with
    // factor 25.4 take three decimals, and their limits are 1000/25.4 ≈ 39.4 and 9000/25.4 ≈
    // 354.3.
    const Case cases[] = {{"mm", 1, 100, 1, 1000, 9000}, {"mm", 1, 19, 2, 1000, 9000},
                          {"in", 25.4f, 4, 3, 39.4f, 354.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.range));
        Use(c.unit, c.factor);
        // The range is set before the tool is built because decimals are fixed in the constructor.
        channel->range->SetValue(c.range);
        frmDeltaS tool;
        EXPECT_EQ(tool.Decimals(), c.decimals);
        EXPECT_FLOAT_EQ(tool.Velocity().MinValue(), c.lower);
        EXPECT_FLOAT_EQ(tool.Velocity().MaxValue(), c.upper);
    }
}

// Print keeps the legend's values, then prints the tool's channel by the road it was
// given, or through the channel itself without one.
TEST_F(DeltaSTest, PrintKeepsTheLegendsValuesForTheRoadItIsGivenAndOkReleasesTheTool) {
    frmDeltaS tool;
    tool.NewRealValue(12.4f);
    std::vector<std::string> road;
    // The report already sees the stored text and is handed the tool's own channel.
    tool.Print([&](instrument::VOXTRA& printed) {
        road.push_back(instrument::Module().DeltaSText);
        EXPECT_EQ(&printed, channel.get());
    });
    EXPECT_EQ(road, std::vector<std::string>{"12.4 mm"});
    // With a report given, the channel's own PrintResults is not called.
    EXPECT_EQ(channel->printed, 0) << "the road prints";
    tool.Print();
    EXPECT_EQ(channel->printed, 1);
    // The velocity was never changed, so the stored value is the channel's 5920.
    EXPECT_EQ(instrument::Module().DeltaSVelocity, 5920);
    tool.Ok();
    // Ok clears both the open flag and the module's channel.
    EXPECT_FALSE(instrument::Module().DeltaSToolOpen);
    EXPECT_EQ(instrument::Module().DeltaSChannel, nullptr);
}

}  // namespace
}  // namespace dialogs
