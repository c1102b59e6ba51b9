#include "host/TofdPPDemo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "controls/scanimage/ids/TervaskIds.h"
#include "host/HostWrites.h"
#include "host/VirtualPlate.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"

namespace host {

namespace {

using namespace platform;
using namespace platform::com;
namespace id = tervask::tofdpp;

// What an operator's hand does: move to a client point and release a button there.
void Click(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF p(x, y);
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

bool Save(QWidget* w, const std::filesystem::path& png, std::ostream& out, std::ostream& log) {
    if (const auto why = WritePicture(*w, png)) {
        log << *why << "\n";
        return false;
    }
    out << "wrote " << std::filesystem::absolute(png).string() << "\n";
    return true;
}

// Image row of a sound path at 400 rows of the recorded window (8 to 16 µs), in the
// column `atMm` along the scan: the couplant there delays every arrival alike.
double ExactRowOfPath(double pathMm, double atMm) {
    const double t = pathMm / (VirtualPlate::kVelocityMps / 1000.0) + VirtualPlate::CouplingDelayUs(atMm);
    return (t - VirtualPlate::kTofdDelayUs) / 8.0 * 399;
}

int RowOfPath(double pathMm, double atMm) { return RoundHalfAway(ExactRowOfPath(pathMm, atMm)); }

std::string Fixed(double value) { return platform::FormatForUser("%.1f", {value}); }

// The view's image area: column c of the view at x = 15 + c, row r at y = 21 + r.
constexpr int kAreaLeft = 15, kAreaTop = 21, kAreaSide = 400;

// What the view shows, read as an RF picture: how far each pixel's grey strays from
// the picture's mid-grey (the level most pixels have, where nothing echoes). Cursors
// and marks drawn in colour over the picture show no response.
class Picture {
public:
    explicit Picture(QWidget* w) : image_(w->grab().toImage().convertToFormat(QImage::Format_RGB32)) {
        std::array<int, 256> count{};
        for (int r = 0; r < kAreaSide; ++r)
            for (int c = 0; c < kAreaSide; ++c)
                if (const int g = Grey(c, r); g >= 0) ++count[static_cast<std::size_t>(g)];
        mid_ = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    }

    int Strength(int column, int row) const {
        const int g = Grey(column, row);
        return g < 0 ? 0 : std::abs(g - mid_);
    }

    // Where the strongest response in rows [from, to] of `column` peaks: the middle of
    // the half-wave that holds it (its rows at least half as strong, weighted by their
    // strength), so neither a clipped top nor a row drawn twice moves it off centre.
    int PeakRow(int column, int from, int to) const {
        from = std::max(from, 0);
        to = std::min(to, kAreaSide - 1);
        int best = from;
        for (int r = from; r <= to; ++r)
            if (Strength(column, r) > Strength(column, best)) best = r;
        const int half = (Strength(column, best) + 1) / 2;
        int top = best, bottom = best;
        while (top > from && Strength(column, top - 1) >= half) --top;
        while (bottom < to && Strength(column, bottom + 1) >= half) ++bottom;
        double sum = 0, weight = 0;
        for (int r = top; r <= bottom; ++r) {
            sum += static_cast<double>(r) * Strength(column, r);
            weight += Strength(column, r);
        }
        return weight > 0 ? RoundHalfAway(sum / weight) : best;
    }

    // The mean response over rows [from, to] of every column.
    double MeanStrength(int from, int to) const {
        from = std::max(from, 0);
        to = std::min(to, kAreaSide - 1);
        double sum = 0;
        for (int c = 0; c < kAreaSide; ++c)
            for (int r = from; r <= to; ++r) sum += Strength(c, r);
        return to < from ? 0.0 : sum / (kAreaSide * (to - from + 1));
    }

private:
    int Grey(int column, int row) const {
        const QRgb p = image_.pixel(kAreaLeft + column, kAreaTop + row);
        return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) ? qRed(p) : -1;
    }

    QImage image_;
    int mid_ = 128;
};

// An echo followed across the picture: its row in every column, as the strongest
// response within `reach` rows of `expected`, and how strong it is on the whole.
struct Trace {
    int lowest = 0, highest = 0, median = 0;
    double strength = 0;

    Trace(const Picture& picture, int expected, int reach) {
        std::vector<int> rows(kAreaSide);
        for (int c = 0; c < kAreaSide; ++c) {
            rows[static_cast<std::size_t>(c)] = picture.PeakRow(c, expected - reach, expected + reach);
            strength += picture.Strength(c, rows[static_cast<std::size_t>(c)]);
        }
        strength /= kAreaSide;
        const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
        lowest = *low;
        highest = *high;
        std::nth_element(rows.begin(), rows.begin() + kAreaSide / 2, rows.end());
        median = rows[kAreaSide / 2];
    }

