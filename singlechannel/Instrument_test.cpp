// The single-channel instrument as a host drives it by dispatch number: its own
// numbering, Initialize's three outcomes and the forwarding to its one engine.
#include "singlechannel/Instrument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "instrument/InstrumentIds.h"
#include "instrument/PRModule.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/AutomationError.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "singlechannel/SolvanIds.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/VoxtraDouble.h"

namespace {

namespace id = solvan_id;
using platform::AutomationError;
using platform::Variant;
using singlechannel::Instrument;
using testsupport::VoxtraDouble;

// Each test gets a scratch registry and a recording port bus. With that bus and no boards,
// Initialize reports -32768 (simulating) unless a test installs a board.
class SolvanInstrumentTest : public ::testing::Test {
protected:
    // The module state is shared by the whole library, so it is reset here. Otherwise a colour
    // scheme written by one test would be seen by the next.
    void SetUp() override { instrument::Module() = {}; }

    // Instrument calls the factory once per engine it makes. The closure stores that engine in
    // engine_ and bumps made_, so tests can inspect the latest engine and prove that no new one
    // was made.
    std::shared_ptr<Instrument> Make() {
        return Instrument::Create([this] {
            engine_ = std::make_shared<VoxtraDouble>("engine");
            ++made_;
            return engine_;
        });
    }

    testsupport::TempRegistry registry_;
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    // Members are built in declaration order, so bus_ already exists when scope_ installs it for
    // the test's lifetime.
    platform::portio::ScopedPortBus scope_{bus_};
    std::shared_ptr<VoxtraDouble> engine_;
    int made_ = 0;
};

// The published numbers, member by member, as hosts compiled against them call.
TEST_F(SolvanInstrumentTest, EveryMemberAnswersToItsPublishedNumber) {
    struct Row {
        const char* name;
        platform::DispId number;
    };
    const Row rows[] = {
        {"AScanTOFDMode", 0x6803004B}, {"CalibrateZero", 0x6003004C}, {"AScanColorScheme", 0x6803004A},
        {"FiringLevel", 0x68030049}, {"GetAveragedAScan", 0x6003004D}, {"GetMeasurement", 0x6003004E},
        {"HotKeyManager", 0x68030048}, {"Initialize", 0x6003004F}, {"InstrumentName", 0x68030047},
        {"ChangeDGS2DAC", 0x60030054}, {"DGSEnabled", 0x68030046}, {"FindAllPoints", 0x60030055},
        {"Fire", 0x60030056}, {"PulseEnergy", 0x68030045}, {"GetLangString", 0x60030057},
        {"DGSAddGain", 0x68030044}, {"Caption", 0x68030043}, {"TOFDDirection", 0x68030042},
        {"TOFDDOn", 0x68030041}, {"TOFDLineDC", 0x68030040}, {"DGSMode", 0x6803003F}, {"DGSDiam", 0x6803003E},
        {"GetValues", 0x60030058}, {"Averaging", 0x6803003D}, {"FindAll", 0x60030059},
        {"InitializeFromRegistry", 0x6003005A}, {"IsFreezed", 0x6803003C}, {"AScan", 0x6803003B},
        {"MeasureDisplay", 0x6803003A}, {"GateLogic", 0x68030039}, {"GetDacArray", 0x6003005B},
        {"GetPRParArray", 0x6003005C}, {"AScanPicture", 0x68030038}, {"FreezeButton", 0x68030037},
        {"RangeMCS", 0x68030036}, {"SetGate", 0x6003005D}, {"ShowLangButton", 0x68030035},
        {"SpecialButton", 0x68030034}, {"DGSPrbCombobox", 0x68030033}, {"DGSDiamCombobox", 0x68030032},
        {"MyFFTPanel", 0x68030031}, {"MyMenu", 0x68030030}, {"Multilanguage", 0x6803002F},
        {"MultilanguageID", 0x6803002E}, {"Enabled", 0x6803002D}, {"NotifyObject", 0x6803002C},
        {"PrintResults", 0x6003005E}, {"MenuNo", 0x6803002B}, {"DGSProbName", 0x6803002A},
        {"DacCurve", 0x68030029}, {"DacPoints", 0x68030028}, {"DacMode", 0x68030027}, {"Angle", 0x68030026},
        {"MeasMode", 0x68030025}, {"MeasValue", 0x68030024}, {"AlarmSwitch", 0x68030023},
        {"AlarmLogic", 0x68030022}, {"SetupGate", 0x68030021}, {"AStart", 0x68030020},
        {"AThreshold", 0x6803001F}, {"AWidth", 0x6803001E}, {"ASwitch", 0x6803001D}, {"BStart", 0x6803001C},
        {"BSwitch", 0x6803001B}, {"BThreshold", 0x6803001A}, {"BWidth", 0x68030019},
        {"ProbeDelay", 0x68030018}, {"HighFFT", 0x68030017}, {"LowFFT", 0x68030016}, {"Reject", 0x68030015},
        {"Display", 0x68030014}, {"DisplayDelay", 0x68030013}, {"SpecialCaption", 0x68030012},
        {"SpecialPic", 0x68030011}, {"USVelocity", 0x68030010}, {"Range", 0x6803000F},
        {"TransferLoss", 0x6803000E}, {"MatAtten", 0x6803000D}, {"RefAtten", 0x6803000C}, {"Gain", 0x6803000B},
        {"HPF", 0x6803000A}, {"BPF", 0x68030009}, {"Frequency", 0x68030008}, {"MetricSystem", 0x68030007},
        {"LPF", 0x68030006}, {"PulserMode", 0x68030005}, {"PRF", 0x68030004}, {"Damping", 0x68030003},
        {"PulseWidth", 0x68030002}, {"ShowSmallWindow", 0x6003005F}, {"ShowMediumWindow", 0x60030060},
        {"ShowLargeWindow", 0x60030061}, {"HidePRWindow", 0x60030062}, {"ParameterOpen", 0x60030063},
        {"ParameterSave", 0x60030064}, {"CreateDGSCurve", 0x60030065}, {"Tuning", 0x68030001},
        {"RegKeyName", 0x68030000},
    };
    // The count guards the table itself: a dropped or duplicated row would change it and weaken
    // the loop below.
    EXPECT_EQ(std::size(rows), 98u);
    auto inst = Make();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each name must map to its published number.
        EXPECT_EQ(inst->GetIdOfName(r.name), r.number);
    }
    // The dual-channel build's member that picks a channel does not exist here.
    try {
        // A name the single-channel build lacks is refused with an error instead of being given a
        // number.
        inst->GetIdOfName("CurrentChannel");
        ADD_FAILURE() << "CurrentChannel answered";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::MemberNotSupported);
    }
    // The header hosts compile against says the same.
    EXPECT_EQ(id::Initialize, 0x6003004F);
    EXPECT_EQ(id::AScanColorScheme, 0x6803004A);
    EXPECT_EQ(id::CreateDGSCurve, 0x60030065);
    // Some members sit one slot lower than their dual-channel numbers, others do not.
    EXPECT_EQ(id::Initialize, instrument_id::Initialize - 1);
    EXPECT_EQ(id::Gain, instrument_id::Gain);
}

