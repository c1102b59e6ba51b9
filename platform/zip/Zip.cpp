/*
 * Wraps zlib's deflate and inflate in loops that pull input from, and push output to, one
 * caller-supplied callback through fixed-size buffers. AskInput and GiveOutput turn each step into
 * a CallbackRequest and read back its result code. The taken and delivered counters let each
 * request report the totals before it. dzip feeds every piece to deflate and finishes the stream
 * on the callback's last piece. dunzip inflates until the stream ends, then insists that no input
 * remains, asking for further pieces until the callback calls one the last.
 */
#include "platform/zip/Zip.h"

#include <vector>

#include <zlib.h>

namespace platform::zip {

namespace {

// Size of each input request: AskInput offers the callback exactly this much room.
constexpr std::uint32_t kPiece = 64 * 1024;
// Output comes in larger pieces: inflate keeps a copy of each piece's last 32 KiB.
constexpr std::uint32_t kOutPiece = 256 * 1024;

// Asks the callback for one piece of input. Returns the callback's result, or -1 when
// it left the result untouched or claimed more bytes than there was room for.
std::int32_t AskInput(const Callback& callback, std::vector<std::uint8_t>& buffer, std::uint32_t taken,
                      std::uint32_t delivered, std::uint32_t& length) {
    // The callback sees the buffer's capacity in length and must shrink it to the bytes it placed.
    length = kPiece;
    std::int32_t res = -1;
    callback({Function::Input, buffer.data(), &length, taken, delivered, &res});
    if (length > kPiece) return -1;
    return res;
}

bool GiveOutput(const Callback& callback, std::uint8_t* data, std::uint32_t length, std::uint32_t taken,
                std::uint32_t delivered) {
    std::uint32_t len = length;
    std::int32_t res = -1;
    callback({Function::Output, data, &len, taken, delivered, &res});
    // Only More continues; Error, LastPiece or an untouched -1 all abort the call.
    return res == result::More;
}

// Ends a zlib stream whatever way the call leaves.
template <int (*End)(z_streamp)>
struct StreamGuard {
    z_stream* stream;
    // Runs deflateEnd or inflateEnd on every return after a successful init, releasing zlib's
    // state.
    ~StreamGuard() { End(stream); }
};

}  // namespace

std::int32_t dzip(const ZipCommand& command) {
    if (!command.callback) return status::NoCallback;
    z_stream zs{};
    if (deflateInit(&zs, command.level) != Z_OK) return status::OutOfMemory;
    StreamGuard<deflateEnd> guard{&zs};

    std::vector<std::uint8_t> in(kPiece), out(kOutPiece);
    std::uint32_t taken = 0, delivered = 0;
    bool last = false;
    for (;;) {
        // New input is asked for only once deflate has consumed the previous piece, and never
        // after LastPiece.
        if (zs.avail_in == 0 && !last) {
            std::uint32_t length = 0;
            const std::int32_t res = AskInput(command.callback, in, taken, delivered, length);
            // LastPiece may come with length 0, as for empty input; Z_FINISH then still writes a
            // complete empty stream.
            if (res != result::More && res != result::LastPiece) return status::CallbackFailed;
            zs.next_in = in.data();
            zs.avail_in = length;
            taken += length;
            last = res == result::LastPiece;
        }
        int rc = Z_OK;
        // A full output buffer means deflate may hold more, so it is drained until it leaves room.
        do {
            zs.next_out = out.data();
            zs.avail_out = kOutPiece;
            // From the last piece on, Z_FINISH makes deflate flush everything; it returns
            // Z_STREAM_END once the trailer is out.
            rc = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR) return status::BadData;
            const std::uint32_t produced = kOutPiece - zs.avail_out;
            if (produced > 0) {
                if (!GiveOutput(command.callback, out.data(), produced, taken, delivered)) return status::CallbackFailed;
                delivered += produced;
            }
        } while (zs.avail_out == 0);
        // Otherwise deflate has used up this piece, and the loop goes back for more input.
        if (rc == Z_STREAM_END) return status::Ok;
    }
}

std::int32_t dunzip(const UnzipCommand& command) {
    if (!command.callback) return status::NoCallback;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return status::OutOfMemory;
    StreamGuard<inflateEnd> guard{&zs};

    std::vector<std::uint8_t> in(kPiece), out(kOutPiece);
    std::uint32_t taken = 0, delivered = 0;
    bool last = false;
    // Shared by the main loop and the trailing-input check; records in last whether the callback
    // called this piece final.
    auto pull = [&]() -> std::int32_t {
        std::uint32_t length = 0;
        const std::int32_t res = AskInput(command.callback, in, taken, delivered, length);
        if (res != result::More && res != result::LastPiece) return status::CallbackFailed;
        zs.next_in = in.data();
        zs.avail_in = length;
        taken += length;
        last = res == result::LastPiece;
        return status::Ok;
    };
    for (;;) {
        if (zs.avail_in == 0) {
            // Input is spent and the callback said nothing follows, yet inflate has not reached
            // the stream's end.
            if (last) return status::Truncated;
            if (const std::int32_t s = pull(); s != status::Ok) return s;
        }
        int rc = Z_OK;
        // Stops at stream end even when the buffer filled exactly, so inflate is not called past
        // the end.
        do {
            zs.next_out = out.data();
            zs.avail_out = kOutPiece;
            rc = inflate(&zs, Z_NO_FLUSH);
            // Z_BUF_ERROR is not fatal here: it only means inflate needs more input or room, which
            // the loops supply. A bad checksum arrives as Z_DATA_ERROR.
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR) return status::BadData;
            if (rc == Z_MEM_ERROR) return status::OutOfMemory;
            const std::uint32_t produced = kOutPiece - zs.avail_out;
            if (produced > 0) {
                if (!GiveOutput(command.callback, out.data(), produced, taken, delivered)) return status::CallbackFailed;
                delivered += produced;
            }
        } while (zs.avail_out == 0 && rc != Z_STREAM_END);
        if (rc == Z_STREAM_END) break;
    }
    // The entry must end where its input ends.
    if (zs.avail_in > 0) return status::SurplusInput;
    // Bytes still buffered after the stream are surplus. Later pieces are pulled until the
    // callback says LastPiece; any non-empty one is surplus, while an empty final piece, as when
    // the stream ended exactly on a More piece, is accepted.
    while (!last) {
        if (const std::int32_t s = pull(); s != status::Ok) return s;
        if (zs.avail_in > 0) return status::SurplusInput;
    }
    return status::Ok;
}

}  // namespace platform::zip
