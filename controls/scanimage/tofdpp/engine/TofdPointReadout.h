// The texts of a TOFD measurement's point dialog and print request: its position, then
// its length, its depths or its times, in the file's unit.
//   const TofdPointTexts t = PointTexts(engine, record, 1, PointKindOf(record, engine.Linearized()));
//   dialog.line1 = t.title;  dialog.line2 = t.lines[0];
//   FireEvent(kMeasPrintRequest, index, t.Joined(), position);
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"

namespace controls::scanimage {

// Length: a measurement across columns; Height: one column of a linearized image;
// Time: one column read as times, with the popup showing its A-scan.
enum class TofdPointKind { Length, Height, Time };

constexpr TofdPointKind PointKindOf(const TofdMeasRecord& m, bool linearized) {
    return m.column < 0 ? TofdPointKind::Length : linearized ? TofdPointKind::Height : TofdPointKind::Time;
}

struct TofdPointTexts {
    std::string title;
    std::array<std::string, 3> lines;
    // The lines that say something, joined by "|".
    std::string Joined() const;
};

// `number` counts from 1.
TofdPointTexts PointTexts(const TofdPPEngine& engine, const TofdMeasRecord& m, std::size_t number, TofdPointKind kind);

}  // namespace controls::scanimage
