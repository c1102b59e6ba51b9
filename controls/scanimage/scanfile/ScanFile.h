// The map and TOFD scan files: header, instrument settings, texts, scan parameters
// and the compressed block of one A-scan per image column.
//   if (!SaveScanFile(path, header, slots, Mode08::No)) { /* the old file is untouched */ }
//   auto loaded = LoadMapScanFile(path, Mode08::No);
//   if (loaded.error == LoadError::None) Show(loaded.scan->slots);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/scanfile/ColumnGeometry.h"

namespace controls::scanimage {

constexpr int kInstrumentValues = 51;
constexpr int kCurvePoints = 400;
constexpr std::uint32_t kWrittenVersion = 2;

// Selects the signature written and the only one accepted: "…2005" or "…2008".
enum class Mode08 { No, Yes };

// The fields both variants share. Texts are UTF-8 here and the system code page in
// the file.
struct ScanCommon {
    std::uint32_t version = kWrittenVersion;  // as read; writers always write 2
    std::array<float, kInstrumentValues> instrument{};
    std::string date;
    std::string comments;
    std::int32_t commentsCharset = 0;
    std::uint32_t measUnit = 0;
    std::int16_t time = 0;
    std::int16_t timeOut = 0;                 // stored when time is not 0
    std::string encoderName = "Default";      // stored when time is 0
};

struct MapScanHeader {
    ScanCommon common;
    std::int32_t regionLength = 0;
    float regionWidth = 0.0f;
    bool rfMode = false;
    std::int32_t rangePoints = 0;
    std::uint32_t colorMode = 0;
    // Written as the live control left it; a reader gives the post-processing code.
    std::int16_t curveMode = 0;
    std::array<std::int16_t, kCurvePoints> curve{};
};

struct TofdScanHeader {
    ScanCommon common;
    std::int16_t scanDistance = 0;
    float base = 0.0f;
    float displayDelay = 0.0f;
    float range = 0.0f;
    std::int32_t rangePoints = 0;
    float probeDelay = 0.0f;
    float usVelocity = 0.0f;
    std::int16_t colorMode = 0;
    std::int16_t averaging = 0;
};

enum class LoadError {
    None,
    Open,        // missing or unreadable
    Length,      // the length word is not the file's length
    Signature,   // not this kind of file, or the other Mode08
    Truncated,   // a field or text runs past the end
    OutOfRange,  // sample count or scan length outside what a writer writes
    Decompress,  // the A-scan block is damaged or longer than the columns need
};

template <class Header>
struct LoadedScan {
    Header header;
    ColumnLayout layout;
    std::vector<AScanSlot> slots;  // layout.columns replace-mode slots
};

template <class Header>
struct LoadResult {
    LoadError error = LoadError::None;
    std::optional<LoadedScan<Header>> scan;  // set exactly when error is None
    // The header as read; also set when a later step (the sizes, the columns) failed.
    std::optional<Header> header;
};

// Writes through a temporary file in the same folder that replaces `path` only when
// everything was written; false (and `path` untouched) otherwise. `slots` are the
// image columns in order.
[[nodiscard]] bool SaveScanFile(const std::filesystem::path& path, const MapScanHeader& header,
                                std::span<const AScanSlot> slots, Mode08 mode08);
[[nodiscard]] bool SaveScanFile(const std::filesystem::path& path, const TofdScanHeader& header,
                                std::span<const AScanSlot> slots, Mode08 mode08);

// Checks every size before it allocates or reads.
[[nodiscard]] LoadResult<MapScanHeader> LoadMapScanFile(const std::filesystem::path& path, Mode08 mode08);
[[nodiscard]] LoadResult<TofdScanHeader> LoadTofdScanFile(const std::filesystem::path& path, Mode08 mode08);

// The recoding of instrument values 4, 5 and 14 in files of version 3 and above.
void RemapInstrumentCodes(std::array<float, kInstrumentValues>& instrument);
// The map reader's curve code for the post-processing control.
std::int16_t PostCurveMode(std::int16_t stored, bool rfMode);

}  // namespace controls::scanimage
