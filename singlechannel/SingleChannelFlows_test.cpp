// The DGS setup and the parameter file of the single-channel engine: the shared flows,
// reaching the single-channel control by its own numbers with no channel index.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "dialogs/views/DGSSetupView.h"
#include "display/DisplayTestSupport.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/SystemFolders.h"
#include "platform/sound/Beep.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "singlechannel/SingleChannelPolicy.h"
#include "singlechannel/WarningBeep.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/DGSPlaceRecorded.h"
#include "testsupport/MonelaDouble.h"
#include "testsupport/MotifHints.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/RunEvents.h"
#include "testsupport/SaveOpenChoice.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"

namespace {

namespace id = vistel::id;
using instrument::Module;
using platform::Variant;
using testsupport::ObjectDouble;

// Stands in for the DGS setup dialog. It remembers the channel it was given, reports a fixed size
// of 6000 by 4000, and can throw when moved. ShowModal runs the test's user function on that
// channel.
struct DialogDouble : engine::DGSSetupDialog {
    DialogDouble(std::function<void(instrument::VOXTRA&)> user, bool moveFails)
        : user(std::move(user)), moveFails(moveFails) {}
    void AttachVoxtra(instrument::VOXTRA& ch) override { channel = &ch; }
    float Width() const override { return 6000; }
    float Height() const override { return 4000; }
    void Move(float, float) override {
        if (moveFails) throw platform::AutomationError(platform::err::InvalidCall);
    }
    void ShowModal() override {
        // With no user function the dialog shows and closes at once, like an immediate cancel.
        if (user) user(*channel);
    }
    std::function<void(instrument::VOXTRA&)> user;
    bool moveFails = false;
    instrument::VOXTRA* channel = nullptr;
};

class SingleChannelFlowsTest : public testing::Test {
protected:
    // Units, the measure-tool button, scratch folders, a DGS probe set and the warning beep are
    // all prepared before the engine is built, so that it finds them in place.
    SingleChannelFlowsTest() {
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        Module().MeasToolButton = std::make_shared<display::RecordingButton>();
        platform::fs::SetLibraryFolder(temp.Path());
        platform::fs::SetTempFolder(temp.Path());
        testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
        singlechannel::InstallWarningBeep();

        engine::ChannelPolicy policy = singlechannel::SingleChannelPolicy();
        // user and moveFails are read each time a dialog is made, so a test can set them after the
        // fixture is built and before it clicks.
        policy.newDGSDialog = [this] { return std::make_unique<DialogDouble>(user, moveFails); };
        ch = std::make_unique<engine::Kovra>(policy);
        // The key and the two bases match the register trace at 800 and 576 and the registry path
        // the snapshot test expects.
        ch->Initialize(Variant("MyHost\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
        ch->AScan(ascan);
        // The file dialog double answers the same file for save and for open.
        saveOpen->SetProp("SaveFileName", Variant(file.string()));
        saveOpen->SetProp("OpenFileName", Variant(file.string()));
        window->SetProp("CmdDGS", Variant(platform::DispatchPtr(dgsButton)));
        window->SetProp("SaveOpen", Variant(platform::DispatchPtr(saveOpen)));
        window->SetProp("Height", 5000.0f);
        // The window gives the engine the DGS button and the file dialog. Its Height of 5000 is
        // used when the dialog is placed.
        ch->BigScreen(window);
        // Building and attaching logs calls, so these are cleared and each test sees only its own.
        ascan->ClearLog();
    }
    ~SingleChannelFlowsTest() override {
        // The engine goes first, while the folders and module state it was built with are still in
        // place.
        ch.reset();
        platform::fs::SetLibraryFolder({});
        platform::fs::SetTempFolder({});
        Module() = {};
    }
    // Turns the logged calls to one member into texts such as "19 put 6", with the member's number
    // first.
    std::vector<std::string> Calls(platform::DispId member) const {
        std::vector<std::string> texts;
        for (const auto& e : ascan->Calls(member)) texts.push_back(e.Text());
        return texts;
    }

    testsupport::TempRegistry registry;
    testsupport::TempFolder temp;
    testsupport::RegisterTrace trace{800, 576};
    // Both file prompts answer this path.
    std::filesystem::path file = temp.Path() / "PU1.PAR";
    std::shared_ptr<testsupport::MonelaDouble> ascan = std::make_shared<testsupport::MonelaDouble>();
    std::shared_ptr<ObjectDouble> dgsButton = ObjectDouble::Button();
    std::shared_ptr<ObjectDouble> saveOpen = std::make_shared<ObjectDouble>(
        std::map<std::string, platform::DispId>{{"FilePrefix", 5}, {"SaveFileName", 6}, {"OpenFileName", 7}});
    std::shared_ptr<ObjectDouble> window = std::make_shared<ObjectDouble>(std::map<std::string, platform::DispId>{
        {"Caption", 1}, {"CmdDGS", 2}, {"Enabled", 3}, {"Top", 4}, {"Left", 5}, {"Height", 6}, {"ZOrder", 7},
        {"SaveOpen", 8}});
    std::function<void(instrument::VOXTRA&)> user;
    bool moveFails = false;  // the dialog's placement raises
    std::unique_ptr<engine::Kovra> ch;
};

TEST_F(SingleChannelFlowsTest, TheDGSSetupSetsTheControlsCurveModesWithoutAChannel) {
    // Inside the dialog the user picks a probe and diameter, sets gain 30, builds the DGS curve
    // and turns DGS mode on.
    user = [](instrument::VOXTRA& v) {
        auto& kovra = dynamic_cast<engine::Kovra&>(v);
        (void)kovra.Digital()->Dgs().ChooseProbe("B4S");
        kovra.Digital()->Dgs().ChooseDiameter(3, "2 mm");
        kovra.Gain()->SetValue(30);
        ASSERT_TRUE(v.CreateDGSCurve(false));
        v.DGSMode(true);
    };
    dgsButton->Click();
    ASSERT_TRUE(ch->DGSMode());
    const std::vector<std::string> dacModes = Calls(id::DACMode);
    ASSERT_GE(dacModes.size(), 2u);
    EXPECT_EQ(dacModes.front(), "19 put 6") << "outside DGS mode: curves off while the dialog is open";
    EXPECT_EQ(dacModes.back(), "19 put 4");
    EXPECT_EQ(Calls(id::CurveMode).back(), "20 put 1");

    ascan->ClearLog();
    // Now the dialog closes at once, and the engine is already in DGS mode from the first run.
    user = nullptr;
    dgsButton->Click();
    EXPECT_EQ(Calls(id::DACMode).front(), "19 put 5") << "in DGS mode: the curves shown";
}

// A snapshot key the store cannot delete is only reported: the cancelled setup still
// gives the settings and the window back.
TEST_F(SingleChannelFlowsTest, ASnapshotKeyThatCannotBeDeletedStillGivesTheWindowBack) {
    window->SetProp("Top", 1000.0f);
    window->SetProp("Left", 2000.0f);
    ch->Gain()->SetValue(30);
    ch->ASwitch()->SetValue(1);
    ch->BSwitch()->SetValue(1);
    // The user changes the gain to 50 and then makes the registry store unwritable, so the PreDGS
    // snapshot key cannot be deleted when the cancelled setup restores from it.
    user = [this](instrument::VOXTRA& v) {
        v.Gain()->SetValue(50);
        registry.MakeStoreUnwritable();
    };
    window->ClearLog();
    // stderr is captured because the failure is only written there, not raised.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(dgsButton->Click());
    const std::string said = testing::internal::GetCapturedStderr();
    // Gain 30 and both switches come back from the snapshot, despite the failed delete.
    EXPECT_EQ(ch->Gain()->Value(), 30);
    EXPECT_EQ(ch->ASwitch()->Value(), 1);
    EXPECT_EQ(ch->BSwitch()->Value(), 1);
    EXPECT_TRUE(window->Prop("Enabled").ToBool());
    EXPECT_EQ(window->Prop("Top").ToSingle(), 1000);
    EXPECT_EQ(window->Prop("Left").ToSingle(), 2000);
    ASSERT_FALSE(window->Log().empty());
    // Bringing the window to the front with ZOrder 0 is its last call.
    EXPECT_EQ(window->Log().back(), "ZOrder call 0");
    EXPECT_NE(said.find("\"HKEY_LOCAL_MACHINE\\Software\\Kelvark\\MyHost\\Tesvin\\PreDGS\" could not be deleted"),
              std::string::npos)
        << said;
    // Exactly one line, so the failure is reported once and nothing else is written.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A placement that fails once the window is disabled still gives the window back,
// enabled and in its old place, before the failure reaches the caller.
TEST_F(SingleChannelFlowsTest, AFailingPlacementStillGivesTheWindowBack) {
    window->SetProp("Top", 1000.0f);
    window->SetProp("Left", 2000.0f);
    window->ClearLog();
    moveFails = true;
    // ErrorOf returns the error number the click raised, here the InvalidCall thrown by Move.
    EXPECT_EQ(display::ErrorOf([&] { dgsButton->Click(); }), platform::err::InvalidCall);
    EXPECT_TRUE(window->Prop("Enabled").ToBool());
    EXPECT_EQ(window->Prop("Top").ToSingle(), 1000);
    EXPECT_EQ(window->Prop("Left").ToSingle(), 2000);
    ASSERT_FALSE(window->Log().empty());
    EXPECT_EQ(window->Log().back(), "ZOrder call 0");
}

TEST_F(SingleChannelFlowsTest, TheDGSButtonBeepsWhereTheModeForbidsIt) {
    // Pulser mode 1 forbids DGS setup. The click only beeps twice and never touches the control's
    // curve mode.
    ch->PulserMode()->SetValue(1);
    platform::sound::ScopedBeepRecorder beeps;
    dgsButton->Click();
    EXPECT_EQ(beeps.Tones().size(), 2u) << "the two tones";
    EXPECT_TRUE(Calls(id::DACMode).empty());
}

TEST_F(SingleChannelFlowsTest, AParameterFileRoundTripReachesTheControlByItsOwnNumbers) {
    ch->Gain()->SetValue(30);
    ch->ParameterSave();
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 16u);
    // The first twelve bytes are a fixed header. The float after them is the unit factor, 1 with
    // millimetre units.
    const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x2D, 2, 0, 0, 0, 'T', 'e', 's', 'v', 'i', 'n', 0}));
    float unit = 0;
    std::memcpy(&unit, bytes.data() + 12, 4);
    EXPECT_EQ(unit, 1.0f);
    // Saving turns the control's FFT signal off and back on.
    EXPECT_EQ(Calls(id::ShowFFTSignal), (std::vector<std::string>{"48 call False", "48 call True"}));

