// The single-channel engine on the port bus: its pulser programs the PRF divider from the
// moment it knows its ports and never touches the ADC control port; and the engine on its
// single-channel control.
#include "singlechannel/SingleChannelPolicy.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "controls/ascan/ids/VistelIds.h"
#include "instrument/DACData.h"
#include "platform/com/AutomationError.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "testsupport/HostArguments.h"
#include "testsupport/MonelaDouble.h"
#include "testsupport/TempRegistry.h"

namespace {

using platform::Variant;
using platform::portio::PortWrite;

// Port base addresses handed to Initialize as 16-bit values; the tests below address registers as
// offsets from them.
constexpr std::uint16_t kPulser = 800;
constexpr std::uint16_t kADC = 576;

// Each test gets a reset module, a temporary registry and a recording bus that scope_ installs for
// the test's lifetime.
class SingleChannelEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Module state is global, so it is reset here; UnitFactor 1 with "mm" selects the metric
        // rounding branches of the measurement cases.
        instrument::Module() = {};
        instrument::Module().UnitFactor = 1;
        instrument::Module().UnitText = "mm";
    }
    // The PRF divider is a 16-bit value split over two ports, low byte at ADC+6 and high byte at
    // ADC+7.
    std::vector<PortWrite> DividerWrites() const { return bus_->Writes(kADC + 6, kADC + 7); }

    // Members initialise in declaration order, so bus_ exists before scope_ installs it.
    testsupport::TempRegistry registry_;
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus scope_{bus_};
};

TEST_F(SingleChannelEngineTest, PulserWritesItsOwnDividerFromTheStart) {
    auto engine = singlechannel::MakeSolvanEngine();
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{kPulser}), Variant(std::int16_t{kADC}));
    // The 500 Hz default with the base address: 65378 low byte first.
    const std::vector<PortWrite> atStart = DividerWrites();
    // ASSERT rather than EXPECT, so the two-element slice below is never taken from a shorter log.
    ASSERT_GE(atStart.size(), 2u);
    // 0xFF62 is 65280 + 98 = 65378: 0x62 goes to ADC+6, 0xFF to ADC+7.
    EXPECT_EQ((std::vector<PortWrite>(atStart.begin(), atStart.begin() + 2)),
              (std::vector<PortWrite>{{kADC + 6, 0x62}, {kADC + 7, 0xFF}}));

    struct Case {
        const char* name;
        bool fire;
        std::vector<PortWrite> divider;
    };
    // Stopping writes a zero divider; firing again restores the 500 Hz value seen at start.
    const Case cases[] = {
        {"stop", false, {{kADC + 6, 0}, {kADC + 7, 0}}},
        {"fire", true, {{kADC + 6, 0x62}, {kADC + 7, 0xFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the writes caused by this Fire call are compared.
        bus_->ClearLog();
        engine->Fire(c.fire);
        EXPECT_EQ(DividerWrites(), c.divider);
        if (c.fire) {
            // Firing also writes 115 to pulser base +4.
            EXPECT_EQ(bus_->Writes(kPulser + 4, kPulser + 4), (std::vector<PortWrite>{{kPulser + 4, 115}}));
        }
    }
    bus_->ClearLog();
    // PRF 15 gives divider 0xEBA6, that is 60160 + 166 = 60326, again low byte first.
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
    // ADC+3 must stay unwritten across initialisation, firing, stopping, a PRF change and
    // teardown.
    EXPECT_TRUE(bus_->Writes(kADC + 3, kADC + 3).empty());
}

// Same bus fixture, with a MonelaDouble attached as the A-scan control; base SetUp runs first so
// the module is reset before Initialize.
class EngineOnMonelaTest : public SingleChannelEngineTest {
protected:
    void SetUp() override {
        SingleChannelEngineTest::SetUp();
        engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{kPulser}), Variant(std::int16_t{kADC}));
        engine->AScan(ascan);
    }
    // Default member initialisers run at construction, before SetUp, so both objects exist when
    // SetUp uses them.
    std::shared_ptr<instrument::VOXTRA> engine = singlechannel::MakeSolvanEngine();
    std::shared_ptr<testsupport::MonelaDouble> ascan = std::make_shared<testsupport::MonelaDouble>();
};

TEST_F(EngineOnMonelaTest, TheControlIsTakenStartedAndNeverGivenToThePulser) {
    // Attaching logs exactly a put of False on id 72, then a call of id 27.
    EXPECT_EQ(ascan->Texts(), (std::vector<std::string>{"72 put False", "27 call"}));
    EXPECT_EQ(engine->AScanTOFDMode(), false);
    engine->PRF()->SetValue(100);
    EXPECT_EQ(ascan->Calls(vistel::id::PRF).size(), 0u) << "the pulser writes its divider itself";
    // A Gain object viewed as Dispatch is refused with AutomationError; nullptr detaches without
    // throwing.
    EXPECT_THROW(engine->AScan(std::static_pointer_cast<platform::Dispatch>(engine->Gain())),
                 platform::AutomationError) << "not a single-channel control";
    EXPECT_NO_THROW(engine->AScan(nullptr));
}

