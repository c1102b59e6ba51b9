/*
 * Tests the large KovraPR window and the small SmallKovraPR by driving them through the fixture's
 * surface, A-scan, menu and FFT objects, two logged channels and a register trace. The fixture
 * resets the process-wide Module() state and builds two channels on boards at kBase1 and kBase2.
 * It points drive C at a temporary folder and creates the window. Load() attaches both channels
 * and then clears the channel log and the A-scan call list, so each test asserts only on what
 * follows. Tests then act through button clicks, hot keys pressed on the notifier, events raised
 * on the A-scan and direct timer ticks. They check the channel log, the menu page, Module()
 * fields, the surface's status lines and port reads.
 */
#include "window/KovraPR.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"
#include "platform/outside/Wembra.h"
#include "platform/ui/ContextHelp.h"
#include "testsupport/RegisterTrace.h"
#include "platform/registry/Registry.h"
#include "platform/text/LanguageLibrary.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/SaveLeftovers.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "window/PanelBinding.h"
#include "window/WindowTestSupport.h"

namespace window {
namespace {

using instrument::Module;
using platform::Variant;
using test::LoggedChannel;
using test::ToolsDouble;
using testsupport::ObjectDouble;

// Port bases of the two boards, 32 apart, matching the ChannelOffset2 of 32 set in the
// constructor; the PRF guard reads each board's status byte at base + 15.
constexpr std::uint16_t kBase1 = 800, kBase2 = 832;

// Each test gets a fresh window with its own surface, but Module() is shared by the whole process,
// so the fixture clears it both when it is built and when it is torn down.
class KovraPRTest : public testing::Test {
protected:
    // Module() is cleared first, so no flag, button or hot-key setting from an earlier test
    // reaches the channels or the window created below.
    KovraPRTest() {
        Module() = {};
        Module().UnitFactor = 1;
        Module().UnitText = "mm";
        ch1 = std::make_shared<LoggedChannel>("ch1", &log);
        ch2 = std::make_shared<LoggedChannel>("ch2", &log);
        // Channel 1 sits on kBase1 and channel 2 on kBase2; the ChannelID values 0 and 1 are the
        // indexes that ChannelIndex() reports once a channel is attached.
        ch1->Initialize(Variant("K1"), Variant(std::int16_t{kBase1}), Variant(std::int16_t{576}));
        ch1->ChannelID(std::int16_t{0});
        ch2->Initialize(Variant("K2"), Variant(std::int16_t{kBase2}), Variant(std::int16_t{608}));
        ch2->ChannelID(std::int16_t{1});
        auto& m = Module();
        m.UnitFactor = 1;
        m.UnitText = "mm";
        m.ChannelOffset2 = 32;
        m.AveragingDefault = 1;
        // The window's hot keys come in through this notifier, so notifier->Press(n) in the tests
        // stands for the user pressing hot key n.
        m.HotKeyNotifier = notifier;
        // Drive C is mapped into the temporary folder, so the results folders that loading
        // creates, and the files the tests plant there, stay inside it.
        platform::fs::SetDriveRoot('C', temp.Path());
        auto s = std::make_unique<test::SurfaceDouble>(ascan, menu, fft);
        // A raw pointer is kept before ownership moves into the window; it is valid only while
        // window holds the surface, so tests must not use it after window.reset().
        surface = s.get();
        window = KovraPR::Create(std::move(s));
    }
    // Some tests unload the window themselves, so Unload runs only if it is still loaded. The
    // window is released before the channels so that it lets go of them first. Module() is cleared
    // last so that buttons and flags the window left do not survive into the next test.
    ~KovraPRTest() override {
        if (window->Loaded()) window->Unload();
        window.reset();
        ch1.reset();
        ch2.reset();
        Module() = {};
    }

    // Clearing the log and the A-scan calls after the attach hides the loading traffic, so later
    // expectations count only what the test itself caused.
    void Load() {
        window->AttachVoxtra({ch1, ch2});
        log.clear();
        ascan->calls.clear();
    }
    void Click(FormButtonId id) { surface->Btn(id).click(); }
    // Fires the event on the A-scan's own event source, as the control would; the returned result
    // is dropped because the tests check its effects instead.
    void Raise(platform::DispId event, platform::Args args = {}) { (void)ascan->Events()->Raise(event, args); }
    // Counts byte reads of the status port (base + 15) in the bus log; after ClearLog this shows
    // on which ticks the PRF guard actually looked at a board.
    int StatusReads(std::uint16_t base) {
        const auto accesses = trace.Bus().Log();
        return static_cast<int>(std::count_if(accesses.begin(), accesses.end(), [&](const auto& a) {
            return a.kind == platform::portio::AccessKind::ReadByte && a.port == base + 15;
        }));
    }
    // Builds the five panel slots for a channel: every table entry whose setting is active on that
    // channel appends its name to its 1-based slot. Two active entries in one slot would be joined
    // into one string, so an expected single name also proves that only one entry is active there.
    std::vector<std::string> ActiveSettings(LoggedChannel& channel) {
        std::vector<std::string> names(5);
        for (const auto& entry : PanelBinding::Table()) {
            if ((channel.*entry.setting)()->Active()) names[static_cast<std::size_t>(entry.slot - 1)] += entry.name;
        }
        return names;
    }

