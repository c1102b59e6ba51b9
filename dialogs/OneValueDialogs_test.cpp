/*
 * Tests the one-value dialogs against fake automation controls. frmDBMM is checked for stepping a
 * value within its unit's limits, its step caption and step wrap, the Off command and a
 * single-channel control. frmPulseAmp is checked for keeping the firing level in its range. The
 * DB/mm control and its channel are reached through the module-wide state, so each case rebuilds
 * that state.
 */
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/DialogTestChannels.h"
#include "dialogs/frmDBMM.h"
#include "dialogs/frmPulseAmp.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Dispatch.h"
#include "testsupport/VoxtraDouble.h"

namespace dialogs {
namespace {

using test::DbmmControl;

// The dialogs find their control, channel and unit in the global module. Use resets it each time,
// and TearDown leaves it empty for other tests.
struct DbmmTest : testing::Test {
    std::shared_ptr<DbmmControl> control = std::make_shared<DbmmControl>();
    void SetUp() override { Use("mm"); }
    void TearDown() override { instrument::Module() = {}; }
    void Use(const char* unit) {
        instrument::Module() = {};
        instrument::Module().UnitText = unit;
        instrument::Module().DBMMControl = control;
        instrument::Module().DBMMChannel = 1;
    }
};

TEST_F(DbmmTest, StepsStopAtTheLimitsOfTheUnit) {
    struct Case { const char* unit; float start; bool up; float expected; };
    // Key 38 steps up and 40 down at the step shown at load: 0.01 in mm with limits 0..2, 0.1 in
    // inches with limits 0..50. So 1.995 rises only to 2, 0.005 falls only to 0, and 0.5 becomes
    // 0.51.
    const Case cases[] = {{"mm", 1.995f, true, 2},   {"mm", 0.005f, false, 0}, {"mm", 0.5f, true, 0.51f},
                          {"in", 49.95f, true, 50},  {"in", 0.3f, false, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.start));
        Use(c.unit);
        control->values[1] = c.start;
        frmDBMM dialog;
        c.up ? dialog.KeyDown(38) : dialog.KeyDown(40);
        EXPECT_FLOAT_EQ(control->values[1], c.expected);
        // The dialog writes only the value of channel 1, which Use set as its channel.
        EXPECT_EQ(control->values[0], 0);  // only the window's channel
    }
}

TEST_F(DbmmTest, CaptionFollowsTheStepAndNextStepWraps) {
    struct Case { const char* unit; const char* atLoad; float limit; float afterWrap; };
    const Case cases[] = {{"mm", "dB/mm   0.01", 2, 0.001f}, {"in", "dB/in   0.1", 50, 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Use(c.unit);
        frmDBMM dialog;
        EXPECT_EQ(dialog.Caption(), c.atLoad);
        EXPECT_EQ(dialog.UpperLimit(), c.limit);
        // The step index at load is 3. Five calls reach 8 and the sixth wraps to 0, the finest
        // step: 0.001 in mm, 0.01 in inches.
        for (int i = 0; i < 6; ++i) dialog.NextStep();  // index 3 → 8 → 0
        EXPECT_EQ(dialog.StepIndex(), 0);
        EXPECT_FLOAT_EQ(dialog.Step(), c.afterWrap);
    }
}

TEST_F(DbmmTest, OffWritesZero) {
    control->values[1] = 1.234f;
    frmDBMM dialog;
    EXPECT_EQ(dialog.ValueText(), "1.234");
    dialog.Off();
    EXPECT_EQ(control->values[1], 0);
    // Off writes zero through the control, and the shown text drops its decimals.
    EXPECT_EQ(dialog.ValueText(), "0");
}

// The single-channel control: DBMM by its own number, no channel index.
struct SingleDbmmControl : platform::Dispatch {
    float value = 0;
    // Answers only the DBMM member by its number. A put stores the first argument, and a get must
    // come without arguments. GetIdOfName always throws, so the dialog has to call by number.
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override {
        if (id != vistel::id::DBMM) throw platform::AutomationError(platform::err::MemberNotSupported);
        if (kind == platform::InvokeKind::PropertyPut) value = args.at(0).ToSingle();
        else if (!args.empty()) throw platform::AutomationError(platform::err::WrongArgumentCount);
        return platform::Variant(value);
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

TEST_F(DbmmTest, TheSingleChannelControlIsReachedWithoutAChannel) {
    auto single = std::make_shared<SingleDbmmControl>();
    instrument::Module().DBMMControl = single;
    single->value = 0.5f;
    frmDBMM dialog(frmDBMM::Control::SingleChannel);
    dialog.Up();
    // Up from 0.5 with the load step of 0.01 gives 0.51, reached without passing a channel index.
    EXPECT_FLOAT_EQ(single->value, 0.51f);
    EXPECT_EQ(dialog.ValueText(), "0.51");
    dialog.Off();
    EXPECT_EQ(single->value, 0);
}

TEST(PulseAmpTest, LevelStaysWithinOneToEighteen) {
    struct Case { std::int16_t start; int key; std::int16_t expected; const char* shown; };
    // The stored level runs 0..17 and is shown one higher, as 1..18. Keys 38 and 39 raise it and
    // 37 and 40 lower it, stopping at either end.
    const Case cases[] = {{17, 38, 17, "18"}, {16, 39, 17, "18"}, {0, 40, 0, "1"}, {5, 37, 4, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto channel = std::make_shared<testsupport::VoxtraDouble>();
        channel->firingLevel = c.start;
        frmPulseAmp dialog;
        dialog.AttachVoxtra(channel);
        dialog.KeyDown(c.key);
        EXPECT_EQ(channel->firingLevel, c.expected);
        EXPECT_EQ(dialog.ValueText(), c.shown);
    }
}

}  // namespace
}  // namespace dialogs
