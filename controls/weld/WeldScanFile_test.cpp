/*
 * Tests the weld scan file through the load and save functions and through the engine that uses
 * them. HandFile lays out files by hand in the version 2 to 4 formats, with settings for geometry,
 * colour mode, encoder name, range points and image size, so tests can build files the saving code
 * never writes. Inflate and PutU32 let tests read compressed entries and patch length fields
 * directly. The cases cover round trips, older and newer versions, refused geometry, curve modes,
 * the event log of failed loads, which header fields survive a failure, leftover temporary files,
 * and a save that runs out of room.
 */
#include "controls/weld/WeldScanFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <tuple>

#include <gtest/gtest.h>
#include <zlib.h>

#include "controls/scanimage/scanfile/AScanStream.h"
#include "controls/scanimage/scanfile/ScanFileParts.h"
#include "controls/weld/QuarnEngine.h"
#include "controls/weld/QuarnTestSite.h"
#include "platform/fs/SaveTemp.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/SaveLeftovers.h"
#include "testsupport/TempFolder.h"

namespace controls::weld {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace controls::scanimage;

Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Writes v at byte offset at, lowest byte first.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One zlib stream from `at`: how many bytes it takes and what it gives.
struct Inflated {
    bool whole = false;
    std::size_t used = 0;
    Bytes out;
};
Inflated Inflate(const Bytes& file, std::size_t at) {
    Inflated r;
    z_stream z{};
    inflateInit(&z);
    // Output is capped at 1 MiB; a longer stream cannot finish, which leaves whole false.
    r.out.resize(1 << 20);
    z.next_in = const_cast<Bytef*>(file.data() + at);
    z.avail_in = static_cast<uInt>(file.size() - at);
    z.next_out = r.out.data();
    z.avail_out = static_cast<uInt>(r.out.size());
    // whole is true only if the stream ends inside the input; used is the number of compressed
    // bytes taken, which the tests compare with the stored lengths.
    r.whole = inflate(&z, Z_FINISH) == Z_STREAM_END;
    r.used = z.total_in;
    r.out.resize(z.total_out);
    inflateEnd(&z);
    return r;
}

// A weld file written by hand, as older and newer writers lay it out.
struct HandFile {
    std::uint32_t version = 3;
    WeldGeometry geometry{0, 200.0f, 20.0f, 0, 0};
    std::int16_t colorMode = 2;
    std::int16_t time = 0;
    std::vector<std::uint16_t> encoderUtf16;  // version 4
    std::string encoder = "Wheel";            // below version 4
    std::int32_t rangePoints = 10;
    float instrument4 = 0.0f;
    std::size_t imageBytes = 600 * 60;
    Mode08 mode08 = Mode08::No;