    bool Level() const { return highest - lowest <= 2; }
    std::string Rows() const { return "rows " + std::to_string(lowest) + " to " + std::to_string(highest); }
};

}  // namespace

TofdPPDemo::Files TofdPPDemo::FilesIn(const std::filesystem::path& folder, const std::filesystem::path& scan) {
    return {scan, folder / "plate-tofdpp-before.png", folder / "plate-tofdpp-after.png"};
}

bool TofdPPDemo::Run(const Files& files, std::ostream& out, std::ostream& log) {
    AmbientSite site(UserMode::Run);
    auto pp = std::dynamic_pointer_cast<Control>(CreateObject(id::kProgId));
    if (!pp) {
        log << id::kProgId << " is not available\n";
        return false;
    }
    // What the control tells its host on the way.
    struct Heard {
        bool cannotStraighten = false, cannotLateral = false;
        int zeroLine = -1;
        float h1 = -1, h2 = -1;
    } heard;
    pp->Events()->Connect([&heard](DispId event, Args& a) {
        if (event == id::kCannotStraighten) heard.cannotStraighten = true;
        if (event == id::kCannotLateral) heard.cannotLateral = true;
        if (event == id::kNewZeroLine) heard.zeroLine = a[0].ToInt16();
        if (event == id::kNewHeightMeas) {
            heard.h1 = a[2].ToSingle();
            heard.h2 = a[4].ToSingle();
        }
    });
    pp->SetSite(&site);
    QWidget form;
    form.resize(700, 500);
    QWidget* w = pp->CreateControlWindow(&form);
    if (!w) {
        log << id::kProgId << " did not create its window\n";
        return false;
    }
    w->resize(430, 455);
    // The popups open on the host's form, named by its own window id.
    const auto popupParent = static_cast<std::int32_t>(form.winId());
    struct Closer {
        Control& control;
        ~Closer() {
            control.DestroyControlWindow();
            control.SetSite(nullptr);
        }
    } closer{*pp};
    auto refused = [&log](const char* step) {
        log << "tofdpp: " << step << " was refused\n";
        return false;
    };

    const std::int16_t loaded = pp->Call(id::kLoadFromFile, files.scan.string()).ToInt16();
    if (loaded != 0) return refused("loading the scan with a depth scale");
    out << "loaded: " << files.scan.filename().string() << " with a depth scale\n";
    if (!Save(w, files.beforePng, out, log)) return false;

    // A window pick: the reference column, the window's upper and lower rows, its ends.
    auto pickWindow = [&](int member, int reference, int upper, int lower, int row) {
        pp->Call(member, popupParent, std::int16_t{430}, std::int16_t{0});
        Click(w, reference + 15, 200);
        Click(w, reference + 15, upper + 21);
        Click(w, reference + 15, lower + 21);
        Click(w, 15, row + 21);
        Click(w, 414, row + 21);
    };

    // A step the control took but the picture does not show fails the run as a refusal does.
    auto unseen = [&log](const char* step, const std::string& what) {
        log << "tofdpp: " << step << " does not show in the picture: " << what << "\n";
        return false;
    };

    // Straightening on the back wall. It comes first: a straightening puts a removed
    // lateral wave back. Column 50, 50 mm along the scan (columns are 1 mm apart), is
    // the reference of both alignments, so the lateral-wave removal later leaves every
    // column's lateral wave on the row where the zero line is set now.
    const double half = VirtualPlate::kTofdSeparationMm / 2, wall = VirtualPlate::kThicknessMm;
    const int back = RowOfPath(2 * std::sqrt(half * half + wall * wall), 50);
    pickWindow(id::kStraighten, 50, back - 10, back + 12, back);
    if (!pp->Get(id::kStraightened).ToBool() || heard.cannotStraighten)
        return refused("straightening on the back wall");
    // The picture must show it: the back wall's strongest half-wave, sought 12 rows
    // either side of where the geometry puts it in column 50, on one row (±1) in every
    // column.
    const Picture straightened(w);
    const Trace wallBefore(straightened, back, 12);
    if (!wallBefore.Level())
        return unseen("straightening on the back wall", "the back wall lies on " + wallBefore.Rows());
    out << "straightened on the back wall\n";

    // The zero line on the lateral wave, clicked where the picture shows it: the depth
    // scale then starts at 0 mm on that row. The probe delay the control derives from it
    // must put the zero line back on the row of every column's lateral wave.
    const Trace lateralWave(straightened, RowOfPath(VirtualPlate::kTofdSeparationMm, 50), 12);
    const int lateral = lateralWave.median;
    pp->Call(id::kSetZeroLine, popupParent, std::int16_t{430}, std::int16_t{0});
    Click(w, 215, 200);
    Click(w, 215, lateral + 21);
    if (heard.zeroLine != 0) return refused("the zero line on the lateral wave");
    const Picture zeroed(w);
    const Trace onZero(zeroed, lateral, 12);
    const double zeroUs = pp->Get(id::kProbeDelay).ToDouble() +
                          1000.0 * pp->Get(id::kBase).ToDouble() / pp->Get(id::kUSVelocity).ToDouble();
    const double zeroRow = (zeroUs - VirtualPlate::kTofdDelayUs) / 8.0 * 399;
    if (!onZero.Level() || onZero.lowest < zeroRow - 1.5 || onZero.highest > zeroRow + 1.5)
        return unseen("the zero line on the lateral wave",
                      "the lateral wave lies on " + onZero.Rows() + ", the zero line on row " + Fixed(zeroRow));
    out << "zero line on the lateral wave at row " << lateral << "\n";

    // The lateral wave removed, as column 50 beside the crack shows it: the pick also
    // aligns the columns on the lateral wave, in place of the back wall's alignment.
    pickWindow(id::kRemoveLateral, 50, lateral - 10, lateral + 20, lateral);
    if (!pp->Get(id::kLatRemoved).ToBool() || heard.cannotLateral) return refused("removing the lateral wave");
    // Its band then shows little more than the noise before the first arrival does, and
    // the back wall stays straight and at least half as strong.
    const Picture removed(w);
    const double band = removed.MeanStrength(lateral - 5, lateral + 5);
    const double was = zeroed.MeanStrength(lateral - 5, lateral + 5);
    const double noise = removed.MeanStrength(10, lateral - 30);
    const Trace wallAfter(removed, wallBefore.median, 12);
    if (band > was / 4 || band > 2 * noise + 1)
        return unseen("removing the lateral wave", "its band shows " + Fixed(band) + " grey levels on average, " +
                                                       Fixed(was) + " before, the noise " + Fixed(noise));
    if (!wallAfter.Level() || wallAfter.strength < wallBefore.strength / 2)
        return unseen("removing the lateral wave", "the back wall lies on " + wallAfter.Rows() + ", " +
                                                       Fixed(wallAfter.strength) + " grey levels strong, " +
                                                       Fixed(wallBefore.strength) + " before");
    out << "lateral wave removed, columns aligned on it\n";

    pp->Call(id::kLinearize);
    if (!pp->Get(id::kLinearized).ToBool()) return refused("linearising");
    out << "linearised: depth from the zero line down\n";

    // The crack's tips in the middle of its length, in the depth picture from 0 mm at
    // the zero line down: the two strongest responses between the zero line and the
    // back wall, an echo's length apart. The back wall is the strongest response below
    // the zero line's residue once the lateral wave is gone.
    constexpr int kColumn = 190, kEcho = 20;
    const Picture depths(w);
    const int floor = depths.PeakRow(kColumn, kEcho, kAreaSide - 1);
    const int tipA = depths.PeakRow(kColumn, kEcho, floor - kEcho);
    const int tipB = std::max(depths.PeakRow(kColumn, kEcho, tipA - kEcho),
                              depths.PeakRow(kColumn, tipA + kEcho, floor - kEcho),
                              [&](int a, int b) { return depths.Strength(kColumn, a) < depths.Strength(kColumn, b); });
    const int upper = std::min(tipA, tipB), lower = std::max(tipA, tipB);
    pp->Call(id::kAddMeasure, std::int32_t{1}, popupParent, std::int16_t{430}, std::int16_t{0});
    Click(w, kColumn + kAreaLeft, 200);
    Click(w, kColumn + kAreaLeft, upper + kAreaTop);
    Click(w, kColumn + kAreaLeft, lower + kAreaTop);
    if (pp->Get(id::kMeasCount).ToInt16() != 1) return refused("measuring the crack's height");
    // The depths reported at the tips' rows set the picture's depth scale (linear in the
    // rows): on it the back wall the picture shows must read the plate's thickness.
    const double floorMm = heard.h1 + (heard.h2 - heard.h1) * (floor - upper) / std::max(1, lower - upper);
    if (!(heard.h1 > 0 && heard.h2 > heard.h1) || std::abs(floorMm - wall) > 0.5)
        return unseen("measuring the crack's height", "tips at " + Fixed(heard.h1) + " and " + Fixed(heard.h2) +
                                                          " mm put the back wall at " + Fixed(floorMm) + " mm");
    out << "tips: " << Fixed(heard.h1) << " and " << Fixed(heard.h2) << " mm deep\n";
    pp->Call(id::kGetSnapshot, std::int16_t{0});
    out << "crack: " << pp->Get(id::kSnapMeasurement, std::int16_t{0}).ToText() << "\n";
    return Save(w, files.afterPng, out, log);
}

}  // namespace host
