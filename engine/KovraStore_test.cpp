// The channel in the registry and the DGS setup around its dialog.
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "display/KovraDig.h"
#include "display/ModeNumbers.h"
#include "engine/Kovra.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "instrument/PRWindows.h"
#include "platform/fs/SystemFolders.h"
#include "platform/ui/PictureSurface.h"
#include "testsupport/ChannelKey.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/ForeignHive.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"

namespace engine {
namespace {

namespace id = polyva::id;
namespace reg = platform::registry;
using display::ErrorOf;
using instrument::Module;
using instrument::VOXTRA;
using platform::Variant;
using testsupport::ObjectDouble;

// Registry path below the local-machine root where a save puts the channel that NewChannel names
// "MyHost\\Tesvin\\Channel1". Text, KeyExists and the PreDGS checks all look below it.
constexpr const char* kChannelKey = "Software\\Kelvark\\MyHost\\Tesvin\\Channel1";

// The window's hidden picture box: an automation object that is a picture surface.
class PictureBoxDouble : public platform::Dispatch, public platform::ui::PictureSurface {
public:
    // Every member is inert: drawing does nothing, sizes and positions read 0 and SavePicture
    // reports failure. Being a PictureSurface sets it apart from ObjectDouble::PictureBox, and in
    // FrozenTraceComesBackWithItsGainAndTheGainAfterIt only this object brings the frozen trace
    // back on load.
    Variant InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) override { return {}; }
    platform::DispId GetIdOfName(std::string_view) const override {
        // Any lookup by name fails with MemberNotSupported, so no named member of this box can be
        // reached.
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    double TextWidth(std::string_view) const override { return 0; }
    double TextHeight(std::string_view) const override { return 0; }
    double ScaleWidth() const override { return 0; }
    double ScaleHeight() const override { return 0; }
    platform::gfx::Color BackColor() const override { return {}; }
    void SetBackColor(platform::gfx::Color) override {}
    platform::gfx::Color ForeColor() const override { return {}; }
    void SetForeColor(platform::gfx::Color) override {}
    double CurrentX() const override { return 0; }
    void SetCurrentX(double) override {}
    double CurrentY() const override { return 0; }
    void SetCurrentY(double) override {}
    void FillBox(double, double, double, double, platform::gfx::Color) override {}
    void Cls() override {}
    void Print(std::string_view) override {}
    void SetFocus() override {}
    bool SavePicture(const std::string&) const override { return false; }
    const platform::gfx::FontDesc& Font() const override { return font_; }
    void SetFont(const platform::gfx::FontDesc&) override {}

private:
    platform::gfx::FontDesc font_{};
};

// The setup dialog: what the user does while it is shown, and where it was put.
// `failing` names a step ("Move", "ShowModal") that raises instead.
struct DialogDouble : DGSSetupDialog {
    // log is held by reference, so the fixture's dialogLog must outlive the dialog. user and
    // failing are copies taken when the policy builds the dialog.
    DialogDouble(std::function<void(instrument::VOXTRA&)> user, std::vector<std::string>& log,
                 std::string failing = {})
        : user(std::move(user)), log(log), failing(std::move(failing)) {}
    void AttachVoxtra(instrument::VOXTRA& ch) override { channel = &ch; }
    float Width() const override { return 6000; }
    float Height() const override { return 4000; }
    // Positions are truncated to whole numbers in the log, so tests can compare exact strings such
    // as "Move 4680 6260".
    void Move(float left, float top) override {
        if (failing == "Move") throw platform::AutomationError(platform::err::InvalidCall);
        log.push_back("Move " + std::to_string(static_cast<int>(left)) + " " + std::to_string(static_cast<int>(top)));
    }
    // The throw comes before the log entry, so a failing ShowModal leaves no "ShowModal" line. A
    // null user stands for a dialog closed with nothing done. A user that is set needs
    // AttachVoxtra to have run first, because it is called on *channel, which starts out null.
    void ShowModal() override {
        if (failing == "ShowModal") throw platform::AutomationError(platform::err::InvalidCall);
        log.push_back("ShowModal");
        if (user) user(*channel);
    }
    std::function<void(instrument::VOXTRA&)> user;
    std::vector<std::string>& log;
    std::string failing;
    instrument::VOXTRA* channel = nullptr;
};

// The instrument window as a channel holds it: its members by name, and a form that
// unloads.
class FormDouble : public ObjectDouble, public instrument::LargePRWindow {
public:
    // The member table gives each name the id ObjectDouble answers for it. CmdDGS is set to the
    // DGS button, as ObjectDouble::Window(dgsButton) holds it.
    explicit FormDouble(platform::DispatchPtr dgsButton)
        : ObjectDouble({{"Caption", 1}, {"CmdDGS", 2}, {"Enabled", 3}, {"Top", 4}, {"Left", 5}, {"Height", 6}}) {
        SetProp("CmdDGS", Variant(std::move(dgsButton)));
    }
    void AttachVoxtra(const instrument::ChannelList&) override {}
    void SetCaption(const std::string&) override {}
    void Show() override {}
    // Counts each unload and then runs onUnload, so a test can read the store and the pulser at
    // the exact moment the channel unloads the window.
    void Unload() override {
        ++unloads;
        if (onUnload) onUnload();
    }
    void BeforeUnload() override {}

