#include "window/KovraPRView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "controls/menu/fftpanel/FFTPanel.h"
#include "controls/menu/LadrinIds.h"
#include "controls/menu/selector/MenuControl.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/frmPulseAmpView.h"
#include "engine/WindowMembers.h"
#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/fs/DrivePaths.h"
#include "platform/gfx/Color.h"
#include "platform/outside/ParamControl.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/ContextHelp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WindowSystemCloses.h"
#include "testsupport/MotifHints.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RunEvents.h"
#include "testsupport/ScreenPixels.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WidgetInput.h"
#include "testsupport/ZoomHosts.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempFolder.h"
#include "window/HelpTopics.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "dialogs/views/frmDeltaSView.h"
#include "engine/ChannelPolicy.h"
#include "platform/fs/SystemFolders.h"
#include "testsupport/Caught.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/InChild.h"
#include "testsupport/WindowSystem.h"
#include "platform/ui/ModalDialog.h"
#include "window/HostedControl.h"
#include "window/KovraPR.h"
#include "window/MeasuringToolViews.h"
#include "window/SmallKovraPRView.h"
#include "window/WindowTestSupport.h"

namespace window {
namespace {

using instrument::Module;
using platform::Variant;

// The menu and the FFT panel made directly; the multichannel control is not there.
platform::DispatchPtr Controls(const char* progId) {
    const std::string id = progId;
    if (id == ladrin::kMenuControlProgId) return controls::menu::MenuControl::Create();
    if (id == ladrin::kFFTPanelProgId) return controls::menu::FFTPanel::Create();
    throw platform::AutomationError(429, "Cannot create object");
}

// The same with the multichannel control.
platform::DispatchPtr WithPolyva(const char* progId) {
    if (std::string(progId) == polyva::kPolyvaProgId) return controls::multiascan::CPolyvaCtrl::Create();
    return Controls(progId);
}

// The delta-s tool opened from `window`'s measuring-tool menu; null when it did not open.
dialogs::frmDeltaSView* OpenDeltaSTool(KovraPR& window) {
    {
        platform::ui::ScopedDialogAnswers answers;
        answers.Add([](QDialog& menu) { EXPECT_TRUE(platform::ui::ClickControl(menu, 3)); });
        window.Click(FormButtonId::CmdDelta);
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<dialogs::frmDeltaSView*>(top); t && t->isVisible()) return t;
    return nullptr;
}

class KovraPRViewTest : public testing::Test {
protected:
    KovraPRViewTest() {
        Module() = {};
        Module().UnitFactor = 1;
        Module().UnitText = "mm";
        ch1 = std::make_shared<test::LoggedChannel>("ch1", &log);
        ch2 = std::make_shared<test::LoggedChannel>("ch2", &log);
        ch1->Initialize(Variant("K1"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
        ch1->ChannelID(std::int16_t{0});
        ch2->Initialize(Variant("K2"), Variant(std::int16_t{832}), Variant(std::int16_t{608}));
        ch2->ChannelID(std::int16_t{1});
        Module().ChannelOffset2 = 32;
        Module().AveragingDefault = 1;
        platform::fs::SetDriveRoot('C', temp.Path());
        auto form = std::make_unique<KovraPRView>(Controls);
        view = form.get();
        window = KovraPR::Create(std::move(form));
    }
    ~KovraPRViewTest() override {
        window->Unload();
        window.reset();
        ch1.reset();
        ch2.reset();
        Module() = {};
    }

    // Another window, over the real multichannel control, loaded and shown.
    struct ShownWindow {
        KovraPRView* view;
        std::shared_ptr<KovraPR> window;
    };
    ShownWindow ShowWithPolyva() {
        auto form = std::make_unique<KovraPRView>(WithPolyva);
        ShownWindow shown{form.get(), KovraPR::Create(std::move(form))};
        shown.window->AttachVoxtra({ch1, ch2});
        shown.view->show();
        return shown;
    }

    // The window shown with its forms' tools and channel 1 reading delta-s, then the
    // delta-s tool opened from its measuring-tool menu; null when it did not open.
    dialogs::frmDeltaSView* ShowAndOpenDeltaSTool() {
        window->AttachVoxtra({ch1, ch2});
        window->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*view));
        ch1->ASwitch()->SetValue(1);
        ch1->BSwitch()->SetValue(1);
        ch1->MeasValue()->SetValue(14);
        view->show();
        if (!testsupport::WaitForTheScreen(*view)) return nullptr;
        return OpenDeltaSTool(*window);
    }

    testsupport::RegisterTrace trace{800, 576};
    testsupport::TempFolder temp;
    test::Log log;
    std::shared_ptr<test::LoggedChannel> ch1, ch2;
    KovraPRView* view = nullptr;
    std::shared_ptr<KovraPR> window;
};

TEST_F(KovraPRViewTest, TheFormKeepsTheDesignPlacesAndNamesWhatCouldNotStart) {
    window->AttachVoxtra({ch1, ch2});
    EXPECT_EQ(view->size(), QSize(620, 322));  // 9300 x 4830 twips
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        auto* value = dynamic_cast<QWidget*>(view->Slot(n).value);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->geometry(), QRect(408, 50 + 40 * (n - 1), 113, 22));
    }
    EXPECT_EQ(view->AScanControl(), nullptr);
    EXPECT_NE(view->Menu(), nullptr);
    const auto* status = view->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains("A-scan control could not be started"));
    // The panel still works: the menu's page reaches the channel.
    view->Menu()->Put(ladrin::menu::MenuNo, std::int16_t{1});
    EXPECT_TRUE(ch1->Tuning()->Active());
}

// Each layout's inner area (without the channel row the form is 4425 twips high) and its
// model logo box, at the design's place, with the model's name drawn in it.
TEST(KovraPRViewLayoutTest, TheFormsHeightAndTheModelLogoInBothLayouts) {
    struct Case {
        const char* name;
        KovraPRView::Layout layout;
        QSize size;
        QRect logo;
    };
    const Case cases[] = {
        {"dual: 9300 x 4830, logo at 6870, 3540", KovraPRView::Layout::DualChannel, {620, 322}, {458, 236, 139, 33}},
        {"single: 9300 x 4425, logo at 6870, 3180", KovraPRView::Layout::SingleChannel, {620, 295}, {458, 212, 139, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KovraPRView form(Controls, c.layout);
        EXPECT_EQ(form.size(), c.size);
        auto* logo = form.findChild<platform::ui::PictureBox*>("modelLogo");
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->geometry(), c.logo);
        EXPECT_FALSE(logo->isHidden());
        // The name shows on the form: light pixels on the box's dark ground, nothing over them.
        const QImage image = form.grab().toImage();
        int light = 0;
        for (int y = c.logo.top(); y <= c.logo.bottom(); ++y) {
            for (int x = c.logo.left(); x <= c.logo.right(); ++x) light += qGray(image.pixel(x, y)) > 128;
        }
        EXPECT_GT(light, 100);
        EXPECT_LT(light, c.logo.width() * c.logo.height() / 2);
    }
}

// The load puts the hidden frozen-trace picture on the A-scan control's top-left corner,
// in either build's window (the single-channel one sits 360 twips higher).
TEST_F(KovraPRViewTest, TheLoadPutsTheFrozenTracePictureOnTheAScanControl) {
    auto engine = std::make_shared<test::LoggedChannel>("eng", &log);
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
    engine->keepsNoControl = true;
    struct Case {
        const char* name;
        KovraPRView::Layout layout;
        KovraPR::Build build;
        instrument::ChannelList channels;
        QPoint corner;  // 120, 495 twips; 120, 135 in the single layout
    };
    const Case cases[] = {
        {"dual", KovraPRView::Layout::DualChannel, KovraPR::Build::Dual, {ch1, ch2}, {8, 33}},
        {"single", KovraPRView::Layout::SingleChannel, KovraPR::Build::Single, {engine}, {8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = [](const char* progId) -> platform::DispatchPtr {
            if (std::string(progId) == vistel::kMonelaProgId) {
                return controls::ascan::CVistelCtrl::Create(controls::ascan::BoardKind::Monela);
            }
            return WithPolyva(progId);
        };
        auto form = std::make_unique<KovraPRView>(source, c.layout);
        KovraPRView* loaded = form.get();
        auto w = KovraPR::Create(std::move(form), c.build);
        auto picture = std::dynamic_pointer_cast<QWidget>(loaded->AScanPictureBox());
        auto ascan = std::dynamic_pointer_cast<HostedControl>(loaded->AScanControl());
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(ascan, nullptr);
        EXPECT_NE(picture->pos(), c.corner) << "off the form until the load";
        w->AttachVoxtra(c.channels);
        EXPECT_EQ(ascan->Control().Window()->pos(), c.corner);
        EXPECT_EQ(picture->pos(), c.corner);
        EXPECT_TRUE(picture->isHidden());
        w->Unload();
    }
}

// Both builds' small window is made at the design's place, 4005, 2115 twips, where a
// position outside 0 to 4 leaves it.
TEST(SmallKovraPRViewLayoutTest, TheSmallWindowStartsAtItsDesignPlaceInBothBuilds) {
    for (const auto build : {SmallKovraPR::Build::Dual, SmallKovraPR::Build::Single}) {
        SCOPED_TRACE(build == SmallKovraPR::Build::Dual ? "dual" : "single");
        SmallKovraPRView form(Controls, build);
        EXPECT_EQ(form.pos(), QPoint(267, 141));
    }
}

// The measuring-tool button through the Qt forms: the menu offers delta-s for a delta-s
// read-out, and the tool then stands at the window, which it disables until it goes.
TEST_F(KovraPRViewTest, MeasuringToolMenuOpensTheDeltaSToolOverTheWindow) {
    window->AttachVoxtra({ch1, ch2});
    window->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*view));
    ch1->ASwitch()->SetValue(1);
    ch1->BSwitch()->SetValue(1);
    ch1->MeasValue()->SetValue(14);
    view->show();
    platform::ui::ScopedDialogAnswers answers;
    answers.Add([](QDialog& menu) {
        EXPECT_FALSE(platform::ui::FindControl(menu, 1)->isEnabled()) << "no probe angle: no curved object";
        EXPECT_TRUE(platform::ui::ClickControl(menu, 3));
    });
    window->Click(FormButtonId::CmdDelta);
    EXPECT_EQ(answers.Shown().size(), 1u);
    EXPECT_TRUE(Module().DeltaSToolOpen);
    EXPECT_EQ(Module().DeltaSChannel, ch1);
    auto tools = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += dynamic_cast<dialogs::frmDeltaSView*>(w) && w->isVisible();
        return n;
    };
    EXPECT_EQ(tools(), 1);
    EXPECT_FALSE(view->isEnabled());
    window->Unload();  // the tool goes with its window
    QApplication::processEvents();
    EXPECT_EQ(tools(), 0);
    EXPECT_TRUE(view->isEnabled());
    EXPECT_FALSE(Module().DeltaSToolOpen);
    EXPECT_EQ(Module().DeltaSChannel, nullptr);
}

