/*
 * Checks KovraPul against a trace of port writes, where "P+n" and "A+n" are offsets from the
 * pulser and ADC bases. The fixture resets the library-wide Module() state, builds a fresh pulser
 * with its ADC base at 576 and counts every ChangeOccured. Start() then gives it the pulser base
 * 800 and discards the default writes. Each test drives the settings, firing, the temporary
 * registry store, parameter file records or the menu button, then compares the trace, the change
 * count and the values read back.
 */
#include "instrument/KovraPul.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "instrument/ParamFile.h"
#include "instrument/WindowButton.h"
#include "platform/com/AutomationError.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/ChannelKey.h"
#include "testsupport/HostArguments.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempRegistry.h"

namespace instrument {
namespace {

// Shorthand for the double's static formatter of log lines, called below with a property id and
// the call text.
constexpr auto Logged = &testsupport::PolyvaDouble::Logged;

namespace reg = platform::registry;
using testsupport::RegisterTrace;
using testsupport::Steps;
using testsupport::PolyvaDouble;

// Pulser port base given by Start(); the trace prints writes relative to it as "P+n".
constexpr std::int16_t kBase = 800;
// ADC port base; the divider writes appear as A+6 and A+7. A port the trace attributes to neither
// base is printed whole, as the master's 576 + 32 + 6 = 614 shows.
constexpr std::int16_t kAdc = 576;

class KovraPulTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests change DGSActive, ParamFileVersion, FiringLevelButton and PRFGuard on the shared
        // Module(), so it is reset before each test.
        Module() = {};
        pul_.emplace();
        // Counts every ChangeOccured; the scoped connection is kept so TearDown can drop it before
        // the pulser goes.
        changes_ = pul_->ChangeOccured.Connect([this] { ++changes; });
        // The ADC base must be in place before SetBaseAddress, because the default programming
        // already writes the divider at A+6 and A+7.
        pul_->m_ADBase = kAdc;
    }
    void TearDown() override {
        // The connection goes before the pulser, so the handler never outlives the counter's
        // target; the reset then runs the destructor, which clears P+4 and P+5 when a board is
        // set.
        changes_.Disconnect();
        pul_.reset();
    }

    KovraPul& Pul() { return *pul_; }
    // The pulser with its defaults on the board, and the trace and counter cleared.
    void Start() {
        pul_->SetBaseAddress(kBase);
        // Drops the default programming so each test sees only its own writes.
        trace_.Take();
        changes = 0;
    }
    void SetPulser(const std::string& name, const std::string& text) { channel_.SetText("Pulser", name, text); }
    std::string Pulser(const std::string& name) const { return channel_.Text("Pulser", name); }

    // Gives the registry calls a temporary store; MakeStoreUnwritable breaks it for the
    // save-failure case.
    testsupport::TempRegistry registry_;
    // The channel key the save and load tests pass to the pulser; SetPulser and Pulser read and
    // write texts under its "Pulser" subkey.
    testsupport::ChannelKey channel_{"Software\\Kelvark\\Kovra1"};
    RegisterTrace trace_{static_cast<std::uint16_t>(kBase), static_cast<std::uint16_t>(kAdc)};
    // Optional, so TearDown and the destruction test decide when the destructor runs.
    std::optional<KovraPul> pul_;
    platform::ScopedConnection changes_;
    int changes = 0;
};

// Tuning and damping each write 31 or 63 to one register, wait 20, clear it, then write their code
// to the register below and clear that too. The four settings raise one change each; the firing
// level starts at 14 without a P+4 write.
TEST_F(KovraPulTest, BaseAddressProgramsTheDefaultsInCreationOrder) {
    Pul().SetBaseAddress(kBase);

    EXPECT_EQ(trace_.Take(), (Steps{"P+3:=31", "wait 20", "P+3:=0", "P+2:=0", "wait 20", "P+2:=0",  // tuning NO
                                    "P+1:=63", "wait 20", "P+1:=0", "P+0:=0", "wait 20", "P+0:=0",  // 1000 ohm
                                    "P+6:=108",                                                     // 250 µJ
                                    "A+6:=0", "A+7:=0"}));                                          // not firing
    EXPECT_EQ(changes, 4);
    EXPECT_FLOAT_EQ(Pul().PRF()->Value(), 500);
    EXPECT_EQ(Pul().PRF()->StepIndex(), 0);
    EXPECT_EQ(Pul().PRF()->Decimals(), 0);
    EXPECT_EQ(Pul().PRF()->Units(), "Hz");
    EXPECT_EQ(Pul().PRF()->CaptionText(), "P&RF");
    EXPECT_EQ(Pul().Damping()->CaptionText(), "D&amping");
    EXPECT_EQ(Pul().FiringLevelIndex(), 14);
}