    int unloads = 0;
    std::function<void()> onUnload;
};

class StoreTest : public testing::Test {
protected:
    // The steps run in order: the shared Module is emptied and given its buttons, the library
    // folder is pointed at the temporary folder and a DGS set is written into it. Only then is the
    // channel made, so it is built against that folder and that Module state.
    StoreTest() {
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        Module().MeasToolButton = std::make_shared<display::RecordingButton>();
        Module().DBMMButton = std::make_shared<display::RecordingButton>();
        platform::fs::SetLibraryFolder(temp.Path());
        testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
        ch = NewChannel(ascan);
    }
    // The channel goes first, while the library folder and Module are still set. Both are then
    // cleared, so the next test starts from nothing.
    ~StoreTest() override {
        ch.reset();
        platform::fs::SetLibraryFolder({});
        Module() = {};
    }

    // The policy's lambdas capture this and read user, dialogLog, failingStep and screen each time
    // they run. A test may therefore set them after the channel exists, as
    // ScreenTooSmallPutsWindowTopLeftAndDialogBottomRight does with screen.
    std::unique_ptr<Kovra> NewChannel(const std::shared_ptr<testsupport::PolyvaDouble>& control) {
        ChannelPolicy policy = DualChannelPolicy();
        policy.newDGSDialog = [this] { return std::make_unique<DialogDouble>(user, dialogLog, failingStep); };
        policy.screenTwips = [this] { return screen; };
        auto channel = std::make_unique<Kovra>(policy);
        channel->Initialize(Variant("MyHost\\Tesvin\\Channel1"), Variant::Missing(), Variant::Missing());
        channel->ChannelID(0);
        channel->AScan(control);
        return channel;
    }
    // The window's place is set before BigScreen hands the window over, so the setup has a
    // position to give back: Top 1000, Left 2000, Height 5000. The log is cleared afterwards, so
    // checks see only what the setup itself did, such as the final "ZOrder call 0".
    void OpenWindow() {
        window->SetProp("Top", 1000.0f);
        window->SetProp("Left", 2000.0f);
        window->SetProp("Height", 5000.0f);
        ch->BigScreen(window);
        window->ClearLog();
    }
    std::string Text(const std::string& subkey, const std::string& name) const {
        return testsupport::ChannelKey(kChannelKey).Text(subkey, name);
    }
    bool KeyExists(const std::string& path) const {
        reg::RegKey key;
        return reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), path, key) == reg::RegStatus::Success;
    }
    // An ASSERT_ inside a void helper returns only from the helper. A failed write marks the test
    // failed but does not stop the caller.
    void Store(const std::string& path, const std::string& name, const std::string& text) {
        reg::RegKey key;
        ASSERT_EQ(reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), path, key), reg::RegStatus::Success);
        ASSERT_EQ(instrument::RegWriteString(key, name, text), reg::RegStatus::Success);
    }
    // The dialog's Apply after choosing a probe and a reflector and building the curve.
    static void Apply(instrument::VOXTRA& v) {
        // The cast requires the VOXTRA given to the dialog to be a Kovra; any other type throws
        // std::bad_cast. Probe "B4S", diameter "2 mm" and gain 30 produce the "B4S 2 mm FBH" that
        // the caption check expects. ASSERT_TRUE returns only from Apply, leaving DGSMode unset if
        // the curve fails.
        auto& kovra = dynamic_cast<Kovra&>(v);
        (void)kovra.Digital()->Dgs().ChooseProbe("B4S");
        kovra.Digital()->Dgs().ChooseDiameter(3, "2 mm");
        kovra.Gain()->SetValue(30);
        ASSERT_TRUE(v.CreateDGSCurve(false));
        v.DGSMode(true);
    }

    // Declared first, so the temporary registry is built before, and torn down after, every member
    // below it, including the channel.
    testsupport::TempRegistry registry;
    testsupport::TempFolder temp;
    // Built with 800 and 576, the pulser and ADC bases a channel keeps when Initialize is given
    // none, as in NewChannel.
    testsupport::RegisterTrace trace{800, 576};
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
    std::shared_ptr<ObjectDouble> dgsButton = ObjectDouble::Button();
    std::shared_ptr<ObjectDouble> window = ObjectDouble::Window(dgsButton);
    std::function<void(instrument::VOXTRA&)> user;
    std::vector<std::string> dialogLog;
    std::string failingStep;  // of the dialog
    // Screen size in twips, read by screenTwips at each setup. The centring and the corner
    // placement are worked out from it.
    ChannelPolicy::Size screen{15360, 11520};
    std::unique_ptr<Kovra> ch;
};

