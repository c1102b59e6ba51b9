/*
 * Exercises a Kovra channel's parameter file save and open end to end: each test drives
 * ParameterSave and ParameterOpen through a save/open dialog double whose file names point at one
 * file in a temporary registry folder, then inspects the bytes on disk, the channel's settings,
 * the A-scan double's log and any message boxes shown. Files are altered either as raw bytes or by
 * parsing them with ParameterFile, changing the parsed content and serializing it again.
 * FileLayout builds an expected file by hand so the writer is checked against the format tables
 * rather than against itself. Module() is global state shared by all channels, so the fixture
 * clears it before and after every test.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "engine/ParameterFile.h"
#include "engine/PreDgsSnapshot.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "instrument/ParamFile.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/fs/SystemFolders.h"
#include "platform/text/LanguageLibrary.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/ChannelKey.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/ForeignHive.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/SaveOpenChoice.h"
#include "testsupport/TempRegistry.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using instrument::Module;
using platform::Variant;
using testsupport::ObjectDouble;

// Compared literally with the box text, so it must match the channel's message character for
// character.
constexpr const char* kDamaged = "Stored Data is Partialy Damaged!!!";

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which the
// fixture test asserts against.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter file written over a longer one leaves none of the old bytes
// behind.
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes the four bytes at `at` as a float in host byte order; the caller keeps at + 4 within the
// vector.
float SingleAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    float f = 0;
    std::memcpy(&f, bytes.data() + at, 4);
    return f;
}

// Builds one channel named Kovra1 wired to doubles for the A-scan, the window, its save/open
// object and the freeze button, all living in a temporary registry and folder.
class KovraParamFileTest : public testing::Test {
protected:
    // Units go to millimetres so a file saved with unit factor 1.0 opens without the unit message,
    // and both dialog names answer with `file`, so every save and open uses it unless a test
    // changes the names.
    KovraParamFileTest() {
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        platform::fs::SetTempFolder(registry.Folder());
        saveOpen->SetProp("SaveFileName", Variant(file.string()));
        saveOpen->SetProp("OpenFileName", Variant(file.string()));
        window->SetProp("CmdDGS", Variant(platform::DispatchPtr(ObjectDouble::Button())));
        window->SetProp("SaveOpen", Variant(platform::DispatchPtr(saveOpen)));
        ch = std::make_unique<Kovra>();
        ch->Initialize(Variant("Kovra1"), Variant::Missing(), Variant::Missing());
        ch->ChannelID(0);
        ch->AScan(ascan);
        ch->BigScreen(window);
        ch->FreezeButton(freezeButton);
    }
    // The channel goes first, then the temp folder and Module(), so the next test starts from the
    // cleared state the constructor also sets.
    ~KovraParamFileTest() override {
        ch.reset();
        platform::fs::SetTempFolder({});
        Module() = {};
    }

    float Gain() const { return ch->Gain()->Value(); }
    // Returns what the save actually left on disk, not what the channel holds.
    std::vector<std::uint8_t> Saved() {
        ch->ParameterSave();
        return ReadAll(file);
    }
    // Opens `bytes` as the chosen file; answers the boxes shown.
    std::vector<platform::ui::MessageBoxRequest> Open(const std::vector<std::uint8_t>& bytes) {
        // Only boxes raised while the recorder lives are returned, so an empty result means this
        // open showed no message.
        WriteAll(file, bytes);
        platform::ui::ScopedMessageBoxRecorder boxes;
        ch->ParameterOpen();
        return boxes.Shown();
    }
    // A channel's parameter file as parsed, to change and serialize again.
    ParameterFileContent Content(const std::vector<std::uint8_t>& bytes) const {
        // A file that does not parse fails here, before a test builds further cases on it.
        auto parsed = ParameterFile::Parse(bytes, Module().UnitFactor);
        EXPECT_EQ(parsed.fault, ParameterFile::Fault::None);
        return parsed.content;
    }
    // A PreDGS snapshot as the channel's own parts write it (the receiver gain at
    // `gain`), taken as hive bytes; the key goes again.
    std::vector<std::uint8_t> Snapshot(float gain) {
        namespace reg = platform::registry;
        // The channel's live gain is put back after its parts write the key, so only the snapshot
        // carries `gain`.
        const float before = Gain();
        ch->Gain()->SetValue(gain);
        reg::RegKey key;
        EXPECT_EQ(reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), PreDgsSnapshot::KeyPath("Kovra1"),
                                    key),
                  reg::RegStatus::Success);
        EXPECT_EQ(ch->Pulser()->SavePulserSettings(key), reg::RegStatus::Success);
        EXPECT_EQ(ch->Receiver()->SaveReceiverSettings(key), reg::RegStatus::Success);
        EXPECT_EQ(ch->Digital()->SaveDigitalSettings(key), reg::RegStatus::Success);
        // The key is closed before Save reads the tree into hive bytes, and the tree is deleted so
        // no snapshot key remains for later checks.
        key.Close();
        ch->Gain()->SetValue(before);
        std::vector<std::uint8_t> hive;
        EXPECT_EQ(PreDgsSnapshot::Save("Kovra1", hive), reg::RegStatus::Success);
        EXPECT_EQ(reg::RegDeleteTree(reg::RegKey::Root(reg::RootKey::LocalMachine), PreDgsSnapshot::KeyPath("Kovra1")),
                  reg::RegStatus::Success);
        return hive;
    }

    testsupport::TempRegistry registry;
    // Handed to no other member here; it only has to live as long as the fixture.
    testsupport::RegisterTrace trace{800, 576};
    // Saves name the file with the prefix the first test reads back as "PU".
    std::filesystem::path file = registry.Folder() / "PU1.PAR";
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
    // Each property name the doubles accept is given its own dispatch id; a name outside the map
    // is not listed for them.
    std::shared_ptr<ObjectDouble> saveOpen = std::make_shared<ObjectDouble>(
        std::map<std::string, platform::DispId>{{"FilePrefix", 5}, {"SaveFileName", 6}, {"OpenFileName", 7}});
    std::shared_ptr<ObjectDouble> window =
        std::make_shared<ObjectDouble>(std::map<std::string, platform::DispId>{{"Caption", 1}, {"CmdDGS", 2}, {"SaveOpen", 3}, {"IniSurface", 4}});
    std::shared_ptr<ObjectDouble> freezeButton = ObjectDouble::Button();
    // Held by pointer so the destructor can end the channel before the rest of the teardown.
    std::unique_ptr<Kovra> ch;
};

TEST_F(KovraParamFileTest, ASaveStartsWithTheFrameAndTheUnitFactor) {
    const auto bytes = Saved();
    // Marker byte 0x2D, the version as a little-endian int32 (2), the six tag letters and a NUL: 1
    // + 4 + 6 + 1 = 12 bytes, then the float unit factor ends the 16-byte frame.
    const std::vector<std::uint8_t> frame = {0x2D, 2, 0, 0, 0, 'T', 'e', 's', 'v', 'i', 'n', 0};
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12), frame);
    EXPECT_EQ(SingleAt(bytes, 12), 1.0f);
    EXPECT_EQ(saveOpen->Prop("FilePrefix").ToText(), "PU");
}

// Lays a parameter file out field by field, each at the offset its block's table gives
// it, independently of the channel's own writer. A field must start where the one
// before it ended, so a table offset that does not follow shows at once.
class FileLayout {
public:
    // The next fields belong to a new block: offsets count from here.
    void Block() { base_ = bytes_.size(); }
    // Put writes the low `size` bytes lowest first, so the layout is little-endian whatever the
    // host; an Int16 of -1 becomes FF FF.
    void Byte(std::size_t offset, std::uint8_t v) { Put(offset, v, 1); }
    void Int16(std::size_t offset, std::int16_t v) { Put(offset, static_cast<std::uint16_t>(v), 2); }
    void Int32(std::size_t offset, std::int32_t v) { Put(offset, static_cast<std::uint32_t>(v), 4); }
    void Single(std::size_t offset, float v) { Put(offset, std::bit_cast<std::uint32_t>(v), 4); }
    // Writes exactly the text's bytes, with no terminator or padding; callers pass fixed-width
    // texts.
    void Text(std::size_t offset, const std::string& text) {
        At(offset);
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    // A setting record: the raw value, then the step index of a numeric setting.
    void Numeric(std::size_t offset, float value, std::int16_t step) {
        // Six bytes in all: the float at offset, the int16 step at offset + 4.
        Single(offset, value);
        Int16(offset + 4, step);
    }
    // A list setting is stored as its index in a float, four bytes.
    void List(std::size_t offset, float index) { Single(offset, index); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    // A non-fatal check, so a misplaced field is reported and the layout goes on, showing every
    // wrong offset in one run.
    void At(std::size_t offset) { EXPECT_EQ(bytes_.size() - base_, offset) << "a field out of its table's place"; }
    void Put(std::size_t offset, std::uint32_t v, int size) {
        At(offset);
        for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> bytes_;
    // Zero until the first Block, so the frame's offsets count from the start of the file.
    std::size_t base_ = 0;
};

// The first offset at which two files differ, for a readable failure.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // For {1,2} against {1,3} this gives "byte 1: 2 against 3"; for {1,2} against {1,2,5},
    // "lengths 2 and 3".
    const auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " against " + std::to_string(b[i]);
    }
    return a.size() == b.size() ? "none" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// A new channel, saved with a live trace on the screen, as the format's tables lay it
// out with the start values of the pulser, receiver and display settings.
TEST_F(KovraParamFileTest, ANewChannelsFileIsLaidOutAsTheFormatSays) {
    std::vector<std::int16_t> trace(400);
    // A ramp that wraps at 1024, e.g. i = 200 gives 1400 % 1024 = 376, so a shifted or reordered
    // sample shows in the comparison.
    for (std::size_t i = 0; i < trace.size(); ++i) trace[i] = static_cast<std::int16_t>((i * 7) % 1024);
    ascan->SetTrace(0, trace);

    FileLayout f;
    // Frame.
    f.Byte(0, 0x2D);
    f.Int32(1, 2);
    f.Text(5, "Tesvin");
    f.Byte(11, 0);
    f.Single(12, 1.0f);
    // Pulser: PulseWidth "Spike (250µJ)", Damping 1000 ohm, PRF 500 Hz, Tuning "NO", level 14.
    f.Block();
    // 4 + 4 + 6 + 4 + 2 = 20 bytes: two list indexes, the PRF record, the tuning index and the
    // int16 level.
    f.List(0, 3);
    f.List(4, 16);
    f.Numeric(8, 500, 0);
    f.List(14, 0);
    f.Int16(18, 14);
    // Receiver: Gain 30 dB, band 22 (0.35-35 MHz), filter BB, single mode.
    f.Block();
    // 6 + 4 + 4 + 4 = 18 bytes: the gain record and three list indexes.
    f.Numeric(0, 30, 0);
    f.List(6, 22);
    f.List(10, 0);
    f.List(14, 0);
    // Display block, fixed part: no alarm, live, no DGS, no probe.
    f.Block();
    f.Int32(0, 0);
    f.Int32(4, 0);
    f.Int16(8, 0);
    f.Int16(10, 0);
    f.Int16(12, 0);
    // Eight floats at 14, 18, ..., 42, ending at 46 where the next int16 starts.
    for (std::size_t offset = 14; offset <= 42; offset += 4) f.Single(offset, 0);  // dgsAddGain .. dgsTransferLoss
    f.Int16(46, 0);
    f.Text(48, std::string(10, ' '));  // dgsDiameter
    f.Text(58, std::string(10, ' '));  // dgsProbeName
    f.Single(68, 0);                   // dgsMetUSVel
    f.Single(72, 0);                   // DGS range
    f.Single(76, 0);                   // dgsRefAtten
    f.Single(80, 0);                   // OldAngle
    f.Int16(84, 0);                    // OldCurve: the channel never left DAC mode
    f.Int16(86, 0);                    // OldDacMode
    f.Int16(88, 0);                    // OldDacPoints
    // Six floats at 90 .. 110, ending at 114.
    for (std::size_t offset = 90; offset <= 110; offset += 4) f.Single(offset, 0);  // OldDispDelay .. OldUSVel
    f.Int16(114, 1);                   // SavedDacCurve
    f.Int32(116, 0);                   // DacCurve
    f.Int32(120, 0);                   // DacMode
    f.Int32(124, 0);                   // DacPoints: no DAC or DGS points follow
    // The 20 setting records.
    f.Numeric(128, 0, 3);      // Angle
    f.Numeric(134, 30, 4);     // AStart
    f.List(140, 0);            // ASwitch
    f.Numeric(144, 40, 4);     // AWidth
    f.Numeric(150, 20, 3);     // AThreshold
    f.Numeric(156, 50, 4);     // BStart
    f.List(162, 0);            // BSwitch
    f.Numeric(166, 25, 4);     // BWidth
    f.Numeric(172, 40, 3);     // BThreshold
    f.Numeric(178, 0.15f, 3);  // DisplayDelay
    f.List(184, 0);            // Display
    f.Numeric(188, 10, 0);     // HighFFT
    f.Numeric(194, 0, 0);      // LowFFT
    f.List(200, 0);            // MeasMode
    f.List(204, 0);            // MeasValue
    f.Numeric(208, 0, 0);      // ProbeDelay
    f.Numeric(214, 100, 3);    // Range
    f.Numeric(220, 0, 2);      // Reject
    f.List(226, 0);            // SetupGate
    f.Numeric(230, 3255, 3);   // USVelocity
    // Picture block: the live trace, no peak hold.
    f.Block();
    // The point count, then each sample at 2 + 2i: 2 + 400 × 2 = 802 bytes.
    f.Int16(0, 400);
    for (std::size_t i = 0; i < trace.size(); ++i) f.Int16(2 + 2 * i, trace[i]);
    // Curvature: flat, thickness unknown, the metric start values.
    f.Block();
    // Byte, float, byte, float: 1 + 4 + 1 + 4 = 10 bytes.
    f.Byte(0, 0);
    f.Single(1, 500);
    f.Byte(5, 0);
    f.Single(6, 100);

    const auto saved = Saved();
    // 16 + 20 + 18 + 236 + 802 + 10 = 1102 bytes.
    EXPECT_EQ(saved.size(), 16u + 20 + 18 + 236 + 802 + 10);
    // Compared with == rather than EXPECT_EQ so a failure prints the first differing byte instead
    // of both whole files.
    EXPECT_TRUE(saved == f.Bytes()) << "first difference at " << FirstDifference(saved, f.Bytes());
}

// The curve as a file read puts it: the program's flag keeps the point rule out.
void SetCurve(display::KovraDig& dig, std::vector<display::DACPoint> points, int mode) {
    // Copies into the front of the curve array, which must hold at least points.size() points;
    // with {} and mode 0 it leaves no points, as the round trip uses to wipe the curve.
    std::copy(points.begin(), points.end(), dig.DacCurvePoints().begin());
    dig.Curve().m_programDacChange = true;
    dig.DacPoints()->SetValue(static_cast<float>(points.size()));
    dig.DacMode()->SetValue(static_cast<float>(mode));
    dig.Curve().m_programDacChange = false;
}

TEST_F(KovraParamFileTest, ARoundTripRestoresSettingsCurveAndTheTraceFrozen) {
    auto& dig = *ch->Digital();
    ch->Gain()->SetValue(42);
    ch->PRF()->SetValue(500);
    ch->Range()->SetValue(150);
    ch->FiringLevel(9);
    ch->CurvedObject(true);
    ch->Diameter(80);
    // Each point's first field is read back as `time` below, so the third point must come back
    // with 30.
    const std::vector<display::DACPoint> curve = {{10, 400, 0, 42}, {20, 200, 0, 42}, {30, 100, 0, 42}};
    SetCurve(dig, curve, 1);
    std::vector<std::int16_t> shown(400);
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<std::int16_t>(i * 2);
    ascan->SetTrace(0, shown);
    (void)Saved();

    // Every saved value is changed away before the open, so each check afterwards can only pass if
    // the file restored it.
    ch->Gain()->SetValue(10);
    ch->PRF()->SetValue(1000);
    ch->Range()->SetValue(100);
    ch->FiringLevel(3);
    ch->CurvedObject(false);
    SetCurve(dig, {}, 0);
    // A constant trace, so a frozen trace equal to `shown` can have come only from the file.
    ascan->SetTrace(0, std::vector<std::int16_t>(400, 7));

    EXPECT_TRUE(Open(ReadAll(file)).empty());
    EXPECT_EQ(Gain(), 42);
    EXPECT_EQ(ch->PRF()->Value(), 500);
    EXPECT_EQ(ch->Range()->Value(), 150);
    EXPECT_EQ(ch->Pulser()->FiringLevelIndex(), 9);
    EXPECT_TRUE(ch->CurvedObject());
    EXPECT_EQ(ch->Diameter(), 80);
    EXPECT_EQ(dig.DacPoints()->Value(), 3);
    EXPECT_EQ(dig.DacMode()->Value(), 1);
    EXPECT_EQ(ascan->Curve(0, 0).size(), 3u);
    EXPECT_EQ(ascan->Curve(0, 0)[2].time, 30);
    // The trace was live at the save, yet the file's picture is restored as a frozen trace, with
    // its gain recorded in Module().FrozenGain.
    EXPECT_TRUE(ch->IsFreezed()) << "a live trace comes back frozen";
    EXPECT_EQ(ascan->FrozenTrace(0), shown);
    EXPECT_EQ(Module().FrozenGain, 42);
    EXPECT_EQ(Module().ParamFileVersion, 2);
}

// The fixtures hold one set-up in each format version (engine/fixtures writes them).
TEST_F(KovraParamFileTest, TheFixturesOfEachVersionOpen) {
    // The values set before each pass differ from the file's; versions 0 and 1 carry no firing
    // level and version 0 no curvature, yet opening them gives level 14 and no curvature rather
    // than keeping these.
    for (const int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        ch->FiringLevel(5);
        ch->CurvedObject(true);
        ch->FiniteThickness(true);
        ch->UnFreeze();
        // ORVEX_ENGINE_FIXTURES is a path supplied by the build; an empty read means the fixture
        // was not found.
        const auto fixture = ReadAll(fs::path(ORVEX_ENGINE_FIXTURES) / ("PU-v" + std::to_string(version) + ".PAR"));
        ASSERT_FALSE(fixture.empty());
        EXPECT_TRUE(Open(fixture).empty());
        EXPECT_EQ(Module().ParamFileVersion, version);
        EXPECT_EQ(Gain(), 46);
        EXPECT_EQ(ch->PRF()->Value(), 500);
        EXPECT_EQ(ch->Range()->Value(), 120);
        EXPECT_EQ(ch->Digital()->DacPoints()->Value(), 3);
        EXPECT_EQ(ch->GateLogic(0), 2) << "alarm on, negative";
        EXPECT_TRUE(ch->IsFreezed());
        EXPECT_EQ(ascan->FrozenTrace(0)[105], 400);
        EXPECT_EQ(ch->Pulser()->FiringLevelIndex(), version == 2 ? 9 : 14);
        EXPECT_EQ(ch->CurvedObject(), version >= 1);
        EXPECT_EQ(ch->FiniteThickness(), version >= 1);
        if (version >= 1) {
            EXPECT_EQ(ch->Diameter(), 250);
        }
    }
}

// The DGS texts are ten characters of the ANSI code page, blank-padded: "ü" is one
// byte 0xFC in the file, and a file's 0xFC reads as "ü", so the registry takes them.
TEST_F(KovraParamFileTest, DGSTextFieldsAreTenAnsiCharacters) {
    // The display block follows the 16-byte frame, the 20-byte pulser block and the 18-byte
    // receiver block: 16 + 20 + 18 = 54, so the diameter text sits at 102 and the probe name at
    // 112.
    constexpr std::size_t kDiameterText = 54 + 48;  // the display block starts at 54
    constexpr std::size_t kProbeName = 54 + 58;
    auto field = [](const std::vector<std::uint8_t>& bytes, std::size_t at) {
        return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 10));
    };
    // "Prüf" is five UTF-8 bytes but four characters; written out it becomes four code-page bytes
    // and six blanks.
    std::string name = "Pr\u00FCf";
    ch->DGSProbName(name);
    auto bytes = Saved();
    // The literal is split after \xFC because a hex escape would otherwise take the following f as
    // part of its number.
    EXPECT_EQ(field(bytes, kProbeName), "Pr\xFC" "f      ");

    std::string other = "B4S";
    ch->DGSProbName(other);
    EXPECT_TRUE(Open(bytes).empty());
    // Read back as UTF-8 with the blank padding kept.
    EXPECT_EQ(ch->DGSProbName(), "Pr\u00FCf      ");
    EXPECT_NO_THROW(ch->SaveToRegistry());
    EXPECT_EQ(testsupport::ChannelKey("Software\\Kelvark\\Kovra1").Text("Digital", "dgsProbeName"), "Pr\xFC" "f      ");

    // A file written elsewhere: its bytes are code-page characters.
    const std::string probe = "M\xFCller\xB0" "45 ", diameter = "1,5 \xB5m    ";
    std::copy(probe.begin(), probe.end(), bytes.begin() + kProbeName);
    std::copy(diameter.begin(), diameter.end(), bytes.begin() + kDiameterText);
    EXPECT_TRUE(Open(bytes).empty());
    EXPECT_EQ(ch->DGSProbName(), "M\u00FCller\u00B045 ");
    EXPECT_EQ(ch->DGSDiam(), "1,5 \u00B5m    ");
    EXPECT_NO_THROW(ch->SaveToRegistry());
    // After reading as UTF-8 and saving again, the code-page bytes come out unchanged.
    EXPECT_EQ(field(Saved(), kProbeName), probe) << "written back byte for byte";
}

// Run by the comma-locale test (LC_ALL=de_DE.UTF-8); elsewhere it skips. The DGS setup's
// list and the caption show the comma; the registry and the parameter file keep the point.
TEST_F(KovraParamFileTest, UnderACommaLocaleTheDiameterIsShownWithTheCommaAndKeptWithThePoint) {
    // UserDecimalSeparator reports the environment's separator, so without a comma locale nothing
    // here can be checked.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    constexpr std::size_t kDiameterText = 54 + 48;
    platform::fs::SetLibraryFolder(registry.Folder());
    testsupport::WriteRealisticDGSSet(registry.Folder() / "DGS");
    // The DGS set is written into the temp library folder so ChooseProbe lists its diameters in
    // the user's format.
    const std::vector<std::string> items = ch->Digital()->Dgs().ChooseProbe("B4S");
    const auto shown =
        std::find_if(items.begin(), items.end(), [](const std::string& t) { return t.find(',') != t.npos; });
    ASSERT_NE(shown, items.end()) << "a diameter with decimals";
    EXPECT_EQ(shown->find('.'), std::string::npos);
    std::string kept = *shown;
    // The stored form: the same text with its comma turned into a point.
    kept[kept.find(',')] = '.';
    // The index is the item's position in the list ChooseProbe returned.
    ch->Digital()->Dgs().ChooseDiameter(static_cast<std::int16_t>(shown - items.begin()), *shown);
    ASSERT_TRUE(ch->CreateDGSCurve(false));
    ch->DGSMode(true);
    ch->SetNewPulserReceiverCaption();
    EXPECT_NE(window->Prop("Caption").ToText().find("B4S " + *shown + " FBH"), std::string::npos)
        << window->Prop("Caption").ToText();
    ch->DGSMode(false);  // a file of DGS mode needs the snapshot of a setup run
    ch->Gain()->SetValue(31.5f);

    // Assumes the chosen text has at most ten characters, the field width, and pads it with blanks
    // to ten.
    const std::string padded = kept + std::string(10 - kept.size(), ' ');
    EXPECT_EQ(ch->DGSDiam(), padded) << "a host reads the stored text";
    ASSERT_NO_THROW(ch->SaveToRegistry());
    testsupport::ChannelKey key("Software\\Kelvark\\Kovra1");
    EXPECT_EQ(key.Text("Digital", "dgsDiameter"), padded);
    // The gain is stored with a point though the locale writes a comma.
    EXPECT_EQ(key.Text("Receiver", "Gain"), "31.5");
    const std::vector<std::uint8_t> bytes = Saved();
    EXPECT_EQ(std::string(bytes.begin() + kDiameterText, bytes.begin() + kDiameterText + 10), padded);

    // The gain is moved away before the open and again before LoadSettings, so each restore is
    // seen on its own.
    ch->Gain()->SetValue(20);
    EXPECT_TRUE(Open(bytes).empty());
    EXPECT_EQ(ch->DGSDiam(), padded);
    EXPECT_FLOAT_EQ(Gain(), 31.5f);
    ch->Gain()->SetValue(20);
    ASSERT_NO_THROW(ch->LoadSettings());
    EXPECT_FLOAT_EQ(Gain(), 31.5f);
    EXPECT_EQ(ch->DGSDiam(), padded);
    // The library folder is set back so later tests do not read this DGS set.
    platform::fs::SetLibraryFolder({});
}

// The version decides only which records a file holds: 2 and above the whole layout,
// 1 no firing level, 0 and below neither firing level nor curvature, marked or not.
TEST_F(KovraParamFileTest, AMarkedFileOfAnyVersionOpensByTheVersionTable) {
    ch->Gain()->SetValue(46);
    ch->FiringLevel(9);
    ch->CurvedObject(true);
    const auto current = Saved();
    auto content = Content(current);
    content.version = 0;
    // Serialize writes a version-0 content without the marker and version, so prefixing 0x2D and
    // an int32 0 gives a marked version-0 file.
    std::vector<std::uint8_t> markedV0 = {0x2D, 0, 0, 0, 0};
    const auto unmarked = ParameterFile::Serialize(content);
    markedV0.insert(markedV0.end(), unmarked.begin(), unmarked.end());
    auto withVersion = [](std::vector<std::uint8_t> bytes, std::int32_t version) {
        // Overwrites bytes 1..4, the version, lowest byte first; -1 becomes FF FF FF FF.
        for (int i = 0; i < 4; ++i) bytes[1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(version >> (8 * i));
        return bytes;
    };
    struct Case {
        std::int32_t version;
        std::vector<std::uint8_t> bytes;
        std::int16_t firingLevel;
        bool curved;
    };
    // 3 and 1000 read as the full layout, 0 and -1 as the oldest one: level 14 and no curvature
    // whatever the file held.
    const Case cases[] = {
        {3, withVersion(current, 3), 9, true},
        {1000, withVersion(current, 1000), 9, true},
        {0, markedV0, 14, false},
        {-1, withVersion(markedV0, -1), 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Each pass moves the gain, level and curvature away from every case's expectation, so
        // each check shows what the open set.
        ch->Gain()->SetValue(20);
        ch->FiringLevel(3);
        ch->CurvedObject(true);
        ch->UnFreeze();
        EXPECT_TRUE(Open(c.bytes).empty()) << "no message";
        EXPECT_EQ(Module().ParamFileVersion, c.version);
        EXPECT_EQ(Gain(), 46);
        EXPECT_EQ(ch->Pulser()->FiringLevelIndex(), c.firingLevel);
        EXPECT_EQ(ch->CurvedObject(), c.curved);
    }
}

TEST_F(KovraParamFileTest, AFaultyFileShowsItsMessageAndOnlyEndsTheDbmmCurve) {
    ch->Gain()->SetValue(42);
    const auto good = Saved();
    const auto content = Content(good);
    const auto hive = Snapshot(42);
    // `with` changes the parsed content and serializes it again; `bytesWith` changes the saved
    // bytes directly.
    auto with = [&](const std::function<void(ParameterFileContent&)>& change) {
        auto c = content;
        change(c);
        return ParameterFile::Serialize(c);
    };
    auto bytesWith = [&](const std::function<void(std::vector<std::uint8_t>&)>& change) {
        auto b = good;
        change(b);
        return b;
    };
    const std::string metric =
        "The specified file was stored using Metric Measurement Unit. Please switch the device into Metric "
        "Measurement Mode and try again";
    const std::string imperial =
        "The specified file was stored using Imperial Measurement Unit. Please switch the device into Imperial "
        "Measurement Mode and try again";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool inches;  // the instrument's unit
        std::string text;
    };
    // The unchanged file has unit factor 1.0, so it is refused only on an inch instrument; a
    // factor of 25.4 is refused on a metric one.
    const Case cases[] = {
        {"inch instrument, metric file", good, true, metric},
        {"metric instrument, inch file", with([](auto& c) { c.unitFactor = 25.4f; }), false, imperial},
        {"wrong tag", bytesWith([](auto& b) { b[5] = 'X'; }), false, kDamaged},
        {"firing level 18", with([](auto& c) { c.firingLevel = 18; }), false, kDamaged},
        {"truncated", bytesWith([](auto& b) { b.pop_back(); }), false, kDamaged},
        {"41 DAC points", with([](auto& c) { c.display.dacPoints.resize(41); }), false, kDamaged},
        {"reflector 14", with([](auto& c) { c.display.dgs.diameterIndex = 14; }), false, kDamaged},
        {"reflector -1", with([](auto& c) { c.display.dgs.diameterIndex = -1; }), false, kDamaged},
        {"1601 trace points",
         with([](auto& c) { c.display.picture.points.assign(1601, 1); }), false, kDamaged},
        {"301 spectrum points", with([](auto& c) {
             // records[10] is the eleventh record, Display in the layout test's order; set to 4
             // with spectrum values present, the 301 trace points are refused.
             c.display.records[10].value = 4;
             c.display.picture.spectrum = true;
             c.display.picture.spectrumValues.assign(1024, 0);
             c.display.picture.points.assign(301, 1);
         }),
         false, kDamaged},
        {"DGS mode without a hive", with([](auto& c) { c.display.dgsMode = true; }), false, kDamaged},
        {"a hive cut short", with([&](auto& c) {
             c.display.dgsMode = true;
             // A hive one byte short of what Snapshot produced.
             c.preDgs = hive;
             c.preDgs.pop_back();
         }),
         false, kDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the unit cases need inches; the others run metric so the unit check passes and the
        // damaged check is reached.
        display::UseUnits(c.inches ? display::Units::Inches : display::Units::Millimetres);
        ch->Gain()->SetValue(20);
        // Cleared so only this open's calls to the A-scan are counted.
        ascan->ClearLog();
        const auto boxes = Open(c.bytes);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(Gain(), 20) << "nothing applied";
        // A chosen file ends the dB/mm curve before it is read, refused or not.
        const auto dbmm = ascan->Calls(polyva::id::DBMM);
        ASSERT_EQ(dbmm.size(), 1u);
        // Exactly one call, logged as put 0, 0, whether the file is then refused or not.
        EXPECT_EQ(dbmm[0].Text(), testsupport::PolyvaDouble::Logged(polyva::id::DBMM, "put 0, 0"));
    }
}

// A save over a longer file leaves that file's bytes behind the records; the reader
// takes an offset only for a frozen trace and never reads further.
TEST_F(KovraParamFileTest, BytesLeftBehindTheRecordsOpenWithTheStoredGain) {
    ch->Gain()->SetValue(40);
    // A live copy of a file saved at gain 40: no frozen trace and no picture points.
    auto live = Content(Saved());
    live.display.frozen = false;
    live.display.picture.points.clear();
    ch->Freeze();
    // Frozen at 40 and raised to 43, so the save ends with the offset 3.
    ch->Gain()->SetValue(43);
    const auto frozen = Saved();
    ch->UnFreeze();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t stray;
        bool frozen;
        float gain;
    };
    const Case cases[] = {
        {"live, 1 byte", ParameterFile::Serialize(live), 1, false, 40},
        {"live, 200 bytes", ParameterFile::Serialize(live), 200, false, 40},
        {"frozen with its offset, 200 bytes", frozen, 200, true, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = c.bytes;
        // The stray bytes are 0x41; a live file that took an offset from them would not open at
        // gain 40.
        bytes.insert(bytes.end(), c.stray, 0x41);
        ch->UnFreeze();
        ch->Gain()->SetValue(10);
        EXPECT_TRUE(Open(bytes).empty());
        EXPECT_EQ(ch->IsFreezed(), c.frozen);
        EXPECT_EQ(Gain(), c.gain);
    }
}

TEST_F(KovraParamFileTest, AFrozenSaveKeepsTheOffsetAndTheGainComesBack) {
    ch->Gain()->SetValue(40);
    ch->Freeze();
    ch->Gain()->SetValue(43);
    const auto bytes = Saved();
    // The frozen offset is the last float: 43 - 40 = 3.0.
    EXPECT_EQ(SingleAt(bytes, bytes.size() - 4), 3.0f);
    EXPECT_EQ(Content(bytes).receiver[0].value, 40) << "the receiver record holds the frozen gain";
    EXPECT_EQ(Gain(), 43) << "the save gives the gain back";

    ch->UnFreeze();
    ch->Gain()->SetValue(10);
    EXPECT_TRUE(Open(bytes).empty());
    EXPECT_TRUE(ch->IsFreezed());
    // The receiver record's 40 becomes the frozen gain and the offset 3 is added back, giving 43.
    EXPECT_EQ(Module().FrozenGain, 40);
    EXPECT_EQ(Gain(), 43);

    // Saved while the other channel held the gain frozen: the offset is there, but this
    // channel's trace was live, so it opens live with the stored gain.
    auto live = Content(bytes);
    live.display.frozen = false;
    live.display.picture.points.clear();
    EXPECT_TRUE(Open(ParameterFile::Serialize(live)).empty());
    EXPECT_FALSE(ch->IsFreezed());
    // The offset is ignored for a live trace, so the receiver record's 40 is the gain.
    EXPECT_EQ(Gain(), 40);
}

TEST_F(KovraParamFileTest, ADgsFileRestoresItsSnapshotAndAFrozenOffsetBehindIt) {
    ch->Gain()->SetValue(40);
    ch->Freeze();
    auto content = Content(Saved());
    content.display.dgsMode = true;
    content.display.frozen = true;
    // The snapshot's receiver gain is 44, different from the record's 40, so the key shows which
    // value went where.
    content.preDgs = Snapshot(44);
    // The receiver record holds 40; with the offset 2 stored behind the hive the open gives 42.
    content.frozenOffset = 2.0f;

    EXPECT_TRUE(Open(ParameterFile::Serialize(content)).empty());
    EXPECT_TRUE(ch->IsFreezed());
    EXPECT_EQ(Gain(), 42) << "the offset is found behind the hive";
    testsupport::ChannelKey key(PreDgsSnapshot::KeyPath("Kovra1"));
    EXPECT_EQ(key.Text("Receiver", "Gain"), "44");

    // Saved again, the file carries the same snapshot, which the hive tools read.
    const auto again = Saved();
    const auto reread = Content(again);
    for (const auto& entry : fs::directory_iterator(registry.Folder())) {
        // A save of a DGS file must remove any scratch hive it wrote to the temp folder.
        EXPECT_FALSE(entry.path().filename().string().starts_with("predgs-")) << "no scratch hive is left";
    }
    ASSERT_TRUE(PreDgsSnapshot::Check(reread.preDgs));
    // Check on both hives gives the same result, so the second save stored the same snapshot that
    // was opened.
    EXPECT_EQ(PreDgsSnapshot::Check(reread.preDgs), PreDgsSnapshot::Check(content.preDgs));
    // Reading the hive with an outside tool is optional; everything above has already been
    // checked.
    if (!testsupport::HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    WriteAll(registry.Folder() / "tail.hive", reread.preDgs);
    const auto exported = registry.Folder() / "tail.reg";
    ASSERT_EQ(testsupport::RunTool({"hivexregedit", "--export", (registry.Folder() / "tail.hive").string(), "\\"},
                                   exported),
              0);
    const auto text = ReadAll(exported);
    EXPECT_NE(std::string(text.begin(), text.end()).find("Receiver"), std::string::npos);
}

TEST_F(KovraParamFileTest, ASnapshotWithForeignKeysOrValuesIsRefusedWhole) {
    ch->Gain()->SetValue(40);
    const auto content = Content(Saved());
    struct Case {
        const char* name;
        std::string subkey, value, text;
    };
    // A subkey outside the snapshot's set, a value outside a known subkey, and a 200-character
    // text each make the hive refused.
    const Case cases[] = {
        {"unknown subkey", "Run", "Gain", "x"},
        {"unknown value", "Receiver", "Command", "x"},
        {"text too long", "Receiver", "Gain", std::string(200, '9')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> hive;
        {
            // The inner scope ends this key before the open; the gain is set to 11.0 after the
            // hive is taken, so a partial restore would change it.
            testsupport::ChannelKey key(PreDgsSnapshot::KeyPath("Kovra1"));
            key.SetText(c.subkey, c.value, c.text);
            ASSERT_EQ(PreDgsSnapshot::Save("Kovra1", hive), platform::registry::RegStatus::Success);
            key.SetText("Receiver", "Gain", "11.0");  // what the registry holds before the open
        }
        auto bad = content;
        bad.display.dgsMode = true;
        bad.preDgs = hive;
        ch->Gain()->SetValue(20);
        const auto boxes = Open(ParameterFile::Serialize(bad));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kDamaged);
        EXPECT_EQ(Gain(), 20);
        testsupport::ChannelKey key(PreDgsSnapshot::KeyPath("Kovra1"));
        EXPECT_EQ(key.Text("Receiver", "Gain"), "11.0") << "the registry is untouched";
        // Each case starts without the snapshot key left by the last.
        ASSERT_EQ(platform::registry::RegDeleteTree(
                      platform::registry::RegKey::Root(platform::registry::RootKey::LocalMachine),
                      PreDgsSnapshot::KeyPath("Kovra1")),
                  platform::registry::RegStatus::Success);
    }
}

// DGS mode switched on by the host without the setup leaves no snapshot to store.
TEST_F(KovraParamFileTest, ADgsSaveWithoutASnapshotFailsAndKeepsTheOldFile) {
    // The first save writes the file that the failed save must leave byte for byte.
    const auto old = Saved();
    ch->DGSMode(true);
    ASSERT_TRUE(ch->DGSMode());
    // ErrorOf reports a nonzero error from the save.
    EXPECT_NE(display::ErrorOf([&] { ch->ParameterSave(); }), 0);
    EXPECT_EQ(ReadAll(file), old);
}

// A chosen name without a file reads as an empty file: refused as damaged, and not made.
TEST_F(KovraParamFileTest, AMissingFileShowsTheDamagedDataMessageAndCreatesNothing) {
    const auto missing = registry.Folder() / "PU000009.PAR";
    saveOpen->SetProp("OpenFileName", Variant(missing.string()));
    ch->Gain()->SetValue(20);
    // Set to 2 first so its reset to 0 shows the open treated the missing file as empty.
    Module().ParamFileVersion = 2;
    platform::ui::ScopedMessageBoxRecorder boxes;
    ch->ParameterOpen();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kDamaged);
    EXPECT_EQ(boxes.Shown()[0].title, "Attention");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(Module().ParamFileVersion, 0) << "as for an empty file";
    EXPECT_EQ(Gain(), 20);
    EXPECT_EQ(ascan->Calls(polyva::id::DBMM).size(), 1u) << "the chosen file still ends the dB/mm curve";
}

// The damaged-data message speaks the channel's language, also once another channel's
// creation has reset the library-wide language.
TEST_F(KovraParamFileTest, TheDamagedDataMessageIsInTheChannelsLanguageAfterAnotherChannelIsMade) {
    const auto library = registry.Folder() / "lang.dll";
    // A plain-text library mapping id 201 to the message and id 113 to the title.
    std::ofstream(library) << "LANGUAGE-LIBRARY 1\n201 \"Daten beschaedigt\"\n113 \"Achtung\"\n";
    const std::uint32_t language = platform::text::LoadLanguageLibrary(library);
    ASSERT_NE(language, 0u);
    ch->MultilanguageID(static_cast<std::int32_t>(language));
    // Making another channel resets Module().LanguageModule to 0, as asserted next; the channel
    // must still show its own texts.
    Kovra other;
    ASSERT_EQ(Module().LanguageModule, 0u);

    auto bytes = Saved();
    // Overwrites the tag's first letter so the open is refused with the damaged-data message.
    bytes[5] = 'X';
    const auto boxes = Open(bytes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Daten beschaedigt");
    EXPECT_EQ(boxes[0].title, "Achtung");
    // Set back and the library freed so later tests show the default texts.
    ch->MultilanguageID(0);
    platform::text::FreeLanguageLibrary(language);
}

TEST_F(KovraParamFileTest, SaveAndOpenSetTheModeBeforeChoosingAndKeepTheChosenName) {
    // The checks are done by the testsupport helper with this fixture's dialog double, channel and
    // file.
    testsupport::ExpectSaveOpenChoiceKept(*saveOpen, *ch, file);
}

TEST_F(KovraParamFileTest, ACancelledDialogWritesAndReadsNothing) {
    // Empty names answer as a cancelled dialog.
    saveOpen->SetProp("SaveFileName", Variant(std::string()));
    saveOpen->SetProp("OpenFileName", Variant(std::string()));
    ch->Gain()->SetValue(40);
    ch->Freeze();
    ch->Gain()->SetValue(43);
    ch->ParameterSave();
    EXPECT_FALSE(std::filesystem::exists(file));
    // The frozen save would hand the gain back as 43 anyway, so this and the missing file together
    // show no save took place.
    EXPECT_EQ(Gain(), 43);
    ch->ParameterOpen();
    EXPECT_EQ(Gain(), 43);
    // Unlike a missing but chosen file, no choice leaves the dB/mm curve as it was.
    EXPECT_TRUE(ascan->Calls(polyva::id::DBMM).empty()) << "no file chosen: the dB/mm curve stays";
}

}  // namespace
}  // namespace engine
