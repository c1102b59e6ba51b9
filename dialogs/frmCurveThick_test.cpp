/*
 * Tests frmCurveThick against a CurveChannel double, whose fields the dialog reads in AttachVoxtra
 * and writes in Apply. The module unit is reset around each test.
 */
#include "dialogs/frmCurveThick.h"

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "dialogs/DialogTestChannels.h"

namespace dialogs {
namespace {

using namespace dialogs::test;


struct CurveThickTest : testing::Test {
    std::shared_ptr<CurveChannel> channel = std::make_shared<CurveChannel>();
    void SetUp() override { Use("mm"); }
    void TearDown() override { instrument::Module() = {}; }
    // Replaces the whole module before setting the unit, so no other setting carries over.
    static void Use(const char* unit) {
        instrument::Module() = {};
        instrument::Module().UnitText = unit;
    }
};

TEST_F(CurveThickTest, OpensWithinTheLimitsAndFitsTheThicknessToACurvedObject) {
    struct Case { const char* name; float diameter, thickness; bool curved, finite;
                  float expDiameter, expThickness; bool expCurved, expKnown; };
    // The third case caps thickness 80 at half of 100. The fourth shows that finite off makes a
    // curved channel open flat.
    const Case cases[] = {
        {"diameter below the limit", 30, 20, false, true, 50, 20, false, true},
        {"diameter above the limit", 5000, 20, false, true, 4000, 20, false, true},
        {"curved 100 with 80", 100, 80, true, true, 100, 50, true, true},
        {"curved with the thickness ignored opens flat", 100, 20, true, false, 100, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel->diameter = c.diameter;
        channel->thickness = c.thickness;
        channel->curved = c.curved;
        channel->finite = c.finite;
        frmCurveThick dialog;
        dialog.AttachVoxtra(channel);
        EXPECT_EQ(dialog.Diameter(), c.expDiameter);
        EXPECT_EQ(dialog.Thickness(), c.expThickness);
        EXPECT_EQ(dialog.Curved(), c.expCurved);
        EXPECT_EQ(dialog.ThicknessKnown(), c.expKnown);
        EXPECT_EQ(dialog.DiameterEnabled(), c.expCurved);
    }
}

TEST_F(CurveThickTest, SteppingKeepsACurvedWallInsideTheObject) {
    channel->diameter = 60;
    channel->thickness = 30;
    channel->curved = true;
    channel->finite = true;
    frmCurveThick dialog;
    dialog.AttachVoxtra(channel);
    // The step index starts at 3, which is 10 in both mm lists.
    dialog.DiameterKey(40);  // down by 10
    EXPECT_EQ(dialog.Diameter(), 50);
    EXPECT_EQ(dialog.Thickness(), 25);
    dialog.ThicknessKey(38);  // up by 10, held at half the diameter
    EXPECT_EQ(dialog.Thickness(), 25);
    EXPECT_EQ(dialog.DiameterText(), "50 mm");
    // Ignoring the thickness also clears curved_, so both rows go inactive.
    dialog.SelectIgnoreThickness();
    EXPECT_FALSE(dialog.Curved());
    EXPECT_FALSE(dialog.ThicknessEnabled());
}

TEST_F(CurveThickTest, InchStepsRunRoundInTheCaption) {
    Use("in");
    frmCurveThick dialog;
    std::vector<std::string> captions;
    for (int i = 0; i < 8; ++i) {
        captions.push_back(dialog.DiameterCaption());
        dialog.DiameterNextStep();
    }
    // Index 3 starts at 0.5; after 5 the list wraps back to 0.05.
    EXPECT_EQ(captions, (std::vector<std::string>{"0.5  Diameter", "1  Diameter", "2  Diameter", "5  Diameter",
                                                  "0.05  Diameter", "0.1  Diameter", "0.2  Diameter",
                                                  "0.5  Diameter"}));
}

TEST_F(CurveThickTest, ApplyWritesAllFourAndCancelNothing) {
    {
        frmCurveThick dialog;
        dialog.AttachVoxtra(channel);
        dialog.SelectCurved();
        dialog.DiameterUp();
        dialog.Cancel();
        EXPECT_FALSE(channel->curved);
        EXPECT_EQ(channel->diameter, 100);
        EXPECT_EQ(channel->updates, 0);
    }
    frmCurveThick dialog;
    dialog.AttachVoxtra(channel);
    dialog.SelectCurved();
    dialog.DiameterUp();
    dialog.Apply();
    EXPECT_TRUE(channel->curved);
    EXPECT_TRUE(channel->finite);
    // 100 up by the step of 10. The thickness of 20 stays, since it is under half of 110.
    EXPECT_EQ(channel->diameter, 110);
    EXPECT_EQ(channel->thickness, 20);
    EXPECT_EQ(channel->updates, 1);
}

}  // namespace
}  // namespace dialogs
