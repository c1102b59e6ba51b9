// The DGS setup form on a real channel, as the dual-channel build wires it: the
// channel's DGS button runs the form, whose lists the channel's display part fills.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "display/DisplayTestSupport.h"
#include "engine/ChannelPolicy.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/Variant.h"
#include "platform/fs/SystemFolders.h"
#include "platform/outside/Spin.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/DGSPlaceRecorded.h"
#include "testsupport/MotifHints.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WidgetInput.h"

namespace dialogs {
namespace {

using instrument::Module;

// Each test gets a fresh channel on the display double ascan, with the DGS set written into a
// temporary library folder. The destructor releases the channel before it clears the library
// folder and the module state.
struct DGSSetupOnChannelTest : testing::Test {
    DGSSetupOnChannelTest() {
        // Module() is shared state. It is cleared both here and in the destructor, so no test sees
        // another test's buttons, flags or DGSStepChoice.
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        platform::fs::SetLibraryFolder(temp.Path());
        testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
        engine::ChannelPolicy policy = engine::DualChannelPolicy();
        // This factory is what makes RunDGSSetup open DGSSetupView, the form under test.
        policy.newDGSDialog = [] { return std::make_unique<DGSSetupView>(); };
        channel = std::make_shared<engine::Kovra>(policy);
        channel->Initialize(platform::Variant("MyHost\\Tesvin\\Channel1"), platform::Variant::Missing(),
                            platform::Variant::Missing());
        channel->ChannelID(0);
        channel->AScan(ascan);
        // What the instrument window gives the channels when it loads.
        Module().MeasToolButton = std::make_shared<display::RecordingButton>();
        Module().DBMMButton = std::make_shared<display::RecordingButton>();
        Module().DGSStepChoice = 2;
    }
    ~DGSSetupOnChannelTest() override {
        // The channel goes first, while the library folder and module state it may still use are
        // as the constructor set them.
        channel.reset();
        platform::fs::SetLibraryFolder({});
        Module() = {};
    }

    testsupport::TempRegistry registry;
    testsupport::TempFolder temp;
    testsupport::RegisterTrace trace{800, 576};
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
    std::shared_ptr<engine::Kovra> channel;
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
};

TEST_F(DGSSetupOnChannelTest, ProbeAndReflectorFromTheListsGiveACurveThatApplyKeeps) {
    channel->Gain()->SetValue(30);
    answers.Add([&](QDialog& d) {
        auto& view = dynamic_cast<DGSSetupView&>(d);
        ASSERT_EQ(view.ProbeList().count(), 3);
        EXPECT_EQ(view.ProbeList().itemText(0), "B2S");
        EXPECT_EQ(view.ProbeList().currentText(), "B2S") << "no stored probe: the first";
        EXPECT_GT(view.DiameterList().count(), 0) << "the display part lists the probe's reflectors";
        view.ProbeList().SetListIndex(1);
        // The channel stores the probe name as ten characters padded with spaces, while the list
        // shows it trimmed.
        EXPECT_EQ(channel->DGSProbName(), "B4S       ");
        view.DiameterList().SetListIndex(3);
        EXPECT_EQ(view.windowTitle(), "DGS Setup: B4S / " + view.DiameterList().currentText());
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommBackEcho));
        EXPECT_EQ(view.Logic().CurrentState(), dialogs::DGSSetup::State::CurveCreated);
        // After the back-echo step, the setup's gain and the channel's gain hold the same value.
        EXPECT_EQ(view.Logic().Gain().Value(), channel->Gain()->Value());
        // Apply is what leaves DGS mode on after Close. The checks below expect DGSMode and
        // DGSActive true, where a close without Apply leaves DGSMode false.
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommApplay));
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    channel->RunDGSSetup();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(channel->DGSMode());
    EXPECT_TRUE(Module().DGSActive);
    EXPECT_FALSE(Module().HotKeysBlocked);
}

