// The name tables of the printed setup list, indexed by register code.
#include "engine/Kovra.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kDampingCodes = 63;
constexpr std::size_t kTuningCodes = 32;
constexpr std::size_t kPulseWidthCodes = 256;
constexpr int kSteppedWidths = 108;  // codes 0..107: 600 ns down in 5 ns steps

// Codes without an entry stay as empty strings, and every listed code must be below the size.
std::vector<std::string> Table(std::size_t size, std::initializer_list<std::pair<std::size_t, const char*>> entries) {
    std::vector<std::string> table(size);
    for (const auto& [code, text] : entries) table[code] = text;
    return table;
}

}  // namespace

// "W" prints as Omega in the Symbol font the report uses for these.
const std::vector<std::string>& Kovra::DampingNames() {
    // Built once on the first call: 21 of the 63 codes have names, and the rest print empty.
    static const std::vector<std::string> names =
        Table(kDampingCodes, {{0, "1000 W"}, {32, "500 W"}, {16, "320 W"}, {48, "240 W"}, {8, "180 W"},
                              {40, "150 W"}, {24, "130 W"}, {56, "115 W"}, {4, "90 W"},   {20, "76 W"},
                              {12, "65 W"},  {28, "56 W"},  {2, "45 W"},   {50, "40 W"},  {26, "35 W"},
                              {22, "30 W"},  {62, "25 W"},  {49, "20 W"},  {21, "17 W"},  {51, "15 W"},
                              {7, "13 W"}});
    return names;
}

const std::vector<std::string>& Kovra::TuningNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> t(kTuningCodes);
        t[0] = "OFF";
        const int henries[] = {78, 73, 68, 63, 56, 51, 46, 41, 39, 34, 29, 24, 17, 12, 7, 2};
        // Code 0 is "OFF" and codes 16 to 31 carry the values in order, so code 16 gives "78 µH"
        // and code 31 gives "2 µH". Codes 1 to 15 stay empty.
        for (std::size_t i = 0; i < std::size(henries); ++i) t[16 + i] = std::to_string(henries[i]) + " \u00B5H";
        return t;
    }();
    return names;
}

const std::vector<std::string>& Kovra::PulseWidthNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> t(kPulseWidthCodes);
        // Code i gives 600 − 5·i, so code 0 is "600 nS" and code 107 is "65 nS".
        for (int i = 0; i < kSteppedWidths; ++i) t[static_cast<std::size_t>(i)] = std::to_string(600 - 5 * i) + " nS";
        // After the stepped codes, only 108, 112, 114 and 117 have names; every other code up to
        // 255 prints empty.
        t[108] = "Spike (250 \u00B5J)";
        t[112] = "Spike (160 \u00B5J)";
        t[114] = "Spike (90 \u00B5J)";
        t[117] = "Spike (40 \u00B5J)";
        return t;
    }();
    return names;
}

}  // namespace engine