// The window's modeless tools are its own: its unload closes an open delta-s tool or
// firing-level dialog at once, in either build, and the library keeps no hold on the
// window or its channel afterwards.
TEST_F(KovraPRViewTest, TheWindowsUnloadClosesItsModelessToolsInBothBuilds) {
    auto engine = std::make_shared<test::LoggedChannel>("eng", &log);
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
    engine->keepsNoControl = true;
    enum class Tool { DeltaS, FiringLevel };
    struct Case {
        const char* name;
        KovraPRView::Layout layout;
        KovraPR::Build build;
        instrument::ChannelList channels;
        Tool tool;
    };
    const Case cases[] = {
        {"single, firing level", KovraPRView::Layout::SingleChannel, KovraPR::Build::Single, {engine}, Tool::FiringLevel},
        {"dual, firing level", KovraPRView::Layout::DualChannel, KovraPR::Build::Dual, {ch1, ch2}, Tool::FiringLevel},
        {"single, delta-s", KovraPRView::Layout::SingleChannel, KovraPR::Build::Single, {engine}, Tool::DeltaS},
    };
    auto shownTools = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            n += (dynamic_cast<dialogs::frmDeltaSView*>(w) || dynamic_cast<dialogs::frmPulseAmpView*>(w)) && w->isVisible();
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<KovraPRView>(Controls, c.layout);
        KovraPRView* shown = form.get();
        auto w = KovraPR::Create(std::move(form), c.build);
        w->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*shown));
        w->AttachVoxtra(c.channels);
        shown->show();
        auto& channel = *c.channels[0];
        channel.ASwitch()->SetValue(1);
        channel.BSwitch()->SetValue(1);
        channel.MeasValue()->SetValue(14);
        if (c.tool == Tool::DeltaS) {
            platform::ui::ScopedDialogAnswers answers;
            answers.Add([](QDialog& menu) { EXPECT_TRUE(platform::ui::ClickControl(menu, 3)); });
            w->Click(FormButtonId::CmdDelta);
            ASSERT_TRUE(Module().DeltaSToolOpen);
        } else {
            (void)shown->Button(FormButtonId::CmdAmp)->Events()->Raise(window_member::kClickEvent);
        }
        ASSERT_EQ(shownTools(), 1);

        w->Unload();
        EXPECT_EQ(shownTools(), 0) << "gone with the window, not at the form's later deletion";
        EXPECT_FALSE(Module().DeltaSToolOpen);
        EXPECT_EQ(Module().DeltaSForm, nullptr);
        EXPECT_EQ(Module().DeltaSChannel, nullptr);
        EXPECT_EQ(w.use_count(), 1);
        w.reset();
        for (QWidget* left : QApplication::topLevelWidgets()) {
            if (dynamic_cast<dialogs::frmPulseAmpView*>(left)) left->close();
        }
        QApplication::processEvents();
    }
}

// The hot keys reach the window whichever of the program's windows is active. With a
// host's window in front, key 1 brings the window forward with the focus on value box 1,
// its caption white; the next key 1 presses button 1's step part. ctest's window_hotkeys_wm
// runs it under a window manager too.
TEST_F(KovraPRViewTest, KeyOneTwiceFromAHostWindowFocusesTheValueBoxThenActivatesTheButtonInBothBuilds) {
    auto engine = std::make_shared<test::LoggedChannel>("eng", &log);
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
    engine->keepsNoControl = true;
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single" : "dual");
        auto form = std::make_unique<KovraPRView>(Controls, single ? KovraPRView::Layout::SingleChannel
                                                                   : KovraPRView::Layout::DualChannel);
        KovraPRView* shown = form.get();
        auto w = KovraPR::Create(std::move(form), single ? KovraPR::Build::Single : KovraPR::Build::Dual);
        w->AttachVoxtra(single ? instrument::ChannelList{engine} : instrument::ChannelList{ch1, ch2});
        shown->show();
        QWidget host;
        host.setWindowTitle(QStringLiteral("host"));
        host.setGeometry(700, 600, 300, 200);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(testsupport::WaitForTheInput(host));
        int steps = 0;
        platform::ScopedConnection counted = shown->Slot(1).button->NextStep.Connect([&] { ++steps; });

        w->HotKeyPressed(1);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return shown->ValueHasFocus(1); }, testsupport::kWindowManagerAnswers))
            << "the window and its value box take the focus";
        EXPECT_EQ(shown->Slot(1).label->ForeColor(), platform::gfx::colors::White);
        EXPECT_EQ(steps, 0);
        w->HotKeyPressed(1);
        EXPECT_EQ(steps, 1) << "the second press activates button 1";
        w->Unload();
    }
}

// The delta-s tool disables the window, which keeps its hot keys: key 1 then finds no
// value box to focus and leaves the tool active with the keyboard on its velocity box, as
// does a host's ZOrder.
// ctest's window_hotkeys_wm runs it under a window manager too.
TEST_F(KovraPRViewTest, KeyOneWithTheDeltaSToolOpenLeavesTheToolTheKeyboardInBothBuilds) {
    auto engine = std::make_shared<test::LoggedChannel>("eng", &log);
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
    engine->keepsNoControl = true;
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single" : "dual");
        auto form = std::make_unique<KovraPRView>(Controls, single ? KovraPRView::Layout::SingleChannel
                                                                   : KovraPRView::Layout::DualChannel);
        KovraPRView* shown = form.get();
        auto w = KovraPR::Create(std::move(form), single ? KovraPR::Build::Single : KovraPR::Build::Dual);
        w->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*shown));
        const instrument::ChannelList channels = single ? instrument::ChannelList{engine} : instrument::ChannelList{ch1, ch2};
        w->AttachVoxtra(channels);
        shown->show();
        channels[0]->ASwitch()->SetValue(1);
        channels[0]->BSwitch()->SetValue(1);
        channels[0]->MeasValue()->SetValue(14);
        dialogs::frmDeltaSView* tool = OpenDeltaSTool(*w);
        ASSERT_NE(tool, nullptr);
        tool->activateWindow();
        auto toolHasTheKeyboard = [&] {
            return tool->isActiveWindow() && QApplication::focusWidget() == &tool->VelocityBox();
        };
        ASSERT_TRUE(testsupport::RunEventsUntil(toolHasTheKeyboard, testsupport::kWindowManagerAnswers));
        int steps = 0;
        platform::ScopedConnection counted = shown->Slot(1).button->NextStep.Connect([&] { ++steps; });

        w->HotKeyPressed(1);
        w->HotKeyPressed(1);
        // A host's ZOrder brings the window forward, but not the keyboard with it.
        static_cast<platform::Dispatch&>(*w).CallByName("ZOrder", std::int16_t{0});
        EXPECT_TRUE(testsupport::RunEventsUntilSteady(toolHasTheKeyboard)) << "the tool keeps the keyboard";
        EXPECT_FALSE(shown->ValueHasFocus(1));
        EXPECT_EQ(steps, 0);
        w->Unload();
        QApplication::processEvents();
    }
}

