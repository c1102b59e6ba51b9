// The compression layer as the scan files use it: one entry inflated through the
// callbacks, the input handed over in the pieces the library asks for. An entry that
// inflates is deflated again and must come back byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/zip/Zip.h"

namespace zip = platform::zip;

namespace {

// More than any scan's A-scan block; a longer output is refused as a reader refuses it.
constexpr std::size_t kMaxOutput = 8u << 20;

[[nodiscard]] bool Inflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    std::size_t position = 0;
    zip::UnzipCommand command;
    command.callback = [&](const zip::CallbackRequest& q) {
        if (q.function == zip::Function::Input) {
            const std::size_t rest = size - position;
            const std::size_t n = *q.length < rest ? *q.length : rest;
            if (n > 0) std::memcpy(q.buffer, data + position, n);
            position += n;
            *q.length = static_cast<std::uint32_t>(n);
            *q.result = position < size ? zip::result::More : zip::result::LastPiece;
        } else if (q.function == zip::Function::Output) {
            if (q.outputDelivered != out.size() || out.size() + *q.length > kMaxOutput) {
                *q.result = zip::result::Error;
                return;
            }
            out.insert(out.end(), q.buffer, q.buffer + *q.length);
            *q.result = zip::result::More;
        }
    };
    return zip::dunzip(command) == zip::status::Ok;
}

[[nodiscard]] bool Deflate(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    zip::ZipCommand command;
    command.callback = [&](const zip::CallbackRequest& r) {
        if (r.function == zip::Function::Input) {
            const std::size_t rest = in.size() - r.inputTaken;
            const std::size_t n = *r.length < rest ? *r.length : rest;
            if (n > 0) std::memcpy(r.buffer, in.data() + r.inputTaken, n);
            *r.length = static_cast<std::uint32_t>(n);
            *r.result = r.inputTaken + n < in.size() ? zip::result::More : zip::result::LastPiece;
        } else if (r.function == zip::Function::Output) {
            out.insert(out.end(), r.buffer, r.buffer + *r.length);
            *r.result = zip::result::More;
        }
    };
    return zip::dzip(command) == zip::status::Ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> plain;
    if (!Inflate(data, size, plain)) return 0;
    std::vector<std::uint8_t> packed;
    std::vector<std::uint8_t> again;
    if (!Deflate(plain, packed) || !Inflate(packed.data(), packed.size(), again) || again != plain) {
        std::fprintf(stderr, "compression: %zu inflated bytes did not survive a round trip\n", plain.size());
        std::abort();
    }
    return 0;
}
