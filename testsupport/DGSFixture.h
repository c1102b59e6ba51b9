// DGS probe files and DGS tables for tests, written from the record layouts: tagged
// records (16-bit type code, then the value) of 16 bytes (probe) or 10 bytes (table).
// A realistic set of three probes and a table is what the repository's test data holds.
//   testsupport::WriteDGSProbe(dir / "PROBE1.dgs", {4, 10, 0, 0, 2, 2730, 5920, 0});
//   testsupport::WriteDGSTable(dir / "dgstable.dat", testsupport::FlatTable(20));
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The eight probe values in file order: frequency (MHz), crystal diameter (mm), delay
// line (mm), extra gain (dB), range code, delay-line velocity, material velocity (m/s),
// angle (degrees).
using DGSProbeValues = std::array<double, 8>;

struct DGSTableValues {
    std::array<double, 21> distance{};                   // near-field lengths
    std::array<double, 21> backWall{};                   // dB
    std::array<double, 14> size{};                       // reflector / crystal diameter
    std::array<std::array<double, 21>, 14> reflector{};  // dB
};

// Type codes of the tagged values.
enum class Tag : std::uint16_t { Int16 = 2, Int32 = 3, Single = 4, Double = 5 };

// Writes the probe file; `tags` gives each record's type (Single by default).
void WriteDGSProbe(const std::filesystem::path& file, const DGSProbeValues& values,
                   const std::array<Tag, 8>& tags = {Tag::Single, Tag::Single, Tag::Single, Tag::Single,
                                                     Tag::Single, Tag::Single, Tag::Single, Tag::Single});
// Writes the 352 records of the table (singles; the sizes as doubles).
void WriteDGSTable(const std::filesystem::path& file, const DGSTableValues& table);

// Distances 1..21, a back wall of 0 dB everywhere and every reflector `reflectorDB`
// below it, sizes 0.05, 0.10, .. 0.70.
DGSTableValues FlatTable(double reflectorDB);
// A table shaped like the far and near field of a plane circular probe.
DGSTableValues RealisticTable();
// The realistic set: name and values of each probe.
std::vector<std::pair<std::string, DGSProbeValues>> RealisticProbes();
// Writes the realistic set (table and probes) into `folder`.
void WriteRealisticDGSSet(const std::filesystem::path& folder);

}  // namespace testsupport