// The delta-s tool ends as its OK ends it, the hand-over cleared and the window enabled,
// by the keyboard's own Esc with the focus in the tool's velocity box, by the window
// manager's close (Alt+F4), and with the window it belongs to. ctest's window_deltas_wm
// runs it under a window manager.
TEST_F(KovraPRViewTest, TheDeltaSToolEndsAsOKDoesByRealKeysUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
    struct Case {
        const char* name;
        std::function<void(KovraPR&)> end;
    };
    const Case cases[] = {
        {"Esc", [&](KovraPR&) { keyboard.Stroke(testsupport::keysym::Escape); }},
        {"Alt+F4", [&](KovraPR&) { keyboard.Stroke({testsupport::keysym::AltL, testsupport::keysym::F4}); }},
        {"the window's end", [](KovraPR& w) { w.Unload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<KovraPRView>(Controls);
        KovraPRView* shown = form.get();
        auto w = KovraPR::Create(std::move(form));
        w->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*shown));
        w->AttachVoxtra({ch1, ch2});
        shown->show();
        ch1->ASwitch()->SetValue(1);
        ch1->BSwitch()->SetValue(1);
        ch1->MeasValue()->SetValue(14);
        {
            platform::ui::ScopedDialogAnswers answers;
            answers.Add([](QDialog& menu) { EXPECT_TRUE(platform::ui::ClickControl(menu, 3)); });
            w->Click(FormButtonId::CmdDelta);
        }
        QPointer<dialogs::frmDeltaSView> tool;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<dialogs::frmDeltaSView*>(top); t && t->isVisible()) tool = t;
        ASSERT_FALSE(tool.isNull());
        ASSERT_TRUE(Module().DeltaSToolOpen);
        tool->activateWindow();
        ASSERT_TRUE(testsupport::RunEventsUntil(
            [&] { return tool->isActiveWindow() && QApplication::focusWidget() == &tool->VelocityBox(); },
            testsupport::kWindowManagerAnswers));
        ASSERT_TRUE(testsupport::WaitForTheInput(*tool));
        ASSERT_FALSE(shown->isEnabled());

        c.end(*w);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !Module().DeltaSToolOpen; }, testsupport::kWindowManagerAnswers));
        EXPECT_TRUE(tool.isNull() || !tool->isVisible());
        EXPECT_EQ(Module().DeltaSChannel, nullptr);
        EXPECT_EQ(Module().DeltaSForm, nullptr);
        EXPECT_TRUE(shown->isEnabled());
        w->Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tool.isNull());
    }
}

// The tool's Print takes the window's road: without a printer the report with the tool's
// velocity legend goes to a PDF, and the window's message line says where; the tool
// stays open.
TEST_F(KovraPRViewTest, TheDeltaSToolsPrintWithoutAPrinterSavesTheReportAndSaysWhere) {
    if (platform::print::PrinterInstalled()) GTEST_SKIP() << "a printer is installed here";
    QPointer<dialogs::frmDeltaSView> tool = ShowAndOpenDeltaSTool();
    ASSERT_FALSE(tool.isNull());
    tool->NewRealValue(12.4f);
    ch1->printsPdf = temp.Path() / "Results" / "Report 1.pdf";
    std::filesystem::create_directories(ch1->printsPdf.parent_path());
    ASSERT_TRUE(platform::ui::ClickControl(*tool, dialogs::frmDeltaSView::Command2Print));
    EXPECT_TRUE(std::filesystem::is_regular_file(ch1->printsPdf));
    EXPECT_EQ(std::count(log.begin(), log.end(), "ch1:PrintResults"), 1);
    EXPECT_EQ(Module().DeltaSText, "12.4 mm") << "the legend's read-out";
    EXPECT_EQ(Module().DeltaSVelocity, ch1->USVelocity()->Value()) << "the legend's velocity";
    auto* status = view->findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().split('\n').contains(
        QString::fromStdString("No printer: the report was saved as " + ch1->printsPdf.string())))
        << status->text().toStdString();
    // Every line of the message is read beside the tool, which keeps its corner.
    const QRect line(status->mapToGlobal(QPoint(0, 0)), status->size());
    EXPECT_FALSE(line.intersects(tool->frameGeometry()));
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    EXPECT_EQ(tool->frameGeometry().bottomRight(), view->frameGeometry().bottomRight());
    EXPECT_TRUE(Module().DeltaSToolOpen);
    tool->Ok();
}

// The single-channel window points at its engine without owning it, as the engine hands
// itself over. The modeless tools' inputs hold that engine until they return, as the
// window's own inputs do, when its owner lets it go inside: the delta-s tool's Print
// (in the report's run), a step of its velocity (in the velocity's ValueChanged), and
// the firing-level dialog's arrow key (as the level is set).
TEST_F(KovraPRViewTest, TheModelessToolsInputsHoldTheSingleWindowsEngineUntilTheyReturn) {
    enum class Input { Print, VelocityStep, FiringLevelStep };
    const std::pair<Input, const char*> inputs[] = {{Input::Print, "the delta-s tool's Print"},
                                                    {Input::VelocityStep, "the delta-s velocity's arrow key"},
                                                    {Input::FiringLevelStep, "the firing level's arrow key"}};
    for (const auto& row : inputs) {
        // Named apart, not as structured bindings: lambdas capture them on every compiler.
        const Input input = row.first;
        SCOPED_TRACE(row.second);
        EXPECT_IN_CHILD(testsupport::Caught([&] {
            auto owner = std::make_shared<test::LoggedChannel>("eng", &log);
            owner->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
            owner->keepsNoControl = true;
            const std::weak_ptr<instrument::VOXTRA> engine = owner;
            auto form = std::make_unique<KovraPRView>(Controls, KovraPRView::Layout::SingleChannel);
            KovraPRView* shown = form.get();
            auto w = KovraPR::Create(std::move(form), KovraPR::Build::Single);
            w->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*shown));
            w->AttachVoxtra({std::shared_ptr<instrument::VOXTRA>(owner.get(), [](instrument::VOXTRA*) {})});
            shown->show();
            owner->ASwitch()->SetValue(1);
            owner->BSwitch()->SetValue(1);
            owner->MeasValue()->SetValue(14);
            bool aliveInside = false;
            auto letGo = [&] {
                if (!owner) return;
                owner.reset();
                aliveInside = !engine.expired();
            };
            platform::ScopedConnection velocityChanged;
            if (input == Input::FiringLevelStep) {
                (void)shown->Button(FormButtonId::CmdAmp)->Events()->Raise(window_member::kClickEvent);
                dialogs::frmPulseAmpView* dialog = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = dynamic_cast<dialogs::frmPulseAmpView*>(top); d && d->isVisible()) dialog = d;
                if (!dialog) return std::string("no firing-level dialog");
                owner->onFiringLevel = letGo;
                testsupport::WidgetInput(dialog->Panel().Value()).KeyStroke(Qt::Key_Up);
            } else {
                dialogs::frmDeltaSView* tool = OpenDeltaSTool(*w);
                if (!tool) return std::string("no tool");
                if (input == Input::Print) {
                    owner->whilePrinting = letGo;
                    platform::ui::ClickControl(*tool, dialogs::frmDeltaSView::Command2Print);
                } else {
                    velocityChanged = tool->Logic().Velocity().ValueChanged.Connect(letGo);
                    testsupport::WidgetInput(tool->VelocityBox()).KeyStroke(Qt::Key_Up);
                }
            }
            std::string faults;
            if (owner) faults += " the event never came;";
            if (!aliveInside) faults += " the engine went inside the input;";
            if (!engine.expired()) faults += " the engine outlived the input;";
            return faults;
        }));
    }
}

// The tool belongs to its window under a window manager: minimised with it by the user,
// back with it, and then the tool (not the disabled window) has the keyboard, so the real
// Esc ends it. ctest's window_deltas_wm runs it under openbox.
TEST_F(KovraPRViewTest, TheDeltaSToolComesAndGoesWithItsWindowUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
    QPointer<dialogs::frmDeltaSView> tool = ShowAndOpenDeltaSTool();
    ASSERT_FALSE(tool.isNull());
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return tool->isActiveWindow(); }, testsupport::kWindowManagerAnswers));

    ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(*view));
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return view->isMinimized() && tool->isMinimized(); },
                                            testsupport::kWindowManagerAnswers))
        << "the tool is minimised with its window";
    ASSERT_TRUE(testsupport::RestoreAsAUserDoes(*view));
    EXPECT_TRUE(testsupport::RunEventsUntil(
        [&] { return !view->isMinimized() && !tool->isMinimized() && tool->isActiveWindow(); },
        testsupport::kWindowManagerAnswers))
        << "the tool comes back with its window and has the keyboard";
    ASSERT_TRUE(testsupport::WaitForTheInput(*tool));
    ASSERT_FALSE(view->isEnabled());

    keyboard.Stroke(testsupport::keysym::Escape);
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !Module().DeltaSToolOpen; }, testsupport::kWindowManagerAnswers));
    EXPECT_TRUE(view->isEnabled());
    if (tool) tool->Ok();
}

// The delta-s tool is kept above its window only: it asks the window manager for no
// place above every program, and a program activated after it covers it as it covers the
// window (ctest's window_deltas_wm, under openbox).
TEST_F(KovraPRViewTest, TheDeltaSToolStaysAboveItsWindowOnlyUnderAWindowManager) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs an X server";
    QPointer<dialogs::frmDeltaSView> tool = ShowAndOpenDeltaSTool();
    ASSERT_FALSE(tool.isNull());
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return tool->isActiveWindow(); }, testsupport::kWindowManagerAnswers));
    EXPECT_FALSE(testsupport::HasWindowState(*tool, "_NET_WM_STATE_ABOVE"));

    testsupport::OtherProgram other;
    ASSERT_TRUE(other.Running());
    other.TakeTheInput();
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return other.HasTheInput() && other.StackedAbove(*view); },
                                            testsupport::kWindowManagerAnswers))
        << "the other program is not activated";
    EXPECT_TRUE(other.StackedAbove(*tool)) << "the tool stays above the other program";
    if (tool) tool->Ok();
}

