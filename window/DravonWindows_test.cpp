/*
 * Tests the zero calibration and window-system closes of the small window against a session of two
 * fake channels. The windows' control source returns a CalibrationControl for the multichannel
 * ProgID and throws error 429 for any other, so the shared log shows exactly which operations the
 * calibration and the window run on the control. Modal dialogs are answered by ScopedDialogAnswers
 * callbacks, and message boxes are recorded rather than shown.
 */
#include "window/DravonWindows.h"

#include <string>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/views/frmZeroCalibView.h"
#include "instrument/InstrumentIds.h"
#include "instrument/InstrumentSession.h"
#include "instrument/PRModule.h"
#include "instrument/PRNotify.h"
#include "instrument/PRProperty.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/Control.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/RunEvents.h"
#include "testsupport/WindowSystemCloses.h"
#include "testsupport/VoxtraDouble.h"
#include "window/SmallKovraPRView.h"

namespace window {
namespace {

using Calls = std::vector<std::string>;

// The multichannel control as the zero calibration drives it: its operations logged.
class CalibrationControl : public platform::com::Control {
public:
    explicit CalibrationControl(Calls* log) : Control({1, 0}), log_(log) {}
    // Only the three operation ids are logged; every call returns an empty Variant, whatever the
    // id.
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind, platform::Args&) override {
        if (id == polyva::id::StartOperation) log_->push_back("StartOperation");
        if (id == polyva::id::CalibrateZero) log_->push_back("CalibrateZero");
        if (id == polyva::id::StopOperation) log_->push_back("StopOperation");
        return {};
    }
    // Every name lookup throws, so only calls made by dispatch id reach this control.
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }

protected:
    void DoPropExchange(platform::com::PropExchange&) override {}

private:
    Calls* log_;
};

// The settings have 0 decimals, a step of 1 and a maximum of 10, so the values 1, 2 and 3 checked
// below are exact.
std::shared_ptr<instrument::PRProperty> NewSetting() {
    auto s = std::make_shared<instrument::PRProperty>();
    s->SetDecimals(0);
    s->SetSteps({1});
    s->SetMaxValue(10);
    return s;
}

struct ZeroChannel : testsupport::VoxtraDouble {
    using VoxtraDouble::VoxtraDouble;
    // Each channel owns its own pair of settings, and PulserMode and Display return them, so the
    // test can read what the calibration left on each channel.
    std::shared_ptr<instrument::PRProperty> pulser = NewSetting(), display = NewSetting();
    Setting PulserMode() override { return pulser; }
    Setting Display() override { return display; }
};

// The library's windows over the logged multichannel control, and a session of two channels.
class DravonWindowsTest : public testing::Test {
protected:
    // The module state is reset before and after each test, so settings from another test cannot
    // carry over.
    DravonWindowsTest() { instrument::Module() = {}; }
    ~DravonWindowsTest() override { instrument::Module() = {}; }

    Calls log;
    // Members are initialised in declaration order: log exists before windows captures it, and
    // ch1, ch2 and windows exist before channels and session use them.
    std::shared_ptr<DravonWindows> windows =
        std::make_shared<DravonWindows>([this](const char* progId) -> platform::DispatchPtr {
            if (std::string(progId) == polyva::kPolyvaProgId) return std::make_shared<CalibrationControl>(&log);
            throw platform::AutomationError(429, "Cannot create object");
        });
    std::shared_ptr<ZeroChannel> ch1 = std::make_shared<ZeroChannel>("ch1");
    std::shared_ptr<ZeroChannel> ch2 = std::make_shared<ZeroChannel>("ch2");
    const instrument::ChannelList channels{ch1, ch2};
    instrument::InstrumentSession session{channels, windows};
};

