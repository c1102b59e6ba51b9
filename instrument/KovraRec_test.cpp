/*
 * Tests KovraRec by driving its gain, band, filter and pulser-mode settings and checking three
 * things: the register writes recorded at the board base, the change events raised, and what is
 * saved to the registry or to a parameter file. SetUp clears the per-thread Module() state and
 * subscribes to ChangeOccured. The subscription counts each raise and notes whether GainChanging
 * was set at that moment. Start then programs the defaults and discards their writes and events,
 * so each test sees only the steps it causes itself.
 */
#include "instrument/KovraRec.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "instrument/ParamFile.h"
#include "platform/com/AutomationError.h"
#include "platform/registry/Registry.h"
#include "platform/text/LanguageLibrary.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/ChannelKey.h"
#include "testsupport/HostArguments.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempRegistry.h"

namespace instrument {
namespace {

namespace reg = platform::registry;
using testsupport::RegisterTrace;
using testsupport::Steps;

// The board base used by every test; the trace names each write by its offset from it, as "P+n".
constexpr std::int16_t kBase = 800;

class KovraRecTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Module() outlives each fixture and holds frozen gain, DGS and GainChanging flags, so it
        // is cleared before the receiver is touched.
        Module() = {};
        // The snapshot of GainChanging taken inside the handler lets the gain tests check that the
        // flag is set while the event is raised and cleared once SetValue returns.
        changes_ = rec_.ChangeOccured.Connect([this] {
            ++changes;
            gainChangingSeen = Module().GainChanging;
        });
    }
    void TearDown() override {
    }

    // The receiver with its defaults on the board, and the trace and counters cleared.
    void Start() {
        // Setting the base programs every default; taking the trace and zeroing the counter
        // afterwards hides those writes from the test's own expectations.
        rec_.SetBaseAddress(kBase);
        trace_.Take();
        changes = 0;
    }
    std::string Receiver(const std::string& name) const { return channel_.Text("Receiver", name); }
    void SetReceiver(const std::string& name, const std::string& text) { channel_.SetText("Receiver", name, text); }

    testsupport::TempRegistry registry_;
    testsupport::ChannelKey channel_{"Software\\Kelvark\\Kovra1"};
    RegisterTrace trace_{kBase, 576};
    KovraRec rec_;
    platform::ScopedConnection changes_;
    int changes = 0;
    bool gainChangingSeen = false;
};

TEST_F(KovraRecTest, BaseAddressProgramsTheDefaultsInCreationOrder) {
    rec_.SetBaseAddress(kBase);

    EXPECT_EQ(trace_.Take(), (Steps{"P+18:=0", "P+12:=86", "P+13:=133", "P+7:=0",  // gain 30 dB
                                    "P+7:=1", "wait 20", "P+7:=0",                   // single mode
                                    "P+8:=0", "P+10:=32", "P+9:=8",                  // BB, 350 KHz, 5.2 MHz
                                    "P+10:=32", "P+9:=1"}));                         // band 22
    // Each default programmed raises its own change event, seven in all for the sequence above.
    EXPECT_EQ(changes, 7);
    EXPECT_FLOAT_EQ(rec_.Gain()->Value(), 30);
    EXPECT_EQ(rec_.Gain()->StepIndex(), 0);
    EXPECT_EQ(rec_.Gain()->Units(), "dB");
    EXPECT_EQ(rec_.Gain()->CaptionText(), "&Gain");
    EXPECT_FLOAT_EQ(rec_.Freq()->Value(), 22);
    EXPECT_FLOAT_EQ(rec_.HPF()->Value(), 0.35f);
    EXPECT_FLOAT_EQ(rec_.LPF()->Value(), 35);
    EXPECT_FLOAT_EQ(rec_.BPF()->Value(), 0);
    EXPECT_FLOAT_EQ(rec_.PulserMode()->Value(), 0);
}

TEST_F(KovraRecTest, APortPast32767OverflowsWithoutWriting) {
    // Reset P+18 is the first write: 32750 + 18 leaves the 16-bit range.
    EXPECT_EQ(testsupport::AutomationErrorOf([&] { rec_.SetBaseAddress(32750); }), platform::err::Overflow);
    EXPECT_TRUE(trace_.Take().empty());
    KovraRec highest;
    // 32767 - 18 = 32749 puts the reset write at exactly 32767, the largest port that still fits
    // in 16 bits, so no error is raised.
    EXPECT_EQ(testsupport::AutomationErrorOf([&] { highest.SetBaseAddress(32767 - 18); }), 0);
}

