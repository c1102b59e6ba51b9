// A host that ends the instrument window while one of the window's modal dialogs runs
// its own loop: the dialog ends with the window, nothing freed is touched, and the hot
// keys are left as the window's end leaves them.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/menu/LadrinIds.h"
#include "controls/menu/fftpanel/FFTPanel.h"
#include "controls/menu/selector/MenuControl.h"
#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "engine/ChannelPolicy.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SystemFolders.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/X11Session.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/FreedObjectsPoisoned.h"
#include "testsupport/HotKeyNotifierDouble.h"
#include "testsupport/InChild.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystemCloses.h"
#include "testsupport/WindowSystem.h"
#include "window/KovraPR.h"
#include "window/KovraPRView.h"
#include "window/MeasuringToolViews.h"
#include "engine/Kovra.h"
#include "engine/WindowMembers.h"

namespace window {
namespace {

using instrument::Module;
using platform::Variant;

platform::DispatchPtr Controls(const char* progId) {
    const std::string id = progId;
    if (id == polyva::kPolyvaProgId) return controls::multiascan::CPolyvaCtrl::Create();
    if (id == ladrin::kMenuControlProgId) return controls::menu::MenuControl::Create();
    if (id == ladrin::kFFTPanelProgId) return controls::menu::FFTPanel::Create();
    throw platform::AutomationError(429, "Cannot create object");
}

// Answers the real modal loops as they come up: each new dialog takes the next step, in
// its own loop. A dialog still open long after its step ran is closed and counted.
class ModalSteps {
public:
    using Step = std::function<void(QDialog&)>;
    explicit ModalSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start();
        clock_.start();
    }
    int Taken() const { return taken_; }
    bool LeftOpen() const { return leftOpen_; }

private:
    void Poll() {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || modal == last_.data()) {
            if (modal && clock_.elapsed() > 10000) {
                leftOpen_ = true;
                modal->reject();
            }
            return;
        }
        last_ = modal;
        if (taken_ >= static_cast<int>(steps_.size())) return;
        steps_[static_cast<std::size_t>(taken_++)](*modal);
        // The dialog's time to end counts from what its step asked: a step that first
        // waits for the window manager (the focus for a key) has not asked anything yet.
        clock_.restart();
    }

    std::vector<Step> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
    QPointer<QDialog> last_;
    int taken_ = 0;
    bool leftOpen_ = false;
};

ModalSteps::Step Click(int control) {
    return [control](QDialog& d) { EXPECT_TRUE(platform::ui::ClickControl(d, control)) << "control " << control; };
}

struct ModalLoopsEndTest : testing::Test {
    ModalLoopsEndTest() {
        Module() = {};
        Module().UnitFactor = 1;
        Module().UnitText = "mm";
        Module().ChannelOffset2 = 32;
        Module().AveragingDefault = 1;
        Module().HotKeyNotifier = notifier;
        platform::fs::SetDriveRoot('C', temp.Path());
        platform::fs::SetLibraryFolder(temp.Path());
        testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
    }
    ~ModalLoopsEndTest() override {
        platform::fs::SetLibraryFolder({});
        Module() = {};
    }

    // Settings under which the measuring-tool menu offers all three tools.
    static void OfferEveryTool(instrument::VOXTRA& c) {
        c.Angle()->SetValue(45);
        c.MeasValue()->SetValue(14);
        c.ASwitch()->SetValue(1);
        c.BSwitch()->SetValue(1);
        c.DisplayDelay()->SetValue(0);
        c.ProbeDelay()->SetValue(0);
        c.Range()->SetValue(100);
        c.AStart()->SetValue(10);
        c.AWidth()->SetValue(10);
        c.BStart()->SetValue(40);
        c.BWidth()->SetValue(10);
    }

    static std::shared_ptr<engine::Kovra> Channel(const char* name, std::int16_t id) {
        engine::ChannelPolicy policy = engine::DualChannelPolicy();
        policy.newDGSDialog = [] { return std::make_unique<dialogs::DGSSetupView>(); };
        auto c = std::make_shared<engine::Kovra>(policy);
        c->Initialize(Variant(name), Variant(static_cast<std::int16_t>(800 + 32 * id)),
                      Variant(static_cast<std::int16_t>(576 + 32 * id)));
        c->ChannelID(id);
        return c;
    }

