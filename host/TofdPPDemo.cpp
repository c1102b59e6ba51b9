#include "host/TofdPPDemo.h"

#include <cmath>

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

// Image row of a sound path at 400 rows of the recorded window (8 to 16 µs).
int RowOfPath(double pathMm) {
    const double t = pathMm / (VirtualPlate::kVelocityMps / 1000.0);
    return static_cast<int>((t - VirtualPlate::kTofdDelayUs) / 8.0 * 399 + 0.5);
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
    pp->SetSite(&site);
    QWidget form;
    form.resize(700, 500);
    QWidget* w = pp->CreateControlWindow(&form);
    if (!w) {
        log << id::kProgId << " did not create its window\n";
        return false;
    }
    w->resize(430, 455);
    const auto popupParent = static_cast<std::int32_t>(form.winId());
    const std::int16_t loaded = pp->Call(id::kLoadFromFile, files.scan.string()).ToInt16();
    if (loaded != 0) {
        log << "the scan did not load with a depth scale (" << loaded << ")\n";
        return false;
    }
    if (!Save(w, files.beforePng, out, log)) return false;

    // The lateral wave: reference column 200, a window round its row, the whole scan.
    const int lateral = RowOfPath(VirtualPlate::kTofdSeparationMm);
    pp->Call(id::kRemoveLateral, popupParent, std::int16_t{430}, std::int16_t{0});
    Click(w, 215, 200);
    Click(w, 215, lateral - 8 + 21);
    Click(w, 215, lateral + 12 + 21);
    Click(w, 15, lateral + 21);
    Click(w, 414, lateral + 21);
    if (!pp->Get(id::kLatRemoved).ToBool()) log << "the lateral wave was not removed\n";

    // Straightening on the back wall.
    const double half = VirtualPlate::kTofdSeparationMm / 2, wall = VirtualPlate::kThicknessMm;
    const int back = RowOfPath(2 * std::sqrt(half * half + wall * wall));
    pp->Call(id::kStraighten, popupParent, std::int16_t{430}, std::int16_t{0});
    Click(w, 215, 200);
    Click(w, 215, back - 10 + 21);
    Click(w, 215, back + 12 + 21);
    Click(w, 15, back + 21);
    Click(w, 414, back + 21);
    if (!pp->Get(id::kStraightened).ToBool()) log << "the scan was not straightened\n";

    pp->Call(id::kLinearize);
    if (!pp->Get(id::kLinearized).ToBool()) {
        log << "the scan could not be linearised\n";
        return false;
    }
    // The crack's tips (11 and 17 mm below the surface) in the middle of its length: the
    // depth image runs from the zero line (0 mm) to the end of the window.
    const double bottom = std::sqrt(std::pow(16.0 * VirtualPlate::kVelocityMps / 2000.0, 2) - half * half);
    const int upper = static_cast<int>(11.0 / bottom * 399 + 0.5), lower = static_cast<int>(17.0 / bottom * 399 + 0.5);
    pp->Call(id::kAddMeasure, std::int32_t{1}, popupParent, std::int16_t{430}, std::int16_t{0});
    Click(w, 205, 200);
    Click(w, 205, upper + 21);
    Click(w, 205, lower + 21);
    if (pp->Get(id::kMeasCount).ToInt16() != 1) {
        log << "the height was not measured\n";
        return false;
    }
    pp->Call(id::kGetSnapshot, std::int16_t{0});
    out << "crack: " << pp->Get(id::kSnapMeasurement, std::int16_t{0}).ToText() << "\n";
    const bool saved = Save(w, files.afterPng, out, log);
    pp->DestroyControlWindow();
    pp->SetSite(nullptr);
    return saved;
}

}  // namespace host