// The reflector list and the title show the user's separator (under the comma-locale test
// the environment's, elsewhere a pinned comma); the channel keeps the chosen text with the point.
TEST_F(DGSSetupOnChannelTest, TheReflectorListAndTheTitleShowTheUsersSeparator) {
    std::optional<platform::ScopedUserDecimalSeparator> pin;
    // The optional holds the scoped pin, so the user's separator is restored when the test body
    // ends.
    if (platform::UserDecimalSeparator() != ",") pin.emplace(",");
    answers.Add([&](QDialog& d) {
        auto& view = dynamic_cast<DGSSetupView&>(d);
        view.ProbeList().SetListIndex(1);
        int withDecimals = -1;
        for (int i = 0; i < view.DiameterList().count(); ++i) {
            const QString item = view.DiameterList().itemText(i);
            SCOPED_TRACE(item.toStdString());
            // No item may show a point; the first item holding a comma is remembered as the one
            // with decimals.
            EXPECT_FALSE(item.contains('.'));
            if (item.contains(',') && withDecimals < 0) withDecimals = i;
        }
        ASSERT_GE(withDecimals, 0) << "a reflector with decimals";
        view.DiameterList().SetListIndex(withDecimals);
        const QString shown = view.DiameterList().currentText();
        EXPECT_EQ(view.windowTitle(), "DGS Setup: B4S / " + shown);
        // The channel's copy is compared trimmed, with the comma turned back into a point. For
        // example, an item shown as 1,5 mm must be kept as 1.5 mm.
        QString kept = shown;
        kept.replace(',', '.');
        EXPECT_EQ(QString::fromStdString(channel->DGSDiam()).trimmed(), kept);
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    channel->RunDGSSetup();
    ASSERT_EQ(answers.Shown().size(), 1u);
}

// The transfer loss and both attenuations take the dialog's page while its probe list is
// held, so their spin buttons step them and the curves follow.
TEST_F(DGSSetupOnChannelTest, TheAttenuationRowsStepWithTheirSpinButtonsAndMoveTheCurves) {
    channel->Gain()->SetValue(30);
    const auto& dig = *channel->Digital();
    answers.Add([&](QDialog& d) {
        auto& view = dynamic_cast<DGSSetupView&>(d);
        view.DiameterList().SetListIndex(13);  // the largest reflector: its curve above the floor
        std::vector<platform::outside::Spin*> spins;  // gain, transfer loss, material, reference
        for (auto* w : d.findChildren<QWidget*>())
            if (auto* spin = dynamic_cast<platform::outside::Spin*>(w)) spins.push_back(spin);
        // Sorting by y gives the spins in screen order, whatever order findChildren returns them
        // in. The comment above names the row each index is.
        std::sort(spins.begin(), spins.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        ASSERT_EQ(spins.size(), 4u);
        // Clicks at half the width and a quarter of the height, in the spin's upper half, which
        // the test treats as its up arrow. One click must give one 2 dB step.
        auto up = [](QWidget* spin) { testsupport::WidgetInput(*spin).Click({spin->width() / 2, spin->height() / 4}); };
        struct Row {
            const char* name;
            QWidget* spin;
            instrument::PRProperty& setting;
            int movedCurve;  // -1: none until the next echo button
        };
        const Row rows[] = {{"transfer loss", spins[1], *dig.TransferLoss(), -1},
                            {"material attenuation", spins[2], *dig.MaterialAtten(), 2},
                            {"reference attenuation", spins[3], *dig.ReferenseAtten(), 1}};
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            EXPECT_TRUE(r.setting.Active());
            // A curve is copied only for rows that move one; the transfer loss row compares
            // nothing.
            const auto before = r.movedCurve < 0 ? std::vector<testsupport::PolyvaDouble::CurvePoint>{}
                                                 : ascan->Curve(0, r.movedCurve);
            up(r.spin);
            EXPECT_EQ(r.setting.Value(), 2) << "the 2 dB step";
            if (r.movedCurve >= 0) {
                // The moved curve keeps its number of points, but its points change.
                ASSERT_EQ(ascan->Curve(0, r.movedCurve).size(), before.size());
                EXPECT_NE(ascan->Curve(0, r.movedCurve), before);
            }
        }
        // The display part's DGS values hold the same 2 dB each, so the spins reach the
        // calculation and not only the properties.
        EXPECT_EQ(dig.Dgs().Values().transferLoss, 2);
        EXPECT_EQ(dig.Dgs().Values().matAtten, 2);
        EXPECT_EQ(dig.Dgs().Values().refAtten, 2);
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    channel->RunDGSSetup();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
}


// A window too tall to leave room below it sends the dialog to the screen's bottom-right
// corner, placed by its frame, title bar and borders included, so its last rows stay on
// the screen whether or not a window manager pulls it back (ctest's dialog_views_wm runs
// this under openbox, which frames it).
TEST_F(DGSSetupOnChannelTest, TheDialogIsPlacedByItsFrameInTheScreensCornerUnderAWindowManager) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    testsupport::DGSPlaceRecorded* shown = nullptr;
    engine::ChannelPolicy policy = engine::DualChannelPolicy();
    // RecordDGSPlaces hooks this policy so that shown points at the record of where the dialog was
    // asked to go. The test requires it to be set by the time the dialog runs.
    testsupport::RecordDGSPlaces(policy, shown);
    // A second channel on the same ascan, built from the recording policy; the fixture's channel
    // stays unused here.
    auto placed = std::make_shared<engine::Kovra>(policy);
    placed->Initialize(platform::Variant("MyHost\\Tesvin\\Channel1"), platform::Variant::Missing(),
                       platform::Variant::Missing());
    placed->ChannelID(0);
    placed->AScan(ascan);
    Module().MeasToolButton = std::make_shared<display::RecordingButton>();  // the creation let go of it
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto window = testsupport::ObjectDouble::Window(testsupport::ObjectDouble::Button());
    window->SetProp("Top", 0.0f);
    window->SetProp("Left", 0.0f);
    // The window's properties are in units of 15 per screen pixel, as the expected corner below
    // also multiplies by 15. This height makes the window one full screen tall, leaving no room
    // below it.
    window->SetProp("Height", static_cast<float>(screen.height() * 15));
    placed->BigScreen(window);
    answers.Add([&](QDialog& d) {
        // A frame geometry that differs from the inner geometry shows that a window manager framed
        // the dialog.
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return d.frameGeometry() != d.geometry(); }))
            << "no window manager framed the dialog";
        (void)testsupport::RunEventsUntil([&] { return d.frameGeometry().bottomRight() == screen.bottomRight(); });
        const QRect frame = d.frameGeometry();
        EXPECT_TRUE(screen.contains(frame));
        EXPECT_EQ(frame.bottomRight(), screen.bottomRight());
        ASSERT_NE(shown, nullptr);
        // With a 1920-pixel screen and a 500-pixel frame, the asked left is (1920 − 500) × 15 =
        // 21300.
        EXPECT_EQ(shown->asked.first, static_cast<float>((screen.width() - frame.width()) * 15));
        EXPECT_EQ(shown->asked.second, static_cast<float>((screen.height() - frame.height()) * 15))
            << "the corner asked for by the frame's size, not the inside's";
        // Close ends the dialog so RunDGSSetup returns and one answer is recorded.
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    placed->RunDGSSetup();
    EXPECT_EQ(answers.Shown().size(), 1u);
}

}  // namespace
}  // namespace dialogs
