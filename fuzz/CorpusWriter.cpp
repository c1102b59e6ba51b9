// Writes the fuzz targets' seed corpora with the project's own writers: hives saved by
// the registry, the store's own file, parameter files of every version (one with its
// PreDGS snapshot), DGS probes and tables, a language library, compressed entries,
// small map, TOFD and weld scans, and the properties each control saves. The output is committed, so CI needs no run of this.
//   build/fuzz/fuzz_corpus_writer fuzz/corpus .     // the corpus folder, the source root
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/scanfile/ColumnGeometry.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "controls/weld/QuarnEngine.h"
#include "controls/weld/QuarnTestSite.h"
#include "engine/ParameterFile.h"
#include "engine/PreDgsSnapshot.h"
#include "fuzz/ControlKinds.h"
#include "fuzz/FuzzScratch.h"
#include "fuzz/PropertyBagBytes.h"
#include "fuzz/RegistryScratch.h"
#include "platform/registry/Registry.h"
#include "platform/zip/Zip.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/ForeignHive.h"

// Last: Qt's `slots` keyword macro must not meet the scan files' field of that name.
#include <QApplication>

namespace fs = std::filesystem;
namespace reg = platform::registry;
namespace si = controls::scanimage;

namespace {

// Set by main from the first argument before any writer runs; Target joins every output path to
// it.
fs::path gOut;

// Exits with status 1 at the first failed step, leaving any corpus files already written in place.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "corpus: %s\n", what.c_str());
    std::exit(1);
}

// Creates the target's folder on each call; an existing folder is left as it is.
fs::path Target(const std::string& target) {
    const fs::path folder = gOut / target;
    fs::create_directories(folder);
    return folder;
}

// Prints each path written so the run lists the whole corpus.
void Put(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path file = Target(target) / name;
    fuzz::WriteBytes(file, bytes.data(), bytes.size());
    std::printf("%s\n", file.c_str());
}

