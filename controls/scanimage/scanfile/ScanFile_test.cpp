/*
 * Tests the scan files end to end: round trips of both variants in both Mode08 settings,
 * hand-built files for older versions and damaged input, the length and range limits, short A-scan
 * streams, leftover temporaries and a save that fails part-way. MapBytes builds map files field by
 * field with its own copy of the scrambling values, so the reader is checked against bytes the
 * writer under test did not produce. Each test works in a fresh directory of its own.
 */
#include "controls/scanimage/scanfile/ScanFile.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "controls/scanimage/scanfile/ByteWriter.h"
#include "platform/fs/SaveTemp.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/SaveLeftovers.h"

namespace controls::scanimage {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The same values as the reader's table, kept separately so MapBytes can scramble signatures
// itself.
constexpr std::uint8_t kScramble[7] = {0x5A, 0x3C, 0xA5, 0x17, 0xC3, 0x6E, 0x91};

class ScanFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the directories of separate runs and tests apart.
        // Anything left from an earlier run is removed first.
        dir_ = fs::temp_directory_path() / ("scanfile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Path(const std::string& name) const { return dir_ / name; }
    fs::path dir_;
};

Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Overwrites the little-endian length word at offset 0, which Load compares with the file size.
void SetTotalLength(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Columns: every third absent, the rest distinct ramps.
std::vector<AScanSlot> MakeSlots(std::int32_t columns, std::int16_t rangePoints) {
    std::vector<AScanSlot> slots(static_cast<std::size_t>(columns), AScanSlot(SlotMode::Replace, rangePoints));
    for (std::int32_t c = 0; c < columns; ++c) {
        // Columns 1, 4, 7 and so on stay absent. The others get samples below 1024 that vary with
        // both column and position, so a shifted or swapped column shows up.
        if (c % 3 == 1) continue;
        std::vector<std::uint16_t> s(static_cast<std::size_t>(rangePoints));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint16_t>((c * 7 + i * 13) % 1024);
        EXPECT_TRUE(slots[static_cast<std::size_t>(c)].Store(s));
    }
    return slots;
}

void ExpectSameColumns(const std::vector<AScanSlot>& a, const std::vector<AScanSlot>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t c = 0; c < a.size(); ++c) {
        SCOPED_TRACE(c);
        // Presence is compared first, and samples only where a column is present.
        ASSERT_EQ(a[c].Present(), b[c].Present());
        if (a[c].Present()) {
            ASSERT_TRUE(std::equal(a[c].Samples().begin(), a[c].Samples().end(), b[c].Samples().begin(), b[c].Samples().end()));
        }
    }
}

MapScanHeader SampleMap() {
    MapScanHeader h;
    h.common.instrument[0] = 1.5f;
    h.common.instrument[50] = -2.25f;
    h.common.date = "12-Dec-2026";
    h.common.comments = "Weld 7 \xC2\xB5s caf\xC3\xA9";  // µ and é have code-page bytes
    // A nonzero charset proves the field was written and read back rather than defaulted.
    h.common.commentsCharset = 238;
    h.common.measUnit = 0;
    h.common.encoderName = "Encoder A";
    h.regionLength = 1000;
    h.regionWidth = 25.5f;
    h.rangePoints = 37;
    h.colorMode = 2;
    h.curveMode = 1;  // stays 1 for the post-processing control
    for (int i = 0; i < kCurvePoints; ++i) h.curve[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 2 + 1);
    return h;
}

TofdScanHeader SampleTofd() {
    TofdScanHeader h;
    h.common.instrument[7] = 3.0f;
    h.common.date = "1-Jan-2026";
    h.common.comments = "tofd";
    h.common.measUnit = 1;
    // A nonzero time stores timeOut in place of the encoder name.
    h.common.time = 5;
    h.common.timeOut = 250;
    h.scanDistance = 300;
    h.base = 60.0f;
    h.displayDelay = 2.0f;
    h.range = 40.0f;
    h.rangePoints = 513;
    h.probeDelay = 1.0f;
    h.usVelocity = 5920.0f;
    h.colorMode = 1;
    h.averaging = 4;
    return h;
}

TEST_F(ScanFileTest, MapFileRoundTripsEveryFieldColumnAndAbsentFlag) {
    const MapScanHeader h = SampleMap();
    // 1000 mm falls in the 400 to 5000 band, so the layout has 1000 columns.
    const ColumnLayout layout = ColumnGeometry(MeasUnit::Millimetres, h.regionLength, ScanRule::Map);
    const auto slots = MakeSlots(layout.columns, 37);
    for (Mode08 mode : {Mode08::No, Mode08::Yes}) {
        SCOPED_TRACE(mode == Mode08::Yes ? "Mode08" : "plain");
        const fs::path p = Path("map.fmp");
        ASSERT_TRUE(SaveScanFile(p, h, slots, mode));
        const Bytes bytes = ReadAll(p);
        // The length word at offset 0 equals the final file size.
        EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24, bytes.size());
        auto loaded = LoadMapScanFile(p, mode);
        ASSERT_EQ(loaded.error, LoadError::None);
        const MapScanHeader& g = loaded.scan->header;
        EXPECT_EQ(g.common.instrument, h.common.instrument);
        EXPECT_EQ(g.common.date, h.common.date);
        EXPECT_EQ(g.common.comments, h.common.comments);
        EXPECT_EQ(g.common.commentsCharset, 238);
        EXPECT_EQ(g.common.encoderName, "Encoder A");
        EXPECT_EQ(g.regionLength, 1000);
        EXPECT_EQ(g.regionWidth, 25.5f);
        EXPECT_EQ(g.rangePoints, 37);
        EXPECT_EQ(g.colorMode, 2u);
        EXPECT_EQ(g.curveMode, 1);
        EXPECT_EQ(g.curve, h.curve);
        EXPECT_EQ(loaded.scan->layout, layout);
        ExpectSameColumns(slots, loaded.scan->slots);
        // The other signature is refused.
        EXPECT_EQ(LoadMapScanFile(p, mode == Mode08::Yes ? Mode08::No : Mode08::Yes).error, LoadError::Signature);
    }
}

