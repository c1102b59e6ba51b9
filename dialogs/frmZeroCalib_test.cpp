/*
 * Runs a zero calibration against doubles that log every control call and channel action into one
 * shared list. It then checks the settings written, the one-shot timer, the message boxes and what
 * Exit leaves behind. The message box recorder keeps each confirmation off the screen and counts
 * it.
 */
#include "dialogs/frmZeroCalib.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/VoxtraDouble.h"

namespace dialogs {
namespace {

using Calls = std::vector<std::string>;

// Logs each call as "control:" followed by the dispatch id and the text of each argument, so a
// call with arguments 1 and 16 appears as "control:<id>,1,16".
struct ControlDouble : platform::Dispatch {
    Calls* log;
    explicit ControlDouble(Calls* l) : log(l) {}
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind, platform::Args& args) override {
        std::string entry = "control:" + std::to_string(id);
        for (auto& a : args) entry += "," + a.ToText();
        log->push_back(entry);
        return {};
    }
    // Name lookup throws MemberNotSupported, so the code under test can only reach the control by
    // id.
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

// A whole-number setting with step 1 and a maximum of 10, room enough for the pulser mode 1 and
// display 3 that Load writes.
std::shared_ptr<instrument::PRProperty> Setting(float value) {
    auto s = std::make_shared<instrument::PRProperty>();
    s->SetDecimals(0);
    s->SetSteps({1});
    s->SetMaxValue(10);
    s->SetValue(value);
    return s;
}

// A channel double whose pulser mode and display are real settings the test can read back
// afterwards.
struct ZeroChannel : testsupport::VoxtraDouble {
    using VoxtraDouble::VoxtraDouble;
    Setting pulser = ::dialogs::Setting(0);
    Setting display = ::dialogs::Setting(0);
    Setting PulserMode() override { return pulser; }
    Setting Display() override { return display; }
};

TEST(ZeroCalibTest, CalibratesOncePerRunAndLeavesBothChannelsFiringInDualRF) {
    instrument::Module() = {};
    // The offset that Load puts into the control for channel index 1.
    instrument::Module().ChannelOffset2 = 16;
    Calls log;
    auto control = std::make_shared<ControlDouble>(&log);
    auto ch1 = std::make_shared<ZeroChannel>("ch1", &log);
    auto ch2 = std::make_shared<ZeroChannel>("ch2", &log);
    // A display value other than the RF value, so the test can see Load overwrite it.
    ch2->display->SetValue(2);
    platform::ui::ScopedMessageBoxRecorder boxes;
    {
        frmZeroCalib zero(control);
        zero.AttachVoxtra({ch1, ch2});
        zero.Load();
        EXPECT_EQ(ch1->pulser->Value(), 1);
        EXPECT_EQ(ch2->display->Value(), 3);
        EXPECT_TRUE(ch1->firing && ch2->firing);
        EXPECT_FALSE(zero.ButtonsEnabled());
        EXPECT_EQ(log.back(), "control:" + std::to_string(polyva::id::StartOperation));
        // The offset put for the second channel carries the module's 16.
        EXPECT_NE(std::find(log.begin(), log.end(), "control:37,1,16"), log.end());

        zero.Tick();
        // A second tick without Repeat finds the timer off and shows no second box.
        zero.Tick();  // the timer is one shot
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Zero Calibration Performed");
        EXPECT_TRUE(zero.ButtonsEnabled());
        zero.Repeat();
        EXPECT_FALSE(zero.ButtonsEnabled());
        zero.Tick();
        EXPECT_EQ(boxes.Shown().size(), 2u);

        // Clearing the log makes the checks below see only what Exit and the destructor did.
        log.clear();
        zero.Exit();
    }
    // Nothing is put back: the next window's attach loads the settings again. Only the
    // control, which dies with the window, is taken from the channels.
    for (const auto& channel : {ch1, ch2}) {
        SCOPED_TRACE(channel == ch1 ? "channel 1" : "channel 2");
        EXPECT_TRUE(channel->firing);
        EXPECT_EQ(channel->pulser->Value(), 1);
        EXPECT_EQ(channel->display->Value(), 3);
        EXPECT_EQ(channel->ascan, nullptr);
    }
    EXPECT_EQ(log.front(), "control:" + std::to_string(polyva::id::StopOperation));
    // There is exactly one stop, even though the destructor calls Exit again; by then loaded_ is
    // false.
    EXPECT_EQ(std::count(log.begin(), log.end(), "control:" + std::to_string(polyva::id::StopOperation)), 1);
    instrument::Module() = {};
}

}  // namespace
}  // namespace dialogs