// held is counted before the channel sees the form, so the count must return to it once the
// channel lets go of everything it took from the window.
TEST_F(StoreTest, HidePRWindowSavesUnloadsTheWindowAndThenStopsFiring) {
    auto form = std::make_shared<FormDouble>(dgsButton);
    const long held = dgsButton.use_count();
    ch->BigScreen(form);
    ch->Fire(true);
    ch->Gain()->SetValue(37);
    std::string storedAtUnload;
    bool firingAtUnload = false;
    // Runs inside Unload, so it records whether the gain was already saved and whether the pulser
    // was still firing at that moment.
    form->onUnload = [&] {
        storedAtUnload = Text("Receiver", "Gain");
        firingAtUnload = ch->Pulser()->Firing() == instrument::FiringState::On;
        // As the instrument window's unload does: it detaches the channel it shows.
        ch->BigScreen(nullptr);
        ch->AScan(nullptr);
    };
    ch->HidePRWindow();
    EXPECT_EQ(form->unloads, 1);
    EXPECT_EQ(storedAtUnload, "37") << "saved before the window unloads";
    EXPECT_TRUE(firingAtUnload) << "firing stops after the unload";
    EXPECT_EQ(ch->Pulser()->Firing(), instrument::FiringState::Off);
    EXPECT_EQ(ch->BigScreen(), nullptr);
    EXPECT_EQ(dgsButton.use_count(), held) << "the DGS button goes with the window";

    // The pulser fires again after the window is gone, to take the path with no window.
    ch->Fire(true);
    ch->HidePRWindow();  // no window: it only stops firing
    EXPECT_EQ(form->unloads, 1);
    EXPECT_EQ(ch->Pulser()->Firing(), instrument::FiringState::Off);
}