TEST_F(ScanFileTest, TofdFileRoundTripsInchesWithTimeOut) {
    const TofdScanHeader h = SampleTofd();
    const ColumnLayout layout = ColumnGeometry(MeasUnit::Inches, 300, ScanRule::Tofd);
    // 300 in under the TOFD rule gives (300/32)*400 = 9*400 = 3600.
    ASSERT_EQ(layout.columns, 3600);
    const auto slots = MakeSlots(layout.columns, 513);
    const fs::path p = Path("scan.tfd");
    ASSERT_TRUE(SaveScanFile(p, h, slots, Mode08::No));
    auto loaded = LoadTofdScanFile(p, Mode08::No);
    ASSERT_EQ(loaded.error, LoadError::None);
    const TofdScanHeader& g = loaded.scan->header;
    EXPECT_EQ(g.common.time, 5);
    EXPECT_EQ(g.common.timeOut, 250);
    EXPECT_EQ(g.scanDistance, 300);
    EXPECT_EQ(g.base, 60.0f);
    EXPECT_EQ(g.displayDelay, 2.0f);
    EXPECT_EQ(g.range, 40.0f);
    EXPECT_EQ(g.probeDelay, 1.0f);
    EXPECT_EQ(g.usVelocity, 5920.0f);
    EXPECT_EQ(g.colorMode, 1);
    EXPECT_EQ(g.averaging, 4);
    ExpectSameColumns(slots, loaded.scan->slots);
    // A map reader does not take a TOFD file.
    EXPECT_EQ(LoadMapScanFile(p, Mode08::No).error, LoadError::Signature);
}

TEST_F(ScanFileTest, ScanWithoutRecordedColumnsStoresOneMarkerPerColumn) {
    const TofdScanHeader h = SampleTofd();
    // No slot stores samples, so every column must come back absent.
    std::vector<AScanSlot> slots(3600, AScanSlot(SlotMode::Replace, 513));
    const fs::path p = Path("empty.tfd");
    ASSERT_TRUE(SaveScanFile(p, h, slots, Mode08::No));
    auto loaded = LoadTofdScanFile(p, Mode08::No);
    ASSERT_EQ(loaded.error, LoadError::None);
    for (const AScanSlot& s : loaded.scan->slots) ASSERT_FALSE(s.Present());
}

