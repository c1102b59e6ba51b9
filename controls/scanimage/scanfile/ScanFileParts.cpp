/*
 * Implements the frame shared by the scan files. A read goes through the length word, the
 * scrambled signature, the version, the instrument values with their optional remap, the texts and
 * the charset, then variant fields such as the encoder name and curve block. Texts move between
 * UTF-8 and the code page, with '?' for anything the code page cannot hold. ScanTempFile wraps a
 * SaveTemp file in a stdio stream that ends either committed or failed. CompressEntry and
 * DecompressEntry drive the zip library through callbacks that feed or drain one entry in pieces.
 */
#include "controls/scanimage/scanfile/ScanFileParts.h"

#include <array>
#include <vector>

#include "platform/text/Ansi.h"
#include "platform/text/Utf8.h"
#include "platform/zip/Zip.h"

namespace controls::scanimage {

bool ReadEncoderName(ByteReader& r, bool utf16, std::string& name) {
    if (utf16) return ReadUtf16Text(r, name);
    std::string bytes;
    if (!r.CountedText(bytes)) return false;
    name = FromFileText(bytes);
    return true;
}

bool ReadCurveBlock(ByteReader& r, std::uint32_t version, bool rfMode, std::int16_t& curveMode,
                    std::array<std::int16_t, kCurvePoints>& curve) {
    // Reset first, so a version-1 file, which has no curve block, loads with mode 0 whatever RF
    // says.
    curveMode = 0;
    if (version < 2) return true;
    if (!r.I16(curveMode)) return false;
    if (curveMode != 0) {
        for (std::int16_t& v : curve) {
            if (!r.I16(v)) return false;
        }
    }
    // Converted even when no points were stored, so an RF map of version 2 or later always ends
    // with 16.
    curveMode = PostCurveMode(curveMode, rfMode);
    return true;
}

LoadError ReadScanFileHead(ByteReader& r, std::uint64_t fileLength, const ScanFileVariant& variant, const ScanFileHead& head) {
    std::uint32_t total = 0;
    // Checked before anything else. An empty file fails here as Length, and so does a file whose
    // word disagrees with its size.
    if (!r.U32(total) || total != fileLength) return LoadError::Length;
    std::string sig;
    if (!ReadScrambledSignature(r, sig)) return LoadError::Truncated;
    // All seven unscrambled bytes must match, so the other variant or the other Mode08 fails here.
    if (sig != variant.signature) return LoadError::Signature;
    if (!r.U32(head.version)) return LoadError::Truncated;
    for (float& v : head.instrument) {
        if (!r.F32(v)) return LoadError::Truncated;
    }
    // The remap is applied to the raw values, before the texts are read.
    if (head.version >= variant.remapFrom) RemapInstrumentCodes(head.instrument);
    std::string date, comments;
    if (!r.CountedText(date) || !r.CountedText(comments)) return LoadError::Truncated;
    head.date = FromFileText(date);
    head.comments = FromFileText(comments);
    // Files older than charsetFrom have no charset field and load with 0.
    head.commentsCharset = 0;
    if (head.version >= variant.charsetFrom && !r.I32(head.commentsCharset)) return LoadError::Truncated;
    return LoadError::None;
}

namespace {

namespace zip = platform::zip;

// Per-position values the signature bytes are combined with (exclusive-or).
constexpr std::array<std::uint8_t, 7> kScramble{0x5A, 0x3C, 0xA5, 0x17, 0xC3, 0x6E, 0x91};

}  // namespace

void WriteScrambledSignature(ByteWriter& w, std::string_view signature) {
    for (std::size_t i = 0; i < kScramble.size(); ++i) {
        // Exactly seven bytes are always written. Missing characters become zero before
        // scrambling, and characters past the seventh are dropped.
        const auto c = i < signature.size() ? static_cast<std::uint8_t>(signature[i]) : std::uint8_t{0};
        w.U8(c ^ kScramble[i]);
    }
}

bool ReadScrambledSignature(ByteReader& r, std::string& signature) {
    std::uint8_t sig[7];
    if (!r.Bytes(sig, sizeof sig)) return false;
    for (std::size_t i = 0; i < kScramble.size(); ++i) sig[i] ^= kScramble[i];
    // All seven bytes are kept, zeros included, so the comparison with a seven-character signature
    // is exact.
    signature.assign(reinterpret_cast<const char*>(sig), sizeof sig);
    return true;
}

std::string ToFileText(std::string_view utf8) {
    // The whole text is converted first. Only when that fails is it rebuilt one code point at a
    // time.
    if (auto whole = platform::text::Utf8ToAnsi(utf8)) return *whole;
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        const auto c = platform::text::DecodeUtf8(utf8, at);
        // An undecodable sequence gives a single '?'. Stepping forward at least one byte keeps the
        // loop moving when the decoder does not advance.
        if (!c || at == start) {
            out += '?';
            if (at == start) ++at;
            continue;
        }
        auto one = platform::text::Utf8ToAnsi(utf8.substr(start, at - start));
        // A code point that does not convert to exactly one code-page byte becomes '?'.
        out += one && one->size() == 1 ? *one : std::string("?");
    }
    return out;
}