TEST_F(KovraRecTest, GainChoosesRangeAndRoundsHalvesToEven) {
    Start();
    struct Case {
        float gain;
        Steps steps;
    };
    // The cases straddle 60 dB: up to 60 the range written to P+7 is 0, above it 8, and the pair
    // at P+12 and P+13 restarts at lower values.
    const Case cases[] = {
        {0, {"P+12:=55", "P+13:=45", "P+7:=0"}},     {12, {"P+12:=68", "P+13:=80", "P+7:=0"}},
        {36, {"P+12:=92", "P+13:=150", "P+7:=0"}},   {60, {"P+12:=118", "P+13:=220", "P+7:=0"}},
        {60.5f, {"P+12:=81", "P+13:=96", "P+7:=8"}}, {61, {"P+12:=81", "P+13:=98", "P+7:=8"}},
        {62, {"P+12:=82", "P+13:=100", "P+7:=8"}},   {120, {"P+12:=155", "P+13:=245", "P+7:=8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        // Reset per case so that each case's single event and its GainChanging snapshot are
        // checked alone.
        changes = 0;
        gainChangingSeen = false;
        rec_.Gain()->SetValue(c.gain);
        EXPECT_EQ(trace_.Take(), c.steps);
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(gainChangingSeen);
        EXPECT_FALSE(Module().GainChanging);
    }
}

TEST_F(KovraRecTest, PulserModeStrobeKeepsTheGainRange) {
    Start();
    rec_.Gain()->SetValue(70);
    trace_.Take();
    rec_.PulserMode()->SetValue(1);
    EXPECT_EQ(trace_.Take(), (Steps{"P+7:=10", "wait 20", "P+7:=8"}));
    // The gain change above left gainChangingSeen true; false here shows the mode change raised
    // its own event with GainChanging off.
    EXPECT_FALSE(gainChangingSeen);

    rec_.Gain()->SetValue(30);
    trace_.Take();
    rec_.PulserMode()->SetValue(0);
    // At 30 dB the range bit is 0, so the strobe is 1 then 0 instead of 10 then 8 as at 70 dB.
    EXPECT_EQ(trace_.Take(), (Steps{"P+7:=1", "wait 20", "P+7:=0"}));
}

TEST_F(KovraRecTest, FiltersAndBandsWriteTheirOptionBits) {
    Start();
    struct Case {
        std::shared_ptr<PRProperty> setting;
        float option;
        Steps steps;
        // A band change writes both filter registers and raises two events; a single filter or BPF
        // raises one.
        int changes;
    };
    const Case cases[] = {
        {rec_.Freq(), 27, {"P+10:=1", "P+9:=1"}, 2},   {rec_.Freq(), 0, {"P+10:=32", "P+9:=64"}, 2},
        {rec_.Freq(), 14, {"P+10:=2", "P+9:=4"}, 2},   {rec_.BPF(), 1, {"P+8:=65"}, 1},
        {rec_.BPF(), 6, {"P+8:=3"}, 1},                {rec_.BPF(), 0, {"P+8:=0"}, 1},
        {rec_.HPF(), 5, {"P+10:=1"}, 1},               {rec_.LPF(), 0, {"P+9:=64"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting->CaptionText() + " " + std::to_string(c.option));
        changes = 0;
        c.setting->SetValue(c.option);
        EXPECT_EQ(trace_.Take(), c.steps);
        EXPECT_EQ(changes, c.changes);
    }
}

// With a frozen gain of 40 the asked gain is held within 6 dB of it: 50 becomes 46, 30 becomes 34,
// and 45 stays as asked.
TEST_F(KovraRecTest, FrozenGainStaysWithinSixDecibels) {
    Start();
    Module().GainFrozen = true;
    Module().FrozenGain = 40;
    struct Case {
        float asked, programmed;
        Steps steps;
    };
    const Case cases[] = {
        {50, 46, {"P+12:=103", "P+13:=180", "P+7:=0"}},
        {30, 34, {"P+12:=90", "P+13:=144", "P+7:=0"}},
        {45, 45, {"P+12:=102", "P+13:=177", "P+7:=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        changes = 0;
        rec_.Gain()->SetValue(c.asked);
        EXPECT_FLOAT_EQ(rec_.Gain()->Value(), c.programmed);
        EXPECT_EQ(trace_.Take(), c.steps);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(KovraRecTest, WithoutABoardNothingIsWrittenOrRaised) {
    // Base 0 means no board: values change but nothing is written and no event is raised.
    rec_.SetBaseAddress(0);
    rec_.Gain()->SetValue(70);
    rec_.PulserMode()->SetValue(1);
    rec_.BPF()->SetValue(3);
    rec_.Freq()->SetValue(5);
    EXPECT_TRUE(trace_.Take().empty());
    EXPECT_EQ(changes, 0);
    EXPECT_FLOAT_EQ(rec_.HPF()->Value(), 1.4f);  // the band still chooses the filters
}

TEST_F(KovraRecTest, ListsWrapOnlyForModeAndFilter) {
    Start();
    int beeps = 0;
    // The previous hook is kept and restored at the end, because the beep hook is one for the
    // whole process, not one per test.
    const auto previous = instrument::SetWarningBeepHook([&] { ++beeps; });
    struct Case {
        std::shared_ptr<PRProperty> setting;
        bool wraps;
    };
    for (const Case& c : {Case{rec_.PulserMode(), true}, Case{rec_.BPF(), true}, Case{rec_.HPF(), false},
                          Case{rec_.LPF(), false}, Case{rec_.Freq(), false}}) {
        SCOPED_TRACE(c.setting->CaptionText());
        beeps = 0;
        // Setting the maximum and then incrementing steps one past the end of each list: mode and
        // filter wrap silently, the others beep once.
        c.setting->SetValue(c.setting->MaxValue());
        c.setting->Increment();
        EXPECT_EQ(beeps, c.wraps ? 0 : 1);
    }
    instrument::SetWarningBeepHook(previous);
}

TEST_F(KovraRecTest, LockedSettingsHoldTheBoardAndWarnOnlyInDgsMode) {
    Start();
    // While disabled, gain and BPF take their new values without writing them; HPF stays editable
    // and still reaches the board.
    rec_.SetEnabled(false);
    EXPECT_FALSE(rec_.Enabled());
    rec_.Gain()->SetValue(50);
    rec_.BPF()->SetValue(2);
    EXPECT_TRUE(trace_.Take().empty());
    EXPECT_FLOAT_EQ(rec_.Gain()->Value(), 50);
    EXPECT_TRUE(rec_.HPF()->Editable());
    rec_.HPF()->SetValue(1);
    EXPECT_EQ(trace_.Take(), (Steps{"P+10:=16"}));

    platform::ui::ScopedMessageBoxRecorder boxes;
    // With DGSActive false no box is shown. Once it is set, gain shows text 114 and mode shows
    // text 111, each followed by 112. HPF's emit adds no box, so two are shown.
    rec_.Gain()->DisabledMessage.Emit();
    EXPECT_TRUE(boxes.Shown().empty());
    Module().DGSActive = true;
    rec_.Gain()->DisabledMessage.Emit();
    rec_.PulserMode()->DisabledMessage.Emit();
    rec_.HPF()->DisabledMessage.Emit();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, LoadLanguageString(0, 114) + "\r" + LoadLanguageString(0, 112));
    EXPECT_EQ(boxes.Shown()[1].text, LoadLanguageString(0, 111) + "\r" + LoadLanguageString(0, 112));

    rec_.SetEnabled(true);
    // Once enabled again, the next gain change is written to the board.
    rec_.Gain()->SetValue(30);
    EXPECT_EQ(trace_.Take(), (Steps{"P+12:=86", "P+13:=133", "P+7:=0"}));
}

TEST_F(KovraRecTest, LanguageRecaptionsGainBandAndMode) {
    const auto file = registry_.Folder() / "lang.dll";
    // A language library in its text format, giving only gain, mode and band; BPF keeps its
    // English caption because the library lacks that text.
    std::ofstream(file) << "LANGUAGE-LIBRARY 1\n128 \"Verst&rkung\"\n133 \"&Modus\"\n137 \"&Band\"\n";
    const std::uint32_t handle = platform::text::LoadLanguageLibrary(file);
    ASSERT_NE(handle, 0u);
    Start();
    rec_.PulserMode()->SetValue(1);

    rec_.SetLanguage(handle);
    EXPECT_EQ(rec_.Gain()->CaptionText(), "Verst&rkung");
    EXPECT_EQ(rec_.PulserMode()->CaptionText(), "&Modus");
    EXPECT_EQ(rec_.Freq()->CaptionText(), "&Band");
    EXPECT_EQ(rec_.BPF()->CaptionText(), "Fi&lter");
    // Recaptioning leaves the mode's value as it was.
    EXPECT_FLOAT_EQ(rec_.PulserMode()->Value(), 1);

    rec_.SetLanguage(0);
    EXPECT_EQ(rec_.Gain()->CaptionText(), "&Gain");
    EXPECT_EQ(rec_.PulserMode()->CaptionText(), "P&ulser mode");
    EXPECT_EQ(rec_.Freq()->CaptionText(), "Fr&equency");
    platform::text::FreeLanguageLibrary(handle);
}

TEST_F(KovraRecTest, SavesFrozenGainAndLoadsEverySettingBack) {
    Start();
    rec_.Gain()->SetValue(42.5f);
    rec_.Freq()->SetValue(27);
    rec_.BPF()->SetValue(4);
    rec_.PulserMode()->SetValue(1);

    ASSERT_EQ(rec_.SaveReceiverSettings(channel_.Key()), reg::RegStatus::Success);
    EXPECT_EQ(Receiver("Gain"), "42.5");
    EXPECT_EQ(Receiver("GainStep"), "0");
    // Without a frozen gain, FrzGain is saved as "-1.0"; once frozen it holds the frozen value
    // with one decimal.
    EXPECT_EQ(Receiver("FrzGain"), "-1.0");
    EXPECT_EQ(Receiver("Frequency"), "27");
    EXPECT_EQ(Receiver("Filter"), "4");
    EXPECT_EQ(Receiver("PulserMode"), "1");

    Module().GainFrozen = true;
    Module().FrozenGain = 40;
    ASSERT_EQ(rec_.SaveReceiverSettings(channel_.Key()), reg::RegStatus::Success);
    EXPECT_EQ(Receiver("FrzGain"), "40.0");

    // A save the store cannot keep is reported: its folder has become a plain file.
    registry_.MakeStoreUnwritable();
    // A failed registry write is reported as WriteFailed instead of being lost.
    EXPECT_EQ(rec_.SaveReceiverSettings(channel_.Key()), reg::RegStatus::WriteFailed);

    // Clearing Module() makes the frozen gain of 40 below come only from the load.
    Module() = {};
    KovraRec other;
    other.SetBaseAddress(kBase);
    trace_.Take();
    ASSERT_TRUE(other.LoadReceiverSettings(channel_.Key()));
    EXPECT_FLOAT_EQ(Module().FrozenGain, 40);
    EXPECT_FLOAT_EQ(other.Gain()->Value(), 42.5f);
    EXPECT_FLOAT_EQ(other.Freq()->Value(), 27);
    EXPECT_FLOAT_EQ(other.BPF()->Value(), 4);
    EXPECT_FLOAT_EQ(other.PulserMode()->Value(), 1);
    // Loading writes gain, band, filter and then the mode strobe, in that order.
    EXPECT_EQ(trace_.Take(), (Steps{"P+12:=99", "P+13:=169", "P+7:=0", "P+10:=1", "P+9:=1", "P+8:=9", "P+7:=2",
                                    "wait 20", "P+7:=0"}));
}

TEST_F(KovraRecTest, LoadWithoutFrozenGainClearsIt) {
    Start();
    Module().FrozenGain = 40;
    // An empty store loads a FrozenGain of -1. It also writes back the defaults of the missing
    // settings, except FrzGain.
    ASSERT_TRUE(rec_.LoadReceiverSettings(channel_.Key()));
    EXPECT_FLOAT_EQ(Module().FrozenGain, -1);
    EXPECT_EQ(Receiver("Gain"), "30");       // missing settings are written back
    EXPECT_EQ(Receiver("FrzGain"), "");      // but not the frozen gain
}

// A gain outside the receiver's limits (a damaged store) is no frozen gain.
TEST_F(KovraRecTest, StoredFrozenGainLoadsWithinTheGainsLimits) {
    Start();
    struct Case {
        const char* stored;
        float loaded;
    };
    // A comma decimal separator is read ("40,5" gives 40.5). 0 lies within the gain limits, while
    // 999 and -30 fall outside them and load as -1.
    for (const Case& c : {Case{"40,5", 40.5f}, Case{"0", 0.0f}, Case{"999", -1.0f}, Case{"-30", -1.0f}}) {
        SCOPED_TRACE(c.stored);
        SetReceiver("FrzGain", c.stored);
        ASSERT_TRUE(rec_.LoadReceiverSettings(channel_.Key()));
        EXPECT_FLOAT_EQ(Module().FrozenGain, c.loaded);
    }
}

TEST_F(KovraRecTest, FrozenGainThatIsNoNumberStopsTheLoadAfterTheGain) {
    Start();
    SetReceiver("Gain", "50");
    SetReceiver("FrzGain", "frozen");
    SetReceiver("Frequency", "3");

    // The load applies the stored gain of 50 and then stops with TypeMismatch at FrzGain, so the
    // frequency keeps its default of 22 instead of the stored 3.
    const LoadResult result = rec_.LoadReceiverSettings(channel_.Key());
    EXPECT_EQ(result.error, platform::err::TypeMismatch);
    EXPECT_FLOAT_EQ(rec_.Gain()->Value(), 50);
    EXPECT_FLOAT_EQ(rec_.Freq()->Value(), 22);
}

TEST_F(KovraRecTest, FileRecordCarriesGainBandFilterAndMode) {
    Start();
    rec_.Gain()->SetValue(61);
    rec_.Gain()->SetStepIndex(3);
    rec_.Freq()->SetValue(5);
    rec_.BPF()->SetValue(2);
    rec_.PulserMode()->SetValue(1);
    ParamFile file;
    std::int32_t position = 17;
    rec_.WriteToFile(file, position);
    // The receiver's record takes 18 bytes, moving the position from 17 to 35.
    EXPECT_EQ(position, 17 + 18);

    KovraRec other;
    other.SetBaseAddress(kBase);
    trace_.Take();
    position = 17;
    ASSERT_TRUE(other.ReadFromFile(file, position));
    EXPECT_EQ(position, 17 + 18);
    EXPECT_FLOAT_EQ(other.Gain()->Value(), 61);
    // The step index travels in the record along with the gain value.
    EXPECT_EQ(other.Gain()->StepIndex(), 3);
    EXPECT_FLOAT_EQ(other.Freq()->Value(), 5);
    EXPECT_FLOAT_EQ(other.BPF()->Value(), 1);
    EXPECT_FLOAT_EQ(other.PulserMode()->Value(), 1);
    EXPECT_EQ(trace_.Take(), (Steps{"P+12:=81", "P+13:=98", "P+7:=8", "P+10:=8", "P+9:=16", "P+8:=33", "P+7:=10",
                                    "wait 20", "P+7:=8"}));

    // Cut inside the filter's record: the gain and band are read, then the error.
    ParamFile cut(std::vector<std::uint8_t>(file.Bytes().begin(), file.Bytes().begin() + 16 + 12));
    position = 17;
    EXPECT_EQ(other.ReadFromFile(cut, position).error, kErrPastEndOfFile);
}

TEST_F(KovraRecTest, MembersNeedTheSettings) {
    KovraRec fresh;
    // Without a base address the settings do not exist yet: Gain is null, and members that need
    // the settings throw AutomationError.
    EXPECT_EQ(fresh.Gain(), nullptr);
    ParamFile file;
    std::int32_t position = 1;
    EXPECT_THROW(fresh.WriteToFile(file, position), platform::AutomationError);
    EXPECT_THROW(fresh.SetMenuNo(2), platform::AutomationError);
    fresh.SetLanguage(0);  // without a board there is nothing to caption
}

}  // namespace
}  // namespace instrument
