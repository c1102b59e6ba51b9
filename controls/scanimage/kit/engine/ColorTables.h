// The colour tables behind the imaging controls' 8-bit images (index 255 is white,
// "no data") and the grey mapping by which the TOFD controls index an RF sample.
//   Palette p{};  BuildFMapTable(p, 0);
//   GreyThresholds t = TofdThresholds(0).value();  int index = TofdGreyIndex(600, t);
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

using platform::gfx::Palette;

enum class TofdLogic { DarkHigh = 0, LightHigh = 1 };  // TOFDLogic 0 / 1
enum class Rectified { No, Yes };

// A builder writes only the entries it names; a mode it does not know writes nothing.
// False when nothing was written.
bool BuildFMapTable(Palette& palette, std::int32_t colorMode);
bool BuildFMapPPTable(Palette& palette, std::int32_t colorMode);
void BuildTofdTable(Palette& palette, std::int32_t colorMode, TofdLogic logic, Rectified rectified = Rectified::No);

struct GreyThresholds {
    std::int32_t hi = 766;
    std::int32_t lo = 256;
    bool operator==(const GreyThresholds&) const = default;
};
// The thresholds of TOFDRange 0..2; nullopt for any other value.
std::optional<GreyThresholds> TofdThresholds(std::int32_t tofdRange);
// Index 0..253 of an RF sample (0..1023, zero line 511).
std::uint8_t TofdGreyIndex(std::int32_t sample, const GreyThresholds& t);
// The index of a flat stretch at the zero line, without the limits.
std::uint8_t TofdFlatIndex(const GreyThresholds& t);

}  // namespace controls::scanimage