// Without an A-scan control, On writes the code of level 14 (115), the 500 Hz divider and A+3; Off
// zeroes the divider and writes A+3 again. Firing raises no change.
TEST_F(KovraPulTest, FiringWithoutAControlProgramsTheDivider) {
    Start();
    Pul().SetFiring(FiringState::On);
    EXPECT_EQ(trace_.Take(), (Steps{"P+4:=115", "A+6:=98", "A+7:=255", "A+3:=4"}));
    Pul().SetFiring(FiringState::Off);
    EXPECT_EQ(trace_.Take(), (Steps{"A+6:=0", "A+7:=0", "A+3:=4"}));
    EXPECT_EQ(changes, 0);
}

// With a control on channel 1, the PRF is handed over as "put 1, 500" and only P+4 is written; Off
// writes A+3 alone and leaves the control untouched.
TEST_F(KovraPulTest, FiringWithAControlHandsItThePRF) {
    Start();
    auto ascan = std::make_shared<PolyvaDouble>();
    Pul().SetAScan(ascan);
    Pul().SetChannelID(1);

    Pul().SetFiring(FiringState::On);
    EXPECT_EQ(trace_.Take(), (Steps{"P+4:=115"}));
    EXPECT_EQ(ascan->Texts(), (std::vector<std::string>{Logged(polyva::id::PRF, "put 1, 500")}));
    EXPECT_EQ(ascan->Get(polyva::id::PRF, std::int16_t{1}).ToInt16(), 500);
    ascan->ClearLog();

    // A change while firing still reprograms the digitizer; the control keeps its PRF.
    Pul().PRF()->SetValue(100);
    EXPECT_EQ(trace_.Take(), (Steps{"A+6:=241", "A+7:=252"}));
    EXPECT_TRUE(ascan->Log().empty());

    Pul().SetFiring(FiringState::Off);
    EXPECT_EQ(trace_.Take(), (Steps{"A+3:=4"}));
    EXPECT_TRUE(ascan->Log().empty());
}

// While not firing, a PRF change writes a zero divider and raises one change. While firing, each
// accepted PRF writes its divider; 14 and 5001 lie outside 15 to 5000, so they write nothing and
// the value stays at the last accepted 5000.
TEST_F(KovraPulTest, PRFWritesTheDividerOnlyWhileFiring) {
    Start();
    Pul().PRF()->SetValue(100);
    EXPECT_EQ(trace_.Take(), (Steps{"A+6:=0", "A+7:=0"}));
    EXPECT_EQ(changes, 1);

    Pul().SetFiring(FiringState::On);
    trace_.Take();
    struct Case {
        float prf;
        Steps steps;
    };
    const Case cases[] = {
        {100, {"A+6:=241", "A+7:=252"}}, {15, {"A+6:=166", "A+7:=235"}},  {1000, {"A+6:=176", "A+7:=255"}},
        {5000, {"A+6:=239", "A+7:=255"}}, {14, {}},                        {5001, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prf);
        Pul().PRF()->SetValue(c.prf);
        EXPECT_EQ(trace_.Take(), c.steps);
    }
    EXPECT_FLOAT_EQ(Pul().PRF()->Value(), 5000);
}

