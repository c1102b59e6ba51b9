/*
 * Drives the single-channel build of the window through doubles: a logged engine on a pulser port
 * base, a control, a surface, a menu and an FFT panel object, a hot-key notifier, and a register
 * trace of port accesses. The fixture resets the module state, builds the engine, points drive C
 * at a temporary folder and creates the window. Load then attaches the engine and clears the logs,
 * so each test sees only what follows. Most tests check calls on the control, the engine's log,
 * the timers and the menu page that hot key 7 advances. Each test unloads before the module is
 * cleared again.
 */
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/menu/LadrinIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/fs/DrivePaths.h"
#include "platform/ui/ContextHelp.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempFolder.h"
#include "window/KovraPR.h"
#include "window/PanelBinding.h"
#include "window/WindowTestSupport.h"

namespace window {
namespace {

using instrument::Module;
using platform::Variant;
using test::LoggedChannel;
using testsupport::ObjectDouble;
using Calls = std::vector<std::string>;

// The port base of the engine and of the trace. The board's answer is read at base + 11 and the
// status at base + 15.
constexpr std::uint16_t kPulser = 800;

// Records each code the engine notifies. A special-button click shows up as 101.
struct Notifications : instrument::PRNotifySink {
    std::vector<std::int16_t> codes;
    void Notify(std::int16_t code) override { codes.push_back(code); }
};

// The single-channel window over one engine and the single-channel control.
class SingleWindowTest : public testing::Test {
protected:
    SingleWindowTest() {
        // Clearing the module first stops one test's flags and notifier from reaching the next.
        Module() = {};
        auto& m = Module();
        m.UnitFactor = 1;  // before the engine, whose settings take their limits from the unit
        m.UnitText = "mm";
        engine = std::make_shared<LoggedChannel>("eng", &log);
        engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{kPulser}), Variant(std::int16_t{576}));
        engine->keepsNoControl = true;
        engine->NotifyObject(sink);
        m.HotKeyNotifier = notifier;
        // The results folders are created under this temporary folder instead of a real drive.
        platform::fs::SetDriveRoot('C', temp.Path());
        auto s = std::make_unique<test::SurfaceDouble>(control, menu, fft);
        surface = s.get();
        // The window owns the surface. The raw pointer kept here stays valid only while this
        // window lives.
        window = KovraPR::Create(std::move(s), KovraPR::Build::Single);
    }
    ~SingleWindowTest() override {
        // Unloading before the engine is released lets the window hand the engine's controls back.
        window->Unload();
        window.reset();
        engine.reset();
        Module() = {};
    }

    void Load() {
        window->AttachVoxtra({engine});
        // Clearing after attaching hides the load's own calls from the test's expectations.
        log.clear();
        control->calls.clear();
    }
    void Raise(platform::DispId event, platform::Args args = {}) { (void)control->Events()->Raise(event, args); }
    // Counts the byte reads made at one port since the trace's log was last cleared.
    int Reads(std::uint16_t port) {
        const auto accesses = trace.Bus().Log();
        return static_cast<int>(std::count_if(accesses.begin(), accesses.end(), [&](const auto& a) {
            return a.kind == platform::portio::AccessKind::ReadByte && a.port == port;
        }));
    }

    testsupport::RegisterTrace trace{kPulser, 576};
    testsupport::TempFolder temp;
    test::Log log;
    std::shared_ptr<Notifications> sink = std::make_shared<Notifications>();
    std::shared_ptr<LoggedChannel> engine;
    std::shared_ptr<test::MonelaDouble> control = std::make_shared<test::MonelaDouble>();
    std::shared_ptr<ObjectDouble> menu = ObjectDouble::Menu();
    std::shared_ptr<ObjectDouble> fft = ObjectDouble::FFTPanel();
    std::shared_ptr<test::NotifierDouble> notifier = std::make_shared<test::NotifierDouble>();
    test::SurfaceDouble* surface = nullptr;
    std::shared_ptr<KovraPR> window;
};