// With no object to restore from and an empty temporary store, loading writes the channel's
// settings into its key, here a Range of 100.
TEST_F(StoreTest, FirstLoadFillsTheChannelKey) {
    VOXTRA::Object none;
    ch->InitializeFromRegistry(none);
    EXPECT_FALSE(Text("Receiver", "Gain").empty());
    EXPECT_FALSE(Text("Pulser", "PRF").empty());
    EXPECT_EQ(Text("Digital", "Range"), "100");
}

// The gain is 30 when the trace is frozen and 34 afterwards. The save must keep both: Gain 34 and
// FrzGain "30.0", with FreezePic set to 1.
TEST_F(StoreTest, FrozenTraceComesBackWithItsGainAndTheGainAfterIt) {
    std::vector<std::int16_t> points(400, 200);
    ascan->SetTrace(0, points);
    ch->Gain()->SetValue(30);
    ch->Freeze();
    ch->Gain()->SetValue(34);
    ch->SaveToRegistry();
    EXPECT_EQ(Text("Receiver", "Gain"), "34");
    EXPECT_EQ(Text("Receiver", "FrzGain"), "30.0");
    EXPECT_EQ(Text("Digital", "FreezePic"), "1");
    EXPECT_EQ(ch->Gain()->Value(), 34);

    // A restart: the window's picture box brings the frozen trace back.
    ch.reset();
    // A fresh control, so any trace it holds after loading comes from the saved picture and not
    // from the old control.
    auto control = std::make_shared<testsupport::PolyvaDouble>();
    ch = NewChannel(control);
    VOXTRA::Object picture = std::make_shared<PictureBoxDouble>();
    // Both gains survive the restart: the frozen 30 goes to Module and the live 34 stays on the
    // gain setting.
    ch->InitializeFromRegistry(picture);
    EXPECT_TRUE(ch->IsFreezed());
    EXPECT_TRUE(Module().GainFrozen);
    EXPECT_EQ(Module().FrozenGain, 30);
    EXPECT_EQ(ch->Gain()->Value(), 34);
    EXPECT_EQ(control->FrozenTrace(0), points);

    // The host's load with something else: live, and the gain the trace was frozen at.
    ch.reset();
    ch = NewChannel(std::make_shared<testsupport::PolyvaDouble>());
    // ObjectDouble::PictureBox is not a PictureSurface, unlike PictureBoxDouble; that is how this
    // load differs from the one above.
    VOXTRA::Object other = ObjectDouble::PictureBox();
    ch->InitializeFromRegistry(other);
    EXPECT_FALSE(ch->IsFreezed());
    EXPECT_EQ(ch->Gain()->Value(), 30);
}

// The DGS texts are ten characters of the ANSI code page: a tenth letter beyond ASCII
// is kept whole in the channel and written as its one byte.
TEST_F(StoreTest, ATenLetterProbeNameEndingInUmlautKeepsItsTenLetters) {
    // In this UTF-8 literal the ü takes two bytes, so the name is ten letters in eleven bytes. The
    // channel must count letters, not bytes, to keep it whole.
    std::string name = "B4S-Prob-\u00FC";
    ch->DGSProbName(name);
    EXPECT_EQ(ch->DGSProbName(), "B4S-Prob-\u00FC");
    ch->SaveToRegistry();
    EXPECT_EQ(Text("Digital", "dgsProbeName"), "B4S-Prob-\xFC");

    // Back from the registry, a longer stored text cut at ten letters.
    for (const auto& [stored, loaded] : {std::pair<std::string, std::string>{"B4S-Prob-\xFC", "B4S-Prob-\u00FC"},
                                         {"Pr\xFC" "fk\xF6pfe f\xFCr", "Pr\u00FCfk\u00F6pfe "}}) {
        // The second stored text has thirteen letters. Cut at ten, it keeps "Prüfköpfe " with its
        // trailing space, each ü and ö turned back into two UTF-8 bytes.
        SCOPED_TRACE(loaded);
        // The value is written straight into the key and the channel is rebuilt, so
        // InitializeFromRegistry reads it rather than the channel holding it over from the save
        // above.
        testsupport::ChannelKey(kChannelKey).SetText("Digital", "dgsProbeName", stored);
        ch.reset();
        ch = NewChannel(ascan);
        VOXTRA::Object none;
        ch->InitializeFromRegistry(none);
        EXPECT_EQ(ch->DGSProbName(), loaded);
        EXPECT_NO_THROW(ch->SaveToRegistry());
    }
}