    // Writes through a scratch file because CompressEntry needs a FILE, then reads the bytes back
    // and patches TotalLength and AScansLength in memory.
    Bytes Build(const fs::path& scratch) const {
        ByteWriter w;
        w.U32(0);
        WriteScrambledSignature(w, mode08 == Mode08::Yes ? "TBi2008" : "TBi2005");
        w.U32(version);
        for (int i = 0; i < kInstrumentValues; ++i) w.F32(i == 4 ? instrument4 : 0.0f);
        w.CountedText("date");
        w.CountedText("comment");
        // CommentsCharset exists only from version 3 on, so a version 2 file reads it as 0.
        if (version >= 3) w.I32(7);
        w.U32(static_cast<std::uint32_t>(geometry.measUnit));
        w.F32(geometry.scanLength);
        w.F32(geometry.weldThick);
        w.I16(geometry.probeAngle);
        w.I16(geometry.skipNo);
        w.I16(colorMode);
        w.I16(time);
        if (time == 0) {
            // Version 4 stores the encoder name as a 16-bit count followed by UTF-16 units; older
            // versions store counted text.
            if (version >= 4) {
                w.U16(static_cast<std::uint16_t>(encoderUtf16.size()));
                for (std::uint16_t u : encoderUtf16) w.U16(u);
            } else {
                w.CountedText(encoder);
            }
        }
        // RFMode 0, then range points; CurveMode 0 (present from version 2) means no curve bytes
        // follow.
        w.U32(0);
        w.I32(rangePoints);
        if (version >= 2) w.I16(0);
        w.U32(0);  // AScansLength
        std::FILE* f = std::fopen(scratch.c_str(), "w+b");
        std::fwrite(w.Bytes().data(), 1, w.Bytes().size(), f);
        const long afterLength = std::ftell(f);
        // The column count comes from the same layout the loader builds at height 259; when no
        // usable layout exists, one column is written so the loader's refusal can still be tested.
        const std::size_t columns =
            LayoutUsable(ScanWidthOf(geometry), LayOutWeld(geometry, ScanWidthOf(geometry), 259))
                ? static_cast<std::size_t>(LayOutWeld(geometry, ScanWidthOf(geometry), 259).columns)
                : 1;
        // One empty KeepMaximum slot of 10 samples per column.
        std::vector<AScanSlot> none(columns, AScanSlot(SlotMode::KeepMaximum, 10));
        AScanStreamFeed feed(none);
        EXPECT_TRUE(CompressEntry(f, "ASCANS", [&](std::uint8_t* o, std::uint32_t room, std::uint32_t, std::uint32_t& placed) {
            return feed.Fill(o, room, placed);
        }));
        const long afterColumns = std::ftell(f);
        const Bytes image(imageBytes, 7);
        EXPECT_TRUE(CompressEntry(f, "QRNMAP", [&](std::uint8_t* o, std::uint32_t room, std::uint32_t taken, std::uint32_t& placed) {
            placed = static_cast<std::uint32_t>(std::min<std::size_t>(room, image.size() - taken));
            std::memcpy(o, image.data() + taken, placed);
            return taken + placed == image.size();
        }));
        std::fclose(f);
        Bytes b = ReadAll(scratch);
        // TotalLength is the whole file, and AScansLength is the size of the columns entry between
        // the header and the image entry.
        PutU32(b, 0, static_cast<std::uint32_t>(b.size()));
        PutU32(b, static_cast<std::size_t>(afterLength) - 4, static_cast<std::uint32_t>(afterColumns - afterLength));
        return b;
    }
};

// Each test gets its own temporary folder, and Path names files inside it.
class WeldFile : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    fs::path Path(const char* name) const { return temp.Path() / name; }
};

// Records every fifth column from 3 on, saves, reloads, and compares the header fields, the image
// bits and each present column's samples.
TEST_F(WeldFile, RoundTripsColumnsAndImage) {
    QuarnTestSite site;
    site.geometry = {0, 300.0f, 15.0f, 60, 1};
    site.rangePoints = 50;
    QuarnEngine recorder(site, Work::Inspection);
    ASSERT_TRUE(recorder.Initialize());
    recorder.Header().comments = "Naht 4 – Wurzel";
    recorder.Header().time = 0;
    recorder.Header().encoderName = "Rad";
    // A recorder with no A-scan yet refuses to save and creates no file.
    EXPECT_FALSE(recorder.Save(Path("empty.qrn"), Mode08::No)) << "nothing recorded";
    EXPECT_FALSE(fs::exists(Path("empty.qrn")));
    recorder.StartScan();
    for (int c = 3; c < 200; c += 5) {
        std::vector<std::int16_t> s(50, static_cast<std::int16_t>(c));
        // Column c is placed at c * 300 / (columns - 1) along the scan length of 300.
        recorder.SetAScan(static_cast<float>(c * 300.0 / (recorder.Layout().columns - 1)), s);
    }
    ASSERT_TRUE(recorder.Save(Path("scan.qrn"), Mode08::No));

    WeldScanHeader h;
    WeldImage image;
    ASSERT_EQ(LoadWeldScanFile(Path("scan.qrn"), Mode08::No, kControlHeight, h, image), LoadError::None);
    EXPECT_EQ(h.comments, "Naht 4 – Wurzel");
    EXPECT_EQ(h.encoderName, "Rad");
    EXPECT_EQ(h.geometry.probeAngle, 60);
    EXPECT_EQ(h.rangePoints, 50);
    EXPECT_EQ(image.Bits(), recorder.Image().Bits());
    ASSERT_EQ(image.Columns().size(), recorder.Image().Columns().size());
    for (std::size_t c = 0; c < image.Columns().size(); ++c) {
        const auto& a = image.Columns()[c];
        const auto& b = recorder.Image().Columns()[c];
        ASSERT_EQ(a.Present(), b.Present()) << c;
        if (a.Present()) {
            EXPECT_TRUE(std::ranges::equal(a.Samples(), b.Samples())) << c;
        }
    }

    // AScansLength counts exactly the compressed A-scans; the image follows them.
    const Bytes file = ReadAll(Path("scan.qrn"));
    // Adds up the fields before AScansLength: TotalLength 4, signature 7, version 4, 51 four-byte
    // instrument values, the counted date and comments, then charset, unit, scan length and
    // thickness at 4 each, angle, skip, colour mode and time at 2 each, the counted encoder name,
    // RFMode and range points at 4 each, and CurveMode 2, with no curve bytes.
    const std::size_t lengthAt = 4 + 7 + 4 + 51 * 4 + (2 + 1) + (2 + 16) + 4 + 4 + 4 + 4 + 2 + 2 + 2 + 2 + (2 + 4) + 4 + 4 + 2;
    std::uint32_t length = 0;
    std::memcpy(&length, file.data() + lengthAt, 4);
    // The columns stream starts right after AScansLength and must use exactly length bytes; the
    // image stream must then end at the file's end.
    const Inflated columns = Inflate(file, lengthAt + 4);
    EXPECT_TRUE(columns.whole);
    EXPECT_EQ(columns.used, length);
    const Inflated picture = Inflate(file, lengthAt + 4 + length);
    EXPECT_TRUE(picture.whole);
    EXPECT_EQ(lengthAt + 4 + length + picture.used, file.size());
    EXPECT_EQ(picture.out, recorder.Image().Bits());
}

