// A frozen trace or spectrum as the registry value "PicData" and the parameter file keep
// it: the point count, then the trace (trace form), or the 1024 spectrum values, the
// trace and the three FFT marks (spectrum form); 16-bit little-endian words.
//   FrozenPicture pic{false, trace};  std::vector<std::uint8_t> b = pic.Encode();
//   auto back = FrozenPicture::Decode(b, /*spectrumForm=*/false);   // nullopt: unusable
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "display/AScanLink.h"

namespace display {

struct FrozenPicture {
    static constexpr std::size_t kSpectrumValues = 1024;
    static constexpr std::size_t kMarkBytes = 8;
    // The longest trace the control hands out (TOFD), and the longest FFT signal.
    static constexpr std::size_t kMaxTracePoints = AScanLink::kTOFDTracePoints;
    static constexpr std::size_t kMaxSignalPoints = AScanLink::kSignalPoints;

    bool spectrumForm = false;
    std::vector<std::int16_t> trace;
    std::vector<std::int16_t> spectrum;  // spectrum form: 1024 values, padded or cut
    std::array<FFTMark, 3> marks{};      // spectrum form

    // 2N + 2 bytes (trace) or 2N + 2074 bytes (spectrum).
    [[nodiscard]] std::vector<std::uint8_t> Encode() const;
    // Only a value of exactly the length its count gives, with a count of 1 up to the
    // form's longest trace; anything else is no picture.
    [[nodiscard]] static std::optional<FrozenPicture> Decode(std::span<const std::uint8_t> bytes, bool spectrumForm);
};

}  // namespace display