void Copy(const fs::path& from, const std::string& target, const std::string& name) {
    std::ifstream in(from, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened or fails mid-read stops the run; reaching end of file alone is
    // not a failure.
    if (!in && !in.eof()) Fail("cannot read " + from.string());
    Put(target, name, bytes);
}

void Check(reg::RegStatus st, const char* what) {
    if (st != reg::RegStatus::Success) Fail(std::string("registry: ") + what);
}

void SetText(const reg::RegKey& key, const std::string& name, const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The NUL is stored as part of the value, so "500" takes 4 bytes.
    bytes.push_back(0);
    Check(reg::RegSetValue(key, name, reg::ValueType::Sz, bytes.data(), static_cast<std::uint32_t>(bytes.size())),
          "set a text");
}

reg::RegKey Create(const reg::RegKey& parent, const std::string& path) {
    reg::RegKey key;
    Check(reg::RegCreateKey(parent, path, key), "create a key");
    return key;
}

// A channel's key as the instrument keeps it, with the PreDGS snapshot below it.
reg::RegKey WriteChannelKey() {
    // The channel key holds a Dword and a 30-byte Binary next to texts, so its hive carries more
    // than one value type.
    const reg::RegKey machine = reg::RegKey::Root(reg::RootKey::LocalMachine);
    const reg::RegKey channel = Create(machine, "Software\\Kelvark\\Kovra1");
    SetText(Create(channel, "Pulser"), "PRF", "500");
    SetText(Create(channel, "Receiver"), "Gain", "46.0");
    const reg::RegKey digital = Create(channel, "Digital");
    SetText(digital, "Range", "120");
    // Written in host byte order through the four bytes of a local.
    const std::uint32_t dword = 3;
    Check(reg::RegSetValue(digital, "Count", reg::ValueType::Dword, reinterpret_cast<const std::uint8_t*>(&dword), 4),
          "set a dword");
    const std::vector<std::uint8_t> curve(30, 0x11);
    Check(reg::RegSetValue(digital, "DACArray", reg::ValueType::Binary, curve.data(), 30), "set a binary");

    // Every snapshot value here is a name, type and size Known accepts, so PreDgsSnapshot::Check
    // takes the saved hive; the DACArray is 36 bytes, under the 400 limit.
    const reg::RegKey pre = Create(machine, engine::PreDgsSnapshot::KeyPath("Kovra1"));
    const reg::RegKey pulser = Create(pre, "Pulser");
    SetText(pulser, "PulseWidth", "2");
    SetText(pulser, "FiringLevel", "9");
    const reg::RegKey receiver = Create(pre, "Receiver");
    SetText(receiver, "Gain", "46");
    SetText(receiver, "GainStep", "1");
    const reg::RegKey digitalPre = Create(pre, "Digital");
    SetText(digitalPre, "Range", "120");
    SetText(digitalPre, "USVelocity", "5920");
    SetText(digitalPre, "dgsMode", "0");
    const std::vector<std::uint8_t> dac(12 * 3, 0x22);
    Check(reg::RegSetValue(digitalPre, "DACArray", reg::ValueType::Binary, dac.data(), 36), "set a curve");
    return channel;
}

void Hives() {
    // A fresh store keeps keys from earlier runs out of the saved hives and out of the copied
    // store file.
    fuzz::FreshRegistryStore();
    const reg::RegKey channel = WriteChannelKey();
    const fs::path scratch = fuzz::ScratchFolder() / "saved.hiv";
    // The snapshot path lies below the channel key, so channel.hiv holds the PreDGS subtree as
    // well.
    Check(reg::RegSaveKey(channel, scratch), "save a key");
    for (const char* target : {"registry_hive", "hive_import"}) Copy(scratch, target, "channel.hiv");
    // Saving a new subkey with nothing in it gives a hive with only its top key; the scratch path
    // is reused and removed afterwards.
    Check(reg::RegSaveKey(Create(channel, "Empty"), scratch), "save an empty key");
    for (const char* target : {"registry_hive", "hive_import"}) Copy(scratch, target, "empty.hiv");
    std::vector<std::uint8_t> pre;
    Check(engine::PreDgsSnapshot::Save("Kovra1", pre), "save the snapshot");
    Put("registry_hive", "predgs.hiv", pre);
    // The store's own file of the machine root, as the store wrote it.
    Copy(reg::StoreFolder() / "HKLM.hive", "registry_store", "HKLM.hive");
    fs::remove(scratch);

    // The foreign hive is added only when the external tool is installed, so the corpus differs
    // between machines with and without it.
    if (testsupport::HaveHivexregedit()) {
        if (!testsupport::WriteForeignHive(scratch, testsupport::kSpecialHiveText, testsupport::kSpecialNulNames)) {
            Fail("hivexregedit could not write the foreign hive");
        }
        for (const char* target : {"registry_hive", "registry_store", "hive_import"}) Copy(scratch, target, "foreign.hiv");
        fs::remove(scratch);
    }
}

// The values shared by every parameter file below; firingLevel is 9 rather than the default 14,
// and the DAC points and 40-point picture give the display block nonempty arrays.
engine::ParameterFileContent Setup() {
    engine::ParameterFileContent c;
    c.pulser = {{{2, 0}, {1, 0}, {500, 2}, {3, 0}}};
    c.firingLevel = 9;
    c.receiver = {{{46, 1}, {22, 0}, {0, 0}, {0, 0}}};
    auto& d = c.display;
    d.gateAlarmWord[0] = 3;
    d.dacCurve = 1;
    d.dacMode = 1;
    d.dacPoints = {{12, 400, 0, 46}, {24, 200, 0, 46}, {36, 100, 0, 46}};
    d.records[16] = {120, 2};
    d.records[19] = {5920, 0};
    d.picture.points.assign(40, 20);
    d.curvedObject = true;
    d.diameter = 250;
    return c;
}

void ParameterFiles(const fs::path& fixtures) {
    // Fixture files come first, then one serialized file per version 0, 1 and 2 from the same
    // content.
    for (const char* file : {"PU-v0.PAR", "PU-v1.PAR", "PU-v2.PAR"}) Copy(fixtures / file, "parameter_file", file);
    for (const int version : {0, 1, 2}) {
        auto c = Setup();
        c.version = version;
        Put("parameter_file", "v" + std::to_string(version) + ".PAR", engine::ParameterFile::Serialize(c));
    }
    auto frozen = Setup();
    frozen.display.frozen = true;
    // A frozen display with its offset, so the frozen-gain block is present.
    frozen.frozenOffset = 6.0f;
    Put("parameter_file", "frozen.PAR", engine::ParameterFile::Serialize(frozen));

    // The store is made fresh and the channel key rewritten, so the snapshot depends only on what
    // WriteChannelKey puts there.
    fuzz::FreshRegistryStore();
    static_cast<void>(WriteChannelKey());
    auto dgs = Setup();
    // preDgs must be present exactly when dgsMode is set, so both are filled before Serialize.
    dgs.display.dgsMode = true;
    dgs.display.dgsCurve = {{10, 300, 0, 40}, {20, 150, 0, 40}};
    Check(engine::PreDgsSnapshot::Save("Kovra1", dgs.preDgs), "save the snapshot");
    Put("parameter_file", "dgs.PAR", engine::ParameterFile::Serialize(dgs));
}

void DGSFiles(const fs::path& testdata) {
    for (const char* probe : {"B2S.dgs", "B4S.dgs", "MWB45.dgs"}) Copy(testdata / probe, "dgs_probe", probe);
    Copy(testdata / "dgstable.dat", "dgs_table", "dgstable.dat");
    const fs::path scratch = fuzz::ScratchFolder() / "written.dgs";
    using testsupport::Tag;
    // Eight values each paired with a tag, so every tag type appears twice in the written probe.
    testsupport::WriteDGSProbe(scratch, {4, 10, 20, 6, 2, 2730, 5920, 45},
                               {Tag::Int16, Tag::Int32, Tag::Double, Tag::Single, Tag::Int16, Tag::Int32, Tag::Double,
                                Tag::Single});
    Copy(scratch, "dgs_probe", "tags.dgs");
    // The same scratch path is overwritten for the table, then copied under its own name.
    testsupport::WriteDGSTable(scratch, testsupport::FlatTable(20));
    Copy(scratch, "dgs_table", "flat.dat");
    fs::remove(scratch);
}

void LanguageLibraries() {
    // The text mixes a byte-order mark, CRLF and bare LF line ends, escaped quote, tab and
    // backslash, trailing spaces, a UTF-8 umlaut and the largest 32-bit id with an empty string.
    const std::string text =
        "\xEF\xBB\xBF# A language library\r\n"
        "LANGUAGE-LIBRARY 1\r\n"
        "\r\n"
        "113 \"Achtung!\"\r\n"
        "201 \"Gespeicherte Daten teilweise besch\xC3\xA4" "digt!\"\r\n"
        "285 \"Zeile eins\\nZeile \\\"zwei\\\"\\t\\\\\"   \r\n"
        "2147483647 \"\"\n";
    Put("language_library", "german.dll", {text.begin(), text.end()});
}

// Any request other than Input is taken as output; input is handed out from inputTaken, so each
// piece continues where the library stopped.
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& in) {
    std::vector<std::uint8_t> out;
    platform::zip::ZipCommand command;
    command.callback = [&](const platform::zip::CallbackRequest& r) {
        if (r.function == platform::zip::Function::Input) {
            const std::size_t n = std::min<std::size_t>(*r.length, in.size() - r.inputTaken);
            if (n > 0) std::memcpy(r.buffer, in.data() + r.inputTaken, n);
            *r.length = static_cast<std::uint32_t>(n);
            *r.result = r.inputTaken + n < in.size() ? platform::zip::result::More : platform::zip::result::LastPiece;
        } else {
            out.insert(out.end(), r.buffer, r.buffer + *r.length);
            *r.result = platform::zip::result::More;
        }
    };
    // A nonzero status from dzip stops the run.
    if (platform::zip::dzip(command) != 0) Fail("dzip failed");
    return out;
}