// A version 2 file has no charset and stores the encoder name as counted text; a version 4 file
// stores it as UTF-16 ending in 0, and the loader drops that 0.
TEST_F(WeldFile, ReadsOlderAndNewerVersions) {
    HandFile v2;
    v2.version = 2;
    ASSERT_NO_FATAL_FAILURE(WriteAll(Path("v2.qrn"), v2.Build(Path("scratch"))));
    WeldScanHeader h;
    WeldImage image;
    ASSERT_EQ(LoadWeldScanFile(Path("v2.qrn"), Mode08::No, kControlHeight, h, image), LoadError::None);
    EXPECT_EQ(h.commentsCharset, 0);
    EXPECT_EQ(h.encoderName, "Wheel");

    HandFile v4;
    v4.version = 4;
    v4.instrument4 = 9.0f;
    v4.encoderUtf16 = {u'R', u'\u00e4', u'd', 0};
    WriteAll(Path("v4.qrn"), v4.Build(Path("scratch")));
    ASSERT_EQ(LoadWeldScanFile(Path("v4.qrn"), Mode08::No, kControlHeight, h, image), LoadError::None);
    EXPECT_EQ(h.encoderName, "R\u00e4d");
    EXPECT_EQ(h.instrument[4], 56.0f);
    EXPECT_EQ(h.commentsCharset, 7);

    HandFile timed;
    timed.time = 1;  // no TimeOut: RFMode follows Time
    WriteAll(Path("timed.qrn"), timed.Build(Path("scratch")));
    EXPECT_EQ(LoadWeldScanFile(Path("timed.qrn"), Mode08::No, kControlHeight, h, image), LoadError::None);
}

