// The single-channel engine on the port bus: its pulser programs the PRF divider from the
// moment it knows its ports and never touches the ADC control port.
#include "singlechannel/SingleChannelPolicy.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/com/AutomationError.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "testsupport/TempRegistry.h"

namespace {

using platform::Variant;
using platform::portio::PortWrite;

constexpr std::uint16_t kPulser = 800;
constexpr std::uint16_t kADC = 576;

class SingleChannelEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        instrument::Module() = {};
        instrument::Module().UnitFactor = 1;
        instrument::Module().UnitText = "mm";
    }
    std::vector<PortWrite> DividerWrites() const { return bus_->Writes(kADC + 6, kADC + 7); }

    testsupport::TempRegistry registry_;
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus scope_{bus_};
};

TEST_F(SingleChannelEngineTest, PulserWritesItsOwnDividerFromTheStart) {
    auto engine = singlechannel::MakeSolvanEngine();
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{kPulser}), Variant(std::int16_t{kADC}));
    // The 500 Hz default with the base address: 65378 low byte first.
    const std::vector<PortWrite> atStart = DividerWrites();
    ASSERT_GE(atStart.size(), 2u);
    EXPECT_EQ((std::vector<PortWrite>(atStart.begin(), atStart.begin() + 2)),
              (std::vector<PortWrite>{{kADC + 6, 0x62}, {kADC + 7, 0xFF}}));

    struct Case {
        const char* name;
        bool fire;
        std::vector<PortWrite> divider;
    };
    const Case cases[] = {
        {"stop", false, {{kADC + 6, 0}, {kADC + 7, 0}}},
        {"fire", true, {{kADC + 6, 0x62}, {kADC + 7, 0xFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus_->ClearLog();
        engine->Fire(c.fire);
        EXPECT_EQ(DividerWrites(), c.divider);
        if (c.fire) {
            EXPECT_EQ(bus_->Writes(kPulser + 4, kPulser + 4), (std::vector<PortWrite>{{kPulser + 4, 115}}));
        }
    }
    bus_->ClearLog();
    engine->PRF()->SetValue(15);
    EXPECT_EQ(DividerWrites(), (std::vector<PortWrite>{{kADC + 6, 0xA6}, {kADC + 7, 0xEB}}));
}

TEST_F(SingleChannelEngineTest, TheADCControlPortIsNeverWritten) {
    {
        auto engine = singlechannel::MakeSolvanEngine();
        engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{kPulser}), Variant(std::int16_t{kADC}));
        engine->Fire(true);
        engine->Fire(false);
        engine->PRF()->SetValue(100);
    }
    EXPECT_TRUE(bus_->Writes(kADC + 3, kADC + 3).empty());
}

TEST_F(SingleChannelEngineTest, AttachingAControlIsNotSupportedYet) {
    auto engine = singlechannel::MakeSolvanEngine();
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{kPulser}), Variant(std::int16_t{kADC}));
    try {
        engine->AScan(std::static_pointer_cast<platform::Dispatch>(engine->Gain()));
        ADD_FAILURE() << "a control was taken";
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::MemberNotSupported);
    }
    EXPECT_NO_THROW(engine->AScan(nullptr));
}

}  // namespace
