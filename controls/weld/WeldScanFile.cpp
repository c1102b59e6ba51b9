/*
 * Writes and reads the weld scan file: a header that opens with a TotalLength placeholder and ends
 * with an AScansLength placeholder, followed by the compressed ASCANS entry and the compressed
 * QRNMAP image entry. A save writes through a temporary file, patches AScansLength once the
 * columns are written and TotalLength once everything is, and commits only if every step
 * succeeded. A load reads the header into a local copy, refuses geometry that can give no image,
 * builds the image, then decompresses the columns within AScansLength bytes and the image from
 * there to the end of the file.
 */
#include "controls/weld/WeldScanFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "controls/scanimage/scanfile/AScanStream.h"
#include "controls/scanimage/scanfile/ScanFileParts.h"
#include "controls/weld/WeldBeam.h"
#include "platform/fs/SaveTemp.h"

namespace controls::weld {

namespace {

using namespace controls::scanimage;

std::string Signature(Mode08 mode08) { return mode08 == Mode08::Yes ? "TBi2008" : "TBi2005"; }

// The field order and the conditions on optional parts must match ReadHeader: the encoder name is
// written only when time is 0, and the curve only when curveMode is not 0. The version written is
// always kWeldFileVersion, whatever h.version holds.
ByteWriter HeaderBytes(const WeldScanHeader& h, Mode08 mode08) {
    ByteWriter w;
    w.U32(0);  // TotalLength, written last
    WriteScrambledSignature(w, Signature(mode08));
    w.U32(kWeldFileVersion);
    for (float v : h.instrument) w.F32(v);
    w.CountedText(ToFileText(h.date));
    w.CountedText(ToFileText(h.comments));
    w.I32(h.commentsCharset);
    w.U32(static_cast<std::uint32_t>(h.geometry.measUnit));
    w.F32(h.geometry.scanLength);
    w.F32(h.geometry.weldThick);
    w.I16(h.geometry.probeAngle);
    w.I16(h.geometry.skipNo);
    w.I16(h.colorMode);
    w.I16(h.time);
    if (h.time == 0) w.CountedText(ToFileText(h.encoderName));
    w.U32(h.rfMode ? 1 : 0);
    w.I32(h.rangePoints);
    w.I16(h.curveMode);
    if (h.curveMode != 0) {
        for (std::int16_t v : h.curve) w.I16(v);
    }
    w.U32(0);  // AScansLength, written once known
    return w;
}

// Overwrites 4 bytes at offset at, then seeks back to the end so later writes append; returns
// false if either seek or the write fails.
bool WriteU32At(std::FILE* f, long at, std::uint32_t value) {
    ByteWriter w;
    w.U32(value);
    return std::fseek(f, at, SEEK_SET) == 0 && std::fwrite(w.Bytes().data(), 1, 4, f) == 4 &&
           std::fseek(f, 0, SEEK_END) == 0;
}

LoadError ReadHeader(ByteReader& r, std::uint64_t fileLength, Mode08 mode08, WeldScanHeader& h) {
    const std::string signature = Signature(mode08);
    const LoadError e = ReadScanFileHead(r, fileLength, {signature, 4, 3},
                                         {h.version, h.instrument, h.date, h.comments, h.commentsCharset});
    if (e != LoadError::None) return e;
    std::uint32_t unit = 0;
    if (!r.U32(unit) || !r.F32(h.geometry.scanLength) || !r.F32(h.geometry.weldThick) ||
        !r.I16(h.geometry.probeAngle) || !r.I16(h.geometry.skipNo) || !r.I16(h.colorMode) || !r.I16(h.time))
        return LoadError::Truncated;
    h.geometry.measUnit = static_cast<std::int32_t>(unit);
    // Present only when time is 0; the flag tells the reader that version 4 and later files store
    // the name in their own form.
    if (h.time == 0 && !ReadEncoderName(r, h.version >= 4, h.encoderName)) return LoadError::Truncated;
    std::uint32_t rf = 0;
    if (!r.U32(rf) || !r.I32(h.rangePoints)) return LoadError::Truncated;
    h.rfMode = rf != 0;
    if (!ReadCurveBlock(r, h.version, h.rfMode, h.curveMode, h.curve)) return LoadError::Truncated;
    return LoadError::None;
}

}  // namespace

bool SaveWeldScanFile(const std::filesystem::path& path, const WeldScanHeader& header,
                      std::span<const AScanSlot> columns, std::span<const std::uint8_t> image, Mode08 mode08) {
    ScanTempFile temp(path);
    std::FILE* f = temp.Get();
    if (f == nullptr) return temp.Fail();
    const ByteWriter head = HeaderBytes(header, mode08);
    if (std::fwrite(head.Bytes().data(), 1, head.Bytes().size(), f) != head.Bytes().size()) return temp.Fail();
    // The ASCANS entry starts at afterLength, and the AScansLength placeholder occupies the 4
    // bytes just before it.
    const long afterLength = std::ftell(f);

    AScanStreamFeed feed(columns);
    const auto fillColumns = [&feed](std::uint8_t* out, std::uint32_t room, std::uint32_t, std::uint32_t& placed) {
        return feed.Fill(out, room, placed);
    };
    if (!CompressEntry(f, "ASCANS", fillColumns)) return temp.Fail();
    const long afterColumns = std::ftell(f);
    // An ftell error (-1) makes afterColumns smaller than afterLength, which fails the save
    // instead of writing a wrapped length.
    if (afterColumns < afterLength || !WriteU32At(f, afterLength - 4, static_cast<std::uint32_t>(afterColumns - afterLength)))
        return temp.Fail();

    // Hands out the image from offset taken in chunks of at most room bytes and returns true on
    // the chunk that reaches the end. Example: a 36000-byte image with room 16384 gives 16384,
    // 16384, then 3232 with true.
    const auto fillImage = [image](std::uint8_t* out, std::uint32_t room, std::uint32_t taken, std::uint32_t& placed) {
        const std::size_t rest = taken < image.size() ? image.size() - taken : 0;
        placed = static_cast<std::uint32_t>(std::min<std::size_t>(room, rest));
        if (placed > 0) std::memcpy(out, image.data() + taken, placed);
        return placed == rest;
    };
    if (!CompressEntry(f, "QRNMAP", fillImage)) return temp.Fail();

    const long length = std::ftell(f);
    // TotalLength is 32 bits, so a file longer than 0xFFFFFFFF bytes, or an ftell error, fails the
    // save; it is patched last so that it counts every byte.
    if (length < 0 || static_cast<unsigned long>(length) > 0xFFFFFFFFul) return temp.Fail();
    if (!WriteU32At(f, 0, static_cast<std::uint32_t>(length))) return temp.Fail();
    return temp.Commit();
}

LoadError LoadWeldScanFile(const std::filesystem::path& path, Mode08 mode08, int controlHeight,
                           WeldScanHeader& header, WeldImage& image) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    platform::fs::RemoveLeftoverTemps(path.parent_path());  // opening from a folder clears dead saves' files
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return LoadError::Open;
    struct stat st {};
    // Anything but a regular file, such as a folder, is refused as Open; the size found here
    // bounds every later read.
    if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return LoadError::Open;
    const auto fileLength = static_cast<std::uint64_t>(st.st_size);
    ByteReader r(file.get(), fileLength);