std::string FromFileText(const std::string& bytes) { return platform::text::AnsiToUtf8(bytes); }

bool ReadUtf16Text(ByteReader& r, std::string& out) {
    std::uint16_t n = 0;
    // n counts units including the terminating zero. It must be at most 32767 and 2n bytes must
    // remain, so a damaged count fails before the vector is allocated.
    if (!r.U16(n) || n > 32767 || std::uint64_t{n} * 2 > r.Remaining()) return false;
    std::vector<char16_t> units(n);
    for (char16_t& unit : units) {
        std::uint16_t v = 0;
        if (!r.U16(v)) return false;
        unit = v;
    }
    std::string utf8;
    // Every unit is read, but conversion stops at the first zero, so units after an embedded zero
    // are dropped.
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        char32_t c = units[i];
        const bool high = c >= 0xD800 && c < 0xDC00;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // A high unit followed by a low unit forms one code point: 0x10000 plus 10 bits from
            // each unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = U'?';  // a lone surrogate
        }
        platform::text::AppendUtf8(utf8, c);
    }
    std::string ansi = ToFileText(utf8);
    // The code-page form is cut to n bytes before it is converted back to UTF-8.
    if (ansi.size() > n) ansi.resize(n);
    out = FromFileText(ansi);
    return true;
}

ScanTempFile::ScanTempFile(const std::filesystem::path& target) : temp_(target) {
    if (!temp_.IsOpen()) return;
    // Once fdopen succeeds the stream owns the descriptor, and releasing it from temp_ leaves the
    // stream as the only owner to close it.
    file_.reset(::fdopen(temp_.Descriptor(), "w+b"));
    if (file_) (void)temp_.ReleaseDescriptor();  // the stream closes it now
}

// The stream goes before the temporary file, which is removed unless committed.
ScanTempFile::~ScanTempFile() { file_.reset(); }

bool ScanTempFile::Commit() {
    if (!file_) return Fail();
    // errno is saved at once because fclose may change it. The stream is closed even after a
    // failed flush, and a flush error is reported before a close error. release() keeps the
    // unique_ptr from closing the stream again.
    const bool flushed = std::fflush(file_.get()) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file_.release()) == 0;
    if (!flushed) return temp_.Fail(flushError);
    if (!closed) return temp_.Fail(errno);
    // Only a stream that was both flushed and closed reaches the synced commit that replaces the
    // target.
    return temp_.Commit(platform::fs::SaveTemp::Durability::Synced);
}

// An error temp_ has already recorded takes precedence over the current errno.
bool ScanTempFile::Fail() { return temp_.Fail(temp_.Error() ? temp_.Error().value() : errno); }

bool CompressEntry(std::FILE* f, const char* entryName, const EntryFeed& feed) {
    bool writeFailed = false;
    zip::ZipCommand command;
    command.entryName = entryName;
    command.callback = [&](const zip::CallbackRequest& r) {
        if (r.function == zip::Function::Output) {
            // A short write sets writeFailed, so CompressEntry returns false even if dzip itself
            // reports success.
            if (std::fwrite(r.buffer, 1, *r.length, f) != *r.length) {
                writeFailed = true;
                *r.result = zip::result::Error;
                return;
            }
            *r.result = zip::result::More;
        } else if (r.function == zip::Function::Input) {
            std::uint32_t placed = 0;
            // The feed reports how many bytes it placed. Returning true marks this piece as the
            // last one.
            const bool done = feed(r.buffer, *r.length, r.inputTaken, placed);
            *r.length = placed;
            *r.result = done ? zip::result::LastPiece : zip::result::More;
        }
    };
    return zip::dzip(command) == 0 && !writeFailed;
}

bool DecompressEntry(std::FILE* f, std::uint64_t& position, std::uint64_t end, const char* entryName,
                     const EntrySink& sink) {
    zip::UnzipCommand command;
    command.entryName = entryName;
    command.callback = [&](const zip::CallbackRequest& q) {
        if (q.function == zip::Function::Input) {
            // rest is what lies between position and end. With 10 bytes left and a 4096-byte
            // request, 10 bytes are read and the piece is marked last.
            const std::uint64_t rest = end > position ? end - position : 0;
            const std::uint32_t n = *q.length;
            const std::size_t want = n < rest ? n : static_cast<std::size_t>(rest);
            const std::size_t got = std::fread(q.buffer, 1, want, f);
            position += got;
            *q.length = static_cast<std::uint32_t>(got);
            // A short read before end means the file ended or failed early, so inflation stops
            // with an error.
            if (got != want) {
                *q.result = zip::result::Error;
            } else {
                *q.result = n < rest ? zip::result::More : zip::result::LastPiece;
            }
        } else if (q.function == zip::Function::Output) {
            *q.result = sink(q.buffer, *q.length, q.outputDelivered) ? zip::result::More : zip::result::Error;
        }
    };
    return zip::dunzip(command) == 0;
}

}  // namespace controls::scanimage
