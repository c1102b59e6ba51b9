/*
 * Writes DGS probe files and tables as fixed-length records, each a 16-bit type tag followed by
 * the value encoded as that tag says, with bytes in little-endian order. Probe files hold eight
 * 16-byte records; tables hold 352 records of 10 bytes at fixed record numbers. A flat table and a
 * table derived from circular-probe field formulas serve as inputs, and WriteRealisticDGSSet
 * writes that table with three probe files into a folder.
 */
#include "testsupport/DGSFixture.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace testsupport {

namespace {

// Stores the low `size` bytes of value least significant first: 0x1234 over 2 bytes is 0x34 then
// 0x12.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Record `record` (from 1) of `length` bytes: the tag and the value in its encoding.
void PutRecord(std::vector<std::uint8_t>& bytes, std::size_t length, std::size_t record, Tag tag, double value) {
    // Records count from 1: record 3 of a 16-byte layout starts at byte 32; the buffer grows,
    // zero-filled, to hold it.
    const std::size_t at = (record - 1) * length;
    if (bytes.size() < at + length) bytes.resize(at + length, 0);
    Put(bytes, at, static_cast<std::uint16_t>(tag), 2);
    switch (tag) {
        // Integers are truncated toward zero and stored as two's complement: -3.7 as Int16 gives
        // 0xFFFD.
        case Tag::Int16: Put(bytes, at + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2); break;
        case Tag::Int32: Put(bytes, at + 2, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), 4); break;
        case Tag::Single: Put(bytes, at + 2, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4); break;
        case Tag::Double: Put(bytes, at + 2, std::bit_cast<std::uint64_t>(value), 8); break;
    }
}

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void WriteDGSProbe(const std::filesystem::path& file, const DGSProbeValues& values, const std::array<Tag, 8>& tags) {
    std::vector<std::uint8_t> bytes;
    // Eight records of 16 bytes give a 128-byte file.
    for (std::size_t r = 0; r < values.size(); ++r) PutRecord(bytes, 16, r + 1, tags[r], values[r]);
    WriteFile(file, bytes);
}

void WriteDGSTable(const std::filesystem::path& file, const DGSTableValues& table) {
    constexpr std::size_t kLength = 10;
    // Records 1 and 23 are never written and stay zero; distances fill 2..22, back walls 24..44,
    // and each size i sits at 45 + 22·i, followed by its 21 reflector values.
    std::vector<std::uint8_t> bytes(352 * kLength, 0);
    for (std::size_t j = 0; j < 21; ++j) {
        PutRecord(bytes, kLength, 2 + j, Tag::Single, table.distance[j]);
        PutRecord(bytes, kLength, 24 + j, Tag::Single, table.backWall[j]);
    }
    for (std::size_t i = 0; i < 14; ++i) {
        // For i = 13 the size is record 331 and its last reflector record 352, the end of the
        // file.
        PutRecord(bytes, kLength, 45 + 22 * i, Tag::Double, table.size[i]);
        for (std::size_t j = 0; j < 21; ++j) PutRecord(bytes, kLength, 46 + 22 * i + j, Tag::Single, table.reflector[i][j]);
    }
    WriteFile(file, bytes);
}

DGSTableValues FlatTable(double reflectorDB) {
    DGSTableValues t;
    for (std::size_t j = 0; j < 21; ++j) t.distance[j] = static_cast<double>(j + 1);
    for (std::size_t i = 0; i < 14; ++i) {
        // Sizes run 0.05, 0.10, …, 0.70, and the back wall keeps its zero initial values.
        t.size[i] = 0.05 * static_cast<double>(i + 1);
        t.reflector[i].fill(reflectorDB);
    }
    return t;
}

DGSTableValues RealisticTable() {
    DGSTableValues t;
    // Distances from a tenth of the near field to 20 near fields, evenly on a log scale.
    for (std::size_t j = 0; j < 21; ++j) t.distance[j] = 0.1 * std::pow(200.0, static_cast<double>(j) / 20);
    const std::array<double, 14> sizes = {0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1,
                                          0.12, 0.15, 0.2,  0.25, 0.3,  0.4,  0.5};
    t.size = sizes;
    for (std::size_t j = 0; j < 21; ++j) {
        const double a = t.distance[j];
        // Back wall: flat in the near field, falling as 1/A beyond it.
        t.backWall[j] = 20 * std::log10(std::max(1.0, a));
        for (std::size_t i = 0; i < 14; ++i) {
            const double g = sizes[i];
            // Disc reflector: pi G^2 / A^2 in the far field, capped at G^2 in the near field.
            const double ratio = std::min(g * g, std::numbers::pi * g * g / (a * a));
            t.reflector[i][j] = -20 * std::log10(ratio);
        }
    }
    return t;
}

std::vector<std::pair<std::string, DGSProbeValues>> RealisticProbes() {
    return {
        {"B2S", {2, 24, 0, 0, 1, 2730, 5920, 0}},
        {"B4S", {4, 10, 0, 0, 2, 2730, 5920, 0}},
        {"MWB45", {4, 8, 9, 2, 3, 2730, 3255, 45}},
    };
}

void WriteRealisticDGSSet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    WriteDGSTable(folder / "dgstable.dat", RealisticTable());
    for (const auto& [name, values] : RealisticProbes()) WriteDGSProbe(folder / (name + ".dgs"), values);
}

}  // namespace testsupport
