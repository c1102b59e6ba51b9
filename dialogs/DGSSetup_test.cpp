/*
 * Tests DGSSetup against the DgsChannel test channel, using a temporary folder that holds an empty
 * DGS subfolder. SetUp and TearDown reset the module's global state around each test. Probe writes
 * probe files, and a recorder captures message boxes instead of showing them. The tests cover the
 * static helpers, the state walk through Echo, Apply and Modify, refused echoes, the step choice
 * with the gain limit, and an empty folder.
 */
#include "dialogs/DGSSetup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/TempFolder.h"
#include "dialogs/DialogTestChannels.h"

namespace dialogs {
namespace {

using namespace dialogs::test;


struct DGSSetupTest : testing::Test {
    testsupport::TempFolder folder;
    std::shared_ptr<DgsChannel> channel = std::make_shared<DgsChannel>();
    platform::ui::ScopedMessageBoxRecorder boxes;
    void SetUp() override {
        // Resetting the module keeps HotKeysBlocked and DGSStepChoice from leaking between tests.
        instrument::Module() = {};
        std::filesystem::create_directories(folder.Path() / "DGS");
    }
    void TearDown() override { instrument::Module() = {}; }
    // The file's content is irrelevant; only its name and extension matter to ProbeNames.
    void Probe(const std::string& file) const { std::ofstream(folder.Path() / "DGS" / file) << "x"; }
};

TEST_F(DGSSetupTest, ProbeListIsSortedUpperCaseAndSelectsByStoredName) {
    Probe("b2.dgs");
    Probe("A1.DGS");
    // Excluded by its extension, so only two names come back.
    Probe("notes.txt");
    const auto names = DGSSetup::ProbeNames(folder.Path());
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(DGSSetup::ProbeIndex(names, "          "), 0);
    EXPECT_EQ(DGSSetup::ProbeIndex(names, "B2        "), 1);
    EXPECT_EQ(DGSSetup::ProbeIndex(names, "C3"), -1);
    EXPECT_EQ(DGSSetup::ProbeIndex({}, ""), -1);
}

TEST_F(DGSSetupTest, RangeChoosesTheReferenceBlockAndTheLineShowsTheAddedGain) {
    struct Case { float range; int picture; const char* subscript; };
    // These cases pin the boundaries: exactly 200 and exactly 300 belong to the next block.
    const Case cases[] = {{199.9f, 0, "K2"}, {200, 1, "K1(1,5)"}, {299.9f, 1, "K1(1,5)"}, {300, 2, "K1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const auto block = DGSSetup::RefBlockFor(c.range);
        EXPECT_EQ(block.picture, c.picture);
        EXPECT_STREQ(block.subscript, c.subscript);
    }
    EXPECT_EQ(DGSSetup::AddGainText(0), "0 dB");
    EXPECT_EQ(DGSSetup::AddGainText(1.5f), "+1.5 dB");
    EXPECT_EQ(DGSSetup::AddGainText(-2), "-2 dB");
}

TEST_F(DGSSetupTest, CurveApplyModifyWalkThroughTheStates) {
    Probe("A1.dgs");
    DGSSetup setup;
    setup.AttachVoxtra(channel);
    setup.Load(folder.Path());
    setup.FirstShow();
    EXPECT_TRUE(instrument::Module().HotKeysBlocked);
    EXPECT_EQ(setup.SelectedProbe(), 0);

    struct Row { const char* step; DGSSetup::State state; bool apply, modify, editing, echo; float gain; bool dgs; };
    auto check = [&](const Row& r) {
        SCOPED_TRACE(r.step);
        EXPECT_EQ(setup.CurrentState(), r.state);
        EXPECT_EQ(setup.ApplyEnabled(), r.apply);
        EXPECT_EQ(setup.ModifyEnabled(), r.modify);
        EXPECT_EQ(setup.EditingEnabled(), r.editing);
        EXPECT_EQ(setup.EchoEnabled(), r.echo);
        EXPECT_EQ(channel->gain->Value(), r.gain);
        EXPECT_EQ(setup.Gain().Value(), r.gain);
        EXPECT_EQ(channel->dgsMode, r.dgs);
    };
    // The gain starts at 30 because DgsChannel's constructor sets it.
    check({"opened", DGSSetup::State::Editing, false, false, true, true, 30, false});
    channel->curveOk = false;
    // curveOk is false here, so CreateDGSCurve refuses: the state stays Editing and the gain stays
    // 30.
    setup.Echo(true);
    check({"refused", DGSSetup::State::Editing, false, false, true, true, 30, false});
    channel->curveOk = true;
    setup.Echo(false);
    // A successful curve raises the gain by 10 to 40, which switches the echo buttons off and
    // Apply on.
    check({"curve created", DGSSetup::State::CurveCreated, true, true, false, false, 40, false});
    setup.Apply();
    check({"applied", DGSSetup::State::DGSOn, false, true, false, false, 40, true});
    setup.Modify();
    // DGSMode(false) restores the gain saved at the curve (30), and the dialog reads it back.
    check({"modified", DGSSetup::State::Editing, false, false, true, true, 30, false});
    setup.Close();
    EXPECT_FALSE(instrument::Module().HotKeysBlocked);
}

// The echo buttons take a gain only from an echo the screen shows whole: one above the
// top or none at all is refused with a message, before the channel computes anything.
TEST_F(DGSSetupTest, EchoButtonsRefuseAnEchoAboveTheScreenOrNone) {
    Probe("A1.dgs");
    DGSSetup setup;
    setup.AttachVoxtra(channel);
    setup.Load(folder.Path());
    setup.FirstShow();
    using Echo = instrument::ShownEcho;
    struct Case {
        Echo echo;
        const char* text;  // "" when taken
    };
    const Case cases[] = {
        {Echo::AboveScreen, "The reference echo is above the top of the screen."},
        {Echo::Missing, "There is no reference echo on the screen."},
        {Echo::Unknown, ""},
        {Echo::OnScreen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool referenceBlock : {false, true}) {
            channel->shownEcho = c.echo;
            // On the first pass the state is Editing, so Modify is a no-op. On later passes it
            // undoes the previous case's curve, and the gain is then reset to 30.
            setup.Modify();
            channel->gain->SetValue(30);
            const std::size_t shown = boxes.Shown().size();
            setup.Echo(referenceBlock);
            const bool taken = std::string(c.text).empty();
            EXPECT_EQ(setup.CurrentState(), taken ? DGSSetup::State::CurveCreated : DGSSetup::State::Editing);
            // A taken echo goes 30 + 10 = 40. Unknown counts as taken, because only AboveScreen
            // and Missing are refused.
            EXPECT_EQ(channel->gain->Value(), taken ? 40 : 30);
            // Exactly one box per refusal, and none when the echo is taken.
            ASSERT_EQ(boxes.Shown().size(), shown + (taken ? 0u : 1u));
            if (!taken) {
                EXPECT_TRUE(boxes.Shown().back().text.starts_with(c.text)) << boxes.Shown().back().text;
            }
        }
    }
}

TEST_F(DGSSetupTest, StepChoiceSetsEveryRowAndTheGainStopsAtItsLimit) {
    Probe("A1.dgs");
    instrument::Module().DGSStepChoice = 0;
    channel->gain->SetValue(117);
    channel->gain->SetEditable(false);  // locked by DGS: the dialog's gain still reaches it
    DGSSetup setup;
    setup.AttachVoxtra(channel);
    setup.Load(folder.Path());
    // The stored 0 is not one of 2 or 3, so Load replaces it with 1.
    EXPECT_EQ(instrument::Module().DGSStepChoice, 1);
    setup.ChooseStep(3);
    EXPECT_EQ(channel->matAtten->StepIndex(), 3);
    EXPECT_EQ(channel->transferLoss->StepIndex(), 3);
    // With step choice 3 the step is 6 dB: 117 + 6 would be 123, but the value stops at the upper
    // limit of 120, and the channel follows while staying locked.
    setup.Gain().Increment();
    EXPECT_EQ(setup.Gain().Value(), 120);
    EXPECT_EQ(channel->gain->Value(), 120);
    EXPECT_FALSE(channel->gain->Editable());
}

TEST_F(DGSSetupTest, AnEmptyFolderDisablesTheEchoButtonsWithAMessage) {
    DGSSetup setup;
    setup.AttachVoxtra(channel);
    setup.Load(folder.Path());
    setup.FirstShow();
    EXPECT_EQ(setup.SelectedProbe(), -1);
    EXPECT_FALSE(setup.EchoEnabled());
    EXPECT_FALSE(setup.ApplyEnabled());
    // The single box is the missing-probe-file message from Load.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    setup.Echo(true);
    // Echo is disabled, so the gain keeps DgsChannel's starting value of 30.
    EXPECT_EQ(channel->gain->Value(), 30);
}

}  // namespace
}  // namespace dialogs