TEST_F(StoreTest, SettingsOfTheOtherUnitSystemAreNotOverwritten) {
    // The product key marks the stored settings as inches while the fixture runs in millimetres.
    // The save therefore writes nothing, and the channel key is never created.
    Store("Software\\Kelvark", "Metric", "in");
    ch->SaveToRegistry();
    EXPECT_FALSE(KeyExists(kChannelKey));
}

// The save reaches the store in one write; a store that cannot take it is reported.
TEST_F(StoreTest, SaveTheStoreCannotWriteRaises75) {
    // A regular file sits where the store's parent folder should be, so the store folder below it
    // can never be created and the hive write fails.
    std::ofstream(registry.Folder() / "plain") << "a file, not a folder";
    reg::SetStoreFolder(registry.Folder() / "plain" / "store");
    EXPECT_EQ(ErrorOf([&] { ch->SaveToRegistry(); }), 75);
    EXPECT_EQ(Text("Receiver", "Gain"), "30");  // kept in memory for the next write
}

TEST_F(StoreTest, SavedStoreIsAHiveOtherToolsRead) {
    // Needs the external hivexregedit tool to read the saved hive; without it the test is skipped,
    // not failed.
    if (!testsupport::HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    ch->Gain()->SetValue(42);
    ch->SaveToRegistry();
    const auto out = temp.Path() / "export.reg";
    // Exports only the channel's Receiver subkey from HKLM.hive. The tool's exit code must be 0
    // for the text checks below to mean anything.
    ASSERT_EQ(testsupport::RunTool({"hivexregedit", "--export", (registry.Folder() / "store" / "HKLM.hive").string(),
                                    "\\Software\\Kelvark\\MyHost\\Tesvin\\Channel1\\Receiver"},
                                   out),
              0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Channel1\\Receiver]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Gain\""), std::string::npos) << text;
}

TEST_F(StoreTest, UnitSwitchRemovesOnlyChannelKeys) {
    ch->SaveToRegistry();
    // Four keys are stored beside the channel key: two at product level, a channel key of a second
    // host, and a non-channel key under that same host.
    Store("Software\\Kelvark\\Vormik\\Scan", "Width", "5");
    Store("Software\\Kelvark\\TOFDDisplay", "Palette", "2");
    Store("Software\\Kelvark\\Other\\Tesvin\\Channel2\\Receiver", "Gain", "10");
    Store("Software\\Kelvark\\Other\\Settings", "Port", "1");
    // Switching to a factor of 25.4 records "in" both in Module and in the product key's Metric
    // value, and removes channel keys.
    ch->SetUnitSystem(25.4f);
    EXPECT_EQ(Module().UnitText, "in");
    EXPECT_EQ(Module().UnitFactor, 25.4f);
    reg::RegKey product;
    ASSERT_EQ(reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark", product),
              reg::RegStatus::Success);
    EXPECT_EQ(instrument::RegReadString(product, "Metric"), "in");
    // Worked from the table: Other\\Tesvin goes with its channel, while Other stays because
    // Settings is under it. MyHost held only the channel, and it is gone as a whole.
    const std::pair<const char*, bool> keys[] = {
        {"Software\\Kelvark\\Vormik\\Scan", true},          {"Software\\Kelvark\\TOFDDisplay", true},
        {"Software\\Kelvark\\Other\\Settings", true},       {"Software\\Kelvark\\Other\\Tesvin", false},
        {kChannelKey, false},                               {"Software\\Kelvark\\MyHost", false},
    };
    for (const auto& [path, kept] : keys) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KeyExists(path), kept);
    }
}