    testsupport::TempRegistry registry;
    testsupport::RegisterTrace trace{800, 576};
    testsupport::TempFolder temp;
    std::shared_ptr<testsupport::HotKeyNotifierDouble> notifier = std::make_shared<testsupport::HotKeyNotifierDouble>();
};

// Each modal loop the window opens, in both builds, with the host ending the window from
// inside it (as HidePRWindow from a host's timer does) and dropping its channels.
TEST_F(ModalLoopsEndTest, AHostEndingTheWindowInsideEachModalLoopEndsTheDialogInBothBuilds) {
    struct Case {
        const char* name;
        KovraPR::Build build;
        FormButtonId button;
        std::vector<ModalSteps::Step> before;  // the dialogs on the way to the one ended under
        int choose = 0;  // a row the user chose in the dialog ended under, just before its end
    };
    const Case cases[] = {
        {"dual, dB/mm dialog", KovraPR::Build::Dual, FormButtonId::cmdDBMM, {}},
        {"single, dB/mm dialog", KovraPR::Build::Single, FormButtonId::cmdDBMM, {}},
        {"dual, measuring-tool menu", KovraPR::Build::Dual, FormButtonId::CmdDelta, {}},
        {"single, measuring-tool menu", KovraPR::Build::Single, FormButtonId::CmdDelta, {}},
        // The menu answered with a tool, the window ended before the menu returns: no tool opens.
        {"dual, a tool chosen as the window ends", KovraPR::Build::Dual, FormButtonId::CmdDelta, {}, 1},
        {"single, a tool chosen as the window ends", KovraPR::Build::Single, FormButtonId::CmdDelta, {}, 1},
        {"dual, curved-object tool", KovraPR::Build::Dual, FormButtonId::CmdDelta, {Click(1)}},
        {"single, curved-object tool", KovraPR::Build::Single, FormButtonId::CmdDelta, {Click(1)}},
        {"single, calibration", KovraPR::Build::Single, FormButtonId::CmdDelta, {Click(2)}},
        {"dual, parameter file", KovraPR::Build::Dual, FormButtonId::CmdOpen, {}},
        // The channel runs the DGS setup, the same in both builds.
        {"dual, DGS setup", KovraPR::Build::Dual, FormButtonId::CmdDGS, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool single = c.build == KovraPR::Build::Single;
        auto ch1 = Channel("K1\\Tesvin", 0);
        auto ch2 = Channel("K2\\Tesvin", 1);
        OfferEveryTool(*ch1);
        auto form = std::make_unique<KovraPRView>(
            Controls, single ? KovraPRView::Layout::SingleChannel : KovraPRView::Layout::DualChannel);
        KovraPRView* view = form.get();
        auto w = KovraPR::Create(std::move(form), c.build);
        w->SetMeasuringTools(std::make_shared<MeasuringToolViews>(*view));
        w->AttachVoxtra(single ? instrument::ChannelList{ch1} : instrument::ChannelList{ch1, ch2});
        view->show();
        // The user's press makes it the active window, which owns the file dialogs. A user
        // presses on what the screen shows, and the window manager obeys a press at once,
        // whatever the window the last case closed left it to do.
        ASSERT_TRUE(testsupport::WaitForTheScreen(*view));
        ASSERT_TRUE(testsupport::ActivateAsAUserDoes(*view));
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return QApplication::activeWindow() == view; }));
        ASSERT_TRUE(notifier->Events()->HasSinks()) << "the loaded window has its hot keys";
        const std::weak_ptr<KovraPR> windowGone = w;
        const std::weak_ptr<instrument::VOXTRA> channelGone = ch1;

        bool ended = false;
        std::vector<ModalSteps::Step> steps = c.before;
        steps.push_back([&](QDialog& d) {
            if (c.choose) Click(c.choose)(d);
            // The host lets go of everything it held: the window, then its channels.
            ended = true;
            w->Unload();
            w.reset();
            ch1.reset();
            ch2.reset();
        });
        ModalSteps run(std::move(steps));
        const auto button = view->Button(c.button);
        ASSERT_TRUE(button->GetByName("Enabled").ToBool());
        (void)button->Events()->Raise(window_member::kClickEvent);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_TRUE(ended) << "the dialog did not run (" << run.Taken() << " taken)";
        EXPECT_FALSE(run.LeftOpen()) << "the dialog stayed open under the window's end";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(windowGone.expired());
        EXPECT_TRUE(channelGone.expired()) << "the channel is kept after the run";
        EXPECT_FALSE(notifier->Events()->HasSinks()) << "hot keys bound to a window gone";
        EXPECT_FALSE(Module().HotKeysBlocked);
    }
}

}  // namespace
}  // namespace window

