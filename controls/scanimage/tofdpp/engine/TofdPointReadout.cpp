/*
 * Builds the texts for a TOFD measurement's point dialog. The title is numbered, and there are up
 * to three lines whose content depends on the point kind: length lines give positions and a span,
 * height lines give depths, and time lines give times with depths. Units are inches or mm per the
 * file header. Joined packs the filled lines into one string for the print request.
 */
#include "controls/scanimage/tofdpp/engine/TofdPointReadout.h"

#include <algorithm>

#include "controls/scanimage/kit/engine/NumberFormat.h"
#include "controls/scanimage/scanfile/ColumnGeometry.h"
#include "platform/base/RegionalNumbers.h"

namespace controls::scanimage {

std::string TofdPointTexts::Joined() const {
    std::string result;
    for (const std::string& l : lines) {
        if (l.empty()) continue;
        if (!result.empty()) result += "|";
        result += l;
    }
    return result;
}

TofdPointTexts PointTexts(const TofdPPEngine& engine, const TofdMeasRecord& m, std::size_t number, TofdPointKind kind) {
    const bool inches = UnitOf(engine.Header().common.measUnit) == MeasUnit::Inches;
    const char* unitL = inches ? "L = %4.2f in" : "L = %3.1f mm";
    const double depthSpan = engine.DepthBottom() - engine.DepthTop();
    // Rows 0..399 map linearly onto the depth range: row 0 gives DepthTop and row 399 gives
    // DepthBottom.
    auto depthOfRow = [&](std::int32_t r) { return engine.DepthTop() + depthSpan * r / 399; };
    TofdPointTexts t;
    t.title = FormatNumber("Point %.0f:", static_cast<double>(number));
    auto& lines = t.lines;
    lines[0] = FormatNumber(unitL, engine.PositionOf(m.col1));
    if (kind == TofdPointKind::Length) {
        lines[1] = FormatNumber(inches ? "dL = %4.2f in" : "dL = %3.1f mm", engine.PositionOf(m.col2) - engine.PositionOf(m.col1));
        // A length gets a depth line only on a linearized image.
        if (engine.Linearized()) lines[2] = FormatNumber(inches ? "H = %4.2f in" : "H = %3.1f mm", depthOfRow(m.sample1));
    } else if (kind == TofdPointKind::Height) {
        lines[1] = FormatNumber(inches ? "H=%4.2f in" : "H=%3.1f mm", depthOfRow(m.sample1));
        lines[2] = FormatNumber(inches ? "dH=%4.2f in" : "dH=%3.1f mm", depthOfRow(m.sample2) - depthOfRow(m.sample1));
    } else {
        // One sample a column has no time span to divide.
        const std::int32_t rp = std::max(2, engine.RangePoints());
        const double t1 = m.sample1 * engine.TimeSpan() / (rp - 1) + engine.StartTime();
        const double t2 = m.sample2 * engine.TimeSpan() / (rp - 1) + engine.StartTime();
        const double h1 = engine.DepthAtRow(engine.RowOfSample(m.sample1));
        const double h2 = engine.DepthAtRow(engine.RowOfSample(m.sample2));
        // The time line goes through FormatForUser with both values. The escape is the UTF-8 micro
        // sign, which the test checks decodes to U+00B5.
        lines[1] = platform::FormatForUser("t=%4.2f s, dt=%4.2f \xC2\xB5s", {t1, t2 - t1});
        if (h1 >= 0) {
            lines[2] = FormatNumber(inches ? "H=%4.2f in" : "H=%3.1f mm", h1);
            if (h2 >= 0) lines[2] += FormatNumber(inches ? ", dH=%4.2f in" : ", dH=%3.1f mm", h2 - h1);
        }
    }
    return t;
}

}  // namespace controls::scanimage
