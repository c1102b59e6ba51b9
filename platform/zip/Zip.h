// The compression library in callback mode: dzip compresses what its callback feeds
// into one entry, dunzip inflates one entry; both hand every byte through the callback.
//   ZipCommand zc;  zc.entryName = "ASCANS";  zc.callback = [&](const CallbackRequest& r) { ... };
//   if (dzip(zc) != 0) { /* failed: the output is not usable */ }
//   UnzipCommand uc;  uc.callback = ...;  if (dunzip(uc) != 0) { ... }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::zip {

// What the library asks of its callback.
enum class Function : std::int32_t {
    Input = 0,   // fill `buffer` with up to *length bytes; set *length to the bytes placed
    Output = 1,  // *length bytes in `buffer` are output; consume them
};

// Callback results.
namespace result {
constexpr std::int32_t LastPiece = 0;  // Input: this is the last piece
constexpr std::int32_t Error = 1;      // Input: error; Output: refuse and abort
constexpr std::int32_t More = 3;       // Input: more follows; Output: continue
}  // namespace result

struct CallbackRequest {
    Function function;
    std::uint8_t* buffer;
    std::uint32_t* length;
    // Input bytes the library took before this request (with Input).
    std::uint32_t inputTaken;
    // Output bytes delivered before this piece (with Output).
    std::uint32_t outputDelivered;
    // Left untouched means the library takes the call as failed.
    std::int32_t* result;
};

using Callback = std::function<void(const CallbackRequest&)>;

struct ZipCommand {
    std::string entryName = "ASCANS";
    int level = 6;  // zlib's 0..9
    Callback callback;
};

struct UnzipCommand {
    std::string entryName = "ASCANS";
    Callback callback;
};

// 0 on success. The entry is one self-delimiting zlib stream: entries can follow one
// another in a file and standard tools inflate each one.
[[nodiscard]] std::int32_t dzip(const ZipCommand& command);
// 0 on success; non-zero when a callback fails or refuses, the input is not one whole
// zlib stream (bad data, bad checksum, cut short) or input follows the stream's end.
[[nodiscard]] std::int32_t dunzip(const UnzipCommand& command);

// The non-zero returns.
namespace status {
constexpr std::int32_t Ok = 0;
constexpr std::int32_t CallbackFailed = 1;
constexpr std::int32_t BadData = 2;
constexpr std::int32_t Truncated = 3;
constexpr std::int32_t SurplusInput = 4;
constexpr std::int32_t NoCallback = 5;
constexpr std::int32_t OutOfMemory = 6;
}  // namespace status

}  // namespace platform::zip