namespace window {
namespace {

// The DGS setup over the real window, closed by the window system twice in one process
// with the focus in its probe list. ctest's window_modal_wm runs it under a window manager,
// where a user's Alt+F4 on the real keyboard has the window manager close it as well. It
// runs in a child whose deleted objects are poisoned: a form whose deletion reaches a child
// it freed before crashes it whenever the window system left the focus in the list.
TEST_F(ModalLoopsEndTest, TheDGSSetupClosedByTheWindowSystemTwiceAlsoUnderAWindowManager) {
    auto faults = [&]() -> std::string {
        testsupport::PoisonFreedObjects();
        std::string found;
        auto fault = [&](const std::string& where, const char* what) { found += where + ": " + what + "\n"; };
        auto ch1 = Channel("K1\\Tesvin", 0);
        auto ch2 = Channel("K2\\Tesvin", 1);
        auto form = std::make_unique<KovraPRView>(Controls, KovraPRView::Layout::DualChannel);
        KovraPRView* view = form.get();
        auto w = KovraPR::Create(std::move(form), KovraPR::Build::Dual);
        w->AttachVoxtra({ch1, ch2});
        view->show();
        std::vector<testsupport::WindowSystemClose> closes = testsupport::WindowSystemCloses();
        testsupport::RealKeyboard keyboard;
        if (platform::ui::X11Connection()) {
            if (!keyboard.Connected()) return "the X server takes no fake keys\n";
            closes.push_back({"Alt+F4 on the keyboard", [&](QWidget& d) {
                                  // The window manager closes the window it has given the focus.
                                  if (!testsupport::WaitForTheInput(d)) return false;
                                  keyboard.Stroke({testsupport::keysym::AltL, testsupport::keysym::F4});
                                  return true;
                              }});
        }
        for (const auto& close : closes) {
            for (int round = 1; round <= 2; ++round) {
                const std::string where = std::string(close.name) + ", round " + std::to_string(round);
                bool asked = false;
                ModalSteps run({[&](QDialog& d) {
                    auto& setup = dynamic_cast<dialogs::DGSSetupView&>(d);
                    setup.ProbeList().setFocus();
                    if (!testsupport::RunEventsUntil([&] { return setup.ProbeList().hasFocus(); }))
                        fault(where, "the probe list did not take the focus");
                    // The dialog's own loop takes the close, as on a user's desktop: the form
                    // goes as the loop ends, with its probe list still holding the focus.
                    asked = close.ask(d);
                }});
                auto& dgs = dynamic_cast<QAbstractButton&>(*view->Button(FormButtonId::CmdDGS));
                if (!testsupport::RunEventsUntil([&] { return dgs.isEnabled() && view->isEnabled(); })) {
                    fault(where, "the DGS button stayed off");
                    break;
                }
                dgs.click();
                if (!asked) fault(where, "the close could not be asked");
                if (run.LeftOpen()) fault(where, "the dialog stayed open");
                if (!view->isEnabled()) fault(where, "the window stayed disabled");
            }
        }
        w->Unload();
        return found;
    };
    EXPECT_IN_CHILD(faults());
}

}  // namespace
}  // namespace window
