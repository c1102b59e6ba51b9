/*
 * Saves and loads the map and TOFD scan files. Save writes the header bytes built for either
 * variant and appends the A-scan columns as one compressed entry through a temporary file. It then
 * goes back to fill in the total length at offset 0 before committing. Load reads the common head
 * and the variant's parameters, and checks the sample count and scan length against what a writer
 * can produce. It then sizes the columns with ColumnGeometry and inflates the entry into them.
 * Both variants share these templates and differ only in the HeaderBytes, ReadParams, ScanLength
 * and IsTofd overloads.
 */
#include "controls/scanimage/scanfile/ScanFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controls/scanimage/scanfile/AScanStream.h"
#include "controls/scanimage/scanfile/ByteReader.h"
#include "controls/scanimage/scanfile/ByteWriter.h"
#include "controls/scanimage/scanfile/ScanFileParts.h"
#include "platform/base/Rounding.h"
#include "platform/fs/SaveTemp.h"

namespace controls::scanimage {

namespace {

using platform::RoundHalfAway;

// Closes the read stream when the File handle goes out of scope, on every return path of Load.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Three letters for the variant plus four for Mode08 make up the seven characters the scrambled
// signature holds.
std::string Signature(bool tofd, Mode08 mode08) {
    return std::string(tofd ? "TFD" : "FMP") + (mode08 == Mode08::Yes ? "2008" : "2005");
}

// --- Writing ---------------------------------------------------------------------

void WriteCommonHead(ByteWriter& w, const ScanCommon& c, bool tofd, Mode08 mode08) {
    // Save overwrites these four bytes with the file size once the compressed entry has been
    // written.
    w.U32(0);  // TotalLength, written last
    WriteScrambledSignature(w, Signature(tofd, mode08));
    w.U32(kWrittenVersion);
    for (float v : c.instrument) w.F32(v);
    w.CountedText(ToFileText(c.date));
    w.CountedText(ToFileText(c.comments));
    // Written unconditionally: readers expect the charset from version 2 on, and kWrittenVersion
    // is 2.
    w.I32(c.commentsCharset);
    w.U32(c.measUnit);
}

void WriteTimeFields(ByteWriter& w, const ScanCommon& c) {
    w.I16(c.time);
    // The time value selects the next field. A nonzero time is followed by a time-out; zero is
    // followed by the encoder name as counted code-page text, which is the form a version-2 reader
    // expects.
    if (c.time != 0) {
        w.I16(c.timeOut);
    } else {
        w.CountedText(ToFileText(c.encoderName));
    }
}

ByteWriter HeaderBytes(const MapScanHeader& h, Mode08 mode08) {
    ByteWriter w;
    WriteCommonHead(w, h.common, false, mode08);
    w.I32(h.regionLength);
    w.F32(h.regionWidth);
    // rfMode is stored as a 32-bit 0 or 1.
    w.U32(h.rfMode ? 1 : 0);
    w.I32(h.rangePoints);
    w.U32(h.colorMode);
    WriteTimeFields(w, h.common);
    w.I16(h.curveMode);
    // The 400 curve points follow only a nonzero mode, and ReadCurveBlock skips them by the same
    // test.
    if (h.curveMode != 0) {
        for (std::int16_t v : h.curve) w.I16(v);
    }
    return w;
}

ByteWriter HeaderBytes(const TofdScanHeader& h, Mode08 mode08) {
    ByteWriter w;
    WriteCommonHead(w, h.common, true, mode08);
    w.I16(h.scanDistance);
    w.F32(h.base);
    w.F32(h.displayDelay);
    w.F32(h.range);
    w.I32(h.rangePoints);
    w.F32(h.probeDelay);
    w.F32(h.usVelocity);
    w.I16(h.colorMode);
    w.I16(h.averaging);
    WriteTimeFields(w, h.common);
    return w;
}

template <class Header>
bool Save(const std::filesystem::path& path, const Header& header, std::span<const AScanSlot> slots, Mode08 mode08) {
    // Every failure path returns temp.Fail(), so the temporary is discarded and the target is left
    // as it was.
    ScanTempFile temp(path);
    std::FILE* f = temp.Get();
    if (f == nullptr) return temp.Fail();
    const ByteWriter head = HeaderBytes(header, mode08);
    if (std::fwrite(head.Bytes().data(), 1, head.Bytes().size(), f) != head.Bytes().size()) return temp.Fail();

    AScanStreamFeed feed(slots);
    // The input position argument is ignored because the feed keeps its own place in slots.
    const auto fill = [&feed](std::uint8_t* out, std::uint32_t room, std::uint32_t, std::uint32_t& placed) {
        return feed.Fill(out, room, placed);
    };
    if (!CompressEntry(f, "ASCANS", fill)) return temp.Fail();

    // After the entry the stream sits at the end, so its position is the file length. A length
    // above 0xFFFFFFFF cannot fit the 32-bit length word, so the save fails.
    const long length = std::ftell(f);
    if (length < 0 || static_cast<unsigned long>(length) > 0xFFFFFFFFul) return temp.Fail();
    ByteWriter total;
    total.U32(static_cast<std::uint32_t>(length));
    // Only the first four bytes are rewritten. Commit then flushes, closes and replaces the
    // target.
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fwrite(total.Bytes().data(), 1, 4, f) != 4) return temp.Fail();
    return temp.Commit();
}

// --- Reading ---------------------------------------------------------------------

// Signature, version and the settings and texts both variants open with.
LoadError ReadCommonHead(ByteReader& r, std::uint64_t fileLength, bool tofd, Mode08 mode08, ScanCommon& c) {
    // Remapping applies from version 3 on and the charset field from version 2 on. Only the
    // signature of this variant and Mode08 is accepted.
    const std::string signature = Signature(tofd, mode08);
    const LoadError e = ReadScanFileHead(r, fileLength, {signature, 3, 2},
                                         {c.version, c.instrument, c.date, c.comments, c.commentsCharset});
    if (e != LoadError::None) return e;
    // measUnit follows the head in both variants and later selects the column unit.
    if (!r.U32(c.measUnit)) return LoadError::Truncated;
    return LoadError::None;
}

bool ReadTimeFields(ByteReader& r, ScanCommon& c) {
    if (!r.I16(c.time)) return false;
    if (c.time != 0) return r.I16(c.timeOut);
    // Files of version 3 and later store the encoder name as UTF-16.
    return ReadEncoderName(r, c.version >= 3, c.encoderName);
}

LoadError ReadParams(ByteReader& r, MapScanHeader& h) {
    std::uint32_t rf = 0;
    if (!r.I32(h.regionLength) || !r.F32(h.regionWidth) || !r.U32(rf) || !r.I32(h.rangePoints) ||
        !r.U32(h.colorMode) || !ReadTimeFields(r, h.common))
        return LoadError::Truncated;
    // Any nonzero stored word counts as RF.
    h.rfMode = rf != 0;
    // The curve block comes last, and how it is read depends on the version and on RF.
    if (!ReadCurveBlock(r, h.common.version, h.rfMode, h.curveMode, h.curve)) return LoadError::Truncated;
    return LoadError::None;
}

LoadError ReadParams(ByteReader& r, TofdScanHeader& h) {
    if (!r.I16(h.scanDistance) || !r.F32(h.base) || !r.F32(h.displayDelay) || !r.F32(h.range) ||
        !r.I32(h.rangePoints) || !r.F32(h.probeDelay) || !r.F32(h.usVelocity) || !r.I16(h.colorMode) ||
        !r.I16(h.averaging) || !ReadTimeFields(r, h.common))
        return LoadError::Truncated;
    return LoadError::None;
}

std::int32_t ScanLength(const MapScanHeader& h) { return h.regionLength; }
std::int32_t ScanLength(const TofdScanHeader& h) { return h.scanDistance; }
constexpr bool IsTofd(const MapScanHeader*) { return false; }
constexpr bool IsTofd(const TofdScanHeader*) { return true; }

template <class Header>
LoadResult<Header> Load(const std::filesystem::path& path, Mode08 mode08) {
    LoadResult<Header> result;
    // Each failure drops the scan but keeps any header already stored, and returns a copy of
    // result.
    auto fail = [&result](LoadError e) {
        result.error = e;
        result.scan.reset();
        return result;
    };
    // Runs before the open, so leftovers of killed saves are removed even when this load fails.
    platform::fs::RemoveLeftoverTemps(path.parent_path());  // opening from a folder clears dead saves' files
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail(LoadError::Open);
    struct stat st {};
    // Only regular files pass. The fstat size is what the length word must equal and the bound for
    // every later read.
    if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return fail(LoadError::Open);
    const std::uint64_t fileLength = static_cast<std::uint64_t>(st.st_size);
    ByteReader r(file.get(), fileLength);

    Header h;
    if (LoadError e = ReadCommonHead(r, fileLength, IsTofd(&h), mode08, h.common); e != LoadError::None) return fail(e);
    if (LoadError e = ReadParams(r, h); e != LoadError::None) return fail(e);
    // Stored before the range checks, so a range or inflation failure still hands back the header
    // as read.
    result.header = h;

    // Sizes a writer can have written, before anything is allocated for them.
    const MeasUnit unit = UnitOf(h.common.measUnit);
    const ScanRule rule = IsTofd(&h) ? ScanRule::Tofd : ScanRule::Map;
    const std::int32_t length = ScanLength(h);
    // Both checks come before the int16 cast and the column allocation. 32767 is the largest
    // sample count that the cast keeps.
    if (h.rangePoints < 1 || h.rangePoints > 32767) return fail(LoadError::OutOfRange);
    if (length < 1 || length > MaxScanLength(unit, rule)) return fail(LoadError::OutOfRange);

    // Slots are allocated to the full column count before inflation, so columns the stream never
    // reaches keep their constructed state.
    LoadedScan<Header> scan{h, ColumnGeometry(unit, length, rule), {}};
    scan.slots.assign(static_cast<std::size_t>(scan.layout.columns),
                      AScanSlot(SlotMode::Replace, static_cast<std::int16_t>(h.rangePoints)));

    AScanStreamSink sink(scan.slots);
    // Inflation starts where the parameters ended and may read only up to the file length.
    std::uint64_t position = r.Position();
    const auto take = [&sink](const std::uint8_t* in, std::size_t n, std::uint32_t) { return sink.Take(in, n); };
    if (!DecompressEntry(file.get(), position, fileLength, "ASCANS", take)) return fail(LoadError::Decompress);
    sink.Finish();
    result.scan = std::move(scan);
    return result;
}

}  // namespace