void CompressedEntries() {
    // An empty input, 2048 samples from 28 to 228 by 128 + 100 sin(i/7), and a repeating text give
    // three different compression cases.
    Put("compression", "empty.z", Deflated({}));
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 2048; ++i) samples.push_back(static_cast<std::uint8_t>(128 + 100 * std::sin(i / 7.0)));
    Put("compression", "ascans.z", Deflated(samples));
    const std::string text = "ASCANS ASCANS ASCANS";
    Put("compression", "text.z", Deflated({text.begin(), text.end()}));
}

void MapScans() {
    const fs::path scratch = fuzz::ScratchFolder() / "scan.fmp";
    struct Case { const char* name; bool rf; si::Mode08 mode; std::int16_t curveMode; };
    // The three cases vary only RF, the 2008 mode and the curve mode, so each file differs from
    // the others in one field.
    for (const Case& c : {Case{"rectified.fmp", false, si::Mode08::No, 0}, Case{"rf-2008.fmp", true, si::Mode08::Yes, 0},
                          Case{"dac.fmp", false, si::Mode08::No, 1}}) {
        si::FMapEngine map;
        const auto curve = [&] {
            si::CurveAnswer a;
            a.curveMode = c.curveMode;
            // Integer halving gives a falling curve: point 0 is 400, points 2 and 3 are 399.
            for (std::size_t i = 0; i < a.curve.size(); ++i) a.curve[i] = static_cast<std::int16_t>(400 - i / 2);
            return a;
        };
        if (!map.Initialize({0, 60, 20.0f, c.rf, 32}, curve)) Fail("map setup refused");
        map.StartScan();
        for (int x = 0; x <= 40; x += 5) {
            std::vector<std::int16_t> s(32);
            // For x = 5 and k = 1, (35 + 13) % 400 is 48, stored as 48 rectified or -152 for RF.
            for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<std::int16_t>((x * 7 + k * 13) % 400 - (c.rf ? 200 : 0));
            map.SetAScan(static_cast<float>(x), s);
        }
        if (!map.Save(scratch, c.mode)) Fail("map save failed");
        Copy(scratch, "map_scan", c.name);
    }
    fs::remove(scratch);
}

