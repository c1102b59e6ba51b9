#include "controls/ascan/screen/TraceDrawing.h"

#include <array>
#include <cstdint>
#include <optional>

#include "controls/ascan/screen/ColorScheme.h"
#include "platform/base/Rounding.h"

namespace controls::ascan {

namespace {

struct Point {
    int x, y;
};

enum class Spread { OnePerColumn, Scaled };
enum class Scale { Rectified, RF };

using platform::RoundHalfAway;

int SmallRectifiedRow(int t) { return 149 - RoundHalfAway(t * 299.0 / 1023.0); }
int SmallRFRow(int t) { return 74 - RoundHalfAway((t - 511) * 149.0 / 512.0); }

// `Row` looked up for the samples 0..1023 a trace holds (a division and a rounding less
// per point); host-given values beyond go to `Row` itself. The table is fetched once a
// trace, so each point is an inline look-up.
class TabledRows {
public:
    template <int (*Row)(int)>
    static TabledRows Of() {
        static const auto table = [] {
            std::array<std::int16_t, 1024> rows{};
            for (int v = 0; v < 1024; ++v) rows[static_cast<std::size_t>(v)] = static_cast<std::int16_t>(Row(v));
            return rows;
        }();
        return TabledRows(table, Row);
    }
    int operator()(int t) const { return t >= 0 && t < 1024 ? (*table_)[static_cast<std::size_t>(t)] : row_(t); }

private:
    TabledRows(const std::array<std::int16_t, 1024>& table, int (*row)(int)) : table_(&table), row_(row) {}
    const std::array<std::int16_t, 1024>* table_;
    int (*row_)(int);
};

// The polyline of a trace; returns where the marker slots' points were drawn.
// Only points that start a segment count, as the marker is noted per segment.
template <typename XOf, typename YOf>
std::array<std::optional<Point>, 2> Polyline(CDibCanvas& c, std::span<const std::uint16_t> t, int count, XOf xOf,
                                             YOf yOf, const MarkerSlots* markers) {
    std::array<std::optional<Point>, 2> noted;
    Point prev{xOf(0), yOf(t[0])};
    for (int k = 1; k < count; ++k) {
        if (markers)
            for (std::size_t s = 0; s < noted.size(); ++s)
                if ((*markers)[s].point == k - 1) noted[s] = prev;
        const Point p{xOf(k), yOf(t[k])};
        c.DrawLine(prev.x, prev.y, p.x, p.y, ink::kTrace);
        prev = p;
    }
    return noted;
}

struct Choice {
    Spread spread;
    Scale scale;
};
// The drawing a trace gets, or none for a spectrum shot.
std::optional<Choice> Choose(const TraceView& v) {
    if (v.displayMode == vistel::Spectrum) return std::nullopt;
    const Scale scale = v.displayMode == vistel::RF ? Scale::RF : Scale::Rectified;
    const Spread spread = v.tofd || v.Count() < kScreenColumns ? Spread::Scaled : Spread::OnePerColumn;
    return Choice{spread, scale};
}

}  // namespace


void DrawLargeTrace(CDibCanvas& trace, const TraceView& view, const MarkerSlots& markers,
                    const SpectrumPainter* spectrum) {
    const auto choice = Choose(view);
    if (!choice) {
        if (spectrum && *spectrum) (*spectrum)(trace);
        return;
    }
    const int n = view.Count();
    const int count = choice->spread == Spread::OnePerColumn ? kScreenColumns : n;
    if (count < 2) return;
    const auto row = choice->scale == Scale::RF ? TabledRows::Of<RFRow>() : TabledRows::Of<RectifiedRow>();
    std::array<std::optional<Point>, 2> noted;
    if (choice->spread == Spread::OnePerColumn)
        noted = Polyline(trace, view.points, count, [](int k) { return k; }, row, &markers);
    else
        noted = Polyline(
            trace, view.points, count, [n](int k) { return RoundHalfAway(k * 399.0 / (n - 1)); }, row, &markers);
    for (std::size_t s = 0; s < noted.size(); ++s)
        if (noted[s]) trace.DrawMarker(noted[s]->x + markers[s].dx, noted[s]->y + markers[s].dy);
}

void DrawSmallTrace(CDibCanvas& trace, const TraceView& view) {
    auto choice = Choose(view);
    if (!choice) return;  // the small screen has no spectrum
    const int n = view.Count();
    const int count = choice->spread == Spread::OnePerColumn ? kScreenColumns : n;
    if (count < 2) return;
    const auto row = choice->scale == Scale::RF ? TabledRows::Of<SmallRFRow>() : TabledRows::Of<SmallRectifiedRow>();
    if (choice->spread == Spread::OnePerColumn)
        Polyline(trace, view.points, count, [](int k) { return k / 2; }, row, nullptr);
    else
        Polyline(trace, view.points, count, [n](int k) { return RoundHalfAway(k * 199.0 / (n - 1)); }, row, nullptr);
}

}  // namespace controls::ascan