// Each set raises exactly one change, hence the counter reset per case. PulseWidth codes fall as
// the option rises: 0 gives 117, 4 gives 107 and 111 gives 0.
TEST_F(KovraPulTest, ListSettingsWriteTheirCodes) {
    Start();
    struct Case {
        std::shared_ptr<PRProperty> setting;
        float option;
        Steps steps;
    };
    const Case cases[] = {
        {Pul().Damping(), 0, {"P+1:=63", "wait 20", "P+1:=0", "P+0:=62", "wait 20", "P+0:=0"}},
        {Pul().Tuning(), 1, {"P+3:=31", "wait 20", "P+3:=0", "P+2:=31", "wait 20", "P+2:=0"}},
        {Pul().Tuning(), 16, {"P+3:=31", "wait 20", "P+3:=0", "P+2:=16", "wait 20", "P+2:=0"}},
        {Pul().PulseWidth(), 111, {"P+6:=0"}},
        {Pul().PulseWidth(), 4, {"P+6:=107"}},
        {Pul().PulseWidth(), 0, {"P+6:=117"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting->CaptionText() + " " + std::to_string(c.option));
        changes = 0;
        c.setting->SetValue(c.option);
        EXPECT_EQ(trace_.Take(), c.steps);
        EXPECT_EQ(changes, 1);
    }
    // 111 is the top option, and the list does not wrap past it.
    EXPECT_FLOAT_EQ(Pul().PulseWidth()->MaxValue(), 111);
    EXPECT_FALSE(Pul().PulseWidth()->WrapAround());
}

// Levels 18 and -1 lie outside 0 to 17, so they write nothing, raise nothing and keep level 14;
// valid levels write their code, 17 giving 135 and 0 giving 17.
TEST_F(KovraPulTest, FiringLevelWritesItsCodeAndIgnoresUnknownLevels) {
    Start();
    for (const std::int16_t level : {18, -1}) {
        SCOPED_TRACE(level);
        Pul().SetFiringLevelIndex(level);
        EXPECT_TRUE(trace_.Take().empty());
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(Pul().FiringLevelIndex(), 14);
    }
    Pul().SetFiringLevelIndex(17);
    EXPECT_EQ(trace_.Take(), (Steps{"P+4:=135"}));
    EXPECT_EQ(changes, 1);
    Pul().SetFiringLevelIndex(0);
    EXPECT_EQ(trace_.Take(), (Steps{"P+4:=17"}));
}

TEST_F(KovraPulTest, SlaveUndoesPRFChangesWhileTheOtherChannelFollowsThem) {
    Start();
    KovraPul master;
    // The master sits 32 ports above on both bases, its ADC base set before SetBaseAddress as in
    // SetUp.
    master.m_ADBase = kAdc + 32;
    master.SetBaseAddress(kBase + 32);
    master.SetFiring(FiringState::On);
    trace_.Take();
    Pul().SetFiring(FiringState::On);
    Pul().SetSlave(true);
    trace_.Take();

    Pul().PRF()->SetValue(100);
    EXPECT_FLOAT_EQ(Pul().PRF()->Value(), 500);
    EXPECT_TRUE(trace_.Take().empty());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Module().PRFGuard);

    master.PRF()->SetValue(100);
    EXPECT_EQ(trace_.Take(), (Steps{"614:=241", "615:=252"}));
}

// Only a pulser given a board clears P+4 and P+5 on destruction; one never given a base address
// writes nothing.
TEST_F(KovraPulTest, DestroyingClearsTheFiringRegistersOnlyWithABoard) {
    Start();
    pul_.reset();
    EXPECT_EQ(trace_.Take(), (Steps{"P+4:=0", "P+5:=0"}));

    { KovraPul withoutBoard; }
    EXPECT_TRUE(trace_.Take().empty());
}