TEST_F(StoreTest, NoSetupInDualModeOrOutsideTheFullWave) {
    // OpenWindow gives the window its place. Each case then builds a new channel and hands it the
    // window again, so the two cases share no channel.
    OpenWindow();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"dual", [&] { ch->PulserMode()->SetValue(1); }},
        {"RF", [&] { ch->Display()->SetValue(polyva::RF); }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        ch = NewChannel(ascan);
        ch->BigScreen(window);
        // prepare sets pulser mode 1 or the RF display before Freeze, so the click lands on a
        // frozen channel in a state where setup is refused.
        prepare();
        ch->Freeze();
        dgsButton->Click();
        // Nothing of a setup may show: no dialog call, no frozen gain left in Module and no PreDGS
        // key.
        EXPECT_TRUE(dialogLog.empty());
        EXPECT_FALSE(Module().GainFrozen);
        EXPECT_FALSE(KeyExists(std::string(kChannelKey) + "\\PreDGS"));
    }
}

TEST_F(StoreTest, CancelGivesBackTheGatesAndDropsTheSnapshot) {
    OpenWindow();
    // Both gates are on before the click, so the restore after cancel has something to give back.
    ch->ASwitch()->SetValue(1);
    ch->BSwitch()->SetValue(1);
    bool snapshotWhileOpen = false;
    // Runs inside ShowModal, so these checks see the channel in mid-setup, which no check made
    // after Click can.
    user = [&](instrument::VOXTRA& v) {
        snapshotWhileOpen = KeyExists(std::string(kChannelKey) + "\\PreDGS\\Digital");
        EXPECT_EQ(v.ASwitch()->Value(), 0);
        EXPECT_EQ(v.BSwitch()->Value(), 0);
        EXPECT_FALSE(window->Prop("Enabled").ToBool());
    };
    dgsButton->Click();
    EXPECT_TRUE(snapshotWhileOpen);
    EXPECT_EQ(ch->ASwitch()->Value(), 1);
    EXPECT_EQ(ch->BSwitch()->Value(), 1);
    EXPECT_FALSE(KeyExists(std::string(kChannelKey) + "\\PreDGS"));
    EXPECT_TRUE(window->Prop("Enabled").ToBool());
    EXPECT_EQ(window->Prop("Top").ToSingle(), 1000);
    EXPECT_EQ(window->Prop("Left").ToSingle(), 2000);
    EXPECT_EQ(window->Log().back(), "ZOrder call 0");
    // Below the window, centred: (11520 - 9000) / 2 = 1260 for the window, 6260 for the dialog.
    EXPECT_EQ(dialogLog, (std::vector<std::string>{"Move 4680 6260", "ShowModal"}));
}

// A snapshot key the store cannot delete is raised to the caller, but only once the
// window has its place and its input back.
TEST_F(StoreTest, ASnapshotKeyThatCannotBeDeletedIsRaisedAfterTheWindowComesBack) {
    OpenWindow();
    ch->Gain()->SetValue(30);
    ch->ASwitch()->SetValue(1);
    // Captures this to reach registry. The gain change to 50 gives the restore something to undo.
    // The store is made unwritable only after the snapshot exists, so it is the snapshot's removal
    // that fails.
    user = [this](instrument::VOXTRA& v) {
        v.Gain()->SetValue(50);
        registry.MakeStoreUnwritable();
    };
    EXPECT_EQ(ErrorOf([&] { dgsButton->Click(); }), 75);
    // The gain is back at 30 and gate A is on even though error 75 was raised, so the restore ran
    // before the failure reached the caller.
    EXPECT_EQ(ch->Gain()->Value(), 30);
    EXPECT_EQ(ch->ASwitch()->Value(), 1);
    EXPECT_TRUE(window->Prop("Enabled").ToBool());
    EXPECT_EQ(window->Prop("Top").ToSingle(), 1000);
    EXPECT_EQ(window->Prop("Left").ToSingle(), 2000);
    ASSERT_FALSE(window->Log().empty());
    EXPECT_EQ(window->Log().back(), "ZOrder call 0");
}