// A map file assembled field by field, for what no writer of ours writes.
struct MapBytes {
    std::uint32_t version = 2;
    std::string signature = "FMP2005";
    std::array<float, kInstrumentValues> instrument{};
    std::uint32_t unit = 0;
    std::int32_t length = 300;
    std::int32_t rangePoints = 2;
    std::uint32_t rf = 0;
    std::int16_t time = 0;
    std::u16string encoder16 = u"Rad \u00B5";  // version 3
    std::int16_t curveMode = 0;
    Bytes stream;  // the A-scan stream before compression; empty: 400 absent columns

    Bytes Build() const {
        ByteWriter w;
        w.U32(0);
        // The signature is scrambled here with the test's own copy of the values.
        for (int i = 0; i < 7; ++i) w.U8(static_cast<std::uint8_t>(signature[static_cast<std::size_t>(i)]) ^ kScramble[i]);
        w.U32(version);
        for (float v : instrument) w.F32(v);
        w.CountedText("1-Jan-2026");
        w.CountedText("old");
        // Version 1 files have no charset field.
        if (version >= 2) w.I32(77);
        w.U32(unit);
        w.I32(length);
        w.F32(10.0f);
        w.U32(rf);
        w.I32(rangePoints);
        w.U32(0);
        w.I16(time);
        if (time != 0) {
            w.I16(9);
        } else if (version >= 3) {
            // The count covers the units plus the terminating zero written below.
            w.U16(static_cast<std::uint16_t>(encoder16.size() + 1));
            for (char16_t c : encoder16) w.U16(c);
            w.U16(0);
        } else {
            w.CountedText("Enc");
        }
        // The curve block exists from version 2 on, and 400 points follow only a nonzero mode.
        if (version >= 2) {
            w.I16(curveMode);
            if (curveMode != 0) {
                for (int i = 0; i < kCurvePoints; ++i) w.I16(100);
            }
        }
        Bytes out = w.Bytes();
        Bytes plain = stream;
        // Per the stream field's comment, these 800 bytes are 400 two-byte absent markers, one for
        // each column of a 300 mm scan.
        if (plain.empty()) plain.assign(800, 0xFF);
        uLongf size = compressBound(plain.size());
        Bytes z(size);
        // Level 6 zlib output is appended as the A-scan entry.
        compress2(z.data(), &size, plain.data(), plain.size(), 6);
        out.insert(out.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(size));
        // Written last, once the total size is known.
        SetTotalLength(out, static_cast<std::uint32_t>(out.size()));
        return out;
    }
};

TEST_F(ScanFileTest, VersionThreeDecodesUtf16NameAndRemapsInstrumentCodes) {
    MapBytes m;
    m.version = 3;
    // Index 5 with value 4 lies above 3 and gives 111-4 = 107. Index 14 with value 12 gives 32-12
    // = 20.
    m.instrument[4] = 16;
    m.instrument[5] = 4;
    m.instrument[14] = 12;
    m.instrument[6] = 16;  // not recoded
    WriteAll(Path("v3.fmp"), m.Build());
    auto loaded = LoadMapScanFile(Path("v3.fmp"), Mode08::No);
    ASSERT_EQ(loaded.error, LoadError::None);
    const auto& h = loaded.scan->header;
    // The UTF-16 name comes back as UTF-8 after passing through the code page.
    EXPECT_EQ(h.common.encoderName, "Rad \xC2\xB5");
    EXPECT_EQ(h.common.instrument[4], 0.0f);
    EXPECT_EQ(h.common.instrument[5], 107.0f);
    EXPECT_EQ(h.common.instrument[14], 20.0f);
    EXPECT_EQ(h.common.instrument[6], 16.0f);

    // What the code page has no byte for becomes '?'; the name ends at its first zero.
    struct Case {
        std::u16string name;
        std::string loaded;
    };
    // Covers a surrogate pair with no code-page byte, a lone surrogate, an embedded zero and an
    // empty name.
    for (const Case& c : {Case{u"A\U0001F600b", "A?b"}, Case{u"x\xD800y", "x?y"}, Case{std::u16string(u"ab\0cd", 5), "ab"},
                          Case{u"", ""}}) {
        SCOPED_TRACE(c.loaded);
        m.encoder16 = c.name;
        WriteAll(Path("v3.fmp"), m.Build());
        auto named = LoadMapScanFile(Path("v3.fmp"), Mode08::No);
        ASSERT_EQ(named.error, LoadError::None);
        EXPECT_EQ(named.scan->header.common.encoderName, c.loaded);
    }
}

