#include "host/TofdPPDemo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "controls/scanimage/ids/TervaskIds.h"
#include "host/VirtualPlate.h"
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
    if (!w->grab().save(QString::fromStdString(png.string()), "PNG")) {
        log << "cannot write " << png.string() << "\n";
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

int RowOfPath(double pathMm, double atMm) { return static_cast<int>(ExactRowOfPath(pathMm, atMm) + 0.5); }

std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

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

    // Straightening on the back wall. It comes first: a straightening puts a removed
    // lateral wave back. Column 50, 50 mm along the scan (columns are 1 mm apart), is
    // the reference of both alignments, so the lateral-wave removal later leaves every
    // column's lateral wave on the row where the zero line is set now.
    const double half = VirtualPlate::kTofdSeparationMm / 2, wall = VirtualPlate::kThicknessMm;
    const int back = RowOfPath(2 * std::sqrt(half * half + wall * wall), 50);
    pickWindow(id::kStraighten, 50, back - 10, back + 12, back);
    if (!pp->Get(id::kStraightened).ToBool() || heard.cannotStraighten) return refused("straightening on the back wall");
    out << "straightened on the back wall\n";

    // The zero line on the lateral wave, at the first row that does not lie before it:
    // the depth scale then starts at 0 mm on that line. Straightened, every column's
    // lateral wave lies where column 50's does.
    const int lateral = static_cast<int>(std::ceil(ExactRowOfPath(VirtualPlate::kTofdSeparationMm, 50)));
    pp->Call(id::kSetZeroLine, popupParent, std::int16_t{430}, std::int16_t{0});
    Click(w, 215, 200);
    Click(w, 215, lateral + 21);
    if (heard.zeroLine != 0) return refused("the zero line on the lateral wave");
    out << "zero line on the lateral wave at row " << lateral << "\n";

    // The lateral wave removed, as column 50 beside the crack shows it: the pick also
    // aligns the columns on the lateral wave, in place of the back wall's alignment.
    pickWindow(id::kRemoveLateral, 50, lateral - 10, lateral + 20, lateral);
    if (!pp->Get(id::kLatRemoved).ToBool() || heard.cannotLateral) return refused("removing the lateral wave");
    out << "lateral wave removed, columns aligned on it\n";

    pp->Call(id::kLinearize);
    if (!pp->Get(id::kLinearized).ToBool()) return refused("linearising");
    out << "linearised: depth from the zero line down\n";

    // The crack's tips (11 and 17 mm below the surface) in the middle of its length, on
    // the depth image from 0 mm at the zero line to the end of the window. The zero line
    // took column 50's couplant into the probe delay, which shortens the window's depth.
    const double end = 16.0 - VirtualPlate::CouplingDelayUs(50);
    const double bottom = std::sqrt(std::pow(end * VirtualPlate::kVelocityMps / 2000.0, 2) - half * half);
    const int upper = static_cast<int>(11.0 / bottom * 399 + 0.5), lower = static_cast<int>(17.0 / bottom * 399 + 0.5);
    pp->Call(id::kAddMeasure, std::int32_t{1}, popupParent, std::int16_t{430}, std::int16_t{0});
    Click(w, 205, 200);
    Click(w, 205, upper + 21);
    Click(w, 205, lower + 21);
    if (pp->Get(id::kMeasCount).ToInt16() != 1) return refused("measuring the crack's height");
    out << "tips: " << Fixed(heard.h1) << " and " << Fixed(heard.h2) << " mm deep\n";
    pp->Call(id::kGetSnapshot, std::int16_t{0});
    out << "crack: " << pp->Get(id::kSnapMeasurement, std::int16_t{0}).ToText() << "\n";
    return Save(w, files.afterPng, out, log);
}

}  // namespace host