// The channel's DGS button through the forms, over the real multichannel control: the
// setup dialog runs over the disabled window, which comes back enabled where it was.
TEST_F(KovraPRViewTest, TheDGSButtonRunsTheSetupDialogOverTheWindow) {
    platform::fs::SetLibraryFolder(temp.Path());
    testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
    engine::ChannelPolicy policy = engine::DualChannelPolicy();
    policy.newDGSDialog = [] { return std::make_unique<dialogs::DGSSetupView>(); };
    auto channel = std::make_shared<engine::Kovra>(policy);
    channel->Initialize(Variant("K1"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
    channel->ChannelID(std::int16_t{0});
    auto form = std::make_unique<KovraPRView>([](const char* progId) -> platform::DispatchPtr {
        if (std::string(progId) == polyva::kPolyvaProgId) return controls::multiascan::CPolyvaCtrl::Create();
        return Controls(progId);
    });
    KovraPRView* dgsView = form.get();
    auto dgsWindow = KovraPR::Create(std::move(form));
    dgsWindow->AttachVoxtra({channel, ch2});
    dgsView->show();
    const QPoint place = dgsView->pos();
    platform::ui::ScopedDialogAnswers answers;
    answers.Add([&](QDialog& d) {
        EXPECT_FALSE(dgsView->isEnabled());
        auto& setup = dynamic_cast<dialogs::DGSSetupView&>(d);
        EXPECT_EQ(setup.ProbeList().count(), 3);
        EXPECT_TRUE(platform::ui::ClickControl(d, dialogs::DGSSetupView::CommExit));
    });
    auto& dgsButton = dynamic_cast<QAbstractButton&>(*dgsView->Button(FormButtonId::CmdDGS));
    ASSERT_TRUE(dgsButton.isEnabled());
    dgsButton.click();
    EXPECT_EQ(answers.Shown().size(), 1u);
    EXPECT_TRUE(dgsView->isEnabled());
    EXPECT_EQ(dgsView->pos(), place);
    dgsWindow->Unload();
    dgsWindow.reset();
    channel.reset();
    platform::fs::SetLibraryFolder({});
}

// "CH 1+2" over the real multichannel control: stored in its large view, the control
// keeps that view against the window's grid layout and stacks both channels' 400 x 420
// pixels, around which the window lays itself out.
TEST_F(KovraPRViewTest, BothChannelsStackTheirLargeScreensInTheTwoChannelView) {
    auto form = std::make_unique<KovraPRView>([](const char* progId) -> platform::DispatchPtr {
        if (std::string(progId) == polyva::kPolyvaProgId) return controls::multiascan::CPolyvaCtrl::Create();
        return Controls(progId);
    });
    KovraPRView* bothView = form.get();
    auto bothWindow = KovraPR::Create(std::move(form));
    bothWindow->AttachVoxtra({ch1, ch2});
    bothView->show();
    auto hosted = std::dynamic_pointer_cast<HostedControl>(bothView->AScanControl());
    ASSERT_NE(hosted, nullptr);
    platform::com::Control& control = hosted->Control();
    EXPECT_EQ(control.Window()->size(), QSize(400, 210)) << "one channel";

    dynamic_cast<QAbstractButton&>(*bothView->Button(FormButtonId::optChannelBoth)).click();
    EXPECT_TRUE(control.Get(polyva::id::MultiMode).ToBool());
    EXPECT_EQ(control.Window()->geometry(), QRect(5, 5, 400, 420));  // at 75 twips
    EXPECT_EQ(bothView->size(), QSize(517, 430));                     // 7755 x 6450 twips
    bothWindow->Unload();
    bothWindow.reset();
}

// Leaving "CH 1+2" by its buttons or by hot key 1 checks the option of the channel shown.
TEST_F(KovraPRViewTest, LeavingTheTwoChannelViewChecksTheChannelShown) {
    auto [shown, shownWindow] = ShowWithPolyva();
    // Named references: clang 14 does not capture structured bindings.
    auto& form = shown;
    auto& instrumentWindow = shownWindow;
    auto button = [&](FormButtonId id) -> QAbstractButton& { return dynamic_cast<QAbstractButton&>(*form->Button(id)); };
    const std::function<void()> backTo1 = [&] { button(FormButtonId::optCH1M).click(); };
    const std::function<void()> backTo2 = [&] { button(FormButtonId::optCH2M).click(); };
    const std::function<void()> key1 = [&] { instrumentWindow->HotKeyPressed(1); };
    const std::function<void()> key2 = [&] { instrumentWindow->HotKeyPressed(2); };
    const struct {
        const char* way;
        const std::function<void()>& leave;
        FormButtonId checked;
        std::int16_t channel;
    } cases[] = {
        {"CHANNEL 2", backTo2, FormButtonId::optChannel2, 1},
        {"CHANNEL 1", backTo1, FormButtonId::optChannel1, 0},
        {"hot key 2", key2, FormButtonId::optChannel2, 1},
        {"hot key 1", key1, FormButtonId::optChannel1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        button(FormButtonId::optChannelBoth).click();
        ASSERT_EQ(shownWindow->ChannelIndex(), -1);
        c.leave();
        EXPECT_EQ(shownWindow->ChannelIndex(), c.channel);
        for (FormButtonId id : {FormButtonId::optChannel1, FormButtonId::optChannel2, FormButtonId::optChannelBoth}) {
            EXPECT_EQ(button(id).isChecked(), id == c.checked) << static_cast<int>(id);
        }
    }
    shownWindow->Unload();
    shownWindow.reset();
}

// The multi view shrinks and centres the window; leaving it puts the window back where
// it was, frame and all, however often the user goes there and back.
TEST_F(KovraPRViewTest, RoundTripsThroughTheTwoChannelViewLeaveTheWindowWhereItWas) {
    auto [shown, shownWindow] = ShowWithPolyva();
    shown->move(40, 30);
    const QRect frame = shown->frameGeometry();
    const QRect inner = shown->geometry();
    ASSERT_NE(frame, inner) << "a frame around the window";
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip);
        dynamic_cast<QAbstractButton&>(*shown->Button(FormButtonId::optChannelBoth)).click();
        ASSERT_TRUE(shownWindow->MultiView());
        dynamic_cast<QAbstractButton&>(*shown->Button(FormButtonId::optCH1M)).click();
        ASSERT_FALSE(shownWindow->MultiView());
        EXPECT_EQ(shown->frameGeometry(), frame);
        EXPECT_EQ(shown->geometry(), inner);
    }
    shownWindow->Unload();
    shownWindow.reset();
}

// A failed open says why at the foot of the trace, and the trace keeps its mouse: the
// press that starts a gate drag reaches the control and takes the message away.
TEST_F(KovraPRViewTest, AfterAFailedOpenTheTraceStillDragsItsGate) {
    auto form = std::make_unique<KovraPRView>(WithPolyva);
    KovraPRView* openView = form.get();
    auto openWindow = KovraPR::Create(std::move(form));
    openWindow->AttachVoxtra({ch1, ch2});
    openView->show();
    // Gate A over columns 120..279 of the plot, its bar on row 139.
    ch1->DisplayDelay()->SetValue(0);
    ch1->ProbeDelay()->SetValue(0);
    ch1->Range()->SetValue(100);
    ch1->AStart()->SetValue(30);
    ch1->AWidth()->SetValue(40);
    ch1->AThreshold()->SetValue(30);
    ch1->ASwitch()->SetValue(1);
    ch1->openError = "the file is damaged";
    dynamic_cast<QAbstractButton&>(*openView->Button(FormButtonId::CmdOpen)).click();
    auto* status = openView->findChild<QLabel*>("status");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text().toStdString(), "Open failed: the file is damaged");

    auto hosted = std::dynamic_pointer_cast<HostedControl>(openView->AScanControl());
    ASSERT_NE(hosted, nullptr);
    QWidget* control = hosted->Control().Window();
    EXPECT_FALSE(status->geometry().contains(control->geometry())) << "the message leaves the trace in sight";
    // The mouse goes where Qt sends it: to the widget under the point, the trace's even
    // under the message.
    auto traceUnder = [&](QPoint at) {
        QWidget* under = openView->childAt(at);
        return under == control || control->isAncestorOf(under);
    };
    EXPECT_TRUE(traceUnder(status->geometry().center())) << "the message takes the trace's mouse";
    const QPoint onBar = control->mapTo(openView, QPoint(200, 139));
    ASSERT_TRUE(traceUnder(onBar));
    QWidget* under = openView->childAt(onBar);
    testsupport::WidgetInput input(*under);
    const QPointF at = under->mapFrom(openView, onBar);
    input.Mouse(QEvent::MouseMove, at, Qt::NoButton);
    input.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_TRUE(status->isHidden()) << "the next action takes the message away";
    input.Mouse(QEvent::MouseMove, at + QPointF(40, 0), Qt::LeftButton);
    input.Mouse(QEvent::MouseButtonRelease, at + QPointF(40, 0), Qt::LeftButton);
    EXPECT_NEAR(ch1->AStart()->Value(), 30 + 40 * 100.0 / 399, 0.5) << "the gate was dragged 40 columns on";
    EXPECT_EQ(ch1->AWidth()->Value(), 40);
    // A hot key is an action too.
    openWindow->HotKeyPressed(11);
    EXPECT_FALSE(status->isHidden());
    openWindow->HotKeyPressed(7);
    EXPECT_TRUE(status->isHidden());
    openWindow->Unload();
    openWindow.reset();
}