// Each base + offset must stay at or below 32767. P+6 from 32761 is 32767 and passes, while from
// 32762 it is 32768 and overflows; from 32764 even P+4 reaches 32768. A+7 passes from 32760 and
// overflows from 32761.
TEST_F(KovraPulTest, APortPast32767Overflows) {
    struct Case {
        const char* name;
        std::int16_t pulser, adc;
        int error;
    };
    const Case cases[] = {
        {"P+6 is the highest pulser port", 32767 - 6, kAdc, 0},
        {"P+6 past it", 32767 - 5, kAdc, platform::err::Overflow},
        {"the firing registers P+4 and P+5 past it too", 32767 - 3, kAdc, platform::err::Overflow},
        {"A+7 is the highest ADC port", kBase, 32767 - 7, 0},
        {"A+7 past it", kBase, 32767 - 6, platform::err::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<KovraPul> pul(std::in_place);
        pul->m_ADBase = c.adc;
        // 0 is expected where every port fits, the overflow code otherwise.
        EXPECT_EQ(testsupport::AutomationErrorOf([&] { pul->SetBaseAddress(c.pulser); }), c.error);
        pul.reset();  // clearing the firing registers never raises
    }
}

// Base 0 still creates the settings and raises the four default changes; after that damping, PRF
// and firing level raise one change each, firing raises none, and nothing reaches the trace.
TEST_F(KovraPulTest, WithoutABoardChangesAreRaisedButNotWritten) {
    Pul().SetBaseAddress(0);
    EXPECT_EQ(changes, 4);
    changes = 0;
    Pul().Damping()->SetValue(3);
    Pul().PRF()->SetValue(200);
    Pul().SetFiring(FiringState::On);
    Pul().SetFiringLevelIndex(2);
    EXPECT_TRUE(trace_.Take().empty());
    EXPECT_EQ(changes, 3);
}

// The load on a second pulser writes the pulse width, the damping, the zero divider of a pulser
// not firing, the tuning, and last the code 79 of level 9; the values it reports are the ones
// asserted below, not the stored texts.
TEST_F(KovraPulTest, SavesTheSettingsAndLoadsThemBack) {
    Start();
    Pul().PulseWidth()->SetValue(20);
    Pul().Damping()->SetValue(5);
    Pul().PRF()->SetValue(1000);
    Pul().PRF()->SetStepIndex(2);
    Pul().Tuning()->SetValue(3);
    Pul().SetFiringLevelIndex(9);
    ASSERT_EQ(Pul().SavePulserSettings(channel_.Key()), reg::RegStatus::Success);
    EXPECT_EQ(Pulser("PulseWidth"), "20");
    EXPECT_EQ(Pulser("Damping"), "5");
    EXPECT_EQ(Pulser("PRF"), "1000");
    EXPECT_EQ(Pulser("PRFStep"), "2");
    EXPECT_EQ(Pulser("Tuning"), "3");
    EXPECT_EQ(Pulser("FiringLevel"), "9");
    // A save the store cannot keep is reported: its folder has become a plain file.
    registry_.MakeStoreUnwritable();
    EXPECT_EQ(Pul().SavePulserSettings(channel_.Key()), reg::RegStatus::WriteFailed);

    // A fresh pulser on the same bases, its defaults taken from the trace, so the trace holds only
    // what the load writes.
    KovraPul other;
    other.m_ADBase = kAdc;
    other.SetBaseAddress(kBase);
    trace_.Take();
    ASSERT_TRUE(other.LoadPulserSettings(channel_.Key()));
    EXPECT_FLOAT_EQ(other.PulseWidth()->Value(), 91);
    EXPECT_FLOAT_EQ(other.Damping()->Value(), 28);
    EXPECT_FLOAT_EQ(other.PRF()->Value(), 1000);
    EXPECT_EQ(other.PRF()->StepIndex(), 2);
    EXPECT_FLOAT_EQ(other.Tuning()->Value(), 29);
    EXPECT_EQ(other.FiringLevelIndex(), 9);
    EXPECT_EQ(trace_.Take(), (Steps{"P+6:=91",                                                        //
                                    "P+1:=63", "wait 20", "P+1:=0", "P+0:=28", "wait 20", "P+0:=0",  //
                                    "A+6:=0", "A+7:=0",                                               //
                                    "P+3:=31", "wait 20", "P+3:=0", "P+2:=29", "wait 20", "P+2:=0",  //
                                    "P+4:=79"}));
}

// Texts that are not numbers, lie outside 0 to 17 or are missing load level 14; fractions round
// half to even, "2.5" to 2 and "3.5" to 4. The load writes P+4 last, raises no change and leaves
// the stored text as it was.
TEST_F(KovraPulTest, StoredFiringLevelOutsideTheLevelsLoadsLevel14) {
    Start();
    struct Case {
        const char* text;  // nullptr: missing
        std::int16_t level;
    };
    for (const Case& c : {Case{"abc", 14}, Case{"18", 14}, Case{"-1", 14}, Case{nullptr, 14}, Case{"2.5", 2},
                          Case{"3.5", 4}, Case{"17", 17}}) {
        SCOPED_TRACE(c.text ? c.text : "missing");
        (void)reg::RegDeleteTree(channel_.Key(), "Pulser");
        if (c.text) SetPulser("FiringLevel", c.text);
        // The level is preset away from the expected one, so a load that left it unchanged would
        // fail the check.
        Pul().SetFiringLevelIndex(c.level == 14 ? 0 : 14);
        changes = 0;
        trace_.Take();

        ASSERT_TRUE(Pul().LoadPulserSettings(channel_.Key()));
        EXPECT_EQ(Pul().FiringLevelIndex(), c.level);
        const Steps steps = trace_.Take();
        ASSERT_FALSE(steps.empty());
        // P+4 codes indexed by level 0 to 17; index 14 is the default 115.
        EXPECT_EQ(steps.back(), "P+4:=" + std::to_string(std::array{17, 26, 32, 38, 46, 52, 58, 66, 73, 79, 85, 92, 99,
                                                                    107, 115, 121, 128, 135}[c.level]));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(Pulser("FiringLevel"), c.text ? c.text : "");
    }
}

// The record takes 20 bytes from position 17. Readers for versions 0 and 1 stop after 18 bytes and
// keep level 14, while version 2 also reads the level; Module().ParamFileVersion picks the layout
// the reader expects.
TEST_F(KovraPulTest, FileRecordCarriesTheFiringLevelFromVersion2) {
    Start();
    Pul().PulseWidth()->SetValue(7);
    Pul().PRF()->SetValue(250);
    Pul().SetFiringLevelIndex(5);
    ParamFile file;
    std::int32_t position = 17;
    Pul().WriteToFile(file, position);
    EXPECT_EQ(position, 17 + 20);

    struct Case {
        std::int32_t version;
        std::int32_t end;
        std::int16_t level;
    };
    for (const Case& c : {Case{2, 17 + 20, 5}, Case{1, 17 + 18, 14}, Case{0, 17 + 18, 14}}) {
        SCOPED_TRACE(c.version);
        Module().ParamFileVersion = c.version;
        KovraPul other;
        other.SetBaseAddress(kBase);
        trace_.Take();
        position = 17;
        ASSERT_TRUE(other.ReadFromFile(file, position));
        EXPECT_EQ(position, c.end);
        EXPECT_FLOAT_EQ(other.PulseWidth()->Value(), 104);
        EXPECT_FLOAT_EQ(other.PRF()->Value(), 250);
        const Steps steps = trace_.Take();
        // P+4 is the last write of the read: 52 is level 5 and 115 is level 14.
        EXPECT_EQ(steps.back(), c.level == 5 ? "P+4:=52" : "P+4:=115");
        EXPECT_EQ(other.FiringLevelIndex(), c.level);
    }
}

// Written from position 1, the level occupies the two bytes at 19; 300 is no level, so it reads as
// 14. Cut to 19 bytes, the file ends just before the level, so a version 2 read fails past the
// end.
TEST_F(KovraPulTest, FileRecordWithADamagedLevelGivesLevel14) {
    Start();
    ParamFile file;
    std::int32_t position = 1;
    Pul().WriteToFile(file, position);
    Module().ParamFileVersion = 2;

    position = 19;
    file.WriteInt16(position, 300);
    position = 1;
    ASSERT_TRUE(Pul().ReadFromFile(file, position));
    EXPECT_EQ(Pul().FiringLevelIndex(), 14);

    ParamFile cut(std::vector<std::uint8_t>(file.Bytes().begin(), file.Bytes().begin() + 19));
    position = 1;
    EXPECT_EQ(Pul().ReadFromFile(cut, position).error, kErrPastEndOfFile);
}

// Records the last visibility set; empty means it was never set.
class FakeButton : public WindowButton {
public:
    void SetVisible(bool v) override { visible = v; }
    void SetBackColor(std::uint32_t) override {}
    std::optional<bool> visible;
};

// The button is shown only on page 1, and only while DGS mode is off.
TEST_F(KovraPulTest, MenuPageShowsTheFiringLevelButtonOutsideDgsMode) {
    Start();
    Pul().SetMenuNo(1);  // no window: only the settings
    auto button = std::make_shared<FakeButton>();
    Module().FiringLevelButton = button;
    struct Case {
        std::int16_t page;
        bool dgs;
        bool visible;
    };
    for (const Case& c : {Case{1, false, true}, Case{2, false, false}, Case{1, true, false}}) {
        SCOPED_TRACE(c.page);
        Module().DGSActive = c.dgs;
        Pul().SetMenuNo(c.page);
        EXPECT_EQ(button->visible, c.visible);
    }
}

// With the settings locked, changes neither reach the board nor raise a change. In DGS mode the
// two disabled messages yield a single box that joins language texts 114 and 112 with a carriage
// return.
TEST_F(KovraPulTest, LockedSettingsHoldTheBoardAndWarnInDgsMode) {
    Start();
    Pul().SetEnabled(false);
    EXPECT_FALSE(Pul().Enabled());
    Pul().Damping()->SetValue(0);
    Pul().PRF()->SetValue(100);
    EXPECT_TRUE(trace_.Take().empty());
    EXPECT_EQ(changes, 0);

    platform::ui::ScopedMessageBoxRecorder boxes;
    Module().DGSActive = true;
    Pul().Damping()->DisabledMessage.Emit();
    Pul().PRF()->DisabledMessage.Emit();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, LoadLanguageString(0, 114) + "\r" + LoadLanguageString(0, 112));
}

// Before SetBaseAddress the settings are null: members that need them throw AutomationError, while
// SetFiring only skips its writes.
TEST_F(KovraPulTest, MembersNeedTheSettings) {
    EXPECT_EQ(Pul().PRF(), nullptr);
    ParamFile file;
    std::int32_t position = 1;
    EXPECT_THROW(Pul().WriteToFile(file, position), platform::AutomationError);
    EXPECT_THROW(Pul().SetMenuNo(1), platform::AutomationError);
    Pul().SetFiring(FiringState::On);  // without a board nothing is written
    EXPECT_TRUE(trace_.Take().empty());
}

}  // namespace
}  // namespace instrument