// Loading puts scheme 2 and the unit "mm" to the control, reads FreezePeak once, and leaves
// acquisition to the engine. The engine's log shows only the A-scan hand-over and the stored
// settings. Hot key 7 clicks the menu's right button and moves the page from 0 to 1.
TEST_F(SingleWindowTest, LoadGivesTheControlItsSchemeAndUnitAndAttachesTheEngineOnce) {
    Module().AScanColorScheme = 2;
    window->AttachVoxtra({engine});
    EXPECT_EQ(control->CallsTo("ColorScheme"), (Calls{"ColorScheme put 2"}));
    EXPECT_EQ(control->CallsTo("MeasUnit"), (Calls{"MeasUnit put mm"}));
    EXPECT_EQ(control->CallsTo("FreezePeak"), (Calls{"FreezePeak get"}));  // no channel index
    EXPECT_TRUE(control->CallsTo("StartOperation").empty());  // the engine starts acquisition
    EXPECT_EQ(log, (test::Log{"eng:AScan", "eng:InitializeFromRegistry"}));
    EXPECT_EQ(engine->BigScreen(), nullptr);  // the engine holds its window itself
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0);
    EXPECT_TRUE(surface->TimerOn(FormTimer::Timer1));
    EXPECT_FALSE(surface->Btn(FormButtonId::CmdDelta).ShownOnForm());
    EXPECT_FALSE(surface->Btn(FormButtonId::CmdAmp).ShownOnForm());
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "ORVEX 2007 Results" / "Tesvin Pulser Receiver"));
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1);
}

TEST_F(SingleWindowTest, TheOverloadGuardRunsOnlyWhenThePulserBoardAnswers) {
    struct Case {
        const char* name;
        std::uint16_t answer;
        int statusReads;
        float prf;
    };
    // A board reading 0xAF at base + 11 turns the overload poll on. A tick then reads the status
    // port once and, with 0x80 there, brings the PRF from 500 to 450. With 0xFF there are no reads
    // and the PRF stays at 500.
    const Case cases[] = {{"board answers 0xAF", 0xAF, 1, 450}, {"no board", 0xFF, 0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.Bus().SetDefaultRead(kPulser + 11, c.answer);
        trace.Bus().SetDefaultRead(kPulser + 15, 0x80);
        engine->PRF()->SetValue(500);
        Load();
        trace.Bus().ClearLog();
        window->Timer1Tick();
        EXPECT_EQ(Reads(kPulser + 15), c.statusReads);
        EXPECT_EQ(engine->PRF()->Value(), c.prf);
        EXPECT_EQ(control->CallsTo("MeasOff").size(), 1u);  // the read-out runs either way
        // Each case unloads so that the next Load attaches to a window that is not loaded.
        window->Unload();
    }
}

TEST_F(SingleWindowTest, CloseOnlyRequestsAndTheUnloadLetsGoOfEverything) {
    Load();
    int requests = 0;
    auto c = window->UnloadRequest.Connect([&] { ++requests; });
    // The Exit button only raises the request. The window stays loaded and the engine sees
    // nothing.
    surface->Btn(FormButtonId::CmdExit).click();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(log.empty());  // the engine saves its settings itself

    const float gain = engine->Gain()->Value();
    window->Unload();
    // The unload takes the A-scan control back from the engine, stops Timer1, and cuts the panel
    // and the hot keys off from the window.
    EXPECT_EQ(log, (test::Log{"eng:AScan(Nothing)"}));
    EXPECT_FALSE(surface->TimerOn(FormTimer::Timer1));
    surface->paramButtons[0]->StepUp.Emit();
    EXPECT_EQ(engine->Gain()->Value(), gain);  // the panel no longer reaches the settings
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0);  // nor the hot keys the window
}