TEST_F(KovraPRViewTest, RendersTheWindowOffscreen) {
    auto form = std::make_unique<KovraPRView>(WithPolyva);
    KovraPRView* shown = form.get();
    auto shownWindow = KovraPR::Create(std::move(form));
    shownWindow->AttachVoxtra({ch1, ch2});
    ch1->Gain()->Increment();
    shownWindow->Timer1Tick();
    shown->show();
    const QPixmap picture = shown->grab();
    EXPECT_EQ(picture.size(), QSize(620, 322));
    const char* out = std::getenv("ORVEX_WINDOW_PNG");
    const std::filesystem::path file = out ? std::filesystem::path(out) : temp.Path() / "kovrapr.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));

    const QImage image = picture.toImage();
    auto count = [&](const QRect& area, QRgb colour) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour;
        }
        return n;
    };
    const QRgb yellow = qRgb(255, 255, 0);
    auto hostedWindow = [](const platform::DispatchPtr& hosted) {
        auto control = std::dynamic_pointer_cast<HostedControl>(hosted);
        return control ? control->Control().Window() : nullptr;
    };
    QWidget* ascan = hostedWindow(shown->AScanControl());
    ASSERT_NE(ascan, nullptr);
    EXPECT_EQ(ascan->geometry(), QRect(8, 33, 400, 210));
    EXPECT_GT(count(ascan->geometry(), qRgb(0, 255, 0)), 400) << "the A-scan's grid";
    // Page 0 on the panel: each slot's caption, and its value drawn in yellow.
    const char* captions[] = {"&Gain", "R&ange", "&US Velocity", "Display D&elay", "&Reject"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(shown->Slot(n).label->Caption().rfind(captions[n - 1], 0), 0u) << shown->Slot(n).label->Caption();
        EXPECT_GT(count(QRect(408, 50 + 40 * (n - 1), 113, 22), yellow), 20) << "the value";
    }
    QWidget* menu = hostedWindow(shown->Menu());
    ASSERT_NE(menu, nullptr);
    const QRect basics(menu->x(), menu->y(), menu->width() / 5, menu->height() / 2);
    EXPECT_GT(count(basics, yellow), basics.width() * basics.height() / 2) << "BASICS is the page shown";
    EXPECT_EQ(image.pixel(121, 279), qRgb(128, 0, 0)) << "the read-out's caption box";
    for (const auto& [id, text] : {std::pair{FormButtonId::CmdExit, "&Close"}, {FormButtonId::CmdFreeze, "&Freeze"},
                                   {FormButtonId::CmdSave, "&Save"}, {FormButtonId::CmdOpen, "&Open"},
                                   {FormButtonId::optChannel1, "CH 1"}}) {
        auto& button = dynamic_cast<QAbstractButton&>(*shown->Button(id));
        EXPECT_TRUE(button.isVisible()) << text;
        EXPECT_EQ(button.text().toStdString(), text);
    }
    EXPECT_TRUE(dynamic_cast<QAbstractButton&>(*shown->Button(FormButtonId::optChannel1)).isChecked());
    EXPECT_TRUE(shown->findChild<QLabel*>("status")->isHidden()) << "nothing failed";
    shownWindow->Unload();
    shownWindow.reset();
}

// A close by the window system (a key chord, the session's end) is Close: both channels
// are saved and the window asks to be unloaded; it is not simply hidden.
TEST_F(KovraPRViewTest, AWindowSystemCloseGoesThroughClose) {
    window->AttachVoxtra({ch1, ch2});
    view->show();
    EXPECT_FALSE(view->windowFlags() & Qt::WindowCloseButtonHint);
    int requests = 0;
    auto connection = window->UnloadRequest.Connect([&] { ++requests; });
    log.clear();
    EXPECT_FALSE(view->close());
    EXPECT_TRUE(view->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(requests, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "ch1:SaveToRegistry"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "ch2:SaveToRegistry"), log.end());
}

// Enter and the keypad's Enter on a focused command button of either build's window click
// it, as in the dialogs; Space still does; a held Enter clicks once.
TEST(InstrumentWindowKeys, EnterClicksTheFocusedCommandButton) {
    Module() = {};
    for (const auto layout : {KovraPRView::Layout::DualChannel, KovraPRView::Layout::SingleChannel}) {
        SCOPED_TRACE(layout == KovraPRView::Layout::DualChannel ? "dual" : "single");
        KovraPRView form(Controls, layout);
        form.show();
        auto& right = dynamic_cast<QAbstractButton&>(*form.Button(FormButtonId::CmdMenuRight));
        auto& close = dynamic_cast<QAbstractButton&>(*form.Button(FormButtonId::CmdExit));
        int clicks = 0, closes = 0;
        QObject::connect(&right, &QAbstractButton::clicked, [&] { ++clicks; });
        QObject::connect(&close, &QAbstractButton::clicked, [&] { ++closes; });
        right.setFocus();
        testsupport::WidgetInput input(right);
        const std::pair<const char*, std::function<void()>> keys[] = {
            {"Return", [&] { input.KeyStroke(Qt::Key_Return); }},
            {"keypad Enter", [&] { input.Key(Qt::Key_Enter, Qt::KeypadModifier); }},
            {"Space", [&] { input.KeyStroke(Qt::Key_Space); }},
            {"held Return", [&] { input.HeldKey(Qt::Key_Return, 3); }},
        };
        for (const auto& [name, press] : keys) {
            SCOPED_TRACE(name);
            clicks = 0;
            press();
            QApplication::processEvents();
            EXPECT_EQ(clicks, 1);
        }
        EXPECT_EQ(closes, 0) << "only the focused button";
    }
    Module() = {};
}

// The same from the X server's keyboard: Enter and the keypad's Enter on the focused ">"
// turn the menu's page.
class InstrumentWindowsUnderAWindowManager : public KovraPRViewTest {};

TEST_F(InstrumentWindowsUnderAWindowManager, EnterOnTheFocusedButtonByRealKeys) {
    testsupport::RealKeyboard keyboard;
    if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
    window->AttachVoxtra({ch1, ch2});
    view->show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(*view));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(*view));
    auto& right = dynamic_cast<QAbstractButton&>(*view->Button(FormButtonId::CmdMenuRight));
    right.setFocus();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return view->isActiveWindow() && right.hasFocus(); },
                                            testsupport::kWindowManagerAnswers));
    ASSERT_TRUE(testsupport::WaitForTheInput(*view));
    const auto page = [&] { return view->Menu()->Get(ladrin::menu::MenuNo).ToInt16(); };
    for (const auto key : {testsupport::keysym::Return, testsupport::keysym::KeypadEnter}) {
        SCOPED_TRACE(key);
        const int next = (page() + 1) % 8;
        keyboard.Stroke(key);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return page() == next; }, testsupport::kWindowManagerAnswers));
    }
}

// Both builds' instrument and small windows tell the window manager to keep them out of
// the desktop's task bar, and it keeps that while it manages them.
TEST_F(InstrumentWindowsUnderAWindowManager, StayOutOfTheTaskBar) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"instrument window", [] { return std::make_unique<KovraPRView>(Controls); }},
        {"single-channel window",
         [] { return std::make_unique<KovraPRView>(Controls, KovraPRView::Layout::SingleChannel); }},
        {"small window", [] { return std::make_unique<SmallKovraPRView>(Controls, SmallKovraPR::Build::Dual); }},
        {"single-channel small window",
         [] { return std::make_unique<SmallKovraPRView>(Controls, SmallKovraPR::Build::Single); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto form = c.make();
        form->show();
        ASSERT_TRUE(testsupport::WaitForTheScreen(*form));
        EXPECT_TRUE(testsupport::RunEventsUntil(
            [&] { return testsupport::HasWindowState(*form, "_NET_WM_STATE_SKIP_TASKBAR"); }));
    }
}

