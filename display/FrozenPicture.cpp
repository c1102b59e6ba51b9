/*
 * Turns a frozen picture into a flat little-endian byte string and back. Encode writes the point
 * count, then (spectrum form) 1024 spectrum words, then the trace, then (spectrum form) each mark
 * as a float and two 16-bit words. Decode reads that layout back only when given the same form.
 */
#include "display/FrozenPicture.h"

#include "platform/base/LittleEndian.h"

namespace display {

std::vector<std::uint8_t> FrozenPicture::Encode() const {
    std::vector<std::uint8_t> bytes;
    platform::AppendLe16(bytes, static_cast<std::uint16_t>(trace.size()));
    if (spectrumForm) {
        for (std::size_t i = 0; i < kSpectrumValues; ++i)
            platform::AppendLe16(bytes, static_cast<std::uint16_t>(i < spectrum.size() ? spectrum[i] : 0));
    }
    for (const std::int16_t v : trace) platform::AppendLe16(bytes, static_cast<std::uint16_t>(v));
    if (spectrumForm) {
        for (const FFTMark& m : marks) {
            platform::AppendLeSingle(bytes, m.freq);
            platform::AppendLe16(bytes, static_cast<std::uint16_t>(m.x));
            platform::AppendLe16(bytes, static_cast<std::uint16_t>(m.y));
        }
    }
    return bytes;
}

std::optional<FrozenPicture> FrozenPicture::Decode(std::span<const std::uint8_t> bytes, bool spectrumForm) {
    platform::LittleEndianReader in(bytes);
    const auto count = in.I16();
    // The count is read signed, so a count above 32767 reads as negative and is refused, as are 0
    // and a value too short to hold a count.
    if (!count || *count <= 0) return std::nullopt;
    const auto n = static_cast<std::size_t>(*count);
    // Example: 500 trace points need 2 + 1000 = 1002 bytes; spectrum form adds 2074, which is 2048
    // for the spectrum and 24 for three 8-byte marks.
    const std::size_t expected =
        2 + 2 * n + (spectrumForm ? 2 * kSpectrumValues + 3 * kMarkBytes : 0);
    if (n > (spectrumForm ? kMaxSignalPoints : kMaxTracePoints) || bytes.size() != expected) return std::nullopt;

    FrozenPicture pic;
    pic.spectrumForm = spectrumForm;
    auto words = [&in](std::vector<std::int16_t>& into, std::size_t size) {
        into.resize(size);
        for (auto& v : into) v = *in.I16();
    };
    if (spectrumForm) words(pic.spectrum, kSpectrumValues);
    words(pic.trace, n);
    if (spectrumForm) {
        for (FFTMark& m : pic.marks) {
            m.freq = *in.Single();
            m.x = *in.I16();
            m.y = *in.I16();
        }
    }
    return pic;
}

}  // namespace display