// The public entry points instantiate the shared Save and Load templates for each variant.
bool SaveScanFile(const std::filesystem::path& path, const MapScanHeader& header, std::span<const AScanSlot> slots,
                  Mode08 mode08) {
    return Save(path, header, slots, mode08);
}

bool SaveScanFile(const std::filesystem::path& path, const TofdScanHeader& header, std::span<const AScanSlot> slots,
                  Mode08 mode08) {
    return Save(path, header, slots, mode08);
}

LoadResult<MapScanHeader> LoadMapScanFile(const std::filesystem::path& path, Mode08 mode08) {
    return Load<MapScanHeader>(path, mode08);
}

LoadResult<TofdScanHeader> LoadTofdScanFile(const std::filesystem::path& path, Mode08 mode08) {
    return Load<TofdScanHeader>(path, mode08);
}

// Index 4 is replaced from kCode4 only when it rounds to 0 through 20. Any other value is kept.
void RemapInstrumentCodes(std::array<float, kInstrumentValues>& instrument) {
    static constexpr std::array<int, 21> kCode4{62, 22, 26, 50, 2,  28, 12, 20, 4,  56, 24,
                                                40, 8,  48, 16, 32, 0,  49, 21, 51, 7};
    const std::int32_t r4 = RoundHalfAway(instrument[4]);
    if (r4 >= 0 && r4 <= 20) instrument[4] = static_cast<float>(kCode4[static_cast<std::size_t>(r4)]);

    // A nonzero value v at index 14 becomes round(32 - v): 12 gives 20 and 40 gives -8. Zero stays
    // zero.
    if (RoundHalfAway(instrument[14]) != 0) instrument[14] = static_cast<float>(RoundHalfAway(32.0 - instrument[14]));

    // Negative codes have no new meaning: they stay as read.
    static constexpr std::array<int, 4> kLow5{117, 114, 112, 108};
    const std::int32_t r5 = RoundHalfAway(instrument[5]);
    // Above 3 the code counts down from 111, so 4 gives 107 and 100 gives 11. Values 0 to 3 come
    // from kLow5.
    if (r5 > 3) {
        instrument[5] = static_cast<float>(111 - r5);
    } else if (r5 >= 0) {
        instrument[5] = static_cast<float>(kLow5[static_cast<std::size_t>(r5)]);
    }
}

// RF maps always get 16. Otherwise values of 1 and below pass through, 2 to 8 become 2s-1 (2 gives
// 3, 8 gives 15), and 9 and above become 2s-16 (9 gives 2, 12 gives 8).
std::int16_t PostCurveMode(std::int16_t stored, bool rfMode) {
    if (rfMode) return 16;
    if (stored <= 1) return stored;
    if (stored <= 8) return static_cast<std::int16_t>(2 * stored - 1);
    return static_cast<std::int16_t>(2 * stored - 16);
}

}  // namespace controls::scanimage