TEST_F(SingleWindowTest, AFailedLoadIsUndoneByTheUnload) {
    engine->registryLoadFails = true;
    // The failing registry load comes after the panel and hot keys are bound. This shows that
    // Unload still lets go of both.
    EXPECT_THROW(window->AttachVoxtra({engine}), platform::AutomationError);
    const float gain = engine->Gain()->Value();
    window->Unload();
    surface->paramButtons[0]->StepUp.Emit();
    EXPECT_EQ(engine->Gain()->Value(), gain);
    EXPECT_EQ(log.back(), "eng:AScan(Nothing)");
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0);
}

TEST_F(SingleWindowTest, HotKeys) {
    struct Case {
        const char* name;
        bool zoomed;
        bool busy;
        std::int16_t key;
        bool timer2;
        std::int16_t action;
        std::int16_t page;
    };
    // Single build: zoom stops every key but 6, a blocked module stops even 6, and 8 and 9 queue
    // actions 1 and 2. Key 13 falls to the switch's default and does nothing.
    const Case cases[] = {
        {"6 freezes also while zoomed", true, false, 6, true, 0, 0},
        {"7 does nothing while zoomed", true, false, 7, false, 0, 0},
        {"8 while zoomed", true, false, 8, false, 0, 0},
        {"7 next page", false, false, 7, false, 0, 1},
        {"8 special button", false, false, 8, true, 1, 0},
        {"9 DGS setup", false, false, 9, true, 2, 0},
        {"13 nothing", false, false, 13, false, 0, 0},
        {"6 while busy", false, true, 6, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        // BeforeZoom sets the window's zoomed state and AfterZoom clears it, so every case ends
        // unzoomed.
        if (c.zoomed) Raise(vistel::event::BeforeZoom);
        Module().HotKeysBlocked = c.busy;
        notifier->Press(c.key);
        EXPECT_EQ(surface->TimerOn(FormTimer::Timer2), c.timer2);
        if (c.timer2) {
            EXPECT_EQ(window->PendingHotKeyAction(), c.action);
        }
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), c.page);
        if (c.zoomed) Raise(vistel::event::AfterZoom);
        Module().HotKeysBlocked = false;
        window->Unload();
    }
}

// Open and save rest the hot keys while the file dialog runs and bind the notifier
// again on every way out: here the host hands over a new notifier meanwhile.
TEST_F(SingleWindowTest, OpenAndSaveGiveTheHotKeysBackEvenWhenTheyFail) {
    // Runs the test's hook inside the engine's open and save, while the file step is in progress.
    struct FileEngine : LoggedChannel {
        using LoggedChannel::LoggedChannel;
        std::function<void()> during;
        void ParameterOpen() override {
            during();
            LoggedChannel::ParameterOpen();
        }
        void ParameterSave() override {
            during();
            LoggedChannel::ParameterSave();
        }
    };
    struct Case {
        const char* name;
        FormButtonId button;
        bool fails;
        const char* status;
    };
    const Case cases[] = {
        {"open fails", FormButtonId::CmdOpen, true, "Open failed: no such file"},
        {"save fails", FormButtonId::CmdSave, true, "Save failed: read-only"},
        {"open succeeds", FormButtonId::CmdOpen, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Module().HotKeyNotifier = notifier;
        auto fileEngine = std::make_shared<FileEngine>("eng", &log);
        fileEngine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{kPulser}), Variant(std::int16_t{576}));
        fileEngine->keepsNoControl = true;
        if (c.fails) fileEngine->openError = "no such file";
        if (c.fails) fileEngine->saveError = "read-only";
        auto second = std::make_shared<test::NotifierDouble>();
        bool blocked = false;
        // A press on the old notifier must do nothing here. Swapping in a second notifier checks
        // that rebinding reads the module's current notifier, not the one bound before.
        fileEngine->during = [&] {
            blocked = Module().HotKeysBlocked;
            notifier->Press(7);
            Module().HotKeyNotifier = second;
        };
        // Each case has a fresh window. The fixture's destructor unloads the last one.
        window = KovraPR::Create(std::make_unique<test::SurfaceDouble>(control, menu, fft), KovraPR::Build::Single);
        window->AttachVoxtra({fileEngine});
        auto& form = static_cast<test::SurfaceDouble&>(window->Surface());

        form.Btn(c.button).click();
        EXPECT_TRUE(blocked);
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0) << "no hot key while the file step runs";
        EXPECT_FALSE(Module().HotKeysBlocked);
        if (c.status) {
            ASSERT_FALSE(form.status.empty());
            EXPECT_NE(form.status.back().find(c.status), std::string::npos);
        }
        notifier->Press(7);
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0) << "the notifier it had before";
        second->Press(7);
        // Page 1 proves the press in the hook was dropped: it would otherwise have made this 2.
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1) << "bound again to the current notifier";
        window->Unload();
    }
}

