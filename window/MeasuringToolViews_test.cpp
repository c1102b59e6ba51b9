/*
 * Tests the single-channel instrument window on its Qt form through a user's clicks and keys. The
 * measuring-tool button's menu leads to the calibration and to the curved-object dialog, and the
 * dB/mm dialog writes to the hosted control. The fixture resets the shared module and points drive
 * C at a temporary folder. It builds a logged channel and a window whose hosted control logs every
 * automation call, then shows the form. Queued answers handle the dialogs in the order their modal
 * loops open.
 */
#include "window/MeasuringToolViews.h"

#include <set>

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/menu/fftpanel/FFTPanel.h"
#include "controls/menu/LadrinIds.h"
#include "controls/menu/selector/MenuControl.h"
#include "dialogs/views/frmAutoCalView.h"
#include "dialogs/views/frmDBMMView.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/com/control/Control.h"
#include "platform/fs/DrivePaths.h"
#include "platform/ui/KeyRepeats.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "window/KovraPRView.h"
#include "window/WindowForms.h"
#include "window/WindowTestSupport.h"

namespace window {
namespace {

using instrument::Module;
using platform::Variant;
using Calls = std::vector<std::string>;

// The single-channel control hosted on the form: every call logged as
// "<number> <get|put|call> <arguments>".
class HostedMonela : public platform::com::Control {
public:
    explicit HostedMonela(Calls* log) : Control({1, 0}), log_(log) {}
    // Logs every call and returns 0.0f for all of them. For example, a put on member 73 with the
    // argument 0 logs "73 put 0", and a method call with arguments a and b logs "<id> call a,b".
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override {
        std::string entry = std::to_string(id);
        entry += kind == platform::InvokeKind::PropertyGet   ? " get"
                 : kind == platform::InvokeKind::PropertyPut ? " put"
                                                             : " call";
        for (std::size_t i = 0; i < args.size(); ++i) entry += (i == 0 ? " " : ",") + args[i].ToText();
        log_->push_back(entry);
        return Variant(0.0f);
    }
    // Lookup by name always throws, so only calls by number reach the log.
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }

protected:
    void DoPropExchange(platform::com::PropExchange&) override {}

private:
    Calls* log_;
};

// The single-channel window on its Qt form, with the forms of its tools and dialogs.
class SingleWindowFormsTest : public testing::Test {
protected:
    SingleWindowFormsTest() {
        // Module() is process-wide state; resetting it here and in the destructor keeps one test's
        // settings out of the next.
        Module() = {};
        Module().UnitFactor = 1;
        Module().UnitText = "mm";
        Module().HotKeyNotifier = notifier;
        platform::fs::SetDriveRoot('C', temp.Path());
        engine = std::make_shared<test::LoggedChannel>("eng", &log);
        engine->Initialize(Variant("K\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
        engine->keepsNoControl = true;
        // Only the three controls the form hosts are created; any other prog id throws error 429,
        // so an unexpected control fails while the window is built.
        window = NewKovraPR(KovraPR::Build::Single, [this](const char* progId) -> platform::DispatchPtr {
            const std::string id = progId;
            if (id == vistel::kMonelaProgId) return std::make_shared<HostedMonela>(&controlCalls);
            if (id == ladrin::kMenuControlProgId) return controls::menu::MenuControl::Create();
            if (id == ladrin::kFFTPanelProgId) return controls::menu::FFTPanel::Create();
            throw platform::AutomationError(429, "Cannot create object");
        });
        view = dynamic_cast<KovraPRView*>(&window->Surface());
        window->AttachVoxtra({engine});
        view->move(100, 80);
        view->show();
    }
    // The window is unloaded before it is released, and the channel is released after the window,
    // before the module is cleared.
    ~SingleWindowFormsTest() override {
        window->Unload();
        window.reset();
        engine.reset();
        Module() = {};
    }
    // Hot key 7 is seen through this page: it stays 0 while the window's hot keys rest and reads 1
    // once a press reaches the window.
    std::int16_t MenuPage() { return view->Menu()->Get(ladrin::menu::MenuNo).ToInt16(); }

    testsupport::RegisterTrace trace{800, 576};
    testsupport::TempFolder temp;
    test::Log log;
    Calls controlCalls;
    std::shared_ptr<test::NotifierDouble> notifier = std::make_shared<test::NotifierDouble>();
    std::shared_ptr<test::LoggedChannel> engine;
    std::shared_ptr<KovraPR> window;
    KovraPRView* view = nullptr;
};

// Tool 2 of the menu: the calibration lies over the window's panel, its left edge and
// first caption at the window's first caption; the window's hot keys rest meanwhile, and
// its warning carries the single-channel title.
TEST_F(SingleWindowFormsTest, MeasuringToolTwoOpensTheCalibrationOverThePanel) {
    // Gate A spans 10 to 30 and gate B spans 40 to 60, so both gates are on, with A before B, as
    // the menu's second entry needs.
    engine->ASwitch()->SetValue(1);
    engine->BSwitch()->SetValue(1);
    engine->AStart()->SetValue(10);
    engine->AWidth()->SetValue(20);
    engine->BStart()->SetValue(40);
    engine->BWidth()->SetValue(20);
    // The first caption's screen position is taken before any dialog opens, so it serves as the
    // expected place of the calibration.
    const QPoint caption = dynamic_cast<QWidget*>(view->Slot(1).label)->mapToGlobal(QPoint(0, 0));

    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
    answers.Add([](QDialog& menu) {
        EXPECT_TRUE(platform::ui::FindControl(menu, 2)->isEnabled()) << "both gates in the display, A before B";
        EXPECT_TRUE(platform::ui::ClickControl(menu, 2));
    });
    answers.Add([&](QDialog& d) {
        auto* calibration = dynamic_cast<dialogs::frmAutoCalView*>(&d);
        ASSERT_NE(calibration, nullptr);
        EXPECT_EQ(calibration->frameGeometry().left(), caption.x());
        EXPECT_EQ(calibration->CaptionLabel(dialogs::frmAutoCal::GainRow).mapToGlobal(QPoint(0, 0)).y(), caption.y());
        notifier->Press(7);
        EXPECT_EQ(MenuPage(), 0) << "the window's hot keys are off";
        // No echo was read: Autocal finds no velocity and warns.
        using Id = dialogs::frmAutoCalView::ControlId;
        // Two Next clicks and Autocal with no echo read make the dialog warn once; the recorder
        // keeps that box instead of showing it, and Cancel closes the dialog.
        EXPECT_TRUE(platform::ui::ClickControl(d, Id::Command2Next));
        EXPECT_TRUE(platform::ui::ClickControl(d, Id::Command2Next));
        EXPECT_TRUE(platform::ui::ClickControl(d, Id::Command1Autocal));
        EXPECT_TRUE(platform::ui::ClickControl(d, Id::Command3Cancel));
    });
    // The click returns only after the menu and the calibration inside it have both closed, so the
    // counts below cover both dialogs.
    window->Click(FormButtonId::CmdDelta);
    EXPECT_EQ(answers.Shown().size(), 2u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "ORVEX 2007");
    notifier->Press(7);
    EXPECT_EQ(MenuPage(), 1) << "the window's hot keys are back";
}

// Enter held on the measuring-tool menu's curved-object entry opens the dialog and stops
// there: the key's repeats, which reach the dialog without releases between as the X
// server sends them, do not apply its values unseen.
TEST_F(SingleWindowFormsTest, AHeldEnterOnTheCurvedObjectEntryDoesNotApplyTheDialog) {
    std::set<std::uint32_t> held;  // the keys down, as the server's keyboard holds them
    // Repeat detection asks this set, so every Return press carrying the held code reads as a
    // repeat of a key still down.
    const auto telling = platform::ui::TellKeyRepeatsBy([&](std::uint32_t code) { return held.contains(code); });
    constexpr std::uint32_t kReturnCode = 36;
    const auto press = [&](QDialog& d) {
        // The press goes to the dialog's window only after that window has the focus, so it cannot
        // land on the form instead.
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return QGuiApplication::focusWindow() == d.windowHandle(); }));
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, kReturnCode, 0, 0, QStringLiteral("\r"));
        QCoreApplication::sendEvent(d.windowHandle(), &event);
    };
    engine->Angle()->SetValue(45);
    // Return counts as down before the menu opens, so every press the curved-object dialog gets
    // looks like a repeat.
    held.insert(kReturnCode);
    platform::ui::ScopedDialogAnswers answers;
    bool stillOpen = false;
    answers.Add([&](QDialog& menu) {
        platform::ui::FindControl(menu, 1)->setFocus();
        press(menu);
    });
    answers.Add([&](QDialog& curved) {
        // stillOpen is read inside the dialog's own loop, while the dialog could still have been
        // applied and closed by the presses.
        for (int i = 0; i < 3; ++i) press(curved);
        stillOpen = curved.isVisible();
    });
    window->Click(FormButtonId::CmdDelta);
    EXPECT_EQ(answers.Shown().size(), 2u) << "the menu, then the curved-object dialog";
    EXPECT_TRUE(stillOpen) << "not applied by the held key";
}

// The single-channel control holds one dB/mm value: the dialog reaches it by its own
// number and no channel index.
TEST_F(SingleWindowFormsTest, TheDBMMDialogsOffWritesZeroToTheSingleChannelControl) {
    platform::ui::ScopedDialogAnswers answers;
    answers.Add([&](QDialog& dialog) {
        // Calls made while the dialog loaded are dropped, so the first entry comes from Off and
        // OK.
        controlCalls.clear();
        EXPECT_TRUE(platform::ui::ClickControl(dialog, dialogs::frmDBMMView::kOffId));
        EXPECT_TRUE(platform::ui::ClickControl(dialog, dialogs::frmDBMMView::kOKId));
    });
    window->Click(FormButtonId::cmdDBMM);
    EXPECT_EQ(answers.Shown().size(), 1u);
    ASSERT_FALSE(controlCalls.empty());
    // Member 73 is written with the value alone, with no channel index among the arguments.
    EXPECT_EQ(controlCalls.front(), "73 put 0");
}

}  // namespace
}  // namespace window
