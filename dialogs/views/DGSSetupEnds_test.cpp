// How a DGS setup on a real channel ends: closed by each way a user, the window system
// or its window closes it, refused presses that leave it running, and a host that drops
// the channel while it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "display/DisplayTestSupport.h"
#include "engine/ChannelPolicy.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Variant.h"
#include "platform/fs/SystemFolders.h"
#include "platform/outside/Spin.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/FreedObjectsPoisoned.h"
#include "testsupport/InChild.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WindowSystemCloses.h"

namespace dialogs {
namespace {

using instrument::Module;

struct DGSSetupEndsTest : testing::Test {
    DGSSetupEndsTest() {
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        platform::fs::SetLibraryFolder(temp.Path());
        testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
        Module().DGSStepChoice = 2;
    }
    ~DGSSetupEndsTest() override {
        platform::fs::SetLibraryFolder({});
        Module() = {};
    }

    std::shared_ptr<engine::Kovra> NewChannel() {
        engine::ChannelPolicy policy = engine::DualChannelPolicy();
        policy.newDGSDialog = [] { return std::make_unique<DGSSetupView>(); };
        auto channel = std::make_shared<engine::Kovra>(policy);
        channel->Initialize(platform::Variant("MyHost\\Tesvin\\Channel1"), platform::Variant::Missing(),
                            platform::Variant::Missing());
        channel->ChannelID(0);
        channel->AScan(ascan);
        Module().MeasToolButton = std::make_shared<display::RecordingButton>();
        Module().DBMMButton = std::make_shared<display::RecordingButton>();
        return channel;
    }

    testsupport::TempRegistry registry;
    testsupport::TempFolder temp;
    testsupport::RegisterTrace trace{800, 576};
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
};

// Every way the setup closes, twice in one process, with the focus in each kind of the
// form's children: the form's deletion reaches none of its children already gone, and
// the channel is back as the Close button leaves it. ctest's dialog_views_wm runs it
// under a window manager, where the X server delivers the window system's close.
// The first child of a class without a meta object of its own, which findChild would
// take for any widget of its nearest base with one.
template <class T>
QWidget* FirstOf(QWidget& form) {
    for (QWidget* w : form.findChildren<QWidget*>())
        if (dynamic_cast<T*>(w)) return w;
    return nullptr;
}

TEST_F(DGSSetupEndsTest, EachWayOfClosingTwiceWithTheFocusInEachChildAlsoUnderAWindowManager) {
    struct Focus {
        const char* name;
        std::function<QWidget*(DGSSetupView&)> child;
    };
    const Focus focuses[] = {
        {"the probe list", [](DGSSetupView& v) -> QWidget* { return &v.ProbeList(); }},
        {"the reflector list", [](DGSSetupView& v) -> QWidget* { return &v.DiameterList(); }},
        {"a value box", [](DGSSetupView& v) -> QWidget* { return FirstOf<platform::ui::PictureBox>(v); }},
        {"a spin button", [](DGSSetupView& v) -> QWidget* { return FirstOf<platform::outside::Spin>(v); }},
        {"an echo button", [](DGSSetupView& v) { return platform::ui::FindControl(v, DGSSetupView::CommBackEcho); }},
        {"the Close button", [](DGSSetupView& v) { return platform::ui::FindControl(v, DGSSetupView::CommExit); }},
    };
    struct Close {
        std::string name;
        std::function<void(DGSSetupView&, engine::Kovra&)> close;
    };
    std::vector<Close> closes = {
        {"its Close button", [](DGSSetupView& v, engine::Kovra&) { platform::ui::ClickControl(v, DGSSetupView::CommExit); }},
        {"Esc",
         [](DGSSetupView& v, engine::Kovra&) {
             QWidget* target = v.focusWidget() ? v.focusWidget() : &v;
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(target, &press);
         }},
        // The instrument window's end lets go of the channel's window.
        {"its window's unload", [](DGSSetupView&, engine::Kovra& channel) { channel.BigScreen(nullptr); }},
    };
    for (const auto& ask : testsupport::WindowSystemCloses()) {
        closes.push_back({std::string("the window system: ") + ask.name, [ask](DGSSetupView& v, engine::Kovra&) {
                              ASSERT_TRUE(ask.ask(v));
                          }});
    }
    for (int round = 1; round <= 2; ++round) {
        for (const Close& close : closes) {
            for (const Focus& focus : focuses) {
                SCOPED_TRACE(::testing::Message() << "round " << round << ", " << close.name << ", " << focus.name);
                auto channel = NewChannel();
                channel->BigScreen(testsupport::ObjectDouble::Window(testsupport::ObjectDouble::Button()));
                const float gain = channel->Gain()->Value();
                bool closed = false;
                answers.Add([&](QDialog& d) {
                    // The dialog's own modal loop, as on a user's desktop.
                    d.hide();
                    QTimer::singleShot(0, &d, [&] {
                        auto& view = dynamic_cast<DGSSetupView&>(d);
                        QWidget* child = focus.child(view);
                        ASSERT_NE(child, nullptr);
                        d.activateWindow();
                        child->setFocus();
                        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return child->hasFocus(); }));
                        close.close(view, *channel);
                        closed = testsupport::RunEventsUntil([&] { return !d.isVisible(); });
                        if (!closed) d.reject();
                    });
                    d.exec();
                });
                channel->RunDGSSetup();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(closed) << "the dialog stayed open";
                EXPECT_FALSE(channel->DGSMode());
                EXPECT_EQ(channel->Gain()->Value(), gain) << "the settings before the setup are back";
                EXPECT_FALSE(Module().HotKeysBlocked);
                channel->BigScreen(nullptr);
            }
        }
    }
}