// Each case changes the default hand-made file in one way and expects the loader's result;
// SCOPED_TRACE names the failing case.
TEST_F(WeldFile, RefusesFilesNoImageCanComeFrom) {
    struct Case {
        const char* name;
        HandFile file;
        LoadError want;
    };
    // Returns a default HandFile with the given change applied.
    const auto with = [](auto change) {
        HandFile f;
        change(f);
        return f;
    };
    // Angle 120 is odd yet loads. Negative, NaN or huge widths, zero range points and beams
    // reaching past the image give OutOfRange. A 2008 file opened as 2005 fails on the signature,
    // and one image byte too many fails decompression.
    const Case cases[] = {
        {"an angle of 120 still loads", with([](HandFile& f) { f.geometry.probeAngle = 120; f.geometry.scanLength = 100.0f; }),
         LoadError::None},
        {"negative scan width", with([](HandFile& f) { f.geometry.scanLength = -5.0f; }), LoadError::OutOfRange},
        {"scan width not a number",
         with([](HandFile& f) { f.geometry.scanLength = std::numeric_limits<float>::quiet_NaN(); }), LoadError::OutOfRange},
        {"image wider than 32767", with([](HandFile& f) { f.geometry.scanLength = 300000.0f; }), LoadError::OutOfRange},
        {"no samples", with([](HandFile& f) { f.rangePoints = 0; }), LoadError::OutOfRange},
        {"a beam longer than an image is wide",
         with([](HandFile& f) { f.geometry = {0, 0.01f, 20.0f, 60, -1}; }), LoadError::OutOfRange},
        {"the same past 90 degrees",
         with([](HandFile& f) { f.geometry = {0, 0.01f, 20.0f, 120, -1}; }), LoadError::OutOfRange},
        {"other signature", with([](HandFile& f) { f.mode08 = Mode08::Yes; }), LoadError::Signature},
        {"image block too long", with([](HandFile& f) { f.imageBytes = 600 * 60 + 1; }), LoadError::Decompress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path("case.qrn"), c.file.Build(Path("scratch")));
        WeldScanHeader h;
        WeldImage image;
        EXPECT_EQ(LoadWeldScanFile(Path("case.qrn"), Mode08::No, kControlHeight, h, image), c.want);
    }
}

// Each case gives the RF flag and host curve mode, the mode the recorder saves, and the mode read
// back; the curve is filled with 300 before recording.
TEST_F(WeldFile, CurveModesAsTheAScanWindowDrawsThem) {
    struct Case {
        bool rf;
        std::int16_t hostMode;
        std::int16_t saved;
        std::int16_t loaded;
    };
    // RF with host mode 3 saves 9 and loads 16; rectified with 3 saves 3 and loads 5; mode 0 stays
    // 0 throughout.
    const Case cases[] = {{true, 3, 9, 16}, {false, 3, 3, 5}, {false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostMode);
        QuarnTestSite site;
        site.rf = c.rf;
        site.curveMode = c.hostMode;
        site.curve.fill(300);
        QuarnEngine recorder(site, Work::Inspection);
        ASSERT_TRUE(recorder.Initialize());
        EXPECT_EQ(recorder.CurveMode(), c.saved);
        recorder.StartScan();
        recorder.SetAScan(0.0f, std::vector<std::int16_t>(100, 600));
        ASSERT_TRUE(recorder.Save(Path("curve.qrn"), Mode08::Yes));
        QuarnEngine analyser(site, Work::PostProcessing);
        ASSERT_TRUE(analyser.Load(Path("curve.qrn"), Mode08::Yes));
        EXPECT_EQ(analyser.CurveMode(), c.loaded);
        // Point 399 is 300 only when a curve was saved; with mode 0 the loaded curve is all zeros.
        EXPECT_EQ(analyser.CurvePoints()[399], c.hostMode != 0 ? 300 : 0);
    }
}

