// The weld scan file: the scan-file frame with the weld geometry, the A-scan format,
// the DAC curve, the compressed A-scans counted by AScansLength and the image.
//   if (!SaveWeldScanFile(path, header, image.Columns(), image.Bits(), Mode08::No)) { /* old file kept */ }
//   WeldScanHeader h;  WeldImage image;
//   if (LoadWeldScanFile(path, Mode08::No, 259, h, image) == LoadError::None) Show(image);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "controls/scanimage/scanfile/ScanFile.h"
#include "controls/weld/WeldImage.h"

namespace controls::weld {

using controls::scanimage::LoadError;
using controls::scanimage::Mode08;

inline constexpr std::uint32_t kWeldFileVersion = 3;
inline constexpr int kInstrumentValues = controls::scanimage::kInstrumentValues;

struct WeldScanHeader {
    std::uint32_t version = kWeldFileVersion;  // as read; always written as 3
    std::array<float, kInstrumentValues> instrument{};
    std::string date;  // UTF-8 here, the code page in the file
    std::string comments;
    std::int32_t commentsCharset = 0;
    WeldGeometry geometry;
    std::int16_t colorMode = 0;
    std::int16_t time = 0;
    std::string encoderName;  // stored when time is 0
    bool rfMode = false;
    std::int32_t rangePoints = 0;
    // Written as the live control holds it; read as the A-scan window's code.
    std::int16_t curveMode = 0;
    Curve curve{};
};

// Through a temporary file that replaces `path` only when everything was written.
[[nodiscard]] bool SaveWeldScanFile(const std::filesystem::path& path, const WeldScanHeader& header,
                                    std::span<const AScanSlot> columns, std::span<const std::uint8_t> image,
                                    Mode08 mode08);

// Lays out `image` (post-processing) from the stored geometry and fills its columns
// and bits. A geometry no image can be built from is OutOfRange. `header` takes the
// file's header once it is read whole, also when a later step fails.
[[nodiscard]] LoadError LoadWeldScanFile(const std::filesystem::path& path, Mode08 mode08, int controlHeight,
                                         WeldScanHeader& header, WeldImage& image);

}  // namespace controls::weld