// The boxes that open over an instrument window show on the screen as they paint
// themselves, read from the screen's pixels while each box runs: the message boxes (a
// damaged parameter file, a failed save at Close, a name not found), the measuring-tool
// menu of both builds and the curved-object dialog.
TEST_F(InstrumentWindowsUnderAWindowManager, BoxesOverItShowOnTheScreen) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    window->AttachVoxtra({ch1, ch2});
    auto engine = std::make_shared<test::LoggedChannel>("eng", &log);
    engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
    engine->keepsNoControl = true;
    auto singleForm = std::make_unique<KovraPRView>(Controls, KovraPRView::Layout::SingleChannel);
    KovraPRView& single = *singleForm;
    const auto singleWindow = KovraPR::Create(std::move(singleForm), KovraPR::Build::Single);
    singleWindow->AttachVoxtra({engine});
    const auto box = [](const char* text, const char* title, platform::ui::MsgButtons buttons) {
        return [=] { platform::ui::ShowMessageBox({text, title, buttons, platform::ui::MsgIcon::Exclamation}); };
    };
    const struct {
        const char* name;
        KovraPRView* over;
        std::function<void()> open;
    } cases[] = {
        {"damaged parameter file", view, box("Stored Data is Partialy Damaged!!!", "Attention", platform::ui::MsgButtons::Ok)},
        {"failed save at Close", view,
         box("The settings could not be saved.\r\rClose without saving them?", "Attention!", platform::ui::MsgButtons::YesNo)},
        {"name not found", view, box("klein.par\nFile not found.", "Open", platform::ui::MsgButtons::Ok)},
        {"measuring-tool menu", view, [&] { MeasuringToolViews(*view).RunMenu(); }},
        {"curved-object dialog", view, [&] { MeasuringToolViews(*view).RunCurveThick(ch1); }},
        {"single build's measuring-tool menu", &single, [&] { MeasuringToolViews(single).RunMenu(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.over->show();
        ASSERT_TRUE(testsupport::WaitForTheScreen(*c.over));
        ASSERT_TRUE(testsupport::ActivateAsAUserDoes(*c.over));
        QPointer<QWidget> shown;
        double share = -1;
        // Looked at from inside the box's own loop, as the user sees it while it waits.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(testsupport::RunEventsUntil([&] {
                shown = QApplication::activeModalWidget();
                return shown && shown->isVisible();
            }));
            if (!shown) return;
            (void)testsupport::RunEventsUntil([&] { return testsupport::ScreenShows(*shown); });
            share = testsupport::ShareOnTheScreen(*shown);
            if (auto* dialog = qobject_cast<QDialog*>(shown.data())) dialog->reject();
        });
        c.open();
        EXPECT_GE(share, 0.95) << "of the box's pixels on the screen";
    }
}

// The saves the channels made so far.
std::size_t Saves(const test::Log& log) {
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.ends_with(":SaveToRegistry"); }));
}

// With the settings store on a full disk, Close and the window system's close say why in
// a box: No keeps the window as the user had it, the reason on its message line, and the
// panel's step button steps the channel the window shows; Yes ends it without the
// settings the store refused and without trying them again, though the disk is still full.
TEST_F(KovraPRViewTest, CloseOnAFullDiskSaysWhyAndEndsTheWindowOnlyWhenTheUserLetsTheSettingsGo) {
    testsupport::TempRegistry registry;
    ch1->storesSettings = ch2->storesSettings = true;
    window->AttachVoxtra({ch1, ch2});
    view->show();
    int requests = 0;
    auto connection = window->UnloadRequest.Connect([&] {
        ++requests;
        window->Unload();  // as the instrument answers it
    });
    std::vector<testsupport::WindowSystemClose> closes{{"Close", [&](QWidget&) {
        (void)view->Button(FormButtonId::CmdExit)->Events()->Raise(window_member::kClickEvent);
        return true;
    }}};
    for (const auto& close : testsupport::WindowSystemCloses()) closes.push_back(close);
    auto* status = view->findChild<QLabel*>("status");
    auto* gainUp = dynamic_cast<platform::outside::ParamControl*>(view->Slot(1).button);
    ASSERT_NE(gainUp, nullptr);
    const auto stepGainUp = [&] {
        testsupport::WidgetInput(*gainUp).Click(gainUp->PartRect(platform::outside::ParamControl::Part::Up).center());
    };
    // The box, counting the saves made before it asks.
    struct Boxes : platform::ui::ScopedMessageBoxRecorder {
        const test::Log* log = nullptr;
        std::size_t savesBefore = 0;
        platform::ui::MsgResult Show(const platform::ui::MessageBoxRequest& request) override {
            savesBefore = Saves(*log);
            return ScopedMessageBoxRecorder::Show(request);
        }
    };
    using platform::ui::MsgResult;
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        for (const auto& close : closes) {
            if (answer == MsgResult::Yes && !window->Loaded()) break;
            SCOPED_TRACE(std::string(close.name) + (answer == MsgResult::Yes ? ", Yes" : ", No"));
            stepGainUp();  // channel 1's gain raised
            const float gains[] = {ch1->Gain()->Value(), ch2->Gain()->Value()};
            Boxes boxes;
            boxes.log = &log;
            boxes.Answer(answer);
            {
                testsupport::FileSizeLimit noRoom(4096);  // less than any hive
                ASSERT_TRUE(close.ask(*view));
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !boxes.Shown().empty(); }));
                QApplication::processEvents();
            }
            ASSERT_EQ(boxes.Shown().size(), 1u);
            const std::string& text = boxes.Shown()[0].text;
            EXPECT_NE(text.find("The settings could not be saved: cannot write to " + registry.Folder().string()),
                      std::string::npos) << text;
            EXPECT_NE(text.find(".hive: File too large"), std::string::npos) << text;
            EXPECT_EQ(boxes.Shown()[0].buttons, platform::ui::MsgButtons::YesNo);
            if (answer == MsgResult::No) {
                EXPECT_EQ(requests, 0);
                EXPECT_TRUE(window->Loaded());
                EXPECT_TRUE(view->isVisible());
                EXPECT_TRUE(status->isVisible());
                EXPECT_TRUE(status->text().contains("The settings could not be saved: cannot write to"))
                    << status->text().toStdString();
                EXPECT_EQ(window->ChannelIndex(), 0);
                EXPECT_TRUE(view->Button(FormButtonId::optChannel1)->GetByName("Value").ToBool());
                stepGainUp();
                EXPECT_GT(ch1->Gain()->Value(), gains[0]);
                EXPECT_EQ(ch2->Gain()->Value(), gains[1]);
            } else {
                EXPECT_EQ(requests, 1);
                EXPECT_FALSE(window->Loaded());
                EXPECT_FALSE(view->isVisible());
                EXPECT_EQ(Saves(log), boxes.savesBefore) << "saved again after Yes";
            }
        }
    }
    EXPECT_EQ(requests, 1);
}