TEST_F(WeldFile, FailedLoadsComeAfterTheResetEvents) {
    HandFile good;
    WriteAll(Path("good.qrn"), good.Build(Path("scratch")));
    Bytes cut = ReadAll(Path("good.qrn"));
    // Cutting 8 bytes from the end leaves the header and columns whole but shortens the image
    // stream; TotalLength is set to the new size, so only the image block is short.
    cut.resize(cut.size() - 8);
    PutU32(cut, 0, static_cast<std::uint32_t>(cut.size()));
    WriteAll(Path("cut.qrn"), cut);

    struct Case {
        const char* name;
        const char* file;
        Mode08 mode08;
        bool ok;
    };
    const Case cases[] = {{"good", "good.qrn", Mode08::No, true},
                          {"Mode08 mismatch", "good.qrn", Mode08::Yes, false},
                          {"truncated image block", "cut.qrn", Mode08::No, false},
                          {"missing", "none.qrn", Mode08::No, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuarnTestSite site;
        QuarnEngine weld(site, Work::PostProcessing);
        // A fresh engine for each case; the load's result and Initialized must agree.
        EXPECT_EQ(weld.Load(Path(c.file), c.mode08), c.ok);
        EXPECT_EQ(weld.Initialized(), c.ok);
        // Every load, good or failed, first logs these five reset events in this order.
        const std::vector<std::string> reset{"SnapCountChanged", "ROIChanged", "GainChangeEvent", "NewMeasurement 0",
                                             "NewMeasurement 1"};
        ASSERT_GE(site.log.size(), reset.size());
        EXPECT_EQ(std::vector<std::string>(site.log.begin(), site.log.begin() + 5), reset);
        EXPECT_EQ(site.log.size(), c.ok ? 6u : 5u);  // a good load switches the filter off
    }
}

// The header fields are the file's once they are read: a load that fails after them
// keeps them, and a colour mode without a palette reads as stored.
TEST_F(WeldFile, TheHeaderIsTheFilesOnceRead) {
    // Three files: a grey one (mode 2), one with colour mode 7, and one with a different header
    // (scan length 250, mode 1) whose image stream is cut short.
    HandFile gray;
    WriteAll(Path("gray.qrn"), gray.Build(Path("scratch")));
    HandFile odd;
    odd.colorMode = 7;
    WriteAll(Path("odd.qrn"), odd.Build(Path("scratch")));
    HandFile longer;
    longer.geometry.scanLength = 250.0f;
    longer.colorMode = 1;
    longer.imageBytes = 600 * 50;
    Bytes cut = longer.Build(Path("scratch"));
    cut.resize(cut.size() - 8);
    PutU32(cut, 0, static_cast<std::uint32_t>(cut.size()));
    WriteAll(Path("cut.qrn"), cut);

    QuarnTestSite site;
    QuarnEngine weld(site, Work::PostProcessing);
    ASSERT_TRUE(weld.Load(Path("gray.qrn"), Mode08::No));
    const platform::gfx::Palette grayPalette = weld.ShownPalette();
    ASSERT_EQ(grayPalette[100], platform::gfx::RgbEntry(100, 100, 100));

    // Mode 7 has no palette, so BuildWeldPalette refuses it; the engine still takes the mode and
    // keeps the grey palette on show.
    ASSERT_TRUE(weld.Load(Path("odd.qrn"), Mode08::No));
    EXPECT_EQ(weld.ColorMode(), 7);
    EXPECT_EQ(weld.ShownPalette(), grayPalette) << "no palette for 7: the previous one stays";

    // The cut file's header was read whole before the image failed, so its geometry, scan width
    // and mode become the engine's, but its palette is not applied.
    EXPECT_FALSE(weld.Load(Path("cut.qrn"), Mode08::No));
    EXPECT_FALSE(weld.Initialized());
    EXPECT_FLOAT_EQ(weld.Geometry().scanLength, 250.0f);
    EXPECT_FLOAT_EQ(weld.ScanWidth(), 250.0f);
    EXPECT_EQ(weld.ColorMode(), 1);
    EXPECT_EQ(weld.ShownPalette(), grayPalette) << "the palette is applied only by a load that succeeds";

    // The file cannot be opened, so no header is read and the fields keep the cut file's values.
    EXPECT_FALSE(weld.Load(Path("none.qrn"), Mode08::No));
    EXPECT_FLOAT_EQ(weld.Geometry().scanLength, 250.0f) << "no header read: the fields stay";
}

// Every field of a header, to compare two of them whole.
auto Fields(const WeldScanHeader& h) {
    // Packed into a tuple so that a single == compares every field and a failure prints them all.
    const WeldGeometry& g = h.geometry;
    return std::tuple(h.version, h.instrument, h.date, h.comments, h.commentsCharset, g.measUnit, g.scanLength,
                      g.weldThick, g.probeAngle, g.skipNo, h.colorMode, h.time, h.encoderName, h.rfMode, h.rangePoints,
                      h.curveMode, h.curve);
}

// A file cut inside its header changes none of the fields: they stay the last file's,
// none of them taken from the cut file, wherever the cut comes. Cut after the header,
// the fields are the cut file's.
TEST_F(WeldFile, AHeaderCutShortLeavesTheLastFilesHeader) {
    // File A differs from file B in every header field.
    QuarnTestSite site;
    // File A: unit 1, scan length 10, thickness 0.75, angle 60, skip 1, RF, 50 range points and
    // curve mode 3.
    site.geometry = {1, 10.0f, 0.75f, 60, 1};
    site.rf = true;
    site.rangePoints = 50;
    site.curveMode = 3;
    site.curve.fill(300);
    QuarnEngine recorder(site, Work::Inspection);
    ASSERT_TRUE(recorder.Initialize());
    WeldScanHeader& written = recorder.Header();
    written.instrument.fill(1.5f);
    written.date = "01.02.2025";
    written.comments = "Naht A";
    written.commentsCharset = 1;
    written.colorMode = 1;
    written.time = 5;  // no encoder name
    recorder.StartScan();
    recorder.SetAScan(1.0f, std::vector<std::int16_t>(50, 600));
    ASSERT_TRUE(recorder.Save(Path("a.qrn"), Mode08::No));

    HandFile b;
    b.version = 4;
    b.instrument4 = 9.0f;
    b.encoderUtf16 = {u'R', u'\u00e4', u'd', 0};
    // File B is a version 4 hand-made file with an encoder name and instrument value 4 set.
    const Bytes whole = b.Build(Path("scratch"));
    WriteAll(Path("b.qrn"), whole);
    QuarnEngine readB(site, Work::PostProcessing);
    ASSERT_TRUE(readB.Load(Path("b.qrn"), Mode08::No));

    // B's header: the instrument values from byte 15, Date from 219, Comments from 226,
    // the geometry from 240, EncoderName from 260, RFMode from 270, CurveMode 278 to 280.
    struct Case {
        const char* name;
        std::size_t length;
        bool headerWhole;
    };
    // Every cut has TotalLength set to its own size. Cuts up to 279 end inside the header. At 280
    // the cut ends exactly after CurveMode, so the header is whole and the load fails reading
    // AScansLength, still as Truncated.
    const Case cases[] = {{"cut in the instrument values", 100, false}, {"cut in the comments", 230, false},
                          {"cut in the weld thickness", 250, false},   {"cut in the encoder name", 265, false},
                          {"cut in the curve mode", 279, false},       {"cut after the header", 280, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length));
        PutU32(cut, 0, static_cast<std::uint32_t>(cut.size()));
        WriteAll(Path("cut.qrn"), cut);
        WeldScanHeader h;
        WeldImage image;
        EXPECT_EQ(LoadWeldScanFile(Path("cut.qrn"), Mode08::No, kControlHeight, h, image), LoadError::Truncated);

        // A fresh engine loads A each time, so the fields after the failed load can be compared
        // with A's.
        QuarnEngine weld(site, Work::PostProcessing);
        ASSERT_TRUE(weld.Load(Path("a.qrn"), Mode08::No));
        const WeldScanHeader a = weld.Header();
        const float aWidth = weld.ScanWidth();
        EXPECT_FALSE(weld.Load(Path("cut.qrn"), Mode08::No));
        EXPECT_FALSE(weld.Initialized());
        // A cut inside the header leaves all of A's fields; at 280 every field, and the scan
        // width, is B's.
        EXPECT_EQ(Fields(weld.Header()), Fields(c.headerWhole ? readB.Header() : a));
        EXPECT_FLOAT_EQ(weld.ScanWidth(), c.headerWhole ? readB.ScanWidth() : aWidth);
    }
}