    // Records port accesses on the bus; tests set the value a status read returns and read back
    // the log that StatusReads counts.
    testsupport::RegisterTrace trace{kBase1, 576};
    testsupport::TempFolder temp;
    test::Log log;
    std::shared_ptr<LoggedChannel> ch1, ch2;
    // The same A-scan object is handed to every surface the tests create, so its call list and
    // measurement are shared between the fixture's window and any extra window.
    std::shared_ptr<test::WindowAScan> ascan = std::make_shared<test::WindowAScan>();
    std::shared_ptr<ObjectDouble> menu = ObjectDouble::Menu();
    // The FFT object answers only these three names; NewFFTMeasure is the one whose calls the
    // event test counts.
    std::shared_ptr<ObjectDouble> fft = std::make_shared<ObjectDouble>(std::map<std::string, platform::DispId>{
        {"NewFFTMeasure", ladrin::fft::NewFFTMeasure}, {"Visible", 100}, {"ZOrder", 101}});
    std::shared_ptr<test::NotifierDouble> notifier = std::make_shared<test::NotifierDouble>();
    // Not owned; see the constructor.
    test::SurfaceDouble* surface = nullptr;
    std::shared_ptr<KovraPR> window;
};

// On attach, channel 2 is set up first, initialised from and saved to the registry and then
// detached (AScan(Nothing)). Only after that is channel 1 attached, so channel 1 is the one
// firing, bound to the big screen and shown on page 0.
TEST_F(KovraPRTest, LoadAttachesChannel1FiringAfterPushingChannel2First) {
    window->AttachVoxtra({ch1, ch2});
    // The order is part of the contract: channel 2 is saved before it is detached, and channel 1
    // is only initialised, not saved.
    const test::Log expected = {"ch2:AScan", "ch2:InitializeFromRegistry", "ch2:SaveToRegistry", "ch2:AScan(Nothing)",
                                "ch1:AScan", "ch1:InitializeFromRegistry"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(window->ChannelIndex(), 0);
    EXPECT_TRUE(ch1->firing);
    EXPECT_FALSE(ch2->firing);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0);
    EXPECT_EQ(ascan->CallsTo("SingleChannel"), (std::vector<std::string>{"SingleChannel put 0"}));
    EXPECT_EQ(ascan->CallsTo("StartOperation").size(), 1u);
    EXPECT_TRUE(surface->TimerOn(FormTimer::Timer1));
    EXPECT_TRUE(surface->Btn(FormButtonId::CmdPrint).isEnabled());  // no printer: a PDF stands in
    EXPECT_EQ(ch1->BigScreen(), window);
    EXPECT_EQ(ch2->BigScreen(), nullptr);
}

// A control without some members must not stop the load: channel 1 still attaches and fires, and
// the gap shows up as the first status line instead of an error.
TEST_F(KovraPRTest, AControlWithoutSomeMembersStillLetsTheWindowLoad) {
    ch1->controlLacksMembers = true;
    ch2->controlLacksMembers = true;
    window->AttachVoxtra({ch1, ch2});
    EXPECT_EQ(window->ChannelIndex(), 0);
    EXPECT_TRUE(ch1->firing);
    ASSERT_FALSE(surface->status.empty());
    EXPECT_EQ(surface->status.front(), "Part of the A-scan control is not available in this build");
}

TEST_F(KovraPRTest, LoadCreatesOnlyTheMissingResultsFolders) {
    const auto results = temp.Path() / "ORVEX 2007 Results";
    const auto pulser = results / "Tesvin Pulser Receiver";
    // existing = 0 means no results folder exists, 1 means the results folder exists with a "keep"
    // subfolder but no pulser folder, and 2 means both exist; in each case the pulser folder must
    // exist after the load.
    for (int existing = 0; existing <= 2; ++existing) {
        SCOPED_TRACE(existing);
        std::filesystem::remove_all(results);
        if (existing >= 1) std::filesystem::create_directories(results / "keep");  // stays: nothing is recreated
        if (existing >= 2) std::filesystem::create_directory(pulser);
        // A fresh window is made in each pass on the shared A-scan, menu and FFT objects and is
        // unloaded at the end, so the next pass loads into a clean state.
        auto w = KovraPR::Create(std::make_unique<test::SurfaceDouble>(ascan, menu, fft));
        w->AttachVoxtra({ch1, ch2});
        EXPECT_TRUE(std::filesystem::is_directory(pulser));
        EXPECT_EQ(std::filesystem::is_directory(results / "keep"), existing >= 1);
        w->Unload();
    }
}

// A save killed between its temporary file and its rename, in the folders this program
// knows: the reports', the parameter files' and the one the last parameter file was
// chosen in. The next load clears them of what ended writers left.
TEST_F(KovraPRTest, LoadClearsWhatSavesKilledInAnEarlierRunLeftInTheFoldersItKnows) {
    // A throwaway registry, so the folder remembered by the earlier run's save is written and read
    // only here.
    testsupport::TempRegistry registry;
    const auto results = temp.Path() / "ORVEX 2007 Results";
    const auto pulser = results / "Tesvin Pulser Receiver";
    const auto chosen = temp.Path() / "probes";
    std::filesystem::create_directories(pulser);
    std::filesystem::create_directories(chosen);
    {
        // The earlier run: the last parameter file went to another folder.
        platform::outside::Wembra earlier(nullptr, ".PAR");
        platform::outside::ScopedFileDialogRecorder dialogs;
        dialogs.Answer((chosen / "probe1.PAR").string());
        ASSERT_EQ(earlier.SaveFileName(), (chosen / "probe1.PAR").string());
    }
    // Each SaveLeftovers plants a dead file, a zombie file and a live file in its folder; after
    // Load the first two must be gone from all three folders and the live one must be left.
    const testsupport::SaveLeftovers report(results, "Report 2026-12-15.pdf");
    const testsupport::SaveLeftovers parameters(pulser, "PU000001.PAR");
    const testsupport::SaveLeftovers last(chosen, "probe2.PAR");
    // The window only learns about the parameter-file chooser through the surface, so that is
    // where it is handed in before loading.
    auto saveOpen = std::make_shared<platform::outside::Wembra>(nullptr, ".PAR");
    surface->saveOpen = saveOpen;
    Load();
    for (const auto* left : {&report, &parameters, &last}) {
        SCOPED_TRACE(left->Dead().parent_path().string());
        EXPECT_FALSE(std::filesystem::exists(left->Dead()));
        EXPECT_FALSE(std::filesystem::exists(left->Zombie()));
        EXPECT_TRUE(std::filesystem::exists(left->Live()));
    }
}

// A plain file where the results folder belongs makes the attach throw. The following Unload must
// still run and hand back the three buttons the load had put into Module().
TEST_F(KovraPRTest, ALoadThatFailsLeavesNoneOfItsButtonsToTheChannels) {
    std::ofstream(temp.Path() / "ORVEX 2007 Results") << "a file where the folder belongs";
    EXPECT_THROW(window->AttachVoxtra({ch1, ch2}), platform::AutomationError);
    window->Unload();
    EXPECT_EQ(Module().MeasToolButton, nullptr);
    EXPECT_EQ(Module().DBMMButton, nullptr);
    EXPECT_EQ(Module().FiringLevelButton, nullptr);
}

// Row n is page n. The menu wraps after page 7, so pages 0 to 7 are checked through the menu and
// the ninth row only through PanelBinding::Page(8).
TEST_F(KovraPRTest, EachPageShowsExactlyItsFiveSettings) {
    Load();
    const std::vector<std::vector<std::string>> pages = {
        {"Gain", "Range", "USVelocity", "DisplayDelay", "Reject"},
        {"Tuning", "PulserMode", "PulseWidth", "Damping", "PRF"},
        {"Gain", "BPF", "Frequency", "Display", "Reject"},
        {"Gain", "ASwitch", "AStart", "AWidth", "AThreshold"},
        {"Gain", "BSwitch", "BStart", "BWidth", "BThreshold"},
        {"Gain", "Range", "AlarmSwitch", "AlarmLogic", "SetupGate"},
        {"Gain", "DacMode", "AStart", "DacPoints", "DacCurve"},
        {"Gain", "MeasValue", "MeasMode", "ProbeDelay", "Angle"},
        {"Gain", "LowFFT", "HighFFT", "Display", "Reject"},
    };
    // Putting MenuNo on the menu is enough to make the window rebind the panel to that page for
    // the attached channel.
    for (std::int16_t page = 0; page < 8; ++page) {
        SCOPED_TRACE(page);
        menu->Put(ladrin::menu::MenuNo, page);
        EXPECT_EQ(ActiveSettings(*ch1), pages[static_cast<std::size_t>(page)]);
    }
    EXPECT_EQ(PanelBinding::Page(8), pages[8]);
}

// Switching to channel 2 first saves channel 1 and then rebinds the panel, so a step on slot 1
// (Gain on page 0) changes channel 2 only. CmdTbs is disabled while channel 2 is shown.
TEST_F(KovraPRTest, ADetachedChannelKeepsNoPanelBinding) {
    Load();
    const float gain1 = ch1->Gain()->Value();
    const float gain2 = ch2->Gain()->Value();
    Click(FormButtonId::optChannel2);
    EXPECT_EQ(log.front(), "ch1:SaveToRegistry");  // saved before channel 2 is attached
    surface->paramButtons[0]->StepUp.Emit();
    EXPECT_EQ(ch1->Gain()->Value(), gain1);
    EXPECT_NE(ch2->Gain()->Value(), gain2);
    EXPECT_FALSE(surface->Btn(FormButtonId::CmdTbs).isEnabled());
    EXPECT_TRUE(ch2->firing);
    EXPECT_FALSE(ch1->firing);
}

// The number of decimals follows the range: 12.125 becomes "12.12" at a range of 19.9, "12.1" at
// 20, and 12 becomes "12" at 50. A flag of 3 replaces the number with "No signal".
TEST_F(KovraPRTest, ReadoutFormatsTheMeasurementOfTheAttachedChannel) {
    Load();
    ch1->ASwitch()->SetValue(1);  // a gate A value needs gate A on
    ch1->MeasValue()->SetValue(2);
    ASSERT_EQ(ch1->MeasValue()->Value(), 2);
    struct Case { float range; float value; std::int32_t flag; const char* text; };
    const Case cases[] = {{19.9f, 12.125f, 0, "12.12 mm"}, {20.0f, 12.125f, 0, "12.1 mm"}, {50.0f, 12.0f, 0, "12 mm"},
                          {50.0f, 1.0f, 3, "No signal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ch1->Range()->SetValue(c.range);
        ASSERT_EQ(ch1->Range()->Value(), c.range);
        ascan->measurement = {c.value, c.flag};
        window->Auto_Meas();
        EXPECT_EQ(window->LastReadoutText(), c.text);
    }
    // The request carries the attached channel's index 0 and the MeasValue code 2 set above.
    EXPECT_EQ(ascan->CallsTo("GetMeasurement").back(), "GetMeasurement 0,2");
}

// With no tools given, the first click only puts a status line. For choices 1 and 3 the menu runs
// and is followed by the curve or the delta-s tool; for 2 and 0 only the menu runs. The page is
// the same afterwards, and hot key 7 pages forward again.
TEST_F(KovraPRTest, MeasuringToolButtonOpensTheChosenTool) {
    Load();
    Click(FormButtonId::CmdDelta);
    EXPECT_EQ(surface->status.back(), "This dialog is not available in this build") << "no forms given";

    struct Case { std::int16_t choice; test::Log ran; bool deltaSOpen; };
    // Only choice 3 leaves DeltaSToolOpen set, and only choice 1 hands a channel to the curve
    // tool.
    const Case cases[] = {{1, {"menu", "curve"}, false}, {2, {"menu"}, false}, {3, {"menu", "delta-s"}, true}, {0, {"menu"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Module().DeltaSToolOpen = false;
        auto tools = std::make_shared<ToolsDouble>();
        tools->choice = c.choice;
        // The key press inside the open menu must not page the window, which the check on the page
        // after the click confirms.
        tools->whileMenuOpen = [&] { notifier->Press(7); };  // the menu has the hot keys
        window->SetMeasuringTools(tools);
        const std::int16_t page = menu->Prop("MenuNo").ToInt16();
        Click(FormButtonId::CmdDelta);
        EXPECT_EQ(tools->log, c.ran);
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), page);
        EXPECT_EQ(Module().DeltaSToolOpen, c.deltaSOpen);
        if (c.choice == 1) {
            EXPECT_EQ(tools->curveChannel, ch1);
        }
        if (c.deltaSOpen) {
            EXPECT_EQ(Module().DeltaSChannel, ch1);
        }
        // With the menu closed the window takes key 7 again: page p goes to (p + 1) % 8, so 7
        // wraps to 0.
        notifier->Press(7);  // the window's again
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), (page + 1) % 8);
    }
}

TEST_F(KovraPRTest, TheOpenDeltaSToolIsFedTheReadoutsPathDifference) {
    Load();
    auto tools = std::make_shared<ToolsDouble>();
    tools->choice = 3;
    window->SetMeasuringTools(tools);
    ch1->ASwitch()->SetValue(1);
    ch1->BSwitch()->SetValue(1);
    ch1->MeasValue()->SetValue(14);
    ASSERT_EQ(ch1->MeasValue()->Value(), 14);
    ascan->measurement = {12.44f, 0};
    window->Auto_Meas();
    EXPECT_TRUE(tools->fed.empty()) << "no tool open";
    Click(FormButtonId::CmdDelta);
    ch1->Range()->SetValue(100);
    // Three measurements give two feeds: 12.4, then nullopt, and nothing for flag 3.
    for (std::int32_t flag : {0, 1, 3}) {
        ascan->measurement = {12.44f, flag};
        window->Auto_Meas();
    }
    ASSERT_EQ(tools->fed.size(), 2u) << "status texts feed nothing";
    EXPECT_FLOAT_EQ(*tools->fed[0], 12.4f);
    EXPECT_FALSE(tools->fed[1].has_value());
}

// Run by the comma-locale test (LC_ALL=de_DE.UTF-8); elsewhere it skips.
TEST_F(KovraPRTest, UnderACommaLocaleEveryReadoutAndTheZoomReadoutWriteTheComma) {
    // UserDecimalSeparator reflects the process locale, so the comma cases run only when the
    // environment is set to one that writes a comma.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    Load();
    auto tools = std::make_shared<ToolsDouble>();
    tools->choice = 3;
    window->SetMeasuringTools(tools);
    Click(FormButtonId::CmdDelta);
    ch1->ASwitch()->SetValue(1);
    ch1->BSwitch()->SetValue(1);
    ch1->Range()->SetValue(100);
    // Zoom is entered first, so each readout must also go to the zoom as a ZoomValue put with the
    // same text.
    Raise(polyva::event::BeforeZoom);
    ASSERT_TRUE(window->Zoomed());
    struct Case { float code; float value; std::string text; };
    // Each MeasValue code brings its own unit and number of decimals: code 1 gives µs with two
    // decimals, codes 5 and 6 give dB and % with one decimal, and codes 2 and 14 give mm with one
    // decimal at a range of 100.
    const Case cases[] = {{1, 3.2f, "3,20 µs"}, {5, -3.25f, "-3,2 dB"}, {6, 80.0f, "80,0 %"},
                          {2, 12.125f, "12,1 mm"}, {14, 12.44f, "12,4 mm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ch1->MeasValue()->SetValue(c.code);
        ASSERT_EQ(ch1->MeasValue()->Value(), c.code);
        ascan->measurement = {c.value, 0};
        window->Auto_Meas();
        EXPECT_EQ(window->LastReadoutText(), c.text);
        EXPECT_EQ(ascan->CallsTo("ZoomValue").back(), "ZoomValue put " + c.text);
    }
    // Of the five readouts only code 14 feeds the open delta-s tool, and it gets the number 12.4,
    // not the comma text.
    ASSERT_EQ(tools->fed.size(), 1u);
    EXPECT_FLOAT_EQ(*tools->fed[0], 12.4f) << "the delta-s tool is handed the number";
}

// What the channel's DGS setup does with its window around the dialog.
TEST_F(KovraPRTest, TheChannelMovesAndDisablesTheFormAroundItsDGSSetup) {
    Load();
    // The channel reaches the form only through its by-name dispatch, so the test uses the same
    // interface: Top, Left, Height and Width start at 1500, 3000, 5325 and 9420.
    platform::Dispatch& form = *window;
    EXPECT_EQ(form.GetByName("Top").ToSingle(), 1500);
    EXPECT_EQ(form.GetByName("Left").ToSingle(), 3000);
    EXPECT_EQ(form.GetByName("Height").ToSingle(), 5325);
    EXPECT_EQ(form.GetByName("Width").ToSingle(), 9420);
    form.PutByName("Enabled", false);
    EXPECT_FALSE(surface->enabled);
    // The lowercase name is found as well, so name lookup here does not depend on case.
    EXPECT_FALSE(form.GetByName("enabled").ToBool());
    form.PutByName("Top", 600.0f);
    form.PutByName("Left", 0.0f);
    EXPECT_EQ(surface->place.top, 600);
    EXPECT_EQ(surface->place.left, 0);
    form.PutByName("Enabled", true);
    // ZOrder 0 turns into BringToFront on the surface; a Height put throws because the form's size
    // is fixed.
    form.CallByName("ZOrder", std::int16_t{0});
    EXPECT_TRUE(surface->enabled);
    EXPECT_EQ(surface->log.back(), "BringToFront");
    EXPECT_THROW(form.PutByName("Height", 100.0f), platform::AutomationError) << "the form keeps its size";
}

// The lamp's centre pixel (10, 9) is green only when the A-scan reports gate A's alarm logic; the
// gate has to be switched on first.
TEST_F(KovraPRTest, GateALampLightsOnlyWhenTheControlReportsTheAlarm) {
    Load();
    ch1->ASwitch()->SetValue(1);
    auto& lamp = *surface->alarms[0];
    const auto centre = [&] { return lamp.Picture().PixelAt(10, 9); };
    for (bool alarm : {true, false}) {
        SCOPED_TRACE(alarm);
        ascan->logic[0] = alarm;
        window->Auto_Meas();
        EXPECT_EQ(centre() == platform::gfx::colors::Green, alarm);
    }
}

// Both gates are on and both alarms reported. Each lamp picture is scanned along row 9 from the
// left until a pixel differs from the corner's background: that first pixel must be the green
// ring, the next one must be the gate's fill, and so must the centre at x = 10.
TEST_F(KovraPRTest, BothLampsHaveAGreenRingFilledWithTheirGatesColour) {
    Load();
    ch1->ASwitch()->SetValue(1);
    ch1->BSwitch()->SetValue(1);
    ascan->logic[0] = ascan->logic[1] = true;
    window->Auto_Meas();
    const platform::gfx::Color fills[] = {platform::gfx::colors::Green, platform::gfx::colors::Blue};
    for (int gate = 0; gate < 2; ++gate) {
        SCOPED_TRACE(gate);
        const auto& picture = surface->alarms[static_cast<std::size_t>(gate)]->Picture();
        const int y = 9;  // through the centre
        const auto back = picture.PixelAt(0, 0);  // the corner stays clear
        int x = 0;
        while (x < 10 && picture.PixelAt(x, y) == back) ++x;
        ASSERT_LT(x, 10) << "the lamp is lit";
        EXPECT_EQ(picture.PixelAt(x, y), platform::gfx::colors::Green) << "the ring at x " << x;
        EXPECT_EQ(picture.PixelAt(x + 1, y), fills[gate]) << "inside the ring";
        EXPECT_EQ(picture.PixelAt(10, y), fills[gate]) << "the centre";
    }
}

// A status byte of 0x80 makes the guard lower PRF by 50. The first tick reads the status and sets
// PRF from 500 to 450. Ticks 2 to 5 hold off without reading, and tick 6 reads again and sets 400.
TEST_F(KovraPRTest, PRFGuardStepsDownEveryFifthTickAndHoldsAtOneHundred) {
    Load();
    trace.Bus().SetDefaultRead(kBase1 + 15, 0x80);
    ch1->PRF()->SetValue(500);
    trace.Bus().ClearLog();
    window->Timer1Tick();
    EXPECT_EQ(ch1->PRF()->Value(), 450);
    for (int tick = 2; tick <= 5; ++tick) window->Timer1Tick();
    EXPECT_EQ(StatusReads(kBase1), 1);  // none on the four ticks after
    EXPECT_EQ(ch1->PRF()->Value(), 450);
    window->Timer1Tick();
    EXPECT_EQ(ch1->PRF()->Value(), 400);

    // At a PRF of 100 the overload no longer lowers it, but the read on the fifth tick still
    // starts a new hold-off, so GuardHold is 1 right after it.
    ch1->PRF()->SetValue(100);
    for (int tick = 1; tick <= 5; ++tick) window->Timer1Tick();
    EXPECT_EQ(ch1->PRF()->Value(), 100);
    EXPECT_EQ(window->GuardHold(), 1);  // the hold-off runs even so
}

// In the two-channel view an overload on either board, or on both, lowers only channel 1's PRF
// from 500 to 450, and channel 2 keeps 500.
TEST_F(KovraPRTest, InTheTwoChannelViewChannel1sPRFComesDownWhicheverBoardIsOverloaded) {
    Load();
    Click(FormButtonId::optChannelBoth);
    struct Case {
        std::uint8_t status1, status2;
    };
    for (const Case c : {Case{0x80, 0}, Case{0, 0x80}, Case{0x80, 0x80}}) {
        SCOPED_TRACE(testing::Message() << int{c.status1} << "," << int{c.status2});
        while (window->GuardHold() != 0) window->Timer1Tick();
        ch1->PRF()->SetValue(500);
        ch2->PRF()->SetValue(500);
        trace.Bus().SetDefaultRead(kBase1 + 15, c.status1);
        trace.Bus().SetDefaultRead(kBase2 + 15, c.status2);
        window->Timer1Tick();
        EXPECT_EQ(ch1->PRF()->Value(), 450);
        EXPECT_EQ(ch2->PRF()->Value(), 500);
        EXPECT_EQ(window->GuardHold(), 1);
    }
}

// While HotKeysBlocked is set, keys 7 and 6 do nothing: the page stays and Timer2 does not start.
// Once unblocked, 7 pages again. While zoomed, 7 and 1 leave the page and the focus alone, but 6
// still starts Timer2, and no pending action is recorded.
TEST_F(KovraPRTest, HotKeysRespectBlockingAndZoom) {
    Load();
    Module().HotKeysBlocked = true;
    notifier->Press(7);
    notifier->Press(6);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0);
    EXPECT_FALSE(surface->TimerOn(FormTimer::Timer2));

    Module().HotKeysBlocked = false;
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1);

