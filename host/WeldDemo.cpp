/*
 * Records the virtual weld through the weld control in inspection mode, then checks the saved file
 * by reopening it in a second control in post-processing mode. MakeWeldControl creates a control
 * by its ProgID, sets its working mode while the site is in design mode, switches the site back to
 * run mode and creates the control's window. Record answers the recorder's geometry and
 * A-scan-info events from VirtualWeld's constants, initialises it and feeds one A-scan per step.
 * It then saves and pictures the scan and tears the recorder down before the analyser loads the
 * file and saves its snapshot as a PNG.
 */
#include "host/WeldDemo.h"

#include <QPixmap>
#include <QWidget>

#include "controls/weld/QuarnIds.h"
#include "host/HostWrites.h"
#include "host/VirtualWeld.h"
#include "platform/com/Array.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/fs/SaveTemp.h"

namespace host {

namespace {

using namespace platform;
using namespace platform::com;

// With the 200 mm weld this gives 401 positions, 0 to 200 inclusive; 0.5 adds exactly in binary,
// so the last one is reached.
constexpr double kStepMm = 0.5;

std::shared_ptr<Control> MakeWeldControl(AmbientSite& site, std::int32_t workingMode, std::ostream& log) {
    auto control = std::dynamic_pointer_cast<Control>(CreateObject(quarn::kProgId));
    if (!control) {
        log << quarn::kProgId << " is not available\n";
        return nullptr;
    }
    // The working mode is chosen at design time.
    site.SetUserMode(UserMode::Design);
    control->SetSite(&site);
    // Put while the site still reports design mode; the site is then returned to run mode before
    // the window is made.
    control->Put(quarn::kWorkingMode, workingMode);
    site.SetUserMode(UserMode::Run);
    if (!control->CreateControlWindow(nullptr)) {
        log << quarn::kProgId << " did not create its window\n";
        return nullptr;
    }
    return control;
}

}  // namespace

WeldDemo::Files WeldDemo::FilesIn(const std::filesystem::path& folder) {
    return {folder / "weld.qrn", folder / "weld.png", folder / "weld-snapshot.png"};
}

bool WeldDemo::Record(const Files& files, std::ostream& log) {
    AmbientSite site(UserMode::Run);
    auto recorder = MakeWeldControl(site, quarn::qrnInspection, log);
    if (!recorder) return false;
    // Connected before kInitialize, so any geometry or A-scan request raised from then on is
    // answered from the weld's own constants.
    recorder->Events()->Connect([](DispId event, Args& a) {
        if (event == quarn::kGeometryRequest) {
            a[0].Assign(std::int32_t{quarn::qrnMetric});
            a[1].Assign(static_cast<float>(VirtualWeld::kLengthMm));
            a[2].Assign(static_cast<float>(VirtualWeld::kThicknessMm));
            a[3].Assign(static_cast<std::int16_t>(VirtualWeld::kAngle));
            a[4].Assign(std::int16_t{quarn::qrnFullSkip});
        } else if (event == quarn::kAScanInfoRequest) {
            // Only arguments 1 and 2 are filled: 1 with false and 2 with the 3940 samples each
            // VirtualWeld::AScan returns.
            a[1].Assign(false);
            a[2].Assign(VirtualWeld::kPoints);
        }
    });
    recorder->Put(quarn::kComments, std::string("Virtual butt weld, 20 mm steel, 60° full skip"));
    // A false result means the control did not accept the answered geometry, and nothing is
    // scanned.
    if (!recorder->Call(quarn::kInitialize).ToBool()) {
        log << "the weld control refused the geometry\n";
        return false;
    }
    VirtualWeld weld;
    recorder->Call(quarn::kStartScan);
    for (double x = 0; x <= VirtualWeld::kLengthMm; x += kStepMm) {
        const auto samples = weld.AScan(x);
        Array a(VarType::Int16, static_cast<std::int32_t>(samples.size()));
        for (std::size_t i = 0; i < samples.size(); ++i) a.Set(static_cast<std::int32_t>(i), samples[i]);
        // Each A-scan goes by reference with its probe position in mm as a float.
        recorder->Call(quarn::kSetAScan, static_cast<float>(x), Variant::Ref(a));
    }
    recorder->Call(quarn::kStopScan);
    (void)platform::fs::TakeWriteFailure();
    // The failure taken just before this call is discarded, so the one taken after it concerns
    // this save alone.
    recorder->Call(quarn::kSaveToFile, files.scan.string());
    const auto failure = platform::fs::TakeWriteFailure();
    // Saved only when no write failure was reported and the file is really there.
    const bool saved = !failure && std::filesystem::exists(files.scan);
    if (!saved) log << (failure ? failure->Text() : WriteFailure(files.scan)) << "\n";
    // The picture is taken only of a saved scan.
    const auto why = saved ? WritePicture(*recorder->Window(), files.png) : std::nullopt;
    if (why) log << *why << "\n";
    const bool pictured = saved && !why;
    // The recorder's window is destroyed and it leaves the site before the analyser is put on the
    // same site.
    recorder->DestroyControlWindow();
    recorder->SetSite(nullptr);
    if (!saved || !pictured) return false;

    auto analyser = MakeWeldControl(site, quarn::qrnPostProcessing, log);
    if (!analyser) return false;
    const bool loaded = analyser->Call(quarn::kLoadFromFile, files.scan.string()).ToBool();
    if (!loaded) log << "the analysing control did not reopen " << files.scan.string() << "\n";
    bool snapshot = false;
    if (loaded) {
        // The snapshot is asked for first; its picture object is read afterwards and asked to
        // write itself as a PNG.
        analyser->Call(quarn::kGetSnapshot, std::int16_t{0});
        DispatchPtr picture = analyser->Get(quarn::kSnapshotPicture).ToObject();
        (void)platform::fs::TakeWriteFailure();
        snapshot = picture && picture->Call(quarn::picture::kSavePng, files.snapshotPng.string()).ToBool();
        if (!snapshot) log << WriteFailure(files.snapshotPng) << "\n";
    }
    analyser->DestroyControlWindow();
    analyser->SetSite(nullptr);
    return loaded && snapshot;
}

}  // namespace host