    ascan->ClearLog();
    ch->Gain()->SetValue(50);
    ch->ParameterOpen();
    // Opening brings back the saved gain of 30 in place of 50.
    EXPECT_EQ(ch->Gain()->Value(), 30);
    EXPECT_EQ(Calls(id::ShowFFTSignal), (std::vector<std::string>{"48 call False", "48 call True"}));
    EXPECT_EQ(Calls(id::DBMM).front(), "73 put 0") << "the dB/mm curve off, no channel";

    // Saved over a longer file: that file's bytes behind the records are not read.
    for (const std::size_t stray : {std::size_t{1}, std::size_t{200}}) {
        SCOPED_TRACE(stray);
        auto longer = bytes;
        longer.insert(longer.end(), stray, 0x41);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(longer.data()), static_cast<std::streamsize>(longer.size()));
        ch->UnFreeze();
        ch->Gain()->SetValue(50);
        platform::ui::ScopedMessageBoxRecorder boxes;
        ch->ParameterOpen();
        // No message box means the longer file was accepted.
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(ch->Gain()->Value(), 30);
    }
}

TEST_F(SingleChannelFlowsTest, SaveAndOpenSetTheModeBeforeChoosingAndKeepTheChosenName) {
    testsupport::ExpectSaveOpenChoiceKept(*saveOpen, *ch, file);
}