    Raise(polyva::event::BeforeZoom);
    ASSERT_TRUE(window->Zoomed());
    notifier->Press(7);
    notifier->Press(1);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1);
    EXPECT_EQ(surface->focused, nullptr);
    notifier->Press(6);
    EXPECT_TRUE(surface->TimerOn(FormTimer::Timer2));
    EXPECT_EQ(window->PendingHotKeyAction(), 0);
}

// A second instrument's large window in the process: each window's page 7 shows its own
// measuring tools, and once the window loaded last has gone this one still pages by hot
// key and by a channel picked on the control, and its unload leaves no button behind.
TEST_F(KovraPRTest, ASecondWindowInTheProcessLeavesThisWindowsButtonsToItsOwnChannel) {
    // The second window uses the same board ports for channels 3 and 4, but it has its own surface
    // and its own log. Its presence must not take this window's buttons or its hot-key handling.
    Load();
    test::Log otherLog;
    auto ch3 = std::make_shared<LoggedChannel>("ch3", &otherLog);
    auto ch4 = std::make_shared<LoggedChannel>("ch4", &otherLog);
    ch3->Initialize(Variant("K3"), Variant(std::int16_t{kBase1}), Variant(std::int16_t{576}));
    ch4->Initialize(Variant("K4"), Variant(std::int16_t{kBase2}), Variant(std::int16_t{608}));
    ch4->ChannelID(std::int16_t{1});
    auto owned = std::make_unique<test::SurfaceDouble>(std::make_shared<test::WindowAScan>(), ObjectDouble::Menu(),
                                                       ObjectDouble::FFTPanel());
    test::SurfaceDouble& otherSurface = *owned;
    auto other = KovraPR::Create(std::move(owned));
    other->AttachVoxtra({ch3, ch4});
    // The measuring-tools button shows only on page 7. Paging left from 0 reaches 7 in whichever
    // window is clicked, and each window's button follows only its own page.
    const auto toolsShown = [&] {
        return std::pair(surface->Btn(FormButtonId::CmdDelta).ShownOnForm(),
                         otherSurface.Btn(FormButtonId::CmdDelta).ShownOnForm());
    };

    window->Click(FormButtonId::CmdMenuLeft);
    EXPECT_EQ(toolsShown(), std::pair(true, false));
    other->Click(FormButtonId::CmdMenuLeft);
    EXPECT_EQ(toolsShown(), std::pair(true, true));
    window->Click(FormButtonId::CmdMenuRight);
    EXPECT_EQ(toolsShown(), std::pair(false, true));

    // Once the other window has gone, this one must still page by hot key (from 0 to 1), follow a
    // channel picked on the control, page by arrow and, when unloaded, clear the three Module()
    // buttons.
    other->Unload();
    other.reset();
    EXPECT_NO_THROW(window->HotKeyPressed(7));
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1);
    Click(FormButtonId::optChannelBoth);
    EXPECT_NO_THROW(Raise(polyva::event::ActiveChannelChanged, {Variant(std::int16_t{0})}));
    EXPECT_EQ(window->ChannelIndex(), 0);
    EXPECT_NO_THROW(window->Click(FormButtonId::CmdMenuLeft));
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 7);
    EXPECT_EQ(toolsShown().first, true);
    window->Unload();
    EXPECT_EQ(Module().MeasToolButton, nullptr);
    EXPECT_EQ(Module().DBMMButton, nullptr);
    EXPECT_EQ(Module().FiringLevelButton, nullptr);
}