// The same over real channels and the real multichannel control, which load their
// settings from the store on every attach: after No the window shows what it showed
// before Close or the t-B-scan button, in the one-channel view channel 1 with the gain
// the user raised (the store keeps what it could not write), in the two-channel view no
// control of the panel over the two traces.
TEST_F(KovraPRViewTest, NoAfterAFailedSaveShowsTheWindowAsItWasOverRealChannels) {
    testsupport::TempRegistry registry;
    std::shared_ptr<engine::Kovra> channels[2];
    for (std::int16_t i = 0; i < 2; ++i) {
        channels[i] = std::make_shared<engine::Kovra>(engine::DualChannelPolicy());
        channels[i]->Initialize(Variant(i == 0 ? "K1" : "K2"), Variant(static_cast<std::int16_t>(800 + 32 * i)),
                                Variant(static_cast<std::int16_t>(576 + 32 * i)));
        channels[i]->ChannelID(i);
    }
    auto form = std::make_unique<KovraPRView>(WithPolyva);
    KovraPRView* real = form.get();
    auto realWindow = KovraPR::Create(std::move(form));
    realWindow->AttachVoxtra({channels[0], channels[1]});
    real->show();
    const auto shownControls = [&] {
        std::vector<std::string> shown;
        for (QWidget* w : real->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->objectName() != "status")  // the message line says why
                shown.push_back(w->objectName().toStdString() + ":" + w->metaObject()->className() + ":" +
                                std::to_string(w->x()) + "," + std::to_string(w->y()));
        return shown;
    };
    const auto click = [&](FormButtonId id) { dynamic_cast<QAbstractButton&>(*real->Button(id)).click(); };
    auto* gainUp = dynamic_cast<platform::outside::ParamControl*>(real->Slot(1).button);
    ASSERT_NE(gainUp, nullptr);
    const auto stepGainUp = [&] {
        testsupport::WidgetInput(*gainUp).Click(gainUp->PartRect(platform::outside::ParamControl::Part::Up).center());
    };
    struct Case {
        const char* name;
        FormButtonId view, step;
        std::int16_t channelIndex;
    };
    const Case cases[] = {{"CH 1, Close", FormButtonId::optChannel1, FormButtonId::CmdExit, 0},
                          {"CH 1+2, t-B-scan", FormButtonId::optChannelBoth, FormButtonId::CmdTBSM, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        click(k.view);
        if (k.channelIndex == 0) stepGainUp();
        const float gains[] = {channels[0]->Gain()->Value(), channels[1]->Gain()->Value()};
        const auto shown = shownControls();
        const std::string caption = real->Caption();
        platform::ui::ScopedMessageBoxRecorder boxes;
        boxes.Answer(platform::ui::MsgResult::No);
        {
            testsupport::FileSizeLimit noRoom(4096);  // less than any hive
            click(k.step);
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(realWindow->ChannelIndex(), k.channelIndex);
        EXPECT_EQ(real->Caption(), caption);
        EXPECT_EQ(shownControls(), shown);
        EXPECT_EQ(channels[0]->Gain()->Value(), gains[0]);
        EXPECT_EQ(channels[1]->Gain()->Value(), gains[1]);
        if (k.channelIndex < 0) continue;
        stepGainUp();
        EXPECT_GT(channels[0]->Gain()->Value(), gains[0]);
        EXPECT_EQ(channels[1]->Gain()->Value(), gains[1]);
    }
    realWindow->Unload();
}

// The view the user comes back to is the one they had, each channel live or frozen as it
// was there, over real channels and the multichannel control: after the two-channel
// view's t-B-scan (by key 8 and by its button, and on a store that refuses the save,
// answered No), and when key 1, key 2 or CHANNEL 1 leave that view for one channel. A
// trace frozen in the two-channel view keeps what it froze.
TEST_F(KovraPRViewTest, TheViewGivenBackHasEachChannelLiveOrFrozenAsTheUserHadIt) {
    using controls::ascan::CStateIcon;
    using controls::multiascan::CPolyvaCtrl;
    struct Instrument {
        testsupport::TempRegistry registry;
        std::shared_ptr<engine::Kovra> channels[2];
        KovraPRView* form = nullptr;
        std::shared_ptr<KovraPR> window;
        CPolyvaCtrl* control = nullptr;
        int tbscans = 0;
        platform::ScopedConnection counted;
        std::vector<std::int16_t> frozenTrace[2];
    };
    // A key as the notifier hands it over, and the second timer's tick that runs what it queued.
    const auto key = [](int n) {
        return [n](Instrument& i) {
            i.window->HotKeyPressed(n);
            i.window->Timer2Tick();
        };
    };
    const auto click = [](FormButtonId id) {
        return [id](Instrument& i) { dynamic_cast<QAbstractButton&>(*i.form->Button(id)).click(); };
    };
    const auto trace = [](Instrument& i, int channel) {
        std::vector<std::int16_t> points(400);
        points.resize(static_cast<std::size_t>(i.control->Channel(channel).GetAScanPoints(points)));
        return points;
    };
    // Key 6 in the two-channel view, then each trace given a shape of its own while frozen.
    const auto freezeBoth = [&](Instrument& i) {
        key(6)(i);
        for (std::int16_t c = 0; c < 2; ++c) {
            platform::Array shape(platform::VarType::Int16, 400);
            for (std::int32_t x = 0; x < 400; ++x) shape.Set(x, static_cast<std::int16_t>((x * (c + 3)) % 200));
            i.control->Call(polyva::id::SetAScanPoints, c, Variant::Ref(shape), std::int16_t{400});
            i.frozenTrace[c] = trace(i, c);
        }
    };
    const auto fullStoreAnsweredNo = [&](Instrument& i) {
        platform::ui::ScopedMessageBoxRecorder boxes;
        boxes.Answer(platform::ui::MsgResult::No);
        {
            testsupport::FileSizeLimit noRoom(4096);  // less than any hive
            key(8)(i);
        }
        EXPECT_EQ(boxes.Shown().size(), 1u);
    };
    using Step = std::function<void(Instrument&)>;
    struct Case {
        const char* name;
        std::vector<Step> before;
        Step back;
        std::int16_t channelIndex;
        bool frozen;  // both channels
        int tbscans;
    };
    const Step frozen1 = key(6), both = click(FormButtonId::optChannelBoth);
    const Case cases[] = {
        {"F6 on channel 1, CH 1+2, F8", {frozen1, both}, key(8), -1, false, 1},
        {"F6 on channel 1, CH 1+2, the t-B-scan button", {frozen1, both}, click(FormButtonId::CmdTBSM), -1, false, 1},
        {"F6 on channel 1, CH 1+2, F8 on a full store, No", {frozen1, both}, fullStoreAnsweredNo, -1, false, 0},
        {"F6 on channel 1, CH 1+2, F1", {frozen1, both}, key(1), 0, false, 0},
        {"CH 1+2, F6 there, F8", {both, freezeBoth}, key(8), -1, true, 1},
        {"CH 1+2, F6 there, F2", {both, freezeBoth}, key(2), 1, true, 0},
        {"CH 1+2, F6 there, CHANNEL 1", {both, freezeBoth}, click(FormButtonId::optCH1M), 0, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Instrument i;
        for (std::int16_t c = 0; c < 2; ++c) {
            i.channels[c] = std::make_shared<engine::Kovra>(engine::DualChannelPolicy());
            i.channels[c]->Initialize(Variant(c == 0 ? "K1" : "K2"), Variant(static_cast<std::int16_t>(800 + 32 * c)),
                                      Variant(static_cast<std::int16_t>(576 + 32 * c)));
            i.channels[c]->ChannelID(c);
        }
        auto form = std::make_unique<KovraPRView>(WithPolyva);
        i.form = form.get();
        i.window = KovraPR::Create(std::move(form));
        i.window->AttachVoxtra({i.channels[0], i.channels[1]});
        i.form->show();
        auto hosted = std::dynamic_pointer_cast<HostedControl>(i.form->AScanControl());
        ASSERT_NE(hosted, nullptr);
        i.control = dynamic_cast<CPolyvaCtrl*>(&hosted->Control());
        ASSERT_NE(i.control, nullptr);
        i.counted = i.window->IPressedD.Connect([&i] { ++i.tbscans; });
        for (const Step& step : k.before) step(i);
        ASSERT_EQ(i.window->ChannelIndex(), -1);
        ASSERT_EQ(i.channels[0]->IsFreezed(), k.frozen) << "the view the user had";
        k.back(i);
        EXPECT_EQ(i.tbscans, k.tbscans);
        EXPECT_EQ(i.window->ChannelIndex(), k.channelIndex);
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c == 0 ? "channel 1" : "channel 2");
            EXPECT_EQ(i.channels[c]->IsFreezed(), k.frozen);
            EXPECT_EQ(i.control->Channel(c).IsFrozen(), k.frozen);
            if (k.frozen) { EXPECT_EQ(trace(i, c), i.frozenTrace[c]); }
        }
        EXPECT_EQ(i.control->StateIcon().State(), k.frozen ? CStateIcon::kFrozen : CStateIcon::kBlank);
        i.window->Unload();
    }
}

// While a modal dialog is open, a close from the window system is refused: the window
// neither saves nor asks to be unloaded, then or later, and the dialog stays open.
TEST_F(KovraPRViewTest, AWindowSystemCloseWithAModalDialogUpLeavesTheWindowAndTheDialog) {
    window->AttachVoxtra({ch1, ch2});
    view->show();
    int requests = 0;
    auto connection = window->UnloadRequest.Connect([&] { ++requests; });
    log.clear();
    bool dbmmDialog = false, windowStayed = false, dialogStayed = false;
    // Inside the dialog's own loop: the close reaches the window as the window system
    // hands it over, to its native window.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) return;
        poll.stop();
        dbmmDialog = dynamic_cast<dialogs::frmDBMMView*>(modal) != nullptr;
        QCloseEvent close;
        QCoreApplication::sendEvent(view->windowHandle(), &close);
        QApplication::processEvents();
        windowStayed = view->isVisible();
        dialogStayed = modal->isVisible();
        modal->reject();
    });
    poll.start();
    (void)view->Button(FormButtonId::cmdDBMM)->Events()->Raise(window_member::kClickEvent);
    QApplication::processEvents();
    ASSERT_TRUE(dbmmDialog) << "the dB/mm dialog ran modally";
    EXPECT_TRUE(windowStayed);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(std::find(log.begin(), log.end(), "ch1:SaveToRegistry"), log.end());
    EXPECT_TRUE(view->isVisible());
}

// Close is the window's cancel button: Esc wherever the focus is on the window is a click
// on it, which saves both channels and asks to be unloaded.
TEST_F(KovraPRViewTest, EscAnywhereOnTheWindowIsAClickOnClose) {
    window->AttachVoxtra({ch1, ch2});
    view->show();
    int requests = 0;
    auto connection = window->UnloadRequest.Connect([&] { ++requests; });
    auto freeze = std::dynamic_pointer_cast<QWidget>(view->Button(FormButtonId::CmdFreeze));
    ASSERT_NE(freeze, nullptr);
    const auto boxes = view->findChildren<platform::ui::PictureBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    const std::pair<const char*, QWidget*> targets[] = {{"the form", view}, {"a button", freeze.get()}, {"a value box", boxes.front()}};
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        log.clear();
        const int before = requests;
        testsupport::WidgetInput(*target).Key(Qt::Key_Escape);
        EXPECT_EQ(requests, before + 1);
        EXPECT_NE(std::find(log.begin(), log.end(), "ch2:SaveToRegistry"), log.end());
    }

    // The single-channel form keeps the button and its role.
    KovraPRView single(Controls, KovraPRView::Layout::SingleChannel);
    single.show();
    auto close = std::dynamic_pointer_cast<QAbstractButton>(single.Button(FormButtonId::CmdExit));
    ASSERT_NE(close, nullptr);
    int clicks = 0;
    QObject::connect(close.get(), &QAbstractButton::clicked, [&] { ++clicks; });
    testsupport::WidgetInput(single).Key(Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
}

