/*
 * Reopens the recorded map in the control created by pp::kProgId, inside a host form that is never
 * shown, and places two measurements with mouse events built here, as an operator's clicks would.
 * Review creates, sites and windows the control, then loads files.map. Each measurement is armed
 * with kAddMeasure before its clicks, which land at positions derived from kImageX, kImageY and
 * ViewRowOfDepth. Once the stored count is checked, it takes a snapshot, prints the measurement
 * texts and saves two pictures. Whatever fails after the control exists, its window is destroyed
 * and its site cleared before returning.
 */
#include "host/MapReviewDemo.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "controls/scanimage/ids/TervaskIds.h"
#include "host/HostWrites.h"
#include "host/VirtualPlate.h"
#include "platform/base/Rounding.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/fs/SaveTemp.h"
#include "platform/ui/WindowHandles.h"

namespace host {

namespace {

using namespace platform;
using namespace platform::com;
namespace pp = tervask::fmappp;

// The map's image starts at (15, 21) of the control; one column a millimetre here.
constexpr int kImageX = 15;
constexpr int kImageY = 21;

// Maps a depth onto the 400-row image with 0 mm on the bottom row 399 and MapWidthMm() on row 0,
// so a deeper point has a smaller row; half of MapWidthMm() gives 399 - RoundHalfAway(199.5) = 399
// - 200 = 199.
int ViewRowOfDepth(double depthMm) {
    return 399 - platform::RoundHalfAway(depthMm / VirtualPlate::MapWidthMm() * 399);
}

// The global position is mapped from the client point. A move carries no held buttons, while any
// other type reports `button` as held. sendEvent delivers synchronously, so the control has
// handled the event before this returns.
void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, int x, int y) {
    const QPointF at(x, y);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Only a move and a release are sent, never a press.
void Click(QWidget* w, int x, int y) {
    Mouse(w, QEvent::MouseMove, Qt::NoButton, x, y);
    Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, x, y);
}

// Fails, with the reason on `log`, both when the picture property holds no object and when
// kSavePng returns false.
bool SavePicture(Control& control, DispId picture, const std::filesystem::path& png, std::ostream& log) {
    DispatchPtr pic = control.Get(picture).ToObject();
    (void)platform::fs::TakeWriteFailure();
    if (pic && pic->Call(tervask::picture::kSavePng, png.string()).ToBool()) return true;
    log << WriteFailure(png) << "\n";
    return false;
}

}  // namespace

MapReviewDemo::Files MapReviewDemo::FilesIn(const std::filesystem::path& folder) {
    // The order follows the fields of Files: map, viewPng, fullPng.
    return {folder / "plate.fmp", folder / "plate-review.png", folder / "plate-review-full.png"};
}

bool MapReviewDemo::Review(const Files& files, std::ostream& out, std::ostream& log) {
    // The site outlives the control's use of it, because SetSite(nullptr) runs before Review
    // returns.
    AmbientSite site(UserMode::Run);
    auto control = std::dynamic_pointer_cast<Control>(CreateObject(pp::kProgId));
    if (!control) {
        log << pp::kProgId << " is not available\n";
        return false;
    }
    control->SetSite(&site);
    // The host's form holds the control and, to its right, the A-scan popups.
    QWidget form;
    // Wide enough to hold the popup that the height measurement opens at (445, 21) on this form.
    form.resize(660, 460);
    QWidget* w = control->CreateControlWindow(&form);
    // `ok` carries a failure down to the single cleanup at the end instead of returning early, so
    // the window and site are always released.
    bool ok = w != nullptr;
    if (!ok) log << pp::kProgId << " did not create its window\n";
    if (ok && !control->Call(pp::kLoadFromFile, files.map.string()).ToBool()) {
        log << "cannot load " << files.map.string() << "\n";
        ok = false;
    }
    if (ok) {
        const std::int32_t formHandle = ui::WindowHandle(&form);
        // The first flaw: 12 mm deep from 90 to 170 mm. Its length along its echo...
        const int flawY = kImageY + ViewRowOfDepth(12.0);
        // With a zero window handle and a zero position, this first measure, unlike the height
        // measure, is given no popup on the form.
        control->Call(pp::kAddMeasure, std::int32_t{0}, std::int32_t{0}, std::int16_t{0}, std::int16_t{0});
        Click(w, kImageX + 90, flawY);  // the row
        Click(w, kImageX + 90, flawY);  // the first end
        // From column 90 to column 170 is 80 columns, which is 80 mm at one column per millimetre.
        Click(w, kImageX + 170, flawY);
        // ...and its height under the back wall at 130 mm, in a popup on the form.
        control->Call(pp::kAddMeasure, std::int32_t{1}, formHandle, std::int16_t{445}, std::int16_t{21});
        // The back wall is deeper than the 12 mm flaw, so its row is smaller and its point lies
        // above the flaw's.
        const int wallY = kImageY + ViewRowOfDepth(VirtualPlate::kThicknessMm);
        Click(w, kImageX + 130, wallY);  // the column
        Click(w, kImageX + 130, wallY);  // the upper point
        Click(w, kImageX + 130, flawY);  // the lower point
        const auto count = control->Get(pp::kMeasCount).ToInt32();
        // A count other than 2 fails the review and also stops the loop below from printing any
        // text.
        if (count != 2) {
            log << "the review stored " << count << " measurements, not 2\n";
            ok = false;
        }
        control->Call(pp::kAddSnapshot);
        // The measurement texts are read with snapshot 1 selected, after kAddSnapshot has stored
        // one.
        control->Call(pp::kGetSnapshot, std::int16_t{1});
        for (std::int16_t i = 0; ok && i < 2; ++i) {
            out << "measurement " << i + 1 << ": " << control->Get(pp::kSnapMeasurement, i).ToText() << "\n";
        }
        // The current picture is saved while snapshot 1 is still selected; because of `&&`, an
        // earlier failure skips both saves.
        ok = ok && SavePicture(*control, pp::kCurrentPic, files.viewPng, log);
        // Snapshot 0 is selected before the full picture is read.
        control->Call(pp::kGetSnapshot, std::int16_t{0});
        ok = ok && SavePicture(*control, pp::kFullPic, files.fullPng, log);
    }
    // The window goes before the site is cleared, and both happen before `site` and `form` leave
    // scope.
    control->DestroyControlWindow();
    control->SetSite(nullptr);
    return ok;
}

}  // namespace host