// A whole header is the file's alone: a file without an encoder name or a curve leaves
// none of the last file's, so the reopened scan never shows another scan's as its own.
TEST_F(WeldFile, AWholeHeaderTakesNoEncoderNameOrCurveFromTheLastFile) {
    // named.qrn has the encoder name Rad and a curve of 300s; timed.qrn has neither.
    QuarnTestSite site;
    site.curveMode = 3;
    site.curve.fill(300);
    QuarnEngine recorder(site, Work::Inspection);
    ASSERT_TRUE(recorder.Initialize());
    recorder.Header().time = 0;
    recorder.Header().encoderName = "Rad";
    recorder.StartScan();
    recorder.SetAScan(0.0f, std::vector<std::int16_t>(100, 600));
    ASSERT_TRUE(recorder.Save(Path("named.qrn"), Mode08::No));
    HandFile timed;
    timed.time = 1;  // no encoder name; CurveMode 0, no curve
    WriteAll(Path("timed.qrn"), timed.Build(Path("scratch")));

    QuarnEngine weld(site, Work::PostProcessing);
    ASSERT_TRUE(weld.Load(Path("named.qrn"), Mode08::No));
    ASSERT_EQ(weld.Header().encoderName, "Rad");
    ASSERT_EQ(weld.CurvePoints()[0], 300);
    // Loading timed after named must clear the name and the curve rather than keep named's.
    ASSERT_TRUE(weld.Load(Path("timed.qrn"), Mode08::No));
    EXPECT_EQ(weld.Header().encoderName, "");
    EXPECT_EQ(weld.CurveMode(), 0);
    EXPECT_EQ(weld.CurvePoints(), Curve{});
}