TEST_F(SingleWindowTest, TheSpecialHotKeyReachesTheEngineOnlyWhileItsButtonIsEnabled) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        sink->codes.clear();
        Load();
        surface->Btn(FormButtonId::CmdTbs).setEnabled(enabled);
        // Key 8 queues action 1. The tick raises the special button's click only while the button
        // is enabled, and the timer is off after the tick either way.
        notifier->Press(8);
        window->Timer2Tick();
        EXPECT_FALSE(surface->TimerOn(FormTimer::Timer2));
        EXPECT_EQ(sink->codes, enabled ? std::vector<std::int16_t>{101} : std::vector<std::int16_t>{});
        window->Unload();
    }
}

TEST_F(SingleWindowTest, AResizeShowsTheFormAgainEveryTime) {
    Load();
    surface->log.clear();
    window->Resized();
    Raise(vistel::event::BeforeZoom);  // the control maximises the form
    window->Resized();
    // Every resize shows the form. Once the control is zoomed, the resize first hides the other
    // controls and lays the form out for zoom.
    EXPECT_EQ(surface->log, (test::Log{"ShowForm", "HideOtherControls", "EnterZoomLayout", "ShowForm"}));
}

TEST_F(SingleWindowTest, DoubleClicksOnTheDACModeTurnADGSCurveIntoADACCurve) {
    using platform::ui::KeyShift;
    struct Case {
        const char* name;
        bool onCaption;
        std::int16_t page;
        KeyShift held;
        std::size_t changes;
    };
    // Page 6 is the one that turns a DGS curve into a DAC curve. On the value box a double-click
    // is enough, while the caption also needs Shift and Ctrl held together.
    const Case cases[] = {
        {"value box on the DAC page", false, 6, KeyShift::None, 1},
        {"value box on another page", false, 5, KeyShift::None, 0},
        {"caption with Shift and Ctrl", true, 6, KeyShift::Shift | KeyShift::Ctrl, 1},
        {"caption with Ctrl alone", true, 6, KeyShift::Ctrl, 0},
        {"caption with Shift alone", true, 6, KeyShift::Shift, 0},
        {"caption on another page", true, 5, KeyShift::Shift | KeyShift::Ctrl, 0},
    };
    // Loaded once: each case only sets the menu page and the held keys.
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        menu->SetProp("MenuNo", Variant(c.page));
        surface->heldKeys = c.held;
        auto& clicked = c.onCaption ? static_cast<platform::ui::MouseEvents&>(*surface->labels[1])
                                    : static_cast<platform::ui::MouseEvents&>(*surface->values[1]);
        clicked.DblClick.Emit();
        EXPECT_EQ(std::count(log.begin(), log.end(), "eng:ChangeDGS2DAC"), static_cast<std::ptrdiff_t>(c.changes));
    }
}

