/*
 * Tests EngineWindows against a registry trace, a temporary C: drive, a logging engine double and
 * form doubles, and against real small forms under X11. The placement table is checked on its own
 * with a 3000 x 2400 control. The fixture's factories count each form made and keep its surface,
 * so tests can click the large window's buttons and read the small window's place. Later tests
 * build their own EngineWindows over real SmallKovraPR forms to check the window system's close
 * and the framed geometry.
 */
#include "singlechannel/EngineWindows.h"

#include <string>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/fs/DrivePaths.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/MotifHints.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/RunEvents.h"
#include "testsupport/WindowSystemCloses.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WidgetInput.h"
#include "window/KovraPR.h"
#include "window/SmallKovraPR.h"
#include "window/SmallKovraPRView.h"
#include "window/WindowForms.h"
#include "window/WindowTestSupport.h"

// gtest shows a rectangle as its place and size.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ", " << r.y() << " " << r.width() << " x " << r.height();
}

namespace singlechannel {
namespace {

using instrument::Module;
using platform::Variant;
using window::test::LoggedChannel;
using Size = EngineWindows::Size;
using Calls = std::vector<std::string>;
using testsupport::RunEventsUntil;

// Keeps every code the windows send to the host, in order, so a test can tell a Close-button end
// (one kWindowClosed) from a hide (nothing).
struct Notifications : instrument::PRNotifySink {
    std::vector<std::int16_t> codes;
    void Notify(std::int16_t code) override { codes.push_back(code); }
};

// Positions 1 to 4 put a corner of the window at (left, top). With position 2 at 5000, 4000, the
// small window's 3105 x 2790 goes to 5000 - 3105 = 1895 and 4000 - 2790 = 1210. Position 1 at left
// 1000 would give 1000 - 3105, below zero, so left clamps to 0.
TEST(EngineWindowsPlacement, CornerRules) {
    struct Case {
        const char* name;
        Size size;
        float left, top;
        Variant position;
        std::optional<EngineWindows::Place> place;
    };
    using P = EngineWindows::Place;
    // The medium window moves across by its height, 3535, not its width: 9000 - 3535 = 5465 for
    // position 2, and 2000 - 3535 clamps to 0 for position 1. Without a position, the small
    // window's size is the 3000 x 2400 control plus a frame, 3090 x 2775. The value 7 and text
    // both give nullopt.
    const Case cases[] = {
        {"small, 2", Size::Small, 5000, 4000, Variant(std::int16_t{2}), P{1895, 1210, 3105, 2790}},
        {"small, 4", Size::Small, 5000, 4000, Variant(std::int16_t{4}), P{5947.5f, 4605, 3105, 2790}},
        {"small, 1 near the edge", Size::Small, 1000, 4000, Variant(std::int16_t{1}), P{0, 4000, 3105, 2790}},
        {"small, 3", Size::Small, 5000, 4000, Variant(3.0), P{5000, 1210, 3105, 2790}},
        {"small, none: the control's size", Size::Small, 100, 100, Variant::Missing(), P{100, 100, 3090, 2775}},
        {"medium, 1 across by 3535", Size::Medium, 2000, 1000, Variant(std::int16_t{1}), P{0, 1000, 6100, 3535}},
        {"medium, 2", Size::Medium, 9000, 5000, Variant(std::int16_t{2}), P{5465, 1465, 6100, 3535}},
        {"medium, none", Size::Medium, 100, 200, Variant::Missing(), P{100, 200, 6100, 3535}},
        {"7 leaves it", Size::Small, 5000, 4000, Variant(std::int16_t{7}), std::nullopt},
        {"text leaves it", Size::Small, 5000, 4000, Variant("left"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The control size is passed in, so the rules are checked without a form or a window
        // system.
        const auto place = EngineWindows::Placement(c.size, c.left, c.top, c.position, 3000, 2400);
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (!place) continue;
        EXPECT_EQ(place->left, c.place->left);
        EXPECT_EQ(place->top, c.place->top);
        EXPECT_EQ(place->width, c.place->width);
        EXPECT_EQ(place->height, c.place->height);
    }
}

// The engine's windows over form doubles: the forms made are kept for the test.
class EngineWindowsTest : public testing::Test {
protected:
    // Module() is process-wide state, so it is reset here and again in the destructor. That keeps
    // the unit settings and colour scheme from leaking between tests.
    EngineWindowsTest() {
        Module() = {};
        Module().UnitFactor = 1;
        Module().UnitText = "mm";
        // Settings files the engine writes under C: land in the test's own temporary folder.
        platform::fs::SetDriveRoot('C', temp.Path());
        engine = std::make_shared<LoggedChannel>("eng", &log);
        engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
        // keepsNoControl is set on the engine double before any window is shown.
        engine->keepsNoControl = true;
        // Each factory raises `made` and keeps a raw pointer to the surface it hands over. The
        // EngineWindows owns the window, so the pointer is only valid while that window lives.
        windows = std::make_unique<EngineWindows>(*engine, EngineWindows::Forms{
            [this] {
                ++made;
                auto s = std::make_unique<window::test::SurfaceDouble>(control, testsupport::ObjectDouble::Menu(),
                                                                       testsupport::ObjectDouble::FFTPanel());
                large = s.get();
                return window::KovraPR::Create(std::move(s), window::KovraPR::Build::Single);
            },
            [this] {
                ++made;
                auto s = std::make_unique<window::test::SmallSurfaceDouble>(control);
                small = s.get();
                return window::SmallKovraPR::Create(std::move(s), window::SmallKovraPR::Build::Single);
            }});
        windows->SetNotifyObject(sink);
    }
    // EngineWindows holds a reference to the engine, and its destructor unloads any open window,
    // which lets go of the engine. So windows must be reset before the engine.
    ~EngineWindowsTest() override {
        windows.reset();
        engine.reset();
        Module() = {};
    }

    testsupport::RegisterTrace trace{800, 576};
    testsupport::TempFolder temp;
    window::test::Log log;
    std::shared_ptr<LoggedChannel> engine;
    // One control double serves both the large and the small surface. Its call list therefore
    // shows what each window did to the A-scan control.
    std::shared_ptr<window::test::MonelaDouble> control = std::make_shared<window::test::MonelaDouble>();
    std::shared_ptr<Notifications> sink = std::make_shared<Notifications>();
    std::unique_ptr<EngineWindows> windows;
    int made = 0;
    window::test::SurfaceDouble* large = nullptr;
    window::test::SmallSurfaceDouble* small = nullptr;
};

TEST_F(EngineWindowsTest, TheSmallWindowTakesTheControlSizedAndPlacedOnce) {
    // The colour scheme set on the module reaches the control when the small window opens:
    // "ColorScheme put 3", then "SmallScreen put True".
    Module().AScanColorScheme = 3;
    windows->ShowSmallWindow(5000, 4000, Variant(std::int16_t{2}));
    ASSERT_NE(windows->SmallForm(), nullptr);
    EXPECT_EQ(small->place, (std::array<float, 4>{1895, 1210, 3105, 2790}));
    EXPECT_EQ(log, (window::test::Log{"eng:AScan", "eng:InitializeFromRegistry"}));
    EXPECT_EQ(control->calls, (Calls{"ColorScheme put 3", "SmallScreen put True"}));
    EXPECT_TRUE(engine->firing);

    // While the small window is open, every show call is ignored. `made` stays at 1 across all
    // three kinds.
    windows->ShowSmallWindow(0, 0, Variant::Missing());
    windows->ShowMediumWindow(0, 0, Variant::Missing());
    windows->ShowLargeWindow();
    EXPECT_EQ(made, 1);  // one window at a time

    log.clear();
    windows->HidePRWindow();
    EXPECT_EQ(windows->SmallForm(), nullptr);
    EXPECT_TRUE(small->closed);
    // Hiding the small window does not save settings. The engine only drops the control, and the
    // host gets no code.
    EXPECT_EQ(log, (window::test::Log{"eng:AScan(Nothing)"}));  // not saved
    EXPECT_FALSE(engine->firing);
    EXPECT_TRUE(sink->codes.empty());
}

// The medium window uses the same SmallKovraPR form. It puts the colour scheme and then
// SmallScreen False, before the engine takes the control.
TEST_F(EngineWindowsTest, TheMediumWindowSetsTheLargeLayoutBeforeTheEngineTakesTheControl) {
    windows->ShowMediumWindow(9000, 5000, Variant(std::int16_t{2}));
    EXPECT_EQ(small->place, (std::array<float, 4>{5465, 1465, 6100, 3535}));
    EXPECT_EQ(control->calls, (Calls{"ColorScheme put 0", "SmallScreen put False"}));
    control->calls.clear();
    // CalibrateZero reaches the control only because a small-form window is open.
    windows->CalibrateZero();
    EXPECT_EQ(control->calls, (Calls{"CalibrateZero"}));
}

TEST_F(EngineWindowsTest, TheLargeWindowsCloseButtonSavesStopsAndNotifies) {
    windows->ShowLargeWindow();
    ASSERT_NE(windows->PRForm(), nullptr);
    EXPECT_EQ(engine->BigScreen(), windows->PRForm());
    EXPECT_TRUE(engine->firing);
    // With no special caption set on the engine, the Tbs button stays disabled.
    EXPECT_FALSE(large->Btn(window::FormButtonId::CmdTbs).isEnabled());  // no special caption or picture
    windows->ShowSmallWindow(0, 0, Variant::Missing());
    EXPECT_EQ(made, 1);

    log.clear();
    // The Close button saves, releases the A-scan, stops firing and sends kWindowClosed exactly
    // once. HidePRWindow, by contrast, sends no code.
    large->Btn(window::FormButtonId::CmdExit).click();
    EXPECT_EQ(windows->PRForm(), nullptr);
    EXPECT_EQ(engine->BigScreen(), nullptr);
    EXPECT_FALSE(engine->firing);
    EXPECT_EQ(log, (window::test::Log{"eng:SaveToRegistry", "eng:AScan(Nothing)"}));
    EXPECT_EQ(sink->codes, (std::vector<std::int16_t>{EngineWindows::kWindowClosed}));
}

// With the settings store on a full disk, Close says why in a box: No keeps the window as
// the user had it, the reason on its message line, and the panel steps the engine; Yes
// ends it without the settings and without trying them again, and the host hears. The
// host's hide reports the failure and leaves the window as it was too.
TEST_F(EngineWindowsTest, CloseOnAFullDiskSaysWhyAndEndsTheWindowOnlyWhenTheUserLetsTheSettingsGo) {
    // The temporary registry gives the engine a real settings folder. FileSizeLimit can then make
    // the save fail with a write error.
    testsupport::TempRegistry registry;
    engine->storesSettings = true;
    windows->ShowLargeWindow();
    const std::string notSaved = "The settings could not be saved: cannot write to " + registry.Folder().string();
    // The number of saves tells the test the failed save is tried once per Close, not retried
    // after the box.
    const auto saves = [&] { return std::count(log.begin(), log.end(), "eng:SaveToRegistry"); };
    // Clicks the Up part of the first parameter control (gain) and reports whether the engine's
    // gain moved. This shows the open window still drives the engine.
    const auto panelStepsTheEngine = [&] {
        const float gain = engine->Gain()->Value();
        auto& gainUp = *large->paramButtons[0];
        testsupport::WidgetInput(gainUp).Click(gainUp.PartRect(platform::outside::ParamControl::Part::Up).center());
        return engine->Gain()->Value() != gain;
    };
    {
        SCOPED_TRACE("the host's hide");
        // A 4096-byte file limit makes the settings save fail while it is in scope.
        testsupport::FileSizeLimit noRoom(4096);  // less than any hive
        // The host's hide shows no box. It throws AutomationError, and the large window stays open
        // and working.
        EXPECT_THROW(windows->HidePRWindow(), platform::AutomationError);
    }
    ASSERT_NE(windows->PRForm(), nullptr);
    EXPECT_TRUE(panelStepsTheEngine());
    using platform::ui::MsgResult;
    // No comes first: it keeps the window open, so the Yes pass can still click Close on the same
    // window.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
        // Clears the message line so the No pass can check that exactly one reason line was
        // written.
        large->status.clear();
        platform::ui::ScopedMessageBoxRecorder boxes;
        boxes.Answer(answer);
        // Counting from here isolates this Close's saves from the hide attempted earlier.
        const auto savesBefore = saves();
        {
            testsupport::FileSizeLimit noRoom(4096);  // less than any hive
            large->Btn(window::FormButtonId::CmdExit).click();
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Shown()[0].text.starts_with(notSaved)) << boxes.Shown()[0].text;
        // The box is shown only after the single failed save.
        EXPECT_EQ(saves(), savesBefore + 1) << "one save, before the box";
        if (answer == MsgResult::No) {
            EXPECT_NE(windows->PRForm(), nullptr);
            EXPECT_TRUE(engine->firing);
            ASSERT_EQ(large->status.size(), 1u);
            EXPECT_TRUE(large->status[0].starts_with(notSaved)) << large->status[0];
            EXPECT_TRUE(sink->codes.empty());
            EXPECT_TRUE(panelStepsTheEngine());
        } else {
            EXPECT_EQ(windows->PRForm(), nullptr);
            EXPECT_FALSE(engine->firing);
            EXPECT_EQ(sink->codes, (std::vector<std::int16_t>{EngineWindows::kWindowClosed}));
        }
    }
}

TEST_F(EngineWindowsTest, HidingTheLargeWindowSavesWithoutNotifying) {
    // A special caption set on the engine before showing enables the Tbs button and becomes its
    // text.
    engine->SpecialCaption("Scan");
    windows->ShowLargeWindow();
    EXPECT_TRUE(large->Btn(window::FormButtonId::CmdTbs).isEnabled());
    EXPECT_EQ(large->Btn(window::FormButtonId::CmdTbs).text().toStdString(), "Scan");
    log.clear();
    windows->HidePRWindow();
    // On hide, the save comes before the A-scan is released. No code reaches the host.
    EXPECT_EQ(log.front(), "eng:SaveToRegistry");
    EXPECT_EQ(windows->PRForm(), nullptr);
    EXPECT_FALSE(engine->firing);
    EXPECT_TRUE(sink->codes.empty());
}

TEST_F(EngineWindowsTest, CaptionAndDGSButtonFollowTheEngineOnlyWhileTheLargeWindowIsOpen) {
    windows->ShowSmallWindow(0, 0, Variant::Missing());
    // While only the small window is open, setting the caption has no effect: the engine still
    // reports an empty caption.
    engine->Caption("Probe 1");
    EXPECT_EQ(engine->Caption(), "");
    windows->HidePRWindow();

    windows->ShowLargeWindow();
    engine->Caption("Probe 1");
    EXPECT_EQ(large->windowCaption, "Probe 1");
    EXPECT_EQ(engine->Caption(), "Probe 1");
    bool enabled = false;
    // DGSEnabled takes its argument by reference, so each call is given a named variable. The
    // button follows each value.
    engine->DGSEnabled(enabled);
    EXPECT_FALSE(large->Btn(window::FormButtonId::CmdDGS).isEnabled());
    enabled = true;
    engine->DGSEnabled(enabled);
    EXPECT_TRUE(large->Btn(window::FormButtonId::CmdDGS).isEnabled());
}

TEST_F(EngineWindowsTest, AWindowThatFailsToLoadIsReleasedSoTheNextShowWorks) {
    // The engine double fails its registry load, so ShowLargeWindow throws partway through
    // loading.
    engine->registryLoadFails = true;
    EXPECT_THROW(windows->ShowLargeWindow(), platform::AutomationError);
    EXPECT_EQ(windows->PRForm(), nullptr);
    EXPECT_EQ(engine->BigScreen(), nullptr);
    EXPECT_FALSE(engine->firing);
    // The half-loaded window was unloaded, and the engine was left without a big screen and not
    // firing.
    EXPECT_EQ(log.back(), "eng:AScan(Nothing)");  // the half-loaded window let go of the engine

    engine->registryLoadFails = false;
    // After the failure, a new show builds a second form (made == 2) instead of reusing the failed
    // one.
    windows->ShowLargeWindow();
    EXPECT_NE(windows->PRForm(), nullptr);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(engine->firing);
}

// A position outside 0 to 4 leaves the small window on its form's design place.
TEST_F(EngineWindowsTest, APositionOutsideTheRulesLeavesTheSmallWindowAtItsDesignPlace) {
    window::SmallKovraPRView* form = nullptr;
    // No large factory is given. The small form is real, and its control factory returns nullptr,
    // so the form runs without an A-scan control.
    EngineWindows real(*engine, EngineWindows::Forms{{}, [&] {
                           auto w = window::NewSmallKovraPR(window::SmallKovraPR::Build::Single,
                                                            [](const char*) -> platform::DispatchPtr { return nullptr; });
                           form = dynamic_cast<window::SmallKovraPRView*>(&w->Surface());
                           return w;
                       }});
    real.ShowSmallWindow(5000, 4000, Variant(std::int16_t{7}));
    ASSERT_NE(form, nullptr);
    // With position 7, Placement gives nullopt, so the form stays where it was created.
    EXPECT_EQ(form->pos(), QPoint(267, 141));  // 4005, 2115 twips
    real.HidePRWindow();
}

// The windows have no close box, but another program or the session's end may still ask
// the window system to close one: that ends it as HidePRWindow does, never just hides it
// with the board firing and the engine counting it open. Under a window manager (ctest's
// singlechannel_wm) the X server also delivers the close itself.
TEST_F(EngineWindowsTest, AWindowSystemCloseOfTheSmallOrMediumWindowEndsItAsHidePRWindowDoesAlsoUnderAWindowManager) {
    window::SmallKovraPRView* form = nullptr;
    int forms = 0;
    // Each call makes a real form and counts it, so the test can check that a show after a close
    // builds a new form.
    EngineWindows real(*engine, EngineWindows::Forms{{}, [&] {
                           auto w = window::NewSmallKovraPR(window::SmallKovraPR::Build::Single,
                                                            [](const char*) -> platform::DispatchPtr { return nullptr; });
                           form = dynamic_cast<window::SmallKovraPRView*>(&w->Surface());
                           ++forms;
                           return w;
                       }});
    // Runs every kind of close request through both the small and the medium window.
    for (const auto& close : testsupport::WindowSystemCloses()) {
        for (const Size size : {Size::Small, Size::Medium}) {
            SCOPED_TRACE(std::string(close.name) + (size == Size::Small ? ", small" : ", medium"));
            auto show = [&] {
                size == Size::Small ? real.ShowSmallWindow(0, 0, Variant::Missing())
                                    : real.ShowMediumWindow(0, 0, Variant::Missing());
            };
            show();
            // QPointer becomes null if the form is deleted. The checks after the close therefore
            // also hold when the close destroys the form instead of hiding it.
            QPointer<window::SmallKovraPRView> shown = form;
            ASSERT_TRUE(shown && shown->isVisible());
            ASSERT_TRUE(engine->firing);
            log.clear();
            ASSERT_TRUE(close.ask(*shown));
            // The close may arrive through the event loop, so the test runs events until
            // EngineWindows has dropped the form.
            EXPECT_TRUE(RunEventsUntil([&] { return real.SmallForm() == nullptr; }));
            EXPECT_TRUE(!shown || !shown->isVisible());
            EXPECT_FALSE(engine->firing);
            // A window-system close ends the window as HidePRWindow does: no save and no
            // notification, only the released A-scan.
            EXPECT_EQ(log, (window::test::Log{"eng:AScan(Nothing)"}));

            const int before = forms;
            // The next show must make a new form. A leftover form would block it, because showing
            // does nothing while a window is open.
            show();
            EXPECT_EQ(forms, before + 1);
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(engine->firing);
            real.HidePRWindow();
        }
    }
}

// Under a window manager (ctest's singlechannel_wm: Xvfb with openbox) the table's sizes
// are the windows' outer sizes, frame included, so positions 1 to 4 put the frame's corner
// where the host asked. The small window's W equals its offset, so its bottom-right corner
// lands on the host's point for 1 to 3; the medium window moves across by 3535, not 6100.
TEST_F(EngineWindowsTest, UnderAWindowManagerTheTableGivesTheOuterSizeAndTheCorner) {
    // Frame geometry needs a real X11 window manager, so other platforms skip.
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    window::SmallKovraPRView* form = nullptr;
    EngineWindows real(*engine, EngineWindows::Forms{{}, [&] {
                           // This factory checks that the form asks for the Monela control's
                           // ProgId, then makes a real CVistelCtrl. The control-sized "none" case
                           // then uses a real control size.
                           auto w = window::NewSmallKovraPR(window::SmallKovraPR::Build::Single, [](const char* id) {
                               EXPECT_STREQ(id, vistel::kMonelaProgId);
                               return platform::DispatchPtr(
                                   controls::ascan::CVistelCtrl::Create(controls::ascan::BoardKind::Monela));
                           });
                           form = dynamic_cast<window::SmallKovraPRView*>(&w->Surface());
                           return w;
                       }});
    struct Case {
        const char* name;
        Size size;
        float left, top;
        Variant position;
        QRect frame;  // pixels
    };
    // Host twips are 15 per pixel here, so 9000, 6000 is pixel 600, 400. For small position 1, the
    // 207-pixel-wide frame's right edge lands on x 600, since 600 - 207 = 393. For medium position
    // 1, the window moves across by 236, its height, giving 364.
    const Case cases[] = {
        {"small, 1", Size::Small, 9000, 6000, Variant(std::int16_t{1}), QRect(393, 400, 207, 186)},
        {"small, 2", Size::Small, 9000, 6000, Variant(std::int16_t{2}), QRect(393, 214, 207, 186)},
        {"small, 3", Size::Small, 9000, 6000, Variant(std::int16_t{3}), QRect(600, 214, 207, 186)},
        {"small, 4", Size::Small, 9000, 6000, Variant(std::int16_t{4}), QRect(797, 507, 207, 186)},
        {"small, none: the control and a frame", Size::Small, 3000, 1500, Variant::Missing(), QRect(200, 100, 206, 185)},
        {"medium, 1", Size::Medium, 9000, 6000, Variant(std::int16_t{1}), QRect(364, 400, 407, 236)},
        {"medium, 2", Size::Medium, 9000, 6000, Variant(std::int16_t{2}), QRect(364, 164, 407, 236)},
        {"medium, 3", Size::Medium, 9000, 6000, Variant(std::int16_t{3}), QRect(600, 164, 407, 236)},
        {"medium, 4", Size::Medium, 9000, 6000, Variant(std::int16_t{4}), QRect(782, 482, 407, 236)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.size == Size::Small ? real.ShowSmallWindow(c.left, c.top, c.position)
                              : real.ShowMediumWindow(c.left, c.top, c.position);
        ASSERT_NE(form, nullptr);
        // The window manager frames the window some time after it is shown, and the
        // window may take its size after that.
        ASSERT_TRUE(RunEventsUntil([&] { return form->frameGeometry() != form->geometry(); }))
            << "no window manager framed the window";
        (void)RunEventsUntil([&] { return form->frameGeometry() == c.frame; });
        EXPECT_EQ(form->frameGeometry(), c.frame);
        real.HidePRWindow();
        // Cleared so that a form that fails to appear in the next case is caught by the ASSERT_NE.
        form = nullptr;
    }
}

}  // namespace
}  // namespace singlechannel