// Only the exact text "Tesvin" (or Missing) simulates. A different letter case or another model
// returns -1 and makes no engine.
TEST_F(SolvanInstrumentTest, InitializeWithoutTheBoardsSimulatesOnlyTheModelItNames) {
    struct Case {
        const char* name;
        std::string key;
        Variant simulation;
        std::int16_t result;
        const char* model;
        const char* engineCall;  // empty: no engine
    };
    // The second case shows that a trailing backslash on the key is not doubled: both "K" and
    // "K\\" reach the engine as K\\Tesvin.
    const Case cases[] = {
        {"simulated by default", "K", Variant::Missing(), -32768, "Tesvin (Simulation)",
         "Initialize(K\\Tesvin,800,576)"},
        {"key ends with a backslash", "K\\", Variant("Tesvin"), -32768, "Tesvin (Simulation)",
         "Initialize(K\\Tesvin,800,576)"},
        {"letter case counts", "K", Variant("tesvin"), -1, "", ""},
        {"another model", "K", Variant("Vistel"), -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The leftover engine is dropped so that engine_ can only be this case's engine.
        engine_.reset();
        auto inst = Make();
        // Both bases are Missing, so Initialize uses 800 and 576, as the expected engine call
        // shows.
        platform::Args args{Variant(c.key), Variant::Missing(), Variant::Missing(), c.simulation};
        // The raw number is used here instead of the id constant, so the published number itself
        // is exercised.
        EXPECT_EQ(inst->Invoke(0x6003004F, platform::InvokeKind::Method, args).ToInt16(), c.result);
        EXPECT_EQ(inst->Get(id::InstrumentName).ToText(), c.model);
        // An empty engineCall marks a case that must leave no engine.
        if (*c.engineCall) {
            ASSERT_TRUE(engine_);
            // The engine sees exactly one call, Initialize with key, model and the two bases.
            // Nothing passes a channel number.
            EXPECT_EQ(engine_->calls, (VoxtraDouble::Calls{c.engineCall}));  // no ChannelID
            continue;
        }
        // The four forwarders cover a get, a method call and a put. Each must raise the no-engine
        // error instead of doing nothing.
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { inst->Get(id::Gain); }, [&] { inst->Get(id::TOFDDOn); },
                 [&] { inst->Call(id::ShowLargeWindow); }, [&] { inst->Put(id::Averaging, std::int16_t{4}); }}) {
            try {
                call();
                ADD_FAILURE() << "a forwarder worked without an engine";
            } catch (const AutomationError& e) {
                // This is the error result a forwarder raises when there is no engine.
                EXPECT_EQ(e.HResult(), 0x800A005Bu);
            }
        }
        // The library-wide members still work.
        inst->Put(0x6803004A, std::int16_t{3});
        EXPECT_EQ(instrument::Module().AScanColorScheme, 3);
    }
}