TEST_F(SingleWindowTest, ZoomGivesTheControlItsTextsAndValuesWithoutAChannel) {
    Load();
    engine->ASwitch()->SetValue(1);  // a gate A value needs gate A on
    engine->MeasValue()->SetValue(2);
    const float gain = engine->Gain()->Value();
    Raise(vistel::event::BeforeZoom);
    // On zoom the control gets the OFF and "Value: " texts, the measurement code 2, and the gain
    // caption with its value as text.
    const Calls expected = {"OffString put OFF", "MeasString put Value: ", "ZoomMeasure put 2", "GainString put Gain",
                            "GainValue put " + Variant(gain).ToText()};
    EXPECT_EQ(control->calls, expected);
    EXPECT_TRUE(window->Zoomed());

    Module().DGSActive = true;
    // With DGS active, zoom key 1 leaves the gain alone. Key 3 changes the measurement the control
    // is told to 3.
    Raise(vistel::event::ZoomKey, {Variant(std::int16_t{1})});
    EXPECT_EQ(engine->Gain()->Value(), gain);
    Raise(vistel::event::ZoomKey, {Variant(std::int16_t{3})});
    EXPECT_EQ(control->calls.back(), "ZoomMeasure put 3");
    Raise(vistel::event::AfterZoom);
    EXPECT_FALSE(window->Zoomed());
}

TEST_F(SingleWindowTest, GateDragsMoveTheGateTheEventNames) {
    Load();
    const float aStart = engine->AStart()->Value();
    // The first argument picks gate B (1), and the start, width and threshold that follow go to
    // that gate only.
    Raise(vistel::event::GateMouseMove, {Variant(std::int16_t{1}), Variant(12.5f), Variant(5.0f), Variant(std::int16_t{40})});
    EXPECT_EQ(engine->BStart()->Value(), 12.5f);
    EXPECT_EQ(engine->BWidth()->Value(), 5.0f);
    EXPECT_EQ(engine->BThreshold()->Value(), 40.0f);
    EXPECT_EQ(engine->AStart()->Value(), aStart);

    control->highestFFT = 12.5f;
    // The event makes the window read the control's highest FFT frequency once and use it as the
    // high FFT setting's upper limit.
    Raise(vistel::event::HighestFFTChanged);
    EXPECT_EQ(control->CallsTo("HighestFFTFreq"), (Calls{"HighestFFTFreq get"}));
    EXPECT_EQ(engine->HighFFT()->MaxValue(), 12.5f);
}

