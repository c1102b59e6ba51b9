/*
 * Converts DAC points to and from packed 10-byte little-endian records. Encode appends each
 * point's time, gain and amplitude in turn. Decode copies the bytes into a zero-filled buffer of
 * count records and reads every record back from it.
 */
#include "display/CurveArray.h"

#include "platform/base/LittleEndian.h"

namespace display {

std::vector<std::uint8_t> CurveArray::Encode(std::span<const DACPoint> points) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(points.size() * kRecordBytes);
    for (const DACPoint& p : points) {
        platform::AppendLeSingle(bytes, p.time);
        platform::AppendLeSingle(bytes, p.gain);
        // The amplitude is stored as its 16-bit pattern, so a negative value such as −5 survives
        // the round trip through the unsigned cast.
        platform::AppendLe16(bytes, static_cast<std::uint16_t>(p.amplitude));
    }
    return bytes;
}

bool CurveArray::Decode(std::span<const std::uint8_t> bytes, std::size_t count, std::span<DACPoint> points) {
    // Example: a count of 3 accepts up to 30 bytes. With 20 bytes, record 2 reads back as all
    // zeros.
    if (count == 0 || count > points.size() || bytes.size() > count * kRecordBytes) return false;
    // The value lands in a zeroed buffer of the full size, as the registry read does.
    std::vector<std::uint8_t> buffer(count * kRecordBytes, 0);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = buffer.data() + i * kRecordBytes;
        points[i].time = platform::GetLeSingle(at);
        points[i].gain = platform::GetLeSingle(at + 4);
        points[i].amplitude = static_cast<std::int16_t>(platform::GetLe16(at + 8));
        // Clears the spare field, so it never keeps an old value after a decode.
        points[i].spare = 0;
    }
    return true;
}

}  // namespace display