// A double click on the trace zooms it over the whole maximised window, which the form
// and its panel leave to it, with the zoom read-out in its top right corner; a second
// one brings the window back as it was. ORVEX_ZOOM_PNG=<file> keeps the zoomed picture.
TEST_F(KovraPRViewTest, TheZoomedTraceFillsTheWindowAndTheUnzoomBringsTheFormBack) {
    // Named, not bound: clang 14 does not capture structured bindings.
    ShownWindow opened = ShowWithPolyva();
    KovraPRView* shown = opened.view;
    auto& shownWindow = opened.window;
    auto hosted = std::dynamic_pointer_cast<HostedControl>(shown->AScanControl());
    ASSERT_NE(hosted, nullptr);
    QWidget* ascan = hosted->Control().Window();
    // Under a window manager the frame, the maximise and the restore arrive later.
    const bool managed = testsupport::OnX11();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !managed || testsupport::Framed(*shown); },
                                            testsupport::kWindowManagerAnswers));
    const QRect frame = testsupport::FrameOf(*shown), inner = shown->geometry(), place = ascan->geometry();
    auto doubleClick = [&] {
        testsupport::WidgetInput(*ascan).Mouse(QEvent::MouseButtonDblClick, QPointF(200, 100), Qt::LeftButton);
        QApplication::processEvents();
    };
    auto count = [](const QImage& image, const QRect& area, auto&& match) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) n += match(image.pixel(x, y));
        }
        return n;
    };
    const auto green = [](QRgb c) { return c == qRgb(0, 255, 0); };
    const auto yellow = [](QRgb c) { return c == qRgb(255, 255, 0); };

    doubleClick();
    ASSERT_TRUE(shownWindow->Zoomed());
    testsupport::RunEventsUntil([&] { return shown->width() > inner.width() && ascan->geometry() == shown->rect(); },
                                testsupport::kWindowManagerAnswers);
    const QPixmap picture = shown->grab();
    if (const char* out = std::getenv("ORVEX_ZOOM_PNG")) {
        EXPECT_TRUE(picture.save(out, "PNG"));
    }
    ASSERT_GT(shown->width(), inner.width()) << "maximised";
    ASSERT_GT(shown->height(), inner.height()) << "maximised";
    EXPECT_EQ(ascan->geometry(), shown->rect());
    const QImage zoomed = picture.toImage();
    const int w = zoomed.width(), h = zoomed.height();
    EXPECT_EQ(count(zoomed, zoomed.rect(), yellow), 0) << "no panel value, caption or separator line";
    // The grid's crosses and scale reach every part of the window: its right and its lower third.
    for (const QRect& part : {QRect(2 * w / 3, h / 4, w / 3, h / 2), QRect(0, 2 * h / 3, w, h / 3)}) {
        SCOPED_TRACE(testing::Message() << part.x() << "," << part.y());
        EXPECT_GT(count(zoomed, part, green), 100);
    }
    QWidget* readout = nullptr;
    for (QWidget* child : ascan->findChildren<QWidget*>()) {
        if (child->isVisible()) readout = child;
    }
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->geometry().topRight(), QPoint(w - 1, 0)) << "the read-out in the corner";

    doubleClick();
    ASSERT_FALSE(shownWindow->Zoomed());
    testsupport::RunEventsUntil([&] { return testsupport::FrameOf(*shown) == frame && shown->geometry() == inner; },
                                testsupport::kWindowManagerAnswers);
    EXPECT_EQ(testsupport::FrameOf(*shown), frame);
    EXPECT_EQ(shown->geometry(), inner);
    EXPECT_EQ(ascan->geometry(), place);
    EXPECT_TRUE(shown->Slot(1).label && dynamic_cast<QWidget*>(shown->Slot(1).label)->isVisible());
    // A late answer of the window system that puts the window in the screen's corner: the
    // window goes back to its place.
    shown->windowHandle()->setGeometry(QRect(QPoint(1, 1), inner.size()));
    (void)testsupport::RunEventsUntil([&] { return shown->geometry() != inner; }, std::chrono::seconds(1));
    EXPECT_TRUE(testsupport::RunEventsUntilSteady([&] { return shown->geometry() == inner; }))
        << "the window at " << shown->geometry().x() << "," << shown->geometry().y();
    const QImage back = shown->grab().toImage();
    EXPECT_GT(count(back, QRect(408, 0, 212, 322), yellow), 200) << "the panel again";
    shownWindow->Unload();
    shownWindow.reset();
}

// Under a real X server (ctest's window_x11): the window manager is offered neither moving
// nor closing either instrument window, and the large one keeps that after a zoom, which
// gives the window other flags for a while.
TEST_F(KovraPRViewTest, UnderX11TheWindowManagerMayNeitherMoveNorCloseTheWindowsAlsoAfterAZoom) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    using testsupport::MotifHints;
    auto expectFixed = [](QWidget& form, const char* when) {
        SCOPED_TRACE(when);
        // The hints as they stay: what Qt writes for flags changed on the shown window comes
        // through events, so a check right after the change may still read the earlier ones.
        const auto fixed = [&] {
            const auto now = testsupport::ReadMotifHints(form);
            return now && now->OffersNone(MotifHints::kMoveResizeMaximizeClose) &&
                   now->decorations == (MotifHints::kBorder | MotifHints::kTitle);
        };
        (void)testsupport::RunEventsUntilSteady(fixed);
        const auto hints = testsupport::ReadMotifHints(form);
        ASSERT_TRUE(hints.has_value());
        EXPECT_TRUE(hints->OffersNone(MotifHints::kMoveResizeMaximizeClose)) << "functions " << hints->functions;
        EXPECT_EQ(hints->decorations, MotifHints::kBorder | MotifHints::kTitle) << "border and title stay";
    };
    SmallKovraPRView small(Controls, SmallKovraPR::Build::Dual);
    small.show();
    expectFixed(small, "small window");

    auto [shown, shownWindow] = ShowWithPolyva();
    expectFixed(*shown, "shown");
    auto hosted = std::dynamic_pointer_cast<HostedControl>(shown->AScanControl());
    ASSERT_NE(hosted, nullptr);
    auto doubleClick = [&] {
        testsupport::WidgetInput(*hosted->Control().Window())
            .Mouse(QEvent::MouseButtonDblClick, QPointF(200, 100), Qt::LeftButton);
        QApplication::processEvents();
    };
    doubleClick();
    ASSERT_TRUE(shownWindow->Zoomed());
    doubleClick();
    ASSERT_FALSE(shownWindow->Zoomed());
    expectFixed(*shown, "after the zoom");
    shownWindow->Unload();
    shownWindow.reset();
}

TEST_F(KovraPRViewTest, OnlyTheShownFormReportsAChangeOfItsState) {
    int resized = 0;
    view->SetResizeHandler([&] { ++resized; });
    view->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(resized, 0) << "not shown yet";
    view->setWindowState(Qt::WindowNoState);
    view->show();
    const int shown = resized;
    view->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(resized, shown + 1);
}

TEST_F(KovraPRViewTest, TheFiringLevelAndDBMMButtonsOpenTheirDialogsAtTheWindowsCorner) {
    window->AttachVoxtra({ch1, ch2});
    view->show();
    const QRect frame = view->frameGeometry();
    (void)view->Button(FormButtonId::CmdAmp)->Events()->Raise(window_member::kClickEvent);
    auto* firing = view->findChild<dialogs::frmPulseAmpView*>();
    ASSERT_NE(firing, nullptr);
    EXPECT_TRUE(firing->isVisible());
    EXPECT_EQ(firing->frameGeometry().bottomRight(), frame.bottomRight());
    firing->close();

    platform::ui::ScopedDialogAnswers answers;
    answers.Add([&](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<dialogs::frmDBMMView*>(&dialog), nullptr);
        EXPECT_EQ(dialog.frameGeometry().bottomRight(), frame.bottomRight());
        dialog.accept();
    });
    (void)view->Button(FormButtonId::cmdDBMM)->Events()->Raise(window_member::kClickEvent);
    EXPECT_EQ(answers.Shown().size(), 1u);
}

// The form's right clicks reach the window's help: a slot's label, a button, the read-out.
TEST_F(KovraPRViewTest, RightClicksOnTheFormAskForTheirTopicsOverTheWindow) {
    window->AttachVoxtra({ch1, ch2});
    Module().HelpFile = "/help/orvex.hlp";
    Module().NoHelp = false;
    platform::ui::ScopedHelpRecorder help;
    auto rightClick = [](QWidget* w) {
        ASSERT_NE(w, nullptr);
        testsupport::WidgetInput(*w).ClickCentre(Qt::RightButton);
    };
    rightClick(dynamic_cast<QWidget*>(view->Slot(1).label));
    rightClick(dynamic_cast<QWidget*>(view->Button(FormButtonId::CmdSave).get()));
    rightClick(dynamic_cast<QWidget*>(&view->MeasureCaption()));
    rightClick(dynamic_cast<QWidget*>(&view->Alarm(1)));
    view->Button(FormButtonId::CmdTbs)->PutByName("Enabled", true);
    rightClick(dynamic_cast<QWidget*>(view->Button(FormButtonId::CmdTbs).get()));
    EXPECT_EQ(help.Topics(), (std::vector<std::uint32_t>{2450, 2360, 2330, 2310, HelpTopics::kTbsTopic}));
    ASSERT_FALSE(help.Calls().empty());
    EXPECT_EQ(help.Calls()[0].owner, view);
}

}  // namespace
}  // namespace window
