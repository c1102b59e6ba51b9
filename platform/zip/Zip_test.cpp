/*
 * Runs dzip and dunzip against a Pipe callback that serves a byte vector in pieces of a chosen
 * size and collects the output. It checks that the counters in each request match what the
 * callback has fed and stored. The tests cover round trips at awkward piece sizes, agreement with
 * zlib's one-shot uncompress, and empty input. They also cover damaged or cut entries, and
 * callbacks that refuse, stay silent or are missing.
 */
#include "platform/zip/Zip.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

namespace platform::zip {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Deterministic bytes: in blocks of 50 where (i / 50) % 7 == 0, such as 0–49 and 350–399, bytes
// take bits of a linear congruential sequence. The rest repeat i % 13, so the data compresses only
// in part.
Bytes Sample(std::size_t n) {
    Bytes b(n);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<std::uint8_t>((i / 50) % 7 == 0 ? (x >> 16) : i % 13);
    }
    return b;
}

// Feeds `source` at most `piece` bytes a call; records what comes out and the counters.
struct Pipe {
    Pipe(const Bytes* s, std::size_t p) : source(s), piece(p) {}
    const Bytes* source;
    std::size_t piece;
    std::size_t fed = 0;
    Bytes output;
    // Total output up to this size is accepted; the piece that takes the total past it is answered
    // with Error.
    std::uint32_t refuseAfter = UINT32_MAX;
    bool countersAgree = true;

    Callback Make() {
        return [this](const CallbackRequest& r) {
            if (r.function == Function::Input) {
                if (r.inputTaken != fed) countersAgree = false;
                // The least of the piece size, the library's room and what is left; 0 once
                // everything has been fed.
                const std::size_t n = std::min<std::size_t>({piece, *r.length, source->size() - fed});
                if (n != 0) std::memcpy(r.buffer, source->data() + fed, n);  // an empty source has no data()
                // The result is judged after fed advances, so the piece holding the final byte is
                // marked LastPiece. An empty source answers LastPiece with length 0 at once.
                fed += n;
                *r.length = static_cast<std::uint32_t>(n);
                *r.result = fed == source->size() ? result::LastPiece : result::More;
            } else {
                if (r.outputDelivered != output.size()) countersAgree = false;
                output.insert(output.end(), r.buffer, r.buffer + *r.length);
                *r.result = output.size() > refuseAfter ? result::Error : result::More;
            }
        };
    }
};

Bytes Compress(const Bytes& data, std::size_t piece = 1 << 20) {
    Pipe p(&data, piece);
    ZipCommand c;
    c.callback = p.Make();
    EXPECT_EQ(dzip(c), 0);
    return p.output;
}

std::int32_t Inflate(const Bytes& compressed, std::size_t piece, Bytes* out = nullptr) {
    Pipe p{&compressed, piece};
    UnzipCommand c;
    c.callback = p.Make();
    const std::int32_t rc = dunzip(c);
    if (out) *out = p.output;
    EXPECT_TRUE(p.countersAgree);
    return rc;
}

TEST(Zip, PiecesAtOddOffsetsReassembleAndStayAStandardStream) {
    const Bytes data = Sample(300001);
    // 65535 is one under the library's 64 KiB input piece. 1 MiB exceeds it, so the library's
    // length caps each piece.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4099}, std::size_t{65535}, std::size_t{1} << 20}) {
        SCOPED_TRACE(piece);
        Pipe p{&data, piece};
        ZipCommand c;
        c.callback = p.Make();
        ASSERT_EQ(dzip(c), 0);
        EXPECT_TRUE(p.countersAgree);
        // zlib's own one-shot inflate reads it: a plain zlib stream.
        Bytes plain(data.size());
        uLongf plainSize = static_cast<uLongf>(plain.size());
        // uncompress needs the exact output size up front; data.size() is known here.
        ASSERT_EQ(uncompress(plain.data(), &plainSize, p.output.data(), p.output.size()), Z_OK);
        EXPECT_EQ(plain, data);
        Bytes back;
        // A piece of 1 reads back with 3-byte pieces.
        ASSERT_EQ(Inflate(p.output, piece == 1 ? 3 : piece, &back), 0);
        EXPECT_EQ(back, data);
    }
}

TEST(Zip, EmptyInputMakesAnEmptyEntry) {
    const Bytes empty;
    const Bytes z = Compress(empty);
    // back starts non-empty, so the check shows Inflate replaced it with the empty output.
    Bytes back{1};
    EXPECT_EQ(Inflate(z, 5, &back), 0);
    EXPECT_TRUE(back.empty());
}

TEST(Zip, DamagedOrIncompleteEntriesFail) {
    const Bytes data = Sample(20000);
    const Bytes good = Compress(data);
    struct Case {
        const char* name;
        Bytes input;
        std::int32_t status;
    };
    Bytes badChecksum = good;
    // The last byte belongs to the Adler-32 trailer, so inflate reports a data error, mapped to
    // BadData.
    badChecksum.back() ^= 0x01;
    Bytes surplus = good;
    surplus.push_back(0);
    // Cutting 5 bytes drops the 4-byte trailer and one more, so input runs out before
    // Z_STREAM_END.
    Bytes truncated(good.begin(), good.end() - 5);
    Bytes garbage = Sample(500);
    const Case cases[] = {
        {"bad checksum", badChecksum, status::BadData},
        {"surplus byte", surplus, status::SurplusInput},
        {"truncated", truncated, status::Truncated},
        {"not a stream", garbage, status::BadData},
    };
    for (const Case& c : cases) {
        // With the whole entry as one piece, the surplus byte arrives in a later pull. With
        // smaller pieces it may already sit in the buffer when the stream ends.
        for (std::size_t piece : {std::size_t{1}, std::size_t{333}, good.size()}) {
            SCOPED_TRACE(std::string(c.name) + " piece " + std::to_string(piece));
            EXPECT_EQ(Inflate(c.input, piece), c.status);
        }
    }
}

TEST(Zip, CallbackRefusalOrSilenceFails) {
    const Bytes data = Sample(200000);
    const Bytes good = Compress(data);
    {
        Pipe p{&good, 1000};
        // The first Output that takes the total past 1000 bytes answers Error.
        p.refuseAfter = 1000;
        UnzipCommand c;
        c.callback = p.Make();
        EXPECT_EQ(dunzip(c), status::CallbackFailed);
    }
    {
        Pipe p{&data, 1000};
        // Compressed output soon passes 10 bytes, and that refusal must stop dzip with
        // CallbackFailed.
        p.refuseAfter = 10;
        ZipCommand c;
        c.callback = p.Make();
        EXPECT_EQ(dzip(c), status::CallbackFailed);
    }
    ZipCommand silent;
    // Never setting result leaves -1, which AskInput returns and dzip rejects.
    silent.callback = [](const CallbackRequest&) {};
    EXPECT_EQ(dzip(silent), status::CallbackFailed);
    UnzipCommand none;
    // A default UnzipCommand has an empty callback.
    EXPECT_EQ(dunzip(none), status::NoCallback);
}

}  // namespace
}  // namespace platform::zip