// The first key-1 press only moves the focus to slot 1's value and turns its label white, so the
// gain step index stays the same. A second press acts through the slot's button and steps the
// gain.
TEST_F(KovraPRTest, KeyOneFocusesTheSlotThenActivatesItsButton) {
    Load();
    const auto step = ch1->Gain()->StepIndex();
    notifier->Press(1);
    EXPECT_TRUE(surface->ValueHasFocus(1));
    EXPECT_EQ(surface->labels[0]->ForeColor(), platform::gfx::colors::White);
    EXPECT_EQ(ch1->Gain()->StepIndex(), step);
    notifier->Press(1);
    EXPECT_NE(ch1->Gain()->StepIndex(), step);  // the button's step part
}

// Entering the two-channel view sets channel 1's Display from 4 to 3, unfreezes channel 2 and
// makes both channels fire. It sets ChannelIndex to -1 and TwoChannelView, shows kDesignCaption
// and turns on the control's MultiMode.
TEST_F(KovraPRTest, BothChannelsViewTurnsFFTToRFUnfreezesAndFiresBoth) {
    Load();
    ch2->Freeze();
    ch1->Display()->SetValue(4);
    Click(FormButtonId::optChannelBoth);
    EXPECT_EQ(ch1->Display()->Value(), 3);
    EXPECT_FALSE(ch2->IsFreezed());
    EXPECT_TRUE(ch1->firing);
    EXPECT_TRUE(ch2->firing);
    EXPECT_EQ(window->ChannelIndex(), -1);
    EXPECT_TRUE(Module().TwoChannelView);
    EXPECT_EQ(surface->windowCaption, KovraPR::kDesignCaption);
    EXPECT_EQ(ascan->CallsTo("MultiMode put").back(), "MultiMode put True");

    Raise(polyva::event::BeforeMulti);
    EXPECT_TRUE(window->MultiView());
    EXPECT_EQ(surface->log.back(), "EnterMultiLayout");
    // optCH2M leaves the two-channel view for channel 2 alone: TwoChannelView is cleared, index 1,
    // and only channel 2 fires.
    Click(FormButtonId::optCH2M);  // back to channel 2 alone
    EXPECT_FALSE(Module().TwoChannelView);
    EXPECT_EQ(window->ChannelIndex(), 1);
    EXPECT_FALSE(ch1->firing);
    EXPECT_TRUE(ch2->firing);
}

// Each resize shows the form again, except between BeforeMulti and AfterMulti, when the multi
// layout owns the form and a resize logs nothing.
TEST_F(KovraPRTest, AResizeShowsTheFormAgainExceptInTheMultiView) {
    Load();
    surface->log.clear();
    window->Resized();
    EXPECT_EQ(surface->log, (test::Log{"ShowForm"}));

    Click(FormButtonId::optChannelBoth);
    Raise(polyva::event::BeforeMulti);
    surface->log.clear();
    window->Resized();
    EXPECT_TRUE(surface->log.empty());
    Raise(polyva::event::AfterMulti);
    surface->log.clear();
    window->Resized();
    EXPECT_EQ(surface->log, (test::Log{"ShowForm"}));
}

