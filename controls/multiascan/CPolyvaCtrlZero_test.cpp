// The zero calibration of the multichannel control against the corrections stored for
// every channel, which the single-channel control shares with channel 0.
#include <cstdint>
#include <memory>
#include <optional>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/ascan/engine/ZeroCorrection.h"
#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::multiascan {
namespace {

namespace id = polyva::id;
using controls::ascan::ZeroCorrection;
using controls::ascan::testing_support::PassGate;

// A two-channel control whose first board answers.
class PolyvaZeroTest : public testing::Test {
protected:
    PolyvaZeroTest() {
        bus_->SetDefaultRead(0x243, 0xBA);
        bus_->SetDefaultRead(0x244, 511);
        ctl_->SetSite(&site_);
        ctl_->Put(id::ChannelsCount, std::int16_t{2});
    }
    ~PolyvaZeroTest() override { ctl_->DestroyControlWindow(); }

    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope_{bus_};
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock clockScope_{clock_};
    controls::ascan::testing_support::ScopedTempRegistry registry_;
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    QWidget form_;
    std::shared_ptr<CPolyvaCtrl> ctl_ = CPolyvaCtrl::Create();
};

// Before the window a channel has no correction in effect, and after it the one it had
// read may be old: the single-channel control may have calibrated channel 0's since.
TEST_F(PolyvaZeroTest, ChannelsWithoutTheWindowKeepTheStoredCorrections) {
    ASSERT_TRUE(ZeroCorrection::Store(25, "CorVal"));
    ctl_->Call(id::CalibrateZero);
    EXPECT_EQ(ZeroCorrection::Stored("CorVal"), 25) << "before the window";
    EXPECT_EQ(ZeroCorrection::Stored("CorVal2"), std::nullopt) << "before the window, nothing stored";
    ASSERT_TRUE(ZeroCorrection::Store(-7, "CorVal2"));
    ctl_->Call(id::CalibrateZero);
    EXPECT_EQ(ZeroCorrection::Stored("CorVal2"), -7) << "before the window";

    ctl_->CreateControlWindow(&form_);
    EXPECT_EQ(ctl_->Channel(0).CorVal(), 25);
    EXPECT_EQ(ctl_->Channel(1).CorVal(), -7);
    ctl_->DestroyControlWindow();
    ASSERT_TRUE(ZeroCorrection::Store(40, "CorVal"));  // the single-channel control's calibration
    ctl_->Call(id::CalibrateZero);
    EXPECT_EQ(ZeroCorrection::Stored("CorVal"), 40) << "after the window";
    EXPECT_EQ(ZeroCorrection::Stored("CorVal2"), -7) << "after the window";

    ctl_->CreateControlWindow(&form_);
    EXPECT_EQ(ctl_->Channel(0).CorVal(), 40) << "read again with the new window";
}

// A released channel keeps the board it found: it must not shoot for a window that went.
TEST_F(PolyvaZeroTest, ReleasedChannelsDoNotStart) {
    ctl_->CreateControlWindow(&form_);
    ctl_->DestroyControlWindow();
    for (const bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "multi view" : "single view");
        ctl_->Put(id::MultiMode, multi);
        ctl_->Call(id::StartOperation);
        EXPECT_FALSE(ctl_->Channel(0).IsAcquiring());
        ctl_->Call(id::StopOperation);
    }
    ctl_->Call(id::StartOperation);
    ctl_->Put(id::MultiMode, true);  // the switch starts every channel while running
    EXPECT_FALSE(ctl_->Channel(0).IsAcquiring());
    ctl_->Call(id::StopOperation);
}

// A calibration writes what it measured; one that measured nothing (a stopped channel)
// keeps its correction and writes it only where none is stored.
TEST_F(PolyvaZeroTest, OnlyAMeasuredCalibrationWritesOverAStoredCorrection) {
    ASSERT_TRUE(ZeroCorrection::Store(25, "CorVal"));
    ctl_->CreateControlWindow(&form_);
    ASSERT_TRUE(ZeroCorrection::Store(40, "CorVal"));
    ctl_->Call(id::CalibrateZero);
    EXPECT_EQ(ZeroCorrection::Stored("CorVal"), 40) << "stopped";
    EXPECT_EQ(ctl_->Channel(0).CorVal(), 25) << "stopped";

    ctl_->Put(id::ChannelsCount, std::int16_t{3});  // nothing stored for channel 2
    ctl_->Call(id::CalibrateZero);
    EXPECT_EQ(ZeroCorrection::Stored("CorVal3"), 0) << "stopped, nothing stored";

    bus_->SetDefaultRead(0x244, 600);
    ctl_->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{3});  // RF: the zero line is 511
    PassGate gate(clock_, 1);
    ctl_->Call(id::StartOperation);
    gate.WaitForPasses(1);
    ctl_->Call(id::CalibrateZero);
    const std::int16_t measured = ctl_->Channel(0).CorVal();
    gate.Open();
    ctl_->Call(id::StopOperation);
    EXPECT_NE(measured, 25) << "live";
    EXPECT_EQ(ZeroCorrection::Stored("CorVal"), measured) << "live";
}

}  // namespace
}  // namespace controls::multiascan