    // Read into a local, so a header that fails part-way leaves the caller's header untouched; it
    // is copied only once whole.
    WeldScanHeader h;
    if (LoadError e = ReadHeader(r, fileLength, mode08, h); e != LoadError::None) return e;
    header = h;
    // Odd values (an angle of 120) still give an image; sizes no image can have do not.
    const float scanWidth = ScanWidthOf(h.geometry);
    const WeldLayout layout = LayOutWeld(h.geometry, scanWidth, controlHeight);
    // Written as !(reach <= max), so a NaN reach fails just as one that is too long does.
    if (h.rangePoints < 1 || !LayoutUsable(scanWidth, layout) ||
        !(std::fabs(WeldBeam::ReachOf(BeamAngle(h.geometry.probeAngle), h.geometry.weldThick, scanWidth, layout)) <=
          WeldBeam::kMaxReach))
        return LoadError::OutOfRange;
    image.Build(h.geometry, scanWidth, h.rangePoints, h.rfMode ? SampleKind::RF : SampleKind::Rectified,
                Work::PostProcessing, controlHeight);

    std::uint32_t columnBytes = 0;
    if (!r.U32(columnBytes)) return LoadError::Truncated;
    std::uint64_t position = r.Position();
    AScanStreamSink sink(image.Columns());
    const auto takeColumns = [&sink](const std::uint8_t* in, std::size_t n, std::uint32_t) { return sink.Take(in, n); };
    // The columns entry is bounded to AScansLength bytes from the current position.
    if (!DecompressEntry(file.get(), position, position + columnBytes, "ASCANS", takeColumns))
        return LoadError::Decompress;
    sink.Finish();
    // The image entry is read from position onward up to the file's length.
    if (std::fseek(file.get(), static_cast<long>(position), SEEK_SET) != 0) return LoadError::Decompress;

    std::vector<std::uint8_t>& bits = image.Bits();
    const auto takeImage = [&bits](const std::uint8_t* in, std::size_t n, std::uint32_t delivered) {
        // Refuses any chunk that would run past the image's bits, so an image block longer than
        // the layout's gives Decompress; subtracting cannot overflow where delivered + n could.
        if (delivered > bits.size() || n > bits.size() - delivered) return false;
        std::memcpy(bits.data() + delivered, in, n);
        return true;
    };
    if (!DecompressEntry(file.get(), position, fileLength, "QRNMAP", takeImage)) return LoadError::Decompress;
    return LoadError::None;
}

}  // namespace controls::weld
