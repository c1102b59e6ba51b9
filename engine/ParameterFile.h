// The byte layout of a channel's parameter file: the frame, the pulser and receiver
// records, the display block, the PreDGS hive and the frozen-gain offset. Parse checks
// a whole file before anything is applied; the writers put each block at a position.
//   auto parsed = ParameterFile::Parse(bytes, module.UnitFactor);
//   if (parsed.fault == ParameterFile::Fault::None) Apply(parsed.content);
//   auto bytes = ParameterFile::Serialize(content);    // fixtures; the channel writes by blocks
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/DisplayBlock.h"

namespace instrument {
class ParamFile;
}

namespace engine {

struct ParameterFileContent {
    std::int32_t version = 2;  // 0: no mark
    float unitFactor = 1;
    std::array<display::SettingRecord, 4> pulser{};  // PulseWidth, Damping, PRF, Tuning
    std::int16_t firingLevel = 14;                    // stored from version 2 on
    std::array<display::SettingRecord, 4> receiver{};  // Gain, Freq, BPF, PulserMode
    display::DisplayBlock display;
    std::vector<std::uint8_t> preDgs;    // the hive, present exactly when display.dgsMode
    std::optional<float> frozenOffset;   // gain above FrozenGain, present when the gain was frozen
};

class ParameterFile {
public:
    static constexpr std::uint8_t kMark = 0x2D;
    static constexpr std::int32_t kVersion = 2;  // written; a file of any version is read
    static constexpr const char* kModelTag = "Tesvin";
    static constexpr std::int16_t kDefaultFiringLevel = 14;
    static constexpr std::int16_t kMaxFiringLevel = 17;
    static constexpr int kMaxCurvePoints = 40;
    static constexpr int kMaxDiameterIndex = 13;  // the DGS table's last reflector
    static constexpr int kMaxTracePoints = 1600;
    static constexpr int kMaxSignalPoints = 300;
    // Position of the pulser record in a file with a mark (1-based).
    static constexpr std::int32_t kRecordsPosition = 17;
    static constexpr std::int32_t kRecordsPositionV0 = 12;

    enum class Fault { None, Damaged, UnitMismatch };
    struct Parsed {
        Fault fault = Fault::Damaged;
        std::int32_t version = 0;    // known once the frame was read, even for a fault
        float storedUnit = 0;        // for UnitMismatch
        std::int32_t pulserPosition = 0;
        ParameterFileContent content;
    };

    // Every block and count checked; the unit against `currentUnit` (exactly).
    [[nodiscard]] static Parsed Parse(std::span<const std::uint8_t> bytes, float currentUnit);

    // A whole file of content.version (0, 1 or 2), as older instruments wrote it.
    [[nodiscard]] static std::vector<std::uint8_t> Serialize(const ParameterFileContent& content);

    // The blocks, each at `position`, advanced past it.
    static void WriteFrame(instrument::ParamFile& file, std::int32_t& position, std::int32_t version, float unit);
    static void WriteDisplayBlock(instrument::ParamFile& file, std::int32_t& position,
                                  const display::DisplayBlock& block, std::int32_t version);
    // The number of bytes of the hive at the start of `bytes` by its own header, or
    // nullopt when it holds no whole hive.
    [[nodiscard]] static std::optional<std::size_t> HiveLength(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
