// The pieces of the scan-file frame that every scan file writes and reads alike: the
// scrambled signature, texts in the code page, the temporary file that replaces the
// target only when complete, and one compressed entry fed or drained in pieces.
//   ScanTempFile temp(path);  WriteScrambledSignature(w, "FMP2005");
//   if (!CompressEntry(temp.Get(), "ASCANS", fill)) return false;  return temp.Commit();
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/scanimage/scanfile/ByteReader.h"
#include "controls/scanimage/scanfile/ByteWriter.h"
#include "controls/scanimage/scanfile/ScanFile.h"
#include "platform/fs/SaveTemp.h"

namespace controls::scanimage {

// Seven signature characters, each combined with its position's scrambling value.
void WriteScrambledSignature(ByteWriter& w, std::string_view signature);
// The seven characters as they were before scrambling.
[[nodiscard]] bool ReadScrambledSignature(ByteReader& r, std::string& signature);

// UTF-8 to the code page: what has no code becomes '?'.
std::string ToFileText(std::string_view utf8);
std::string FromFileText(const std::string& bytes);
// A 16-bit count n of UTF-16 units and the units, to UTF-8 through the code page into
// at most n bytes.
[[nodiscard]] bool ReadUtf16Text(ByteReader& r, std::string& out);

// Where the opening fields of a scan file go, and how its variant reads them: the
// instrument values are remapped from version `remapFrom` on and the comments'
// character set is stored from `charsetFrom` on.
struct ScanFileHead {
    std::uint32_t& version;
    std::array<float, kInstrumentValues>& instrument;
    std::string& date;
    std::string& comments;
    std::int32_t& commentsCharset;
};
struct ScanFileVariant {
    std::string_view signature;
    std::uint32_t remapFrom;
    std::uint32_t charsetFrom;
};
// Total length, signature, version, instrument values and texts: what every scan file
// opens with.
[[nodiscard]] LoadError ReadScanFileHead(ByteReader& r, std::uint64_t fileLength, const ScanFileVariant& variant,
                                         const ScanFileHead& head);

// The encoder name: UTF-16 in the newer files, a counted code-page text before.
[[nodiscard]] bool ReadEncoderName(ByteReader& r, bool utf16, std::string& name);

// The DAC curve block of a version 2 or later file: the stored mode, the points when
// it is not 0, and the mode as the A-scan window uses it. Older files have no curve.
[[nodiscard]] bool ReadCurveBlock(ByteReader& r, std::uint32_t version, bool rfMode, std::int16_t& curveMode,
                                  std::array<std::int16_t, kCurvePoints>& curve);

// A temporary file beside the target, named as every save's is; removed unless
// committed. Making one clears what dead writers left in the folder.
class ScanTempFile {
public:
    explicit ScanTempFile(const std::filesystem::path& target);
    ~ScanTempFile();
    ScanTempFile(const ScanTempFile&) = delete;
    ScanTempFile& operator=(const ScanTempFile&) = delete;
    // Null when the temporary file could not be made.
    std::FILE* Get() const { return file_.get(); }
    // Flushes, closes and renames over the target.
    [[nodiscard]] bool Commit();
    // After a write to the stream failed: keeps errno as the reason the save failed; false.
    [[nodiscard]] bool Fail();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    platform::fs::SaveTemp temp_;
    std::unique_ptr<std::FILE, Closer> file_;
};

// Places up to `room` bytes for input position `taken`; returns true with the last piece.
using EntryFeed = std::function<bool(std::uint8_t* out, std::uint32_t room, std::uint32_t taken, std::uint32_t& placed)>;
// Takes `n` output bytes that follow `delivered` earlier ones; false refuses them.
using EntrySink = std::function<bool(const std::uint8_t* in, std::size_t n, std::uint32_t delivered)>;

// Appends one compressed entry at the file's position.
[[nodiscard]] bool CompressEntry(std::FILE* f, const char* entryName, const EntryFeed& feed);
// Inflates one entry from the file bytes `position` up to `end`; `position` follows
// what was read.
[[nodiscard]] bool DecompressEntry(std::FILE* f, std::uint64_t& position, std::uint64_t end, const char* entryName,
                                   const EntrySink& sink);

}  // namespace controls::scanimage