// Which measuring tools the menu offers, from the window's one channel: tool 1 by the
// probe angle, tool 3 by a delta-s read-out, tool 2 (calibration) by the gates lying in
// the display in order. Here the display starts at s0 = (12 - 2) x 6000 / 2000 = 30 mm
// and ends at 80 mm.
TEST_F(SingleWindowTest, TheMeasuringToolsOnOfferFollowTheChannelsSettings) {
    struct Case {
        const char* name;
        float angle, measValue;
        float aSwitch, aStart, aWidth;
        float bSwitch, bStart, bWidth;
        std::int32_t flags;
    };
    // With the display at 30 to 80 mm: A at 40–50 and B at 50–60 give 2. A width of 10.5 ends A at
    // 50.5, past B's start, so 0. B at 50–80 ends exactly at the display's end and still counts,
    // while 80.5 does not. A start of 29.5 lies before 30.
    const Case cases[] = {
        {"gate A ends where gate B starts", 0, 2, 1, 40, 10, 1, 50, 10, 2},
        {"gate A a little wider overlaps gate B", 0, 2, 1, 40, 10.5f, 1, 50, 10, 0},
        {"gate B ends at the display's end", 0, 2, 1, 40, 10, 1, 50, 30, 2},
        {"gate B reaches past the display", 45, 14, 1, 40, 10, 1, 50, 30.5f, 1 | 4},
        {"gate A starts before the display", 0, 2, 1, 29.5f, 10, 1, 50, 10, 0},
        {"gate A off", 45, 2, 0, 40, 10, 1, 50, 10, 1},
        {"gate B off", 0, 14, 1, 40, 10, 0, 50, 10, 4},
        {"delta-s read-out without an angle", 0, 14, 1, 40, 10, 1, 50, 10, 2 | 4},
        {"angle 0.5 rounds to 0", 0.5f, 2, 1, 40, 10, 1, 50, 10, 2},
        {"angle 1.5 rounds to 2", 1.5f, 2, 1, 40, 10, 1, 50, 10, 1 | 2},
    };
    Load();
    // A single decimal lets 0.5 and 1.5 reach the rounding instead of being cut to whole numbers.
    engine->Angle()->SetDecimals(1);  // lets the halves reach the rounding
    engine->DisplayDelay()->SetValue(12);
    engine->ProbeDelay()->SetValue(2);
    engine->USVelocity()->SetValue(6000);
    engine->Range()->SetValue(50);
    ASSERT_EQ(engine->DisplayDelay()->Value(), 12);
    ASSERT_EQ(engine->ProbeDelay()->Value(), 2);
    ASSERT_EQ(engine->USVelocity()->Value(), 6000);
    ASSERT_EQ(engine->Range()->Value(), 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gates on first: a gate's read-out needs its gate.
        engine->ASwitch()->SetValue(1);
        engine->BSwitch()->SetValue(1);
        engine->MeasValue()->SetValue(c.measValue);
        engine->Angle()->SetValue(c.angle);
        engine->AStart()->SetValue(c.aStart);
        engine->AWidth()->SetValue(c.aWidth);
        engine->BStart()->SetValue(c.bStart);
        engine->BWidth()->SetValue(c.bWidth);
        // The switches are set last, after the read-out code and the gates are in place, so the
        // cases with a gate off can turn it off.
        engine->ASwitch()->SetValue(c.aSwitch);
        engine->BSwitch()->SetValue(c.bSwitch);
        ASSERT_EQ(engine->MeasValue()->Value(), c.measValue);
        ASSERT_EQ(engine->Angle()->Value(), c.angle);
        ASSERT_EQ(engine->AWidth()->Value(), c.aWidth);
        ASSERT_EQ(engine->BWidth()->Value(), c.bWidth);
        // A mask with bits the function never sets shows that it starts from zero each time.
        Module().MeasToolMask = 0x70;
        window->UpdateMeasureToolFlags();
        EXPECT_EQ(Module().MeasToolMask, c.flags);
    }
}

// The measuring-tool button lets go of the hot keys before it works out which tools the
// settings allow; they come back after the menu, and also when that fails.
TEST_F(SingleWindowTest, TheMeasuringToolButtonReleasesTheHotKeysBeforeItReadsTheSettings) {
    Load();
    auto tools = std::make_shared<test::ToolsDouble>();
    window->SetMeasuringTools(tools);
    bool read = false;
    // The angle is read while the flags are worked out, so a press here falls between the release
    // and the menu.
    engine->onAngle = [&] {
        read = true;
        notifier->Press(7);
    };
    surface->Btn(FormButtonId::CmdDelta).click();
    EXPECT_TRUE(read);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0) << "a hot key while the flags are worked out does nothing";
    EXPECT_EQ(tools->log, (test::Log{"menu"}));
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1);

    engine->onAngle = [] { throw platform::AutomationError(platform::err::ObjectNotSet); };
    // The exception comes out of the click, and no menu runs. The release still gives the hot keys
    // back as it unwinds, so the page moves from 1 to 2.
    EXPECT_THROW(window->Click(FormButtonId::CmdDelta), platform::AutomationError);
    EXPECT_EQ(tools->log, (test::Log{"menu"})) << "no menu after the failure";
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 2) << "the hot keys are back";
}