TEST_F(DravonWindowsTest, ZeroCalibrationOpensOnlyWithoutAWindowAndLeavesBothChannelsFiringInDualRF) {
    // Only ch2's display starts at 2 (ch1's keeps its default), yet both channels are expected to
    // show 3 during and after the calibration.
    ch2->display->SetValue(2);
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;

    // While the small window is open, CalibrateZero shows no dialog at all.
    session.ShowSmallWindow(0, 0, platform::Variant::Missing());
    log.clear();
    session.CalibrateZero();
    EXPECT_TRUE(answers.Shown().empty());
    session.HidePRWindow();
    log.clear();

    answers.Add([&](QDialog& dialog) {
        auto& zero = dynamic_cast<dialogs::frmZeroCalibView&>(dialog);
        EXPECT_TRUE(ch1->firing && ch2->firing);
        EXPECT_EQ(ch1->pulser->Value(), 1);
        EXPECT_EQ(ch2->display->Value(), 3);
        EXPECT_TRUE(zero.TimerOn());
        // Nothing can be pressed until the calibration has run.
        platform::ui::ClickControl(zero, dialogs::frmZeroCalibView::kExitId);
        zero.reject();  // Esc
        EXPECT_TRUE(zero.isVisible());
        zero.TimerTick();
        // A second tick proves the timer fires only once: there is still a single message box.
        zero.TimerTick();  // one shot
        EXPECT_EQ(boxes.Shown().size(), 1u);
        platform::ui::ClickControl(zero, dialogs::frmZeroCalibView::kExitId);
    });
    session.CalibrateZero();
    ASSERT_EQ(answers.Shown(), (std::vector<std::string>{"ORVEX 2007 Zero Calibration"}));
    EXPECT_EQ(log, (Calls{"StartOperation", "CalibrateZero", "StopOperation"}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Zero Calibration Performed");
    for (const auto& channel : {ch1, ch2}) {
        SCOPED_TRACE(channel->calls.front());
        EXPECT_TRUE(channel->firing);
        EXPECT_EQ(channel->pulser->Value(), 1);
        EXPECT_EQ(channel->display->Value(), 3);
        EXPECT_EQ(channel->ascan, nullptr);
    }

    // A session with a null channel throws ObjectNotSet from CalibrateZero before any dialog
    // opens, so the count of shown dialogs stays at 1.
    const instrument::ChannelList oneMissing{ch1, nullptr};
    instrument::InstrumentSession broken(oneMissing, windows);
    try {
        broken.CalibrateZero();
        ADD_FAILURE() << "a missing channel opened the calibration";
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::ObjectNotSet);
    }
    EXPECT_EQ(answers.Shown().size(), 1u);
}

// The small window the session shows, if one is shown.
SmallKovraPRView* ShownSmallWindow() {
    // Scans the top-level widgets and returns the first visible SmallKovraPRView.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* small = dynamic_cast<SmallKovraPRView*>(w); small && small->isVisible()) return small;
    }
    return nullptr;
}

// The window has no close box, but another program or the session's end may still ask the
// window system to close it: that ends it as HidePRWindow does, never just hides it with
// both boards firing and the instrument counting it open. Under a real X server (ctest's
// window_x11) the X server also delivers the close itself.
TEST_F(DravonWindowsTest, AWindowSystemCloseOfTheSmallWindowEndsItAsHidePRWindowDoesAlsoUnderX11) {
    auto sink = instrument::PRNotify::Create();
    std::vector<std::int16_t> codes;
    // Records the first argument of each notify event as an Int16 code.
    sink->Events()->Connect([&](platform::DispId, platform::Args& a) { codes.push_back(a.at(0).ToInt16()); });
    session.SetNotifyObject(sink);

    for (const auto& close : testsupport::WindowSystemCloses()) {
        SCOPED_TRACE(close.name);
        session.ShowSmallWindow(0, 0, platform::Variant::Missing());
        // A QPointer becomes null if the close deletes the form, which the check below allows.
        QPointer<SmallKovraPRView> form = ShownSmallWindow();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(ch1->firing && ch2->firing);
        log.clear();
        codes.clear();
        ASSERT_TRUE(close.ask(*form));
        // The close may be delivered through the event loop, so events are pumped until the
        // session reports that no window is open.
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !session.WindowOpen(); }));
        EXPECT_TRUE(!form || !form->isVisible());
        for (const auto& channel : {ch1, ch2}) {
            SCOPED_TRACE(channel->calls.front());
            EXPECT_FALSE(channel->firing);
            EXPECT_EQ(channel->ascan, nullptr);
        }
        // Closing runs only StopOperation on the control, with no calibration, and sends exactly
        // one kSmallWindowHidden notification.
        EXPECT_EQ(log, (Calls{"StopOperation"}));
        EXPECT_EQ(codes, (std::vector<std::int16_t>{prnotify_id::kSmallWindowHidden}));

        // The instrument opens its windows again.
        session.ShowSmallWindow(0, 0, platform::Variant::Missing());
        EXPECT_NE(ShownSmallWindow(), nullptr);
        EXPECT_TRUE(ch1->firing && ch2->firing);
        session.HidePRWindow();
        platform::ui::ScopedDialogAnswers answers;
        platform::ui::ScopedMessageBoxRecorder boxes;
        session.CalibrateZero();
        EXPECT_EQ(answers.Shown(), (std::vector<std::string>{"ORVEX 2007 Zero Calibration"}));
    }
}

}  // namespace
}  // namespace window