// The first event argument is a channel index. With channel 1 attached (index 0), a gate move for
// index 1 changes neither channel, while the same move for index 0 moves gate A by 5. An FFT
// measure for index 1 is dropped and one for index 0 reaches the FFT object once.
TEST_F(KovraPRTest, EventsOfTheChannelNotAttachedChangeNothing) {
    Load();
    const float start1 = ch1->AStart()->Value(), start2 = ch2->AStart()->Value();
    Raise(polyva::event::GateMouseMove, {Variant(std::int16_t{1}), Variant(std::int16_t{0}), Variant(start2 + 5),
                                         Variant(ch2->AWidth()->Value()), Variant(std::int16_t{40})});
    EXPECT_EQ(ch1->AStart()->Value(), start1);
    EXPECT_EQ(ch2->AStart()->Value(), start2);
    Raise(polyva::event::GateMouseMove, {Variant(std::int16_t{0}), Variant(std::int16_t{0}), Variant(start1 + 5),
                                         Variant(ch1->AWidth()->Value()), Variant(std::int16_t{40})});
    EXPECT_EQ(ch1->AStart()->Value(), start1 + 5);

    Raise(polyva::event::NewFFTMeasure, {Variant(std::int16_t{1}), Variant(std::int16_t{0}), Variant(1.0f), Variant(2.0f)});
    EXPECT_TRUE(fft->Log().empty());
    Raise(polyva::event::NewFFTMeasure, {Variant(std::int16_t{0}), Variant(std::int16_t{0}), Variant(1.0f), Variant(2.0f)});
    EXPECT_EQ(fft->Log().size(), 1u);
}

// Close ends with channel 2 attached and channel 1 saved twice. The unload request is raised only
// after channel 2's settings are saved, and the connected handler checks that order when it runs.
TEST_F(KovraPRTest, CloseSavesBothChannelsThenAsksToUnload) {
    Load();
    int requests = 0;
    platform::ScopedConnection c = window->UnloadRequest.Connect([&] {
        ++requests;
        EXPECT_EQ(log.back(), "ch2:SaveToRegistry");
    });
    Click(FormButtonId::CmdExit);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(window->ChannelIndex(), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ch1:SaveToRegistry"), 2);
}

// With the settings store on a full disk, the steps that save on the user's way on say
// why: a channel switch goes ahead (the settings stay in memory) with the reason on the
// message line, from an option button as from a channel picked in the control; the
// two-view t-B-scan button asks, and raises its request only on Yes. Afterwards the
// panel steps the channel the window shows, or none in the two-channel view.
TEST_F(KovraPRTest, StepsThatSaveOnAFullDiskSayWhy) {
    // Both channels write real settings to a throwaway store, and the file-size limit makes every
    // save in a case fail. The expected index in each case also says which channel a later step on
    // slot 1 must change (-1: neither).
    testsupport::TempRegistry registry;
    ch1->storesSettings = ch2->storesSettings = true;
    Load();
    int tbscan = 0;
    platform::ScopedConnection c = window->IPressedD.Connect([&] { ++tbscan; });
    // The box text and the status line must both begin with this sentence naming the store's
    // folder.
    const std::string notSaved = "The settings could not be saved: cannot write to " + registry.Folder().string();
    using platform::ui::MsgResult;
    // Returns a fresh action per button, capturing this and the id by value so it stays usable
    // when the case runs later.
    const auto click = [&](FormButtonId id) { return [this, id] { Click(id); }; };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::optional<MsgResult> answer;  // the box's, when one is asked
        std::int16_t channelIndex;
        int tbscans;
    };
    const Case cases[] = {
        {"CH 2", click(FormButtonId::optChannel2), std::nullopt, 1, 0},
        {"CH 1", click(FormButtonId::optChannel1), std::nullopt, 0, 0},
        {"channel 2 picked in the control",
         [&] {
             ascan->activeChannel = 1;
             Raise(polyva::event::ActiveChannelChanged);
         },
         std::nullopt, 1, 0},
        {"CH 1+2", click(FormButtonId::optChannelBoth), std::nullopt, -1, 0},
        {"t-B-scan, No", click(FormButtonId::CmdTBSM), MsgResult::No, -1, 0},
        {"t-B-scan, Yes", click(FormButtonId::CmdTBSM), MsgResult::Yes, -1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        surface->status.clear();
        platform::ui::ScopedMessageBoxRecorder boxes;
        if (k.answer) boxes.Answer(*k.answer);
        {
            testsupport::FileSizeLimit noRoom(4096);  // less than any hive
            EXPECT_NO_THROW(k.act());
        }
        // A message box is expected only in the t-B-scan cases; channel switches report on the
        // status line and do not ask.
        EXPECT_EQ(boxes.Shown().size(), k.answer ? 1u : 0u);
        if (!boxes.Shown().empty()) { EXPECT_TRUE(boxes.Shown()[0].text.starts_with(notSaved)) << boxes.Shown()[0].text; }
        EXPECT_EQ(window->ChannelIndex(), k.channelIndex);
        EXPECT_EQ(tbscan, k.tbscans);
        const float gains[] = {ch1->Gain()->Value(), ch2->Gain()->Value()};
        surface->paramButtons[0]->StepUp.Emit();
        for (int i = 0; i < 2; ++i) {
            const float now = (i == 0 ? ch1 : ch2)->Gain()->Value();
            EXPECT_EQ(now != gains[i], i == k.channelIndex) << "channel " << i + 1 << "'s gain";
        }
        // After Yes the request was raised and the status line is not checked; every other case
        // must have the full-disk reason as its first status line.
        if (k.answer == MsgResult::Yes) continue;
        ASSERT_FALSE(surface->status.empty());
        EXPECT_TRUE(surface->status[0].starts_with(notSaved)) << surface->status[0];
        EXPECT_TRUE(surface->status[0].ends_with(".hive: File too large")) << surface->status[0];
    }
}

// A save the store refuses leaves the window as the user had it when they stay (Close or
// the t-B-scan button answered No) or when the host's hide reports it: the channel they
// chose bound to the panel on the page they were on, its raised gain kept, and the next
// panel step changing that channel alone.
TEST_F(KovraPRTest, AFailedSaveLeavesTheWindowAsTheUserHadIt) {
    // Each case first chooses its view. For a single channel it puts page 2, whose first slot is
    // Gain, and raises that gain. Then the action runs on a full disk with any box answered No,
    // and nothing may change: no request, the same index, caption and big-screen binding, and the
    // same page and gains.
    testsupport::TempRegistry registry;
    ch1->storesSettings = ch2->storesSettings = true;
    Load();
    using platform::ui::MsgResult;
    const auto click = [&](FormButtonId id) { return [this, id] { Click(id); }; };
    struct Case {
        const char* name;
        FormButtonId view;
        std::function<void()> act;
        std::int16_t channelIndex;
    };
    const Case cases[] = {
        {"CH 1, Close", FormButtonId::optChannel1, click(FormButtonId::CmdExit), 0},
        {"CH 2, Close", FormButtonId::optChannel2, click(FormButtonId::CmdExit), 1},
        {"CH 1, the host's hide", FormButtonId::optChannel1,
         [&] { EXPECT_THROW(window->BeforeUnload(), platform::AutomationError); }, 0},
        {"CH 1+2, t-B-scan", FormButtonId::optChannelBoth, click(FormButtonId::CmdTBSM), -1},
        {"CH 1+2, t-B-scan key", FormButtonId::optChannelBoth, [&] {
             notifier->Press(8);
             window->Timer2Tick();
         },
         -1},
    };
    // Page 2, chosen because its first slot is Gain in the pages table.
    constexpr std::int16_t kReceiver = 2;
    int requests = 0;
    // Both the unload request and the two-view t-B-scan request count here, so any action that
    // went ahead despite the failed save would show up as a request.
    platform::ScopedConnection r = window->UnloadRequest.Connect([&] { ++requests; });
    platform::ScopedConnection t = window->IPressedD.Connect([&] { ++requests; });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Click(k.view);
        const bool one = k.channelIndex >= 0;
        LoggedChannel* shown = one ? (k.channelIndex == 0 ? ch1 : ch2).get() : nullptr;
        if (one) {
            menu->Put(ladrin::menu::MenuNo, kReceiver);
            surface->paramButtons[0]->StepUp.Emit();  // the gain raised
        }
        const std::string caption = surface->Caption();
        const float gains[] = {ch1->Gain()->Value(), ch2->Gain()->Value()};
        platform::ui::ScopedMessageBoxRecorder boxes;
        boxes.Answer(MsgResult::No);
        {
            testsupport::FileSizeLimit noRoom(4096);  // less than any hive
            k.act();
        }
        // The failed save stops every action before its request is raised, so the counter stays at
        // 0 through all cases.
        EXPECT_EQ(requests, 0);
        EXPECT_EQ(window->ChannelIndex(), k.channelIndex);
        EXPECT_EQ(surface->Caption(), caption);
        EXPECT_EQ(ch1->BigScreen() != nullptr, k.channelIndex == 0);
        EXPECT_EQ(ch2->BigScreen() != nullptr, k.channelIndex == 1);
        if (one) {
            EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), kReceiver);
            EXPECT_EQ(ActiveSettings(*shown)[0], "Gain");
        }
        EXPECT_EQ(ch1->Gain()->Value(), gains[0]);
        EXPECT_EQ(ch2->Gain()->Value(), gains[1]);
        // One more step on slot 1 shows the panel is still bound to the chosen channel only; in
        // the two-channel view neither gain moves.
        surface->paramButtons[0]->StepUp.Emit();
        EXPECT_EQ(ch1->Gain()->Value() != gains[0], k.channelIndex == 0);
        EXPECT_EQ(ch2->Gain()->Value() != gains[1], k.channelIndex == 1);
    }
}