// Initialize releases the engine before it converts the bases: a bad base fails the call
// and leaves no engine.
TEST_F(SolvanInstrumentTest, ABadBaseFailsAfterTheEngineIsReleased) {
    // This first call simulates and leaves an engine, so each case starts with one to lose.
    auto inst = Make();
    ASSERT_EQ(inst->Call(id::Initialize, std::string("K")).ToInt16(), -32768);
    struct Case {
        const char* name;
        Variant base;
        int error;
    };
    // A string cannot convert, giving TypeMismatch. 40000 is above 32767, the largest 16-bit
    // value, giving Overflow.
    const Case cases[] = {{"not a number", Variant("abc"), platform::err::TypeMismatch},
                          {"beyond 16 bits", Variant(std::int32_t{40000}), platform::err::Overflow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // made_ is taken before the failing call, so the check below proves the factory was not
        // called.
        const int made = made_;
        try {
            inst->Call(id::Initialize, std::string("K"), c.base);
            ADD_FAILURE() << "Initialize took the base";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.Number(), c.error);
        }
        EXPECT_EQ(made_, made) << "no new engine";
        // An empty name is one sign that the old engine is gone.
        EXPECT_EQ(inst->Get(id::InstrumentName).ToText(), "");
        try {
            // The old engine no longer answers a forwarded get.
            inst->Get(id::Tuning);
            ADD_FAILURE() << "the old engine answered";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.HResult(), 0x800A005Bu);
        }
        ASSERT_EQ(inst->Call(id::Initialize, std::string("K")).ToInt16(), -32768);  // for the next case
    }
}

TEST_F(SolvanInstrumentTest, MembersReachTheOneEngineByTheirOwnNumbers) {
    auto inst = Make();
    // 0x300 and 0x200 replace the default bases. The result is still -32768 because no board
    // answers.
    ASSERT_EQ(inst->Call(id::Initialize, std::string("K"), std::int16_t{0x300}, std::int16_t{0x200}).ToInt16(),
              -32768);
    // The Initialize call is cleared, so only the forwarded members stay in the log.
    engine_->calls.clear();
    inst->Get(0x68030001);                                    // Tuning
    // The double logs the boolean true as -1, as in "Fire(-1)" below.
    inst->Call(id::Fire, true);                               // one below the dual number
    inst->Call(id::ShowMediumWindow, 1.0f, 2.0f, Variant::Missing());
    inst->Put(id::TOFDDOn, true);
    inst->Get(id::Averaging);
    float result = 0;
    engine_->measurement = 1.5f;
    // result goes by reference. The 1.5 the engine reports comes back through it.
    inst->Call(id::GetMeasurement, std::int16_t{1}, Variant::Ref(result));
    EXPECT_EQ(result, 1.5f);
    EXPECT_EQ(engine_->calls, (VoxtraDouble::Calls{"Tuning", "Fire(-1)", "ShowMediumWindow", "TOFDDOn", "Averaging",
                                                   "GetMeasurement(1)"}));
    // The dual build's CurrentChannel number is the colour scheme here, which has no Get.
    EXPECT_THROW(inst->Get(instrument_id::CurrentChannel), AutomationError);
}

TEST_F(SolvanInstrumentTest, WithTheBoardsTheSimulationTextPlaysNoPart) {
    // A virtual board is installed over the fixture's bus for this test, so Initialize finds
    // boards and returns 0.
    auto board = std::make_shared<platform::board::VirtualBoard>(
        platform::board::BoardConfig{.model = platform::board::DigitizerModel::First, .channelOffset = 32});
    platform::portio::ScopedPortBus onBoard(board);
    // Neither a Missing simulation argument nor an unknown text changes the outcome once the
    // boards answer.
    for (const Variant& simulation : {Variant::Missing(), Variant("none")}) {
        SCOPED_TRACE(simulation.IsMissing() ? "missing" : "none");
        auto inst = Make();
        platform::Args args{Variant("K"), Variant::Missing(), Variant::Missing(), simulation};
        EXPECT_EQ(inst->Invoke(id::Initialize, platform::InvokeKind::Method, args).ToInt16(), 0);
        EXPECT_EQ(inst->Get(id::InstrumentName).ToText(), "Tesvin");
        ASSERT_TRUE(engine_);
        EXPECT_EQ(engine_->calls, (VoxtraDouble::Calls{"Initialize(K\\Tesvin,800,576)"}));
    }
}

}  // namespace
