// What the display part keeps in a parameter file, as plain values: alarms, freeze and
// DGS state, the DGS set-up and the values saved before it, curves, settings, picture.
//   DisplayBlock block = dig.CaptureDisplayBlock();      // before a save
//   dig.ApplyDisplayBlock(block, version);               // after a whole file checked out
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/AScanLink.h"
#include "display/DACPoint.h"
#include "display/DGSCurve.h"

namespace display {

// One setting's record: the raw value and, for a numeric setting, its step index.
struct SettingRecord {
    float value = 0;
    std::int16_t stepIndex = 0;
    bool operator==(const SettingRecord&) const = default;
};

// The trace or spectrum on the screen at saving.
struct PictureBlock {
    static constexpr std::uint16_t kPeakHoldBit = 0x8000;
    static constexpr int kSpectrumValues = 1024;

    bool spectrum = false;               // display mode 4
    bool peakHold = false;               // trace only
    std::vector<std::int16_t> points;    // trace or signal points; empty: nothing stored
    std::vector<std::int16_t> spectrumValues;  // kSpectrumValues when spectrum and points
    std::array<FFTMark, 3> marks{};

    bool operator==(const PictureBlock& o) const;
};

struct DisplayBlock {
    // The 20 settings in their file order.
    static constexpr int kRecords = 20;

    std::int32_t gateAlarmWord[2] = {0, 0};
    bool frozen = false;
    bool dgsMode = false;
    DGSValues dgs;
    std::int16_t oldCurve = 0;       // the curve choice the DGS setup gives back
    std::int16_t savedDacCurve = 0;  // the DAC curve choice kept across curve modes
    std::int32_t dacCurve = 0;
    std::int32_t dacMode = 0;
    std::vector<DACPoint> dacPoints;  // DacPoints of them
    std::vector<DACPoint> dgsCurve;   // the DGS point count of them
    std::array<SettingRecord, kRecords> records{};
    PictureBlock picture;
    bool hasCurvature = true;         // files before version 1 have none
    bool curvedObject = false;
    float diameter = 0;
    bool finiteThickness = false;
    float thickness = 0;
};

inline bool PictureBlock::operator==(const PictureBlock& o) const {
    auto sameMarks = [&] {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (marks[i].freq != o.marks[i].freq || marks[i].x != o.marks[i].x || marks[i].y != o.marks[i].y)
                return false;
        }
        return true;
    };
    return spectrum == o.spectrum && peakHold == o.peakHold && points == o.points &&
           spectrumValues == o.spectrumValues && (!spectrum || sameMarks());
}

}  // namespace display