TEST(RemapInstrumentCodes, Table) {
    struct Case {
        int index;
        float in, out;
    };
    // The rows cover each table's first and last index, the first value past it, negative values
    // and the 32 - v and 111 - v arithmetic.
    const Case cases[] = {{4, 0, 62},  {4, 20, 7},   {4, 21, 21},   {4, -1, -1},  {14, 0, 0},   {14, 12, 20},
                          {14, 40, -8}, {5, 0, 117},  {5, 3, 108},   {5, 4, 107},  {5, 100, 11}, {5, -2, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + ": " + std::to_string(c.in));
        std::array<float, kInstrumentValues> v{};
        v[static_cast<std::size_t>(c.index)] = c.in;
        RemapInstrumentCodes(v);
        EXPECT_EQ(v[static_cast<std::size_t>(c.index)], c.out);
    }
}

TEST_F(ScanFileTest, VersionOneMapHasNeitherCharsetNorCurve) {
    MapBytes m;
    m.version = 1;
    m.rf = 1;  // an RF map of version 2 would load with CurveMode 16
    WriteAll(Path("v1.fmp"), m.Build());
    auto loaded = LoadMapScanFile(Path("v1.fmp"), Mode08::No);
    ASSERT_EQ(loaded.error, LoadError::None);
    EXPECT_EQ(loaded.scan->header.common.commentsCharset, 0);
    // Version 1 has no curve block, so PostCurveMode never runs and RF does not force 16.
    EXPECT_EQ(loaded.scan->header.curveMode, 0);
    EXPECT_EQ(loaded.scan->header.common.encoderName, "Enc");
}

TEST(PostCurveMode, Table) {
    struct Case {
        std::int16_t stored;
        bool rf;
        std::int16_t out;
    };
    // The rows cover RF, the pass-through values, both ends of the 2s-1 range and the 2s-16 range.
    for (const Case& c : {Case{3, true, 16}, Case{0, false, 0}, Case{1, false, 1}, Case{2, false, 3}, Case{8, false, 15},
                          Case{9, false, 2}, Case{12, false, 8}}) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.rf ? " RF" : ""));
        EXPECT_EQ(PostCurveMode(c.stored, c.rf), c.out);
    }
}