void TofdScans() {
    const fs::path scratch = fuzz::ScratchFolder() / "scan.tfd";
    struct Case { const char* name; si::Mode08 mode; std::int16_t time; };
    // One case by encoder with time 0 and one timed with time 5 in the 2008 mode.
    for (const Case& c : {Case{"encoder.tfd", si::Mode08::No, 0}, Case{"timed-2008.tfd", si::Mode08::Yes, 5}}) {
        si::TofdScanHeader h;
        h.common.time = c.time;
        h.common.timeOut = c.time;
        h.common.comments = "Naht 4";
        h.scanDistance = 40;
        h.base = 60.0f;
        h.displayDelay = 2.0f;
        h.range = 40.0f;
        h.rangePoints = 48;
        h.probeDelay = 1.0f;
        h.usVelocity = 5920.0f;
        // The column count comes from the scan distance and the TOFD rule, so the slots match what
        // the saver expects.
        const si::ColumnLayout layout = si::ColumnGeometry(si::MeasUnit::Millimetres, h.scanDistance, si::ScanRule::Tofd);
        std::vector<si::AScanSlot> columns(static_cast<std::size_t>(layout.columns),
                                           si::AScanSlot(si::SlotMode::Replace, static_cast<std::int16_t>(h.rangePoints)));
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(h.rangePoints));
        // Only every second column is stored, so the file holds filled and empty slots; the
        // samples range from 211 to 811.
        for (int col = 0; col < layout.columns; col += 2) {
            for (std::size_t k = 0; k < samples.size(); ++k) {
                samples[k] = static_cast<std::uint16_t>(511 + 300 * std::sin((k + col) / 3.0));
            }
            static_cast<void>(columns[static_cast<std::size_t>(col)].Store(samples));
        }
        if (!si::SaveScanFile(scratch, h, columns, c.mode)) Fail("TOFD save failed");
        Copy(scratch, "tofd_scan", c.name);
    }
    fs::remove(scratch);
}

void WeldScans() {
    const fs::path scratch = fuzz::ScratchFolder() / "scan.qrn";
    struct Case { const char* name; controls::weld::WeldGeometry geometry; si::Mode08 mode; };
    // Two geometries and both modes; each case gets its own test site and recorder.
    for (const Case& c : {Case{"half-skip.qrn", {0, 100.0f, 10.0f, 45, 0}, si::Mode08::No},
                          Case{"full-skip-2008.qrn", {0, 120.0f, 15.0f, 60, 1}, si::Mode08::Yes}}) {
        controls::weld::QuarnTestSite site;
        site.geometry = c.geometry;
        site.rangePoints = 20;
        controls::weld::QuarnEngine recorder(site, controls::weld::Work::Inspection);
        if (!recorder.Initialize()) Fail("weld setup refused");
        recorder.Header().comments = "Wurzel";
        recorder.StartScan();
        const int columns = recorder.Layout().columns;
        // Columns from 3 on, every 40th, so only a few A-scans are set.
        for (int col = 3; col < columns; col += 40) {
            std::vector<std::int16_t> s(20, static_cast<std::int16_t>(col % 500));
            // The column index is scaled onto the scan length, so the last column would map to the
            // full length.
            recorder.SetAScan(static_cast<float>(col * c.geometry.scanLength / (columns - 1)), s);
        }
        if (!recorder.Save(scratch, c.mode)) Fail("weld save failed");
        Copy(scratch, "weld_scan", c.name);
    }
    fs::remove(scratch);
}

void ControlProperties() {
    const auto& kinds = fuzz::ControlKinds();
    // The index written first in each encoded bag matches what the fuzz target reduces modulo the
    // kind count, so each seed loads into the control that saved it.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        platform::com::PropertyBag bag;
        // A freshly created control's default properties are saved, without loading anything
        // first.
        kinds[i].create()->Save(bag);
        Put("control_properties", std::string(kinds[i].name) + ".bag", fuzz::EncodeBag(static_cast<std::uint8_t>(i), bag));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER SOURCE-ROOT\n", argv[0]);
        return 2;
    }
    // Offscreen unless the environment already names a platform, as the third argument 0 keeps an
    // existing value.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);  // the controls are widgets
    // gOut must be set before the first writer, since Target builds every path from it.
    gOut = argv[1];
    const fs::path root = argv[2];
    Hives();
    ParameterFiles(root / "engine" / "fixtures");
    DGSFiles(root / "testdata" / "DGS");
    LanguageLibraries();
    CompressedEntries();
    MapScans();
    TofdScans();
    WeldScans();
    ControlProperties();
    return 0;
}