// The form deletes its children in order, each list's caption label before its list, and
// a list that still has the focus loses it as it goes (the window system's close may leave
// the focus there or not). That list must not reach its label: in a child whose deleted
// objects are poisoned, a reach crashes every time.
TEST_F(DGSSetupEndsTest, AListLosingTheFocusAfterItsCaptionLabelWentReachesNothingFreed) {
    auto faults = [&]() -> std::string {
        testsupport::PoisonFreedObjects();
        std::string found;
        for (const std::string caption : {"&Probe", "Equivalent &Dia"}) {
            DGSSetupView view(temp.Path());
            QWidget& list = caption == "&Probe" ? static_cast<QWidget&>(view.ProbeList()) : view.DiameterList();
            platform::ui::Label* label = nullptr;
            for (QWidget* w : view.findChildren<QWidget*>()) {
                auto* l = dynamic_cast<platform::ui::Label*>(w);
                if (l && l->Caption() == caption) label = l;
            }
            if (label == nullptr) {
                found += caption + ": no caption label\n";
                continue;
            }
            delete label;
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(&list, &in);
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(&list, &out);
        }
        return found;
    };
    EXPECT_IN_CHILD(faults());
}

// With no probe chosen (the stored probe is no longer in the folder) the echo buttons
// are off and a press that reaches them anyway does nothing. A press that fails all the
// same (a probe whose curve has no point outside its delay line) is refused with its
// reason; the setup goes on and ends as Close ends it, the settings before it back.
TEST_F(DGSSetupEndsTest, AnEchoPressWithNoProbeChosenIsRefusedAndTheSetupGoesOn) {
    auto table = testsupport::RealisticTable();
    table.distance.fill(-1);
    testsupport::WriteDGSTable(temp.Path() / "DGS" / "dgstable.dat", table);
    auto channel = NewChannel();
    std::string gone = "GONE";
    channel->DGSProbName(gone);
    const float gain = channel->Gain()->Value();
    answers.Add([&](QDialog& d) {
        auto& view = dynamic_cast<DGSSetupView&>(d);
        EXPECT_EQ(view.ProbeList().currentIndex(), -1) << "the stored probe is not listed";
        for (int id : {DGSSetupView::CommRefEcho, DGSSetupView::CommBackEcho}) {
            SCOPED_TRACE(id);
            auto* echo = qobject_cast<QToolButton*>(platform::ui::FindControl(d, id));
            EXPECT_FALSE(echo->isEnabled()) << "no probe, no echo";
            // A press that reaches the button anyway (its access key, a host's click).
            EXPECT_NO_THROW(emit echo->clicked());
        }
        EXPECT_TRUE(boxes.Shown().empty());
        view.ProbeList().SetListIndex(0);
        ASSERT_TRUE(platform::ui::FindControl(d, DGSSetupView::CommBackEcho)->isEnabled()) << "a probe chosen";
        EXPECT_NO_THROW(platform::ui::ClickControl(d, DGSSetupView::CommBackEcho));
        ASSERT_EQ(boxes.Shown().size(), 1u) << "the refused press says why";
        EXPECT_EQ(boxes.Shown()[0].text, platform::AutomationError(11).what()) << "the curve's division by zero";
        EXPECT_EQ(view.Logic().CurrentState(), DGSSetup::State::Editing);
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    EXPECT_NO_THROW(channel->RunDGSSetup());
    EXPECT_EQ(answers.Shown().size(), 1u);
    EXPECT_FALSE(channel->DGSMode());
    EXPECT_EQ(channel->Gain()->Value(), gain) << "the settings before the setup are back";
    EXPECT_FALSE(Module().HotKeysBlocked);
}

// The host drops its last reference to the channel while the dialog runs: the dialog
// holds the channel until it closes, and the setup ends on it as Close ends it.
TEST_F(DGSSetupEndsTest, AHostDroppingTheChannelWhileTheSetupRunsLeavesTheDialogItsChannel) {
    auto channel = NewChannel();
    const std::weak_ptr<engine::Kovra> gone = channel;
    engine::Kovra* running = channel.get();
    answers.Add([&](QDialog& d) {
        auto& view = dynamic_cast<DGSSetupView&>(d);
        channel.reset();
        ASSERT_FALSE(gone.expired()) << "the running setup holds its channel";
        view.ProbeList().SetListIndex(1);
        view.DiameterList().SetListIndex(3);
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommBackEcho));
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    running->RunDGSSetup();
    EXPECT_EQ(answers.Shown().size(), 1u);
    EXPECT_TRUE(gone.expired()) << "and lets go of it when the setup ends";
    EXPECT_FALSE(Module().HotKeysBlocked);
}

}  // namespace
}  // namespace dialogs