// Tool 2 opens the calibration over the panel: its anchor is the panel's first caption
// on screen, and the window's hot keys are off until it closes.
TEST_F(SingleWindowTest, MeasuringToolTwoCalibratesWithTheWindowsHotKeysOff) {
    Load();
    auto tools = std::make_shared<test::ToolsDouble>();
    // Choice 2 sends the single window on to the calibration, with a caption anchor at (412, 87)
    // on screen.
    tools->choice = 2;
    tools->panelCaption = {412, 87};
    window->SetMeasuringTools(tools);
    bool ran = false;
    tools->whileCalibrating = [&] {
        ran = true;
        EXPECT_EQ(Module().AutoCalAnchorX, 412);
        EXPECT_EQ(Module().AutoCalAnchorY, 87);
        notifier->Press(7);
        EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 0) << "the window's hot keys are off";
    };
    surface->Btn(FormButtonId::CmdDelta).click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(tools->log, (test::Log{"menu", "calibration"}));
    // The calibration gets the window's one channel, the engine itself.
    EXPECT_EQ(tools->calibrationChannel, engine);
    notifier->Press(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 1) << "and on again after";

    // A calibration that cannot be shown reaches the click; the hot keys come back.
    tools->whileCalibrating = [] { throw platform::AutomationError(platform::err::OutOfMemory); };
    EXPECT_THROW(window->Click(FormButtonId::CmdDelta), platform::AutomationError);
    notifier->Press(7);
    // Page 2, one past the 1 reached above, shows the hot keys came back after the throw.
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 2);
}

TEST_F(SingleWindowTest, ReadOut) {
    struct Case {
        const char* name;
        float code;
        float value;
        std::int32_t flag;
        std::string text;
        Calls calls;
    };
    // Both gates are on with logic 0, so each tick asks GetLogic for gates 0 and 1 before the
    // measurement. Code 2 with 12.25 and one decimal shows "12.2 mm", and flag 1 shows
    // "<Threshold". Flag 6 leaves the caption blank, and code 0 calls MeasOff instead of
    // GetMeasurement.
    const Case cases[] = {
        {"length (range from 20 mm)", 2, 12.25f, 0, "12.2 mm", {"GetLogic 0,0", "GetLogic 1,0", "GetMeasurement 2"}},
        {"time", 1, 3.5f, 0, "3.50 µs", {"GetLogic 0,0", "GetLogic 1,0", "GetMeasurement 1"}},
        {"below threshold", 14, 0, 1, "<Threshold", {"GetLogic 0,0", "GetLogic 1,0", "GetMeasurement 14"}},
        {"gate off stays blank", 2, 0, 6, "", {"GetLogic 0,0", "GetLogic 1,0", "GetMeasurement 2"}},
        {"no measurement", 0, 0, 0, "", {"GetLogic 0,0", "GetLogic 1,0", "MeasOff"}},
    };
    // The length's decimals depend on the range, so the "12.2 mm" case needs one of at least 20.
    ASSERT_GE(engine->Range()->Value(), 20.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        engine->ASwitch()->SetValue(1);
        engine->BSwitch()->SetValue(1);
        engine->MeasValue()->SetValue(c.code);
        ASSERT_EQ(engine->MeasValue()->Value(), c.code);
        control->measurement = {c.value, c.flag};
        control->calls.clear();
        window->Auto_Meas();
        EXPECT_EQ(window->LastReadoutText(), c.text);
        EXPECT_EQ(control->calls, c.calls);
        window->Unload();
        // Each case gets a new window after the unload. The fixture's destructor unloads the last
        // one.
        window = KovraPR::Create(std::make_unique<test::SurfaceDouble>(control, menu, fft), KovraPR::Build::Single);
    }
}

TEST_F(SingleWindowTest, PanelHelpReadsTheEnginesSetupGate) {
    Load();
    Module().NoHelp = false;
    Module().HelpFile = "h.hlp";
    platform::ui::ScopedHelpRecorder help;
    menu->Put(ladrin::menu::MenuNo, std::int16_t{5});
    engine->SetupGate()->SetValue(1);
    // With page 5 and the engine's SetupGate at 1, the panel's third button asks for topic 2080,
    // and a right-button release on Open asks for 2380.
    surface->paramButtons[2]->HelpRequest.Emit();
    surface->ButtonRightUp.Emit(FormButtonId::CmdOpen);
    EXPECT_EQ(help.Topics(), (std::vector<std::uint32_t>{2080, 2380}));
}

}  // namespace
}  // namespace window