// The member asks the control for "TOFDOn" by name, which the single-channel control
// lacks: with a control both fail with 438 and change nothing; without one they do nothing.
TEST_F(EngineOnMonelaTest, TOFDDOnWithAControlRaises438) {
    // Clears the attach calls made in SetUp, so the emptiness check below sees only these calls.
    ascan->ClearLog();
    EXPECT_EQ(testsupport::AutomationErrorOf([&] { engine->TOFDDOn(true); }), platform::err::MemberNotSupported);
    EXPECT_EQ(testsupport::AutomationErrorOf([&] { (void)engine->TOFDDOn(); }), platform::err::MemberNotSupported);
    EXPECT_FALSE(engine->AScanTOFDMode());
    EXPECT_TRUE(ascan->Texts().empty());
    // Once detached, both forms of the call do nothing and the getter returns false.
    engine->AScan(nullptr);
    EXPECT_NO_THROW(engine->TOFDDOn(true));
    EXPECT_FALSE(engine->TOFDDOn()) << "no control: False";
}

TEST_F(EngineOnMonelaTest, MeasurementsAreRoundedByTheirType) {
    struct Case {
        const char* name;
        std::int16_t type;
        float range;
        float unitFactor;
        float fromControl;
        float expected;
    };
    // Type 1 keeps two decimals, halves to even; type 3 keeps two below range 20, one from 20,
    // three in inch; type 5 one; others unchanged. 0.125, 0.375 and 6.25 are exact floats, so they
    // are true halves.
    const Case cases[] = {
        {"time, halves to even down", 1, 100, 1, 0.125f, 0.12f},
        {"time, halves to even up", 1, 100, 1, 0.375f, 0.38f},
        {"depth below 20 mm: 2", 3, 10, 1, 1.234f, 1.23f},
        {"depth from 20 mm: 1", 3, 50, 1, 1.234f, 1.2f},
        {"depth in inch: 3", 3, 5, 25.4f, 1.2344f, 1.234f},
        {"dB: 1", 5, 100, 1, 6.25f, 6.2f},
        {"not a type: as is", 0, 100, 1, 1.23456f, 1.23456f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instrument::Module().UnitFactor = c.unitFactor;
        engine->Range()->SetValue(c.range);
        ascan->Inner().SetMeasurement(0, c.type, c.fromControl);
        // Preset to -7 so a result that is never written shows up.
        float result = -7;
        ascan->ClearLog();
        EXPECT_EQ(engine->GetMeasurement(c.type, result), 0);
        EXPECT_FLOAT_EQ(result, c.expected);
        // Each lookup forwards exactly one GetMeasurement with three arguments.
        ASSERT_EQ(ascan->Log().size(), 1u);
        EXPECT_EQ(ascan->Log()[0].id, vistel::id::GetMeasurement);
        EXPECT_EQ(ascan->Log()[0].args.size(), 3u) << "no channel index";
    }
    // For type 2 the double returns flag 3, which becomes the return value.
    ascan->Inner().SetMeasurementFlag(0, 2, 3);
    float kept = -7;
    EXPECT_EQ(engine->GetMeasurement(2, kept), 3);
    EXPECT_EQ(kept, -7) << "a flag leaves the result alone";
}

// The trace goes into the caller's array from element 0 as far as it reaches.
TEST_F(EngineOnMonelaTest, TheTraceFillsOnlyTheCallersArray) {
    // The double holds 400 samples of 77.
    ascan->Inner().SetTrace(0, std::vector<std::int16_t>(400, 77));
    struct Case {
        const char* name;
        std::int32_t count, lowerBound;
        std::int16_t written;
        int error;
    };
    // With lower bound -5 and ten elements the array spans -5..4, so only 0..4 take samples; a
    // 500-element array takes all 400.
    const Case cases[] = {
        {"ten from 0", 10, 0, 10, 0},
        {"from -5: elements 0..4", 10, -5, 5, 0},
        {"room for all", 500, 0, 400, 0},
        {"no element 0", 10, 1, 0, platform::err::SubscriptOutOfRange},
        {"empty", 0, 0, 0, platform::err::SubscriptOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both getters follow the same array rules but must call different control ids.
        for (const bool averaged : {false, true}) {
            SCOPED_TRACE(averaged ? "averaged" : "shown");
            platform::Array values(platform::VarType::Int16, c.count, c.lowerBound);
            ascan->ClearLog();
            // Error cases throw out of the try block and are checked in the catch; a case
            // expecting an error that does not throw fails EXPECT_EQ(c.error, 0).
            try {
                EXPECT_EQ(averaged ? engine->GetAverageValues(values) : engine->GetValues(values), c.written);
                EXPECT_EQ(c.error, 0);
                EXPECT_EQ(ascan->Ids(), (std::vector<platform::DispId>{averaged ? vistel::id::GetAveragedAScan
                                                                                : vistel::id::GetAScanPoints}));
            } catch (const platform::AutomationError& e) {
                EXPECT_EQ(e.Number(), c.error);
            }
            // Runs on both paths; error cases have written 0, so the loop is skipped.
            for (std::int32_t i = 0; i < c.written; ++i) EXPECT_EQ(values.Get(i).ToInt16(), 77);
            if (c.lowerBound < 0) {
                // Element -1 keeps the array's initial zero.
                EXPECT_EQ(values.Get(-1).ToInt16(), 0) << "before element 0: untouched";
            }
        }
    }
}

TEST_F(EngineOnMonelaTest, TheCurveReachesADACData) {
    auto data = instrument::DACData::Create();
    // LoadFromChannel accepts the engine; with no curve points set, the count is 0.
    EXPECT_TRUE(data->LoadFromChannel(engine)) << "the single-channel engine is a curve source";
    EXPECT_EQ(data->DacPoints(), 0);
}

}  // namespace