// A chosen file turns the dB/mm curve off, even one that is then refused; a damaged one
// beeps before its message.
TEST_F(SingleChannelFlowsTest, ARefusedFileStillTurnsTheDBMMCurveOff) {
    // A valid file is saved, and a copy is made with 25.4 as the unit factor to stand for an inch
    // file.
    ch->ParameterSave();
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> inches{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    ASSERT_GT(inches.size(), 16u);
    const float factor = 25.4f;
    std::memcpy(inches.data() + 12, &factor, 4);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t tones;
        std::string text;
    };
    const Case cases[] = {
        {"damaged", {'R', 'a', 'x', 'x', 'o', 'n'}, 2, "Stored Data is Partialy Damaged!!!"},
        {"other unit", inches, 0,
         "The specified file was stored using Imperial Measurement Unit. Please switch the device into Imperial "
         "Measurement Mode and try again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        ascan->ClearLog();
        ch->Gain()->SetValue(20);
        platform::sound::ScopedBeepRecorder beeps;
        platform::ui::ScopedMessageBoxRecorder boxes;
        ch->ParameterOpen();
        EXPECT_EQ(beeps.Tones().size(), c.tones);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.text);
        // Each refused file still turns the dB/mm curve off, and makes no other control call to
        // DBMM.
        EXPECT_EQ(Calls(id::DBMM), (std::vector<std::string>{"73 put 0"}));
        EXPECT_EQ(ch->Gain()->Value(), 20) << "nothing else changes";
    }
    // Cancelled: the curve stays.
    ascan->ClearLog();
    // An empty name means the open prompt was cancelled.
    saveOpen->SetProp("OpenFileName", Variant(std::string()));
    ch->ParameterOpen();
    EXPECT_TRUE(Calls(id::DBMM).empty());
}