TEST_F(ScanFileTest, DamagedOrForeignFilesFailTheLoad) {
    const MapScanHeader h = SampleMap();
    const auto slots = MakeSlots(1000, 37);
    ASSERT_TRUE(SaveScanFile(Path("good.fmp"), h, slots, Mode08::No));
    const Bytes good = ReadAll(Path("good.fmp"));
    // The sum runs through the length word, signature, version, 51 floats, the date count and date
    // bytes, and the comment count. It then adds the UTF-8 comment length, which is longer than
    // the comment's code-page form with its zero, so the cut leaves the charset field incomplete.
    const std::size_t headerEnd = 4 + 7 + 4 + 51 * 4 + 2 + 12 + 2 + h.common.comments.size();  // up to the charset

    struct Case {
        std::string name;
        Bytes bytes;
        LoadError error;
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        SetTotalLength(b, static_cast<std::uint32_t>(b.size() + 1));
        cases.push_back({"length one more", b, LoadError::Length});
        // b still has the original size, so this word is one less than the file length.
        SetTotalLength(b, static_cast<std::uint32_t>(b.size() - 1));
        cases.push_back({"length one less", b, LoadError::Length});
    }
    {
        Bytes b = good;
        // Offset 6 lies within the signature bytes, which run from offset 4 to offset 10.
        b[6] ^= 0x20;
        cases.push_back({"signature byte", b, LoadError::Signature});
    }
    {
        Bytes b = good;
        // The length word is fixed to match, so only the compressed data is short.
        b.resize(b.size() - 9);
        SetTotalLength(b, static_cast<std::uint32_t>(b.size()));
        cases.push_back({"compressed block cut short", b, LoadError::Decompress});
    }
    {
        Bytes b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(headerEnd));
        SetTotalLength(b, static_cast<std::uint32_t>(b.size()));
        cases.push_back({"header cut short", b, LoadError::Truncated});
    }
    {
        Bytes b = good;
        b[4 + 7 + 4 + 51 * 4] = 0x40;  // date count 0x9C40 = 40000
        b[4 + 7 + 4 + 51 * 4 + 1] = 0x9C;
        cases.push_back({"text count above 32767", b, LoadError::Truncated});
    }
    // Too short even for the length word.
    cases.push_back({"empty file", Bytes{}, LoadError::Length});
    auto bytesOf = [](MapBytes m) { return m.Build(); };
    MapBytes m;
    m.rangePoints = 0;
    cases.push_back({"RangePoints 0", bytesOf(m), LoadError::OutOfRange});
    m.rangePoints = 32768;
    cases.push_back({"RangePoints 32768", bytesOf(m), LoadError::OutOfRange});
    m = MapBytes{};
    m.length = 20001;
    cases.push_back({"20001 mm", bytesOf(m), LoadError::OutOfRange});
    m.length = 0;
    cases.push_back({"length 0", bytesOf(m), LoadError::OutOfRange});
    // Inches under the map rule allow up to 8000.
    m.unit = 1;
    m.length = 8001;
    cases.push_back({"8001 in", bytesOf(m), LoadError::OutOfRange});
    m = MapBytes{};
    // One two-byte marker more than the 400 columns can take.
    m.stream.assign(802, 0xFF);
    cases.push_back({"stream one marker too long", bytesOf(m), LoadError::Decompress});
    m.stream.assign(800, 0xFF);
    cases.push_back({"stream exact", bytesOf(m), LoadError::None});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path("case.fmp"), c.bytes);
        const auto loaded = LoadMapScanFile(Path("case.fmp"), Mode08::No);
        EXPECT_EQ(loaded.error, c.error);
        // A scan comes back exactly when the load succeeded.
        EXPECT_EQ(loaded.scan.has_value(), c.error == LoadError::None);
    }
    EXPECT_EQ(LoadMapScanFile(Path("missing.fmp"), Mode08::No).error, LoadError::Open);
}

TEST_F(ScanFileTest, TofdLengthLimitIsTheWritersLimit) {
    TofdScanHeader h = SampleTofd();
    // The save itself accepts every length here. The TOFD reader refuses 801 in because it is
    // above 800, while 20000 mm is within its limit.
    for (auto [unit, length, ok] : {std::tuple{1u, 800, true}, std::tuple{1u, 801, false}, std::tuple{0u, 20000, true}}) {
        SCOPED_TRACE(length);
        h.common.measUnit = unit;
        h.scanDistance = static_cast<std::int16_t>(length);
        const ColumnLayout layout = ColumnGeometry(UnitOf(unit), length, ScanRule::Tofd);
        std::vector<AScanSlot> slots(static_cast<std::size_t>(layout.columns), AScanSlot(SlotMode::Replace, 513));
        ASSERT_TRUE(SaveScanFile(Path("l.tfd"), h, slots, Mode08::No));
        EXPECT_EQ(LoadTofdScanFile(Path("l.tfd"), Mode08::No).error, ok ? LoadError::None : LoadError::OutOfRange);
    }
}