// Unloaded on a full disk by any other way than Close (the host's hide after its own
// save, a failed load undone): the unload completes, the form closed and the channel let
// go, and then the failed save reaches the caller.
TEST_F(KovraPRTest, AnUnloadOnAFullDiskCompletesThenReportsTheFailedSave) {
    // The unload still closes the form, stops Timer1 and unbinds channel 1 before the failed save
    // surfaces as an AutomationError. A step on slot 1 afterwards therefore leaves the gain alone.
    testsupport::TempRegistry registry;
    ch1->storesSettings = ch2->storesSettings = true;
    Load();
    const float gain = ch1->Gain()->Value();
    {
        testsupport::FileSizeLimit noRoom(4096);  // less than any hive
        EXPECT_THROW(window->Unload(), platform::AutomationError);
    }
    EXPECT_FALSE(window->Loaded());
    EXPECT_EQ(surface->log.back(), "CloseForm");
    EXPECT_FALSE(surface->TimerOn(FormTimer::Timer1));
    EXPECT_EQ(ch1->BigScreen(), nullptr);
    surface->paramButtons[0]->StepUp.Emit();
    EXPECT_EQ(ch1->Gain()->Value(), gain);
}

// CmdTbs raises SpecialClick. Key 8 raises IPressed on the next Timer2 tick, but only in channel
// 1's view, and the second tick proves the action runs once, not again.
TEST_F(KovraPRTest, TheTBScanRequestReachesTheHostOnlyFromChannelOne) {
    Load();
    int special = 0, pressed = 0;
    platform::ScopedConnection a = window->SpecialClick.Connect([&] { ++special; });
    platform::ScopedConnection b = window->IPressed.Connect([&] { ++pressed; });
    Click(FormButtonId::CmdTbs);
    EXPECT_EQ(special, 1);
    struct Case { FormButtonId view; int raised; };
    for (const Case c : {Case{FormButtonId::optChannel1, 1}, Case{FormButtonId::optChannel2, 0}}) {
        SCOPED_TRACE(c.raised);
        Click(c.view);
        pressed = 0;
        notifier->Press(8);
        window->Timer2Tick();
        window->Timer2Tick();  // the action runs once
        EXPECT_EQ(pressed, c.raised);
    }
}

// The two-view t-B-scan is the host's. A window the host keeps is the two-channel view the
// user had, though the saves bound channel 2 for the host's handler: no channel bound
// (its menu hidden again), and keys 1 and 2 leading back to a channel. A key
// pressed while the handler runs is taken in that view, and the channel it chose stays;
// a host that hides the window in its handler finds it gone, not bound again.
TEST_F(KovraPRTest, TheTwoViewTBScanLeavesAKeptWindowInTheViewTheUserHad) {
    // In each case the host's handler sees channel 2's save as the last logged step. With no key
    // inside the handler, the window returns to the two-channel view with no channel bound, and
    // key 1 or 2 afterwards picks channel 1 or 2. A key pressed inside the handler takes effect,
    // and its channel stays after the handler returns.
    Load();
    struct Case {
        const char* name;
        int keyInHandler;  // 0: none
        int keyAfter;
        std::int16_t channelIndex;
    };
    const Case cases[] = {
        {"key 1 after the host's handler", 0, 1, 0},
        {"key 2 after the host's handler", 0, 2, 1},
        {"key 1 within the host's handler", 1, 0, 0},
        {"key 2 within the host's handler", 2, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Click(FormButtonId::optChannelBoth);
        int requests = 0;
        // A fresh connection per case; ScopedConnection drops it at the end of the pass, so only
        // one handler is connected at a time.
        platform::ScopedConnection t = window->IPressedD.Connect([&] {
            ++requests;
            EXPECT_EQ(log.back(), "ch2:SaveToRegistry");
            if (k.keyInHandler != 0) notifier->Press(k.keyInHandler);
        });
        Click(FormButtonId::CmdTBSM);
        EXPECT_EQ(requests, 1);
        if (k.keyInHandler == 0) {
            EXPECT_EQ(window->ChannelIndex(), -1);
            EXPECT_TRUE(instrument::Module().TwoChannelView);
            EXPECT_EQ(ch1->BigScreen(), nullptr);
            EXPECT_EQ(ch2->BigScreen(), nullptr);
            notifier->Press(k.keyAfter);
        }
        EXPECT_EQ(window->ChannelIndex(), k.channelIndex);
        EXPECT_FALSE(instrument::Module().TwoChannelView);
        EXPECT_NE((k.channelIndex == 0 ? ch1 : ch2)->BigScreen(), nullptr);
    }
    Click(FormButtonId::optChannelBoth);
    // A host that hides and unloads the window inside its handler must find it unloaded
    // afterwards, with neither channel bound again.
    platform::ScopedConnection hide = window->IPressedD.Connect([&] {
        window->BeforeUnload();
        window->Unload();
    });
    Click(FormButtonId::CmdTBSM);
    EXPECT_FALSE(window->Loaded());
    EXPECT_EQ(ch1->BigScreen(), nullptr);
    EXPECT_EQ(ch2->BigScreen(), nullptr);
}

// While the host's handler of the two-view t-B-scan runs, channel 2 is bound for the saves
// but the two-channel view is the one shown: the second timer's actions act on that view
// when their tick comes within the handler. Key 6 freezes both channels; key 8, and a key
// 8 pressed in channel 1's view whose tick comes only now, ask for the two-view
// t-B-scan again, not for channel 1's.
TEST_F(KovraPRTest, TheSecondTimersActionsWithinTheHostsHandlerActOnTheTwoChannelView) {
    // Every case starts from channel 1's view and enters the two-channel view. The first handler
    // call may press a key and then ticks Timer2 inside the handler. Key 6 freezes both channels,
    // and a key 8, pressed inside the handler or earlier in channel 1's view, raises IPressedD a
    // second time. IPressed (channel 1's request) never fires, and the view stays two-channel.
    Load();
    struct Case {
        const char* name;
        std::function<void()> before;  // in channel 1's view, before CH 1+2
        int keyInHandler;              // 0: none
        bool frozen;
        int requests;
    };
    const Case cases[] = {
        {"key 6", [] {}, 6, true, 1},
        {"key 8", [] {}, 8, false, 2},
        {"key 8 in channel 1's view", [&] { notifier->Press(8); }, 0, false, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Click(FormButtonId::optCH1M);  // channel 1's view, from the two-channel view too
        ASSERT_FALSE(Module().TwoChannelView);
        k.before();
        Click(FormButtonId::optChannelBoth);
        int requests = 0, channelRequests = 0;
        platform::ScopedConnection c = window->IPressed.Connect([&] { ++channelRequests; });
        platform::ScopedConnection t = window->IPressedD.Connect([&] {
            // Only the first call acts, so the repeated request raised by key 8 does not press and
            // tick again inside itself.
            if (++requests > 1) return;
            if (k.keyInHandler != 0) notifier->Press(k.keyInHandler);
            ASSERT_TRUE(surface->TimerOn(FormTimer::Timer2));
            window->Timer2Tick();
        });
        Click(FormButtonId::CmdTBSM);
        EXPECT_EQ(requests, k.requests);
        EXPECT_EQ(channelRequests, 0);
        EXPECT_EQ(ch1->IsFreezed(), k.frozen);
        EXPECT_EQ(ch2->IsFreezed(), k.frozen);
        EXPECT_EQ(window->ChannelIndex(), -1);
        EXPECT_TRUE(Module().TwoChannelView);
    }
}

// A key while the second timer waits changes only what it runs: the action of the later
// key runs once, 50 ms after the first key, however the keys follow each other.
TEST_F(KovraPRTest, AKeyWithinTheWaitReplacesTheActionWhichRunsOnce50msAfterTheFirstKey) {
    // The fake clock replaces the tick source for the window's timers while scope lives. Key 6 is
    // pressed at the start and key 8 30 ms later. Ticking whenever Timer2 is due gives a single
    // IPressed at tick count 50, and channel 1 is not frozen because key 8 replaced key 6's
    // action.
    auto clock = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock scope(clock);
    Load();
    std::vector<std::uint32_t> pressed;
    platform::ScopedConnection c = window->IPressed.Connect([&] { pressed.push_back(clock->TickCount()); });
    notifier->Press(6);  // freeze
    clock->Advance(std::chrono::milliseconds(30));
    notifier->Press(8);  // the t-B-scan request instead
    // Steps one millisecond at a time up to 200 ms so that a second run of the action, had there
    // been one, would also have been seen.
    for (int ms = 30; ms < 200; ++ms) {
        clock->Advance(std::chrono::milliseconds(1));
        if (surface->TimerDue(FormTimer::Timer2)) window->Timer2Tick();
    }
    EXPECT_EQ(pressed, std::vector<std::uint32_t>{50});
    EXPECT_FALSE(ch1->IsFreezed());
}

// Open, save and print fail as the user sees it, from the button or the hot key: the
// window says why and goes on, its hot keys free again.
TEST_F(KovraPRTest, AFailedOpenSaveOrPrintSaysWhyAndUnblocksHotKeys) {
    // A printer is present, so Print goes to the channel's PrintResults and its error is reported,
    // instead of a PDF being written.
    surface->printer = true;
    Load();
    ch1->openError = "the file is damaged";
    ch1->saveError = "the folder is read-only";
    ch1->printError = "the results folder cannot be written";
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* shown;
    };
    const Case cases[] = {
        {"Open", [&] { Click(FormButtonId::CmdOpen); }, "Open failed: the file is damaged"},
        {"key 11", [&] { notifier->Press(11); }, "Open failed: the file is damaged"},
        {"Save", [&] { Click(FormButtonId::CmdSave); }, "Save failed: the folder is read-only"},
        {"Print", [&] { Click(FormButtonId::CmdPrint); }, "Print failed: the results folder cannot be written"},
        {"key 10", [&] { notifier->Press(10); }, "Print failed: the results folder cannot be written"},
    };
    // Each failure must leave exactly one status line, "<action> failed: <reason>", clear
    // HotKeysBlocked, and let key 7 page forward from where it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface->status.clear();
        const auto page = menu->Prop("MenuNo").ToInt16();
        c.act();
        EXPECT_FALSE(Module().HotKeysBlocked);
        EXPECT_EQ(surface->status, std::vector<std::string>{c.shown});
        notifier->Press(7);
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), (page + 1) % 8);
    }
    // Print is tried twice, once from the button and once by key 10, and each reaches the channel.
    EXPECT_EQ(std::count(log.begin(), log.end(), "ch1:PrintResults"), 2);
}