// A save killed part-way leaves its temporary file; the next save into the folder, or
// an open from it, removes it, while a running writer's file stays.
TEST_F(WeldFile, ASaveOrOpenRemovesADeadSavesLeftoverAndKeepsALiveOne) {
    QuarnTestSite site;
    QuarnEngine recorder(site, Work::Inspection);
    ASSERT_TRUE(recorder.Initialize());
    recorder.StartScan();
    recorder.SetAScan(10.0f, std::vector<std::int16_t>(100, 40));
    // The save pass runs first, so the open pass finds weld.qrn already there. In each pass the
    // dead save's leftover must be gone afterwards and the live writer's file kept.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        const testsupport::SaveLeftovers left(temp.Path(), "weld.qrn");
        if (save) {
            ASSERT_TRUE(recorder.Save(Path("weld.qrn"), Mode08::No));
        } else {
            WeldScanHeader h;
            WeldImage image;
            ASSERT_EQ(LoadWeldScanFile(Path("weld.qrn"), Mode08::No, kControlHeight, h, image), LoadError::None);
        }
        EXPECT_FALSE(fs::exists(left.Dead()));
        EXPECT_TRUE(fs::exists(left.Live()));
        // Removed so the next pass starts with fresh leftovers.
        fs::remove(left.Live());
    }
}

TEST_F(WeldFile, AFailedSaveKeepsTheOldFile) {
    QuarnTestSite site;
    QuarnEngine recorder(site, Work::Inspection);
    ASSERT_TRUE(recorder.Initialize());
    recorder.StartScan();
    std::uint32_t seed = 1;
    for (int c = 0; c < recorder.Layout().columns; ++c) {
        std::vector<std::int16_t> noise(100);
        // A linear congruential step; >> 22 keeps the top 10 bits, giving values from 0 to 1023
        // that compress poorly, so the file grows past the limit.
        for (auto& v : noise) v = static_cast<std::int16_t>((seed = seed * 1664525u + 1013904223u) >> 22);
        recorder.SetAScan(static_cast<float>(c * 200.0 / (recorder.Layout().columns - 1)), noise);
    }
    WriteAll(Path("old.qrn"), Bytes{1, 2, 3});

    // The file system refuses the compressed bytes part way.
    bool saved = true;
    {
        // Files are limited to 20000 bytes only inside this block; the last save runs without the
        // limit.
        testsupport::FileSizeLimit noRoom(20000);
        saved = recorder.Save(Path("old.qrn"), Mode08::No);
    }
    EXPECT_FALSE(saved);
    const auto failure = platform::fs::TakeWriteFailure();
    ASSERT_TRUE(failure);
    // The failure records the target's name and the system's error text.
    EXPECT_EQ(failure->Text(), "cannot write to " + Path("old.qrn").string() + ": File too large");
    EXPECT_EQ(ReadAll(Path("old.qrn")), (Bytes{1, 2, 3}));
    // Only old.qrn remains, since the temporary file was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1) << "no temporary left";
    EXPECT_TRUE(recorder.Save(Path("old.qrn"), Mode08::No));
}

}  // namespace
}  // namespace controls::weld