// Any step that fails once the window is disabled still gives the window back, enabled
// and in its old place, before the failure reaches the caller.
TEST_F(StoreTest, AFailingStepAfterTheWindowIsDisabledStillGivesItBack) {
    // Both failing steps come after the window is disabled. OpenWindow runs on each pass to put
    // the window back at 1000/2000 and to clear its log.
    for (const char* step : {"Move", "ShowModal"}) {
        SCOPED_TRACE(step);
        OpenWindow();
        failingStep = step;
        // InvalidCall is what DialogDouble raises for the named step, so the caller sees that same
        // error.
        EXPECT_EQ(ErrorOf([&] { dgsButton->Click(); }), platform::err::InvalidCall);
        EXPECT_TRUE(window->Prop("Enabled").ToBool());
        EXPECT_EQ(window->Prop("Top").ToSingle(), 1000);
        EXPECT_EQ(window->Prop("Left").ToSingle(), 2000);
        ASSERT_FALSE(window->Log().empty());
        EXPECT_EQ(window->Log().back(), "ZOrder call 0");
    }
}

// The snapshot is taken even when the stored unit would stop a save, so a cancelled
// setup gives back what the channel had, not values the loaders wrote back.
TEST_F(StoreTest, CancelRestoresEvenWhenTheStoredUnitDiffers) {
    OpenWindow();
    // The stored "in" would stop SaveToRegistry, as SettingsOfTheOtherUnitSystemAreNotOverwritten
    // shows. With no user set, the dialog closes with nothing done.
    Store("Software\\Kelvark", "Metric", "in");
    ch->ASwitch()->SetValue(1);
    dgsButton->Click();
    EXPECT_EQ(ch->ASwitch()->Value(), 1);
}

TEST_F(StoreTest, ApplyLocksTheCurveSettingsAndNamesTheCurve) {
    OpenWindow();
    user = Apply;
    dgsButton->Click();
    EXPECT_TRUE(ch->DGSMode());
    EXPECT_TRUE(Module().DGSActive);
    EXPECT_EQ(ch->DacMode()->Value(), display::curve::kDgs);
    EXPECT_FALSE(ch->Receiver()->Enabled());
    // Everything that shapes the curve is locked; PRF is the one setting checked to stay free.
    for (const auto& s : {ch->Damping(), ch->PulseWidth(), ch->Tuning(), ch->Angle(), ch->DacPoints(), ch->Display(),
                          ch->DisplayDelay(), ch->ProbeDelay(), ch->USVelocity(), ch->DacMode()})
        EXPECT_FALSE(s->Editable());
    EXPECT_TRUE(ch->PRF()->Editable());
    // The caption gains the probe, the reflector size and "FBH" from the choices made in Apply.
    EXPECT_EQ(window->Prop("Caption").ToText(), "Kovra - ORVEX Pulser/Receiver   DGS active (B4S 2 mm FBH)");
    // The control's last DACMode and CurveMode calls are compared with the text PolyvaDouble logs
    // for them on channel 0.
    EXPECT_EQ(ascan->Calls(id::DACMode).back().Text(), testsupport::PolyvaDouble::Logged(id::DACMode, "put 0, 4"));
    EXPECT_EQ(ascan->Calls(id::CurveMode).back().Text(), testsupport::PolyvaDouble::Logged(id::CurveMode, "put 0, 1"));
    // After Apply the PreDGS snapshot stays in the store, unlike after a cancel.
    EXPECT_TRUE(KeyExists(std::string(kChannelKey) + "\\PreDGS"));

    // A second setup closed without Modify keeps the curve and takes no new snapshot.
    user = nullptr;
    ascan->ClearLog();
    dgsButton->Click();
    EXPECT_TRUE(ch->DGSMode());
    // front(), not back(): this is the first DACMode call that the second setup makes.
    EXPECT_EQ(ascan->Calls(id::DACMode).front().Text(), testsupport::PolyvaDouble::Logged(id::DACMode, "put 0, 5"));

    // The curve becomes an ordinary DAC curve and everything is free again; the control
    // shows what the channel says.
    ascan->ClearLog();
    ch->ChangeDGS2DAC();
    EXPECT_EQ(ch->DacMode()->Value(), display::curve::kDac);
    ASSERT_FALSE(ascan->Calls(id::DACMode).empty());
    EXPECT_EQ(ascan->Calls(id::DACMode).back().Text(), testsupport::PolyvaDouble::Logged(id::DACMode, "put 0, 1"));
    ASSERT_FALSE(ascan->Calls(id::CurveMode).empty());
    EXPECT_EQ(ascan->Calls(id::CurveMode).back().Text(),
              testsupport::PolyvaDouble::Logged(
                  id::CurveMode, "put 0, " + std::to_string(static_cast<int>(ch->DacCurve()->Value()))));
    EXPECT_TRUE(ch->DacMode()->Editable());
    EXPECT_FALSE(ch->DGSMode());
    EXPECT_FALSE(Module().DGSActive);
    EXPECT_TRUE(ch->Receiver()->Enabled());
    EXPECT_TRUE(ch->Angle()->Editable());
    EXPECT_EQ(window->Prop("Caption").ToText(), "Kovra - ORVEX Pulser/Receiver");
    ch->ChangeDGS2DAC();  // not DGS: nothing
    EXPECT_EQ(ch->DacMode()->Value(), display::curve::kDac);
}