// Without a printer Print writes the report as a PDF, from the button or the hot key,
// and the window says where it went.
TEST_F(KovraPRTest, PrintWithoutAPrinterSaysWhereTheReportWent) {
    // With no printer the report is written to the path the channel is given. The status line
    // names that path, for the button and for key 10 alike.
    Load();
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"Report 1.pdf", [&] { Click(FormButtonId::CmdPrint); }}, {"Report 2.pdf", [&] { notifier->Press(10); }}};
    for (const auto& [name, press] : presses) {
        SCOPED_TRACE(name);
        surface->status.clear();
        ch1->printsPdf = temp.Path() / name;
        press();
        EXPECT_TRUE(std::filesystem::is_regular_file(ch1->printsPdf));
        EXPECT_EQ(surface->status,
                  std::vector<std::string>{"No printer: the report was saved as " + ch1->printsPdf.string()});
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "ch1:PrintResults"), 2);
}

// A settings file the store could not read is named on the message line when the
// window shows, once.
TEST_F(KovraPRTest, TheWindowSaysWhichSettingsFileCouldNotBeRead) {
    (void)platform::registry::TakeStoreNotices();
    // Any notices left from earlier tests are taken away first. Then an unreadable HKLM.hive is
    // placed in a new store, so the only notice comes from this file.
    const auto store = temp.Path() / "store";
    std::filesystem::create_directories(store);
    std::ofstream(store / "HKLM.hive") << "not a hive";
    platform::registry::SetStoreFolder(store);
    Load();
    window->Show();
    ASSERT_EQ(surface->status.size(), 1u);
    // The notice names the path with ".unreadable" appended; the second Show puts nothing, because
    // the notice was taken.
    EXPECT_NE(surface->status[0].find((store / "HKLM.hive.unreadable").string()), std::string::npos) << surface->status[0];
    surface->status.clear();
    window->Show();
    EXPECT_TRUE(surface->status.empty());
    // The store is pointed at a folder that does not exist, so later tests do not read this broken
    // store.
    platform::registry::SetStoreFolder(temp.Path() / "gone");
}

// With channel 2 shown, CmdAmp opens the firing-level dialog for channel 2 at the window's
// bottom-right corner: Left + Width = 3000 + 9420 and Top + Height = 1500 + 5325. Hot keys go to
// the dialog until it unloads.
TEST_F(KovraPRTest, TheFiringLevelDialogTakesTheHotKeysUntilItGoes) {
    Load();
    Click(FormButtonId::optChannel2);
    Click(FormButtonId::CmdAmp);
    EXPECT_EQ(surface->log.back(), "ShowFiringLevel");
    EXPECT_EQ(surface->firingChannel, ch2);
    EXPECT_EQ(Module().FiringDialogPosX, 3000 + 9420);  // the window's bottom-right corner
    EXPECT_EQ(Module().FiringDialogPosY, 1500 + 5325);
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0) << "the dialog has the hot keys";
    surface->firingUnloaded();
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1);

    // A dialog that outlives the window gives nothing back to it.
    Click(FormButtonId::CmdAmp);
    window->Unload();
    surface->firingUnloaded();
    EXPECT_FALSE(notifier->Events()->HasSinks());
}

TEST_F(KovraPRTest, TheDBMMDialogGetsTheControlChannelOffTextAndCornerWhileTheWindowLosesItsHotKeys) {
    Load();
    const auto file = temp.Path() / "lang.dll";
    // A language library holding text 110 as "AUS" is loaded and given to channel 2, so the
    // dialog's off text must come from the attached channel's library.
    std::ofstream(file) << "LANGUAGE-LIBRARY 1\n110 \"AUS\"\n";
    const std::uint32_t language = platform::text::LoadLanguageLibrary(file);
    ASSERT_NE(language, 0u);
    ch2->MultilanguageID(static_cast<std::int32_t>(language));
    Click(FormButtonId::optChannel2);
    bool ran = false;
    // Checked while the dialog is open: Module() holds the control, channel index 1, the off text
    // and the window's bottom-right corner, and key 7 does not page the window.
    surface->onDBMM = [&] {
        ran = true;
        EXPECT_EQ(Module().DBMMControl, ascan);
        EXPECT_EQ(Module().DBMMChannel, 1);
        EXPECT_EQ(Module().DBMMOffText, "AUS") << "the attached channel's text 110";
        EXPECT_EQ(Module().DBMMDialogPosX, 9420 + 3000);
        EXPECT_EQ(Module().DBMMDialogPosY, 5325 + 1500);
        notifier->Press(7);
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0);
    };
    Click(FormButtonId::cmdDBMM);
    EXPECT_TRUE(ran);
    // Once the dialog returns, DBMMControl is cleared and key 7 pages again. The library is
    // released at the end, after the channel stops pointing at it.
    EXPECT_EQ(Module().DBMMControl, nullptr);
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1);
    ch2->MultilanguageID(0);
    platform::text::FreeLanguageLibrary(language);
}

TEST_F(KovraPRTest, TheChannelReachesTheWindowsCaptionAndDGSButtonByName) {
    Load();
    // A caption set on the channel goes to the window's caption, and the channel can reach the DGS
    // button and IniSurface by name, with the name in lowercase.
    ch1->Caption("Channel 1");
    EXPECT_EQ(surface->windowCaption, "Channel 1");
    EXPECT_EQ(window->GetByName("cmddgs").ToObject(), surface->Button(FormButtonId::CmdDGS));
    EXPECT_NO_THROW(window->CallByName("IniSurface"));
}