TEST_F(ScanFileTest, ShortStreamLeavesTheRestAbsent) {
    MapBytes m;
    m.rangePoints = 2;
    // Samples are two bytes with the low byte first. Column 0 holds 1 and 2, column 1 gets an
    // absent marker, and the last pair is less than a full column.
    m.stream = {1, 0, 2, 0, 0xFF, 0xFF, 3, 0};  // one column, one absent, half a column
    WriteAll(Path("short.fmp"), m.Build());
    auto loaded = LoadMapScanFile(Path("short.fmp"), Mode08::No);
    ASSERT_EQ(loaded.error, LoadError::None);
    const auto& s = loaded.scan->slots;
    ASSERT_TRUE(s[0].Present());
    EXPECT_EQ(s[0].Samples()[1], 2);
    EXPECT_FALSE(s[1].Present());
    EXPECT_FALSE(s[2].Present());
    // The incomplete column is not stored.
    EXPECT_FALSE(s[3].Present());
}

// A save killed part-way leaves its temporary file; the next map or TOFD save into the
// folder, or an open from it, removes it, while a running writer's file stays.
TEST_F(ScanFileTest, ASaveOrOpenRemovesADeadSavesLeftoverAndKeepsALiveOne) {
    const auto slots = MakeSlots(1000, 37);
    // Gives the TOFD open case a file to load.
    ASSERT_TRUE(SaveScanFile(Path("scan.tfd"), SampleTofd(), MakeSlots(3600, 513), Mode08::No));
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"map save", [&] { ASSERT_TRUE(SaveScanFile(Path("map.fmp"), SampleMap(), slots, Mode08::No)); }},
        {"TOFD open", [&] { ASSERT_EQ(LoadTofdScanFile(Path("scan.tfd"), Mode08::No).error, LoadError::None); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a fresh dead leftover and a fresh live leftover beside map.fmp.
        const testsupport::SaveLeftovers left(dir_, "map.fmp");
        c.act();
        EXPECT_FALSE(fs::exists(left.Dead()));
        EXPECT_TRUE(fs::exists(left.Live()));
        // The live file is removed by hand so the next case starts clean.
        fs::remove(left.Live());
    }
    // The map written by the first case still loads.
    EXPECT_EQ(LoadMapScanFile(Path("map.fmp"), Mode08::No).error, LoadError::None);
}

TEST_F(ScanFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    const MapScanHeader h = SampleMap();
    const auto small = MakeSlots(1000, 37);
    const fs::path p = Path("keep.fmp");
    ASSERT_TRUE(SaveScanFile(p, h, small, Mode08::No));
    const Bytes before = ReadAll(p);

    // The disk fills up while the compressed block is written.
    auto big = MakeSlots(1000, 4000);
    std::uint32_t x = 99;
    for (auto& s : big) {
        std::vector<std::uint16_t> noise(4000);
        // A linear congruential sequence shifted right by 22 gives 10-bit noise that compresses
        // poorly, so the block outgrows the size limit.
        for (auto& v : noise) v = static_cast<std::uint16_t>((x = x * 1664525u + 1013904223u) >> 22);
        ASSERT_TRUE(s.Store(noise));
    }
    bool saved = true;
    {
        // The limit holds only within this scope, that is, during the save.
        testsupport::FileSizeLimit noRoom(200000);
        saved = SaveScanFile(p, h, big, Mode08::No);
    }
    EXPECT_FALSE(saved);
    // The host hears which file and why.
    const auto failure = platform::fs::TakeWriteFailure();
    ASSERT_TRUE(failure);
    // The reason is the target path followed by the system's text for the error the write hit.
    EXPECT_EQ(failure->Text(), "cannot write to " + p.string() + ": File too large");
    EXPECT_EQ(ReadAll(p), before);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++files;
    }
    // Only keep.fmp remains, so the temporary was removed.
    EXPECT_EQ(files, 1);
    // A folder that does not exist gives no file and no error, only the reason.
    EXPECT_FALSE(SaveScanFile(Path("none/x.fmp"), h, small, Mode08::No));
    EXPECT_EQ(platform::fs::TakeWriteFailure().value_or(platform::fs::WriteFailure{}).Text(), "cannot write to " + Path("none/x.fmp").string() + ": No such file or directory");
}

}  // namespace
}  // namespace controls::scanimage