TEST_F(StoreTest, DGSStateInTheRFDisplayChangesNoLock) {
    ch->Display()->SetValue(polyva::RF);
    display::DACCurve& curve = ch->Digital()->Curve();
    // m_programDacChange is raised only around the DacMode set, and m_dgsPointCount gives the
    // curve two points, so the mode can be put to kDgs directly. The flag is lowered again before
    // the checks.
    curve.m_programDacChange = true;
    curve.m_dgsPointCount = 2;
    ch->DacMode()->SetValue(display::curve::kDgs);
    curve.m_programDacChange = false;
    // In the RF display a DGS DacMode leaves the receiver enabled and the angle editable, unlike
    // after Apply in the full wave.
    EXPECT_TRUE(ch->Receiver()->Enabled());
    EXPECT_TRUE(ch->Angle()->Editable());
}

TEST_F(StoreTest, ScreenTooSmallPutsWindowTopLeftAndDialogBottomRight) {
    OpenWindow();
    // Changed after OpenWindow, yet still used, because screenTwips reads it at the click.
    screen = {8000, 6000};
    dgsButton->Click();
    // The window (5000) and the dialog (4000) need 9000 twips, but the screen is only 6000 high.
    // The dialog therefore goes to the corner: 8000 − 6000 = 2000 across and 6000 − 4000 = 2000
    // down.
    EXPECT_EQ(dialogLog.front(), "Move 2000 2000");
    // Read after the setup ends, so these are the restored values; the move to Left 0 shows only
    // in the log.
    EXPECT_EQ(window->Prop("Left").ToSingle(), 2000);
    EXPECT_EQ(window->Prop("Top").ToSingle(), 1000);
    const auto& log = window->Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Left put 0"), log.end());
}

TEST_F(StoreTest, CaptionStaysWhileBothChannelsAreShown) {
    OpenWindow();
    window->SetProp("Caption", std::string("both"));
    // With both channels shown, the caption set beforehand must survive Apply.
    Module().TwoChannelView = true;
    user = Apply;
    dgsButton->Click();
    EXPECT_EQ(window->Prop("Caption").ToText(), "both");
}

}  // namespace
}  // namespace engine