TEST_F(KovraPRTest, FreezeCaptionFollowsTheFreezeStateAndDisplay) {
    Load();
    struct Case { bool frozen; float display; const char* caption; };
    // Not frozen gives "&Freeze"; frozen with Display 0 gives "Peak"; frozen with Display 3 gives
    // "Un&freeze". IniSurface is called each time to refresh the caption.
    const Case cases[] = {{false, 0, "&Freeze"}, {true, 0, "Peak"}, {true, 3, "Un&freeze"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ch1->Display()->SetValue(c.display);
        c.frozen ? ch1->Freeze() : ch1->UnFreeze();
        window->IniSurface();
        EXPECT_EQ(surface->Btn(FormButtonId::CmdFreeze).text().toStdString(), c.caption);
    }
}

// A trace frozen in a rectified display: the caption in the channel's language, as the
// window's other captions, also once another channel's creation reset the library-wide one.
TEST_F(KovraPRTest, TheFrozenCaptionIsInTheChannelsLanguageAfterAnotherChannelIsMade) {
    Load();
    const auto file = temp.Path() / "lang.dll";
    std::ofstream(file) << "LANGUAGE-LIBRARY 1\n321 \"Spitze\"\n";
    const std::uint32_t language = platform::text::LoadLanguageLibrary(file);
    ASSERT_NE(language, 0u);
    ch1->MultilanguageID(static_cast<std::int32_t>(language));
    // Making another engine object resets the library-wide LanguageModule to 0, as the assertion
    // confirms. The frozen caption must still come from channel 1's own library, which is text
    // 321, "Spitze".
    engine::Kovra other;
    ASSERT_EQ(Module().LanguageModule, 0u);
    ch1->Display()->SetValue(0);
    ch1->Freeze();
    window->IniSurface();
    EXPECT_EQ(surface->Btn(FormButtonId::CmdFreeze).text().toStdString(), "Spitze");
    ch1->UnFreeze();
    ch1->MultilanguageID(0);
    platform::text::FreeLanguageLibrary(language);
}

TEST_F(KovraPRTest, ZoomKeysStepGainAndMeasuredValue) {
    Load();
    ch1->ASwitch()->SetValue(1);
    ch1->MeasValue()->SetValue(2);
    Raise(polyva::event::BeforeZoom);
    const float gain = ch1->Gain()->Value();
    struct Case { std::int16_t key; bool dgs; float gainStep; float measValue; };
    // Each case compares against the starting gain. Key 1 raises it, and key 2 brings it back to
    // no higher than the start. With DGS active, key 1 leaves the gain alone and key 3 moves
    // MeasValue from 2 to 3. Key 4 with DGS off returns MeasValue to 2.
    const Case cases[] = {{1, false, 1, 2}, {2, false, 0, 2}, {1, true, 0, 2}, {3, true, 0, 3}, {4, false, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Module().DGSActive = c.dgs;
        Raise(polyva::event::ZoomKey, {Variant(c.key)});
        EXPECT_EQ(ch1->Gain()->Value() > gain, c.gainStep > 0);
        EXPECT_EQ(ch1->MeasValue()->Value(), c.measValue);
    }
    Module().DGSActive = false;
    ascan->measurement = {12.0f, 0};
    window->Auto_Meas();
    EXPECT_EQ(ascan->CallsTo("ZoomValue").back(), "ZoomValue put 12 mm");  // the read-out reaches the zoom
    // AfterZoom ends the zoom and shows the controls that were hidden for it again.
    Raise(polyva::event::AfterZoom);
    EXPECT_FALSE(window->Zoomed());
    EXPECT_EQ(surface->log.back(), "ShowHiddenControls");
}

// The availability of the two-channel view is checked on Timer1: channel 2's Display at 4 disables
// it, and at 3 enables it again.
TEST_F(KovraPRTest, BothChannelsViewIsOfferedOnlyWithoutAnFFTDisplay) {
    Load();
    const auto& both = surface->Btn(FormButtonId::optChannelBoth);
    window->Timer1Tick();
    EXPECT_TRUE(both.isEnabled());
    ch2->Display()->SetValue(4);
    window->Timer1Tick();
    EXPECT_FALSE(both.isEnabled());
    ch2->Display()->SetValue(3);
    window->Timer1Tick();
    EXPECT_TRUE(both.isEnabled());
}

TEST_F(KovraPRTest, MenuArrowsWrapAround) {
    Load();
    Click(FormButtonId::CmdMenuLeft);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 7);
    Click(FormButtonId::CmdMenuRight);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0);
}

TEST_F(KovraPRTest, TheSmallWindowFiresBothAndItsCloseStopsThem) {
    // The small window fires both channels at once, sets the A-scan layout and starts operation
    // once. Its unload detaches channel 1 and then channel 2 and stops both.
    auto small = SmallKovraPR::Create(std::make_unique<test::SmallSurfaceDouble>(ascan));
    small->AttachVoxtra({ch1, ch2});
    EXPECT_TRUE(ch1->firing);
    EXPECT_TRUE(ch2->firing);
    EXPECT_EQ(ascan->CallsTo("SetMultiLayout"), (std::vector<std::string>{"SetMultiLayout 2,1,2,1"}));
    EXPECT_EQ(ascan->CallsTo("StartOperation").size(), 1u);
    log.clear();
    small->Unload();
    EXPECT_FALSE(ch1->firing);
    EXPECT_FALSE(ch2->firing);
    EXPECT_EQ(log, (test::Log{"ch1:AScan(Nothing)", "ch2:AScan(Nothing)"}));
}

// As in the large window's two-channel view, an overload on channel 2's board lowers channel 1's
// PRF from 500 to 450 and leaves channel 2 at 500, with a hold-off of 1.
TEST_F(KovraPRTest, TheSmallWindowsGuardLowersChannel1sPRFForChannel2sOverload) {
    auto small = SmallKovraPR::Create(std::make_unique<test::SmallSurfaceDouble>(ascan));
    small->AttachVoxtra({ch1, ch2});
    ch1->PRF()->SetValue(500);
    ch2->PRF()->SetValue(500);
    trace.Bus().SetDefaultRead(kBase1 + 15, 0);
    trace.Bus().SetDefaultRead(kBase2 + 15, 0x80);
    small->Timer1Tick();
    EXPECT_EQ(ch1->PRF()->Value(), 450);
    EXPECT_EQ(ch2->PRF()->Value(), 500);
    EXPECT_EQ(small->GuardHold(), 1);
    small->Unload();
}

// Help pop-ups come from the panel by page and the current channel's settings, from the
// buttons and the read-out; nothing while there is no help file.
TEST_F(KovraPRTest, HelpPopupsFollowThePageAndTheChannelAndNeedAHelpFile) {
    using platform::ui::KeyShift;
    using platform::ui::MouseButton;
    Load();
    // Help pop-ups need NoHelp cleared and a help file. Every call asked below is recorded, and
    // none reaches a real help system.
    Module().NoHelp = false;
    Module().HelpFile = "/help/orvex.hlp";
    // Releases the given mouse button over a control at (1, 1) with no shift key; by default the
    // right button, the one that asks for help.
    auto rightUp = [](platform::ui::MouseEvents& control, MouseButton b = MouseButton::Right) {
        control.MouseUp.Emit(b, KeyShift::None, 1.0, 1.0);
    };
    auto page = [&](std::int16_t p) { menu->Put(ladrin::menu::MenuNo, p); };
    platform::ui::ScopedHelpRecorder help;

    page(0);
    surface->paramButtons[0]->HelpRequest.Emit();
    rightUp(*surface->labels[0]);
    rightUp(*surface->values[0]);
    rightUp(*surface->values[0], MouseButton::Left);
    surface->paramButtons[4]->HelpRequest.Emit();
    page(1);
    rightUp(*surface->labels[0]);
    page(5);
    rightUp(*surface->values[2]);
    // Switching SetupGate on changes what page 5's slots hold, so the label asked next follows the
    // new binding.
    ch1->SetupGate()->SetValue(1);
    rightUp(*surface->labels[3]);
    page(2);
    rightUp(*surface->labels[1]);
    // The Display change is followed by putting page 2 again, so the same label is asked with the
    // panel rebound for the new display.
    ch1->Display()->SetValue(4);
    page(2);
    rightUp(*surface->labels[1]);
    surface->ButtonRightUp.Emit(FormButtonId::CmdMenuLeft);
    surface->ButtonRightUp.Emit(FormButtonId::CmdAmp);
    surface->SpotRightUp.Emit(HelpSpot::MeasureCaption);
    // The topics are checked in order of the gestures. The first call must use the module's help
    // file and the context pop-up command.
    EXPECT_EQ(help.Topics(), (std::vector<std::uint32_t>{1730, 2450, 2450, 1810, 2060, 2090, 3640, 2340, 2330}));
    ASSERT_FALSE(help.Calls().empty());
    EXPECT_EQ(help.Calls()[0].file, "/help/orvex.hlp");
    EXPECT_EQ(help.Calls()[0].command, platform::ui::kHelpContextPopup);

    help.Clear();
    // With NoHelp set, no gesture of any kind (button help, label, form button or spot) reaches
    // help.
    Module().NoHelp = true;
    surface->paramButtons[1]->HelpRequest.Emit();
    rightUp(*surface->labels[1]);
    surface->ButtonRightUp.Emit(FormButtonId::CmdExit);
    surface->SpotRightUp.Emit(HelpSpot::LblAlarm);
    EXPECT_TRUE(help.Calls().empty());
}

}  // namespace
}  // namespace window
