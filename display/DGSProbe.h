// One DGS probe as its file "<probe>.dgs" in the DGS folder describes it: 8 tagged
// records of 16 bytes (frequency, crystal diameter, delay line, extra gain, range code,
// delay-line velocity, material velocity, angle).
//   auto probe = DGSProbe::Read(folder / "PROBE1.dgs");   // error: 53 or 62
//   float range = probe.value->Range();                    // (4 - x) * 100
#pragma once

#include <filesystem>

namespace display {

struct DGSProbe {
    static constexpr std::size_t kRecordLength = 16;
    static constexpr std::size_t kRecords = 8;

    float frequency = 0;      // MHz
    float crystalDia = 0;     // effective crystal diameter, mm
    float delayMM = 0;        // delay-line length, mm
    float addGain = 0;        // dB
    float rangeCode = 0;      // x
    float delayVelocity = 0;  // m/s
    float matVelocity = 0;    // m/s
    float angle = 0;          // degrees

    float Range() const { return (4 - rangeCode) * 100; }

    struct Result;
    [[nodiscard]] static Result Read(const std::filesystem::path& file);
};

struct DGSProbe::Result {
    DGSProbe value;
    int error = 0;  // 53 file not found, 62 a record past the end or not a number
};

}  // namespace display
