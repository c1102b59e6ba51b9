// The universal DGS table "dgstable.dat": 21 normalised distances (near-field lengths),
// the back-wall curve and 14 reflector curves of 21 attenuations (dB) each, with the
// normalised size of each reflector; tagged records of 10 bytes.
//   auto sizes = DGSTable::ReadSizes(path);                     // the 14 sizes G(i)
//   auto curves = DGSTable::ReadCurves(path, 3);                // distances and curve 3
#pragma once

#include <array>
#include <filesystem>

namespace display {

struct DGSTable {
    static constexpr std::size_t kRecordLength = 10;
    static constexpr std::size_t kDistances = 21;
    static constexpr std::size_t kReflectors = 14;
    static constexpr std::size_t kMinRecords = 352;

    // Record numbers (from 1) of the layout.
    static constexpr std::size_t DistanceRecord(std::size_t j) { return 2 + j; }
    static constexpr std::size_t BackWallRecord(std::size_t j) { return 24 + j; }
    static constexpr std::size_t SizeRecord(std::size_t i) { return 45 + 22 * i; }
    static constexpr std::size_t ReflectorRecord(std::size_t i, std::size_t j) { return 46 + 22 * i + j; }

    using Row = std::array<float, kDistances>;

    struct Sizes {
        std::array<float, kReflectors> value{};
        int error = 0;  // 53 file not found, 62 a record past the end or not a number
    };
    struct Curves {
        Row distance{};
        Row backWall{};   // dB
        Row reflector{};  // dB
        int error = 0;    // also 9 for a reflector outside 0..13
    };
    [[nodiscard]] static Sizes ReadSizes(const std::filesystem::path& file);
    [[nodiscard]] static Curves ReadCurves(const std::filesystem::path& file, int reflector);
};

}  // namespace display