// A missing file reads as an empty one: the beep and the damaged-data message, and no file.
TEST_F(SingleChannelFlowsTest, AMissingFileIsNotCreatedAndACancelledFrozenSaveKeepsTheGain) {
    // With no file at the path, opening follows the damaged-file path.
    std::filesystem::remove(file);
    {
        platform::sound::ScopedBeepRecorder beeps;
        platform::ui::ScopedMessageBoxRecorder boxes;
        ch->ParameterOpen();
        EXPECT_EQ(beeps.Tones().size(), 2u);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Stored Data is Partialy Damaged!!!");
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "opening creates nothing";

    // Gain 30 before freezing and 36 after. A cancelled save must leave 36 and keep the freeze.
    ch->Gain()->SetValue(30);
    ch->Freeze();
    ch->Gain()->SetValue(36);
    saveOpen->SetProp("SaveFileName", Variant(std::string()));
    ch->ParameterSave();
    EXPECT_EQ(ch->Gain()->Value(), 36) << "cancelled: the gain the operator had";
    EXPECT_TRUE(ch->IsFreezed());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// With no room for the window and the dialog one above the other, the DGS setup goes to
// the screen's bottom-right corner by its frame, title bar included (ctest's
// singlechannel_wm, under openbox, which frames it).
TEST_F(SingleChannelFlowsTest, TheDialogGoesToTheScreensCornerByItsFrameUnderAWindowManager) {
    // Frame geometry needs a real window manager under X11.
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    testsupport::DGSPlaceRecorded* shown = nullptr;
    engine::ChannelPolicy policy = singlechannel::SingleChannelPolicy();
    // shown is set to the record of where the engine asked the dialog to go.
    testsupport::RecordDGSPlaces(policy, shown);
    engine::Kovra placed(policy);
    placed.Initialize(Variant("MyHost\\Tesvin"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
    placed.AScan(ascan);
    Module().MeasToolButton = std::make_shared<display::RecordingButton>();  // the creation let go of it
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window is as tall as the screen, in units of 15 per pixel, so there is no room to stack
    // the dialog with it.
    window->SetProp("Height", static_cast<float>(screen.height() * 15));
    placed.BigScreen(window);
    platform::ui::ScopedDialogAnswers answers;
    QRect frame;
    // The handler first waits for a window manager to add a frame, then for the frame to reach the
    // corner, before checking the requested place.
    answers.Add([&](QDialog& d) {
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return d.frameGeometry() != d.geometry(); }))
            << "no window manager framed the dialog";
        (void)testsupport::RunEventsUntil([&] { return d.frameGeometry().bottomRight() == screen.bottomRight(); });
        frame = d.frameGeometry();
        // Asked for by the frame's size: a window manager that keeps windows on the screen
        // would hide a corner asked for by the inside's.
        ASSERT_NE(shown, nullptr);
        // On a 1920 by 1080 screen with a 400 by 300 frame, the asked place is (1520 * 15, 780 *
        // 15), which is (22800, 11700).
        EXPECT_EQ(shown->asked, (std::pair<float, float>((screen.width() - frame.width()) * 15.0f,
                                                         (screen.height() - frame.height()) * 15.0f)));
        // Rejecting closes the dialog, so RunDGSSetup returns.
        d.reject();
    });
    placed.RunDGSSetup();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(frame.bottomRight(), screen.bottomRight()) << "the dialog's frame, not its inside, at the corner";
    // The whole frame, title bar included, stays on the screen.
    EXPECT_TRUE(screen.contains(frame));
}

}  // namespace
