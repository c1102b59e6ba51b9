/*
 * Records two scans of one VirtualPlate: first through the map control, then through the TOFD
 * control, each created by its ProgID with MakeControl. Each control is commented and initialised,
 * then fed one sample array per kStepMm along the plate between its start and stop calls. Finish
 * then saves the scan file, pictures the window as a PNG and releases the window and site. The
 * TOFD control is created only after the map has finished successfully. Both controls share one
 * AmbientSite, declared before them so that it outlives them.
 */
#include "host/ScanDemo.h"

#include <QPixmap>
#include <QWidget>

#include "controls/scanimage/ids/TervaskIds.h"
#include "host/HostWrites.h"
#include "host/VirtualPlate.h"
#include "platform/com/Array.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/fs/SaveTemp.h"

namespace host {

namespace {

using namespace platform;
using namespace platform::com;

// Both loops include both ends, so a plate of L whole millimetres gives L + 1 arrays, at x = 0, 1,
// …, L.
constexpr double kStepMm = 1.0;

// Copies the samples one for one into an Int16 Array of the same length; an empty vector gives a
// zero-length array.
Array ToArray(const std::vector<std::int16_t>& samples) {
    Array a(VarType::Int16, static_cast<std::int32_t>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i) a.Set(static_cast<std::int32_t>(i), samples[i]);
    return a;
}

// Creates the control by its ProgID with a window; null with a reason on `log`.
std::shared_ptr<Control> MakeControl(const char* progId, AmbientSite& site, std::ostream& log) {
    auto control = std::dynamic_pointer_cast<Control>(CreateObject(progId));
    if (!control) {
        log << progId << " is not available\n";
        return nullptr;
    }
    control->SetSite(&site);
    // A null parent leaves the window without a host form.
    if (!control->CreateControlWindow(nullptr)) {
        log << progId << " did not create its window\n";
        return nullptr;
    }
    return control;
}

bool Finish(Control& control, DispId saveToFile, const std::filesystem::path& file, const std::filesystem::path& png, std::ostream& log) {
    (void)platform::fs::TakeWriteFailure();
    control.Call(saveToFile, file.string());
    const auto failure = platform::fs::TakeWriteFailure();
    // The save counts only if no write failure was recorded and the file exists; the call's own
    // return value is not consulted.
    const bool saved = !failure && std::filesystem::exists(file);
    // A recorded failure's text is preferred, and WriteFailure(file) is used otherwise.
    if (!saved) log << (failure ? failure->Text() : WriteFailure(file)) << "\n";
    QWidget* window = control.Window();
    // The window is resized before it is pictured.
    window->resize(427, 455);
    // Pictures only a saved scan; WritePicture yields a reason on failure and nullopt on success.
    const auto why = saved ? WritePicture(*window, png) : std::nullopt;
    if (why) log << *why << "\n";
    const bool pictured = saved && !why;
    // The window and site are released whether or not the save and the picture worked.
    control.DestroyControlWindow();
    control.SetSite(nullptr);
    return saved && pictured;
}

}  // namespace

ScanDemo::Files ScanDemo::FilesIn(const std::filesystem::path& folder) {
    // The order follows the fields of Files: map, tofd, mapPng, tofdPng.
    return {folder / "plate.fmp", folder / "plate.tfd", folder / "plate-map.png", folder / "plate-tofd.png"};
}

bool ScanDemo::Record(const Files& files, std::ostream& log) {
    AmbientSite site(UserMode::Run);
    VirtualPlate plate;
    // Truncated to an integer; the map takes it as an int32 and the TOFD initialisation narrows it
    // further to int16.
    const auto length = static_cast<std::int32_t>(VirtualPlate::kLengthMm);

    auto map = MakeControl(tervask::fmap::kProgId, site, log);
    if (!map) return false;
    map->Put(tervask::fmap::kComments, std::string("Virtual plate, 25 mm steel, pulse echo"));
    if (!map->Call(tervask::fmap::kInitialize, std::int32_t{tervask::MapMetric}, length,
                   static_cast<float>(VirtualPlate::MapWidthMm()), false, VirtualPlate::kMapPoints)
             .ToBool()) {
        log << "the map refused its scan\n";
        return false;
    }
    map->Call(tervask::fmap::kStartScan);
    for (double x = 0; x <= VirtualPlate::kLengthMm; x += kStepMm) {
        Array samples = ToArray(plate.MapAScan(x));
        // Each array is passed by reference, together with its position in millimetres as a float.
        map->Call(tervask::fmap::kSetAScan, static_cast<float>(x), Variant::Ref(samples));
    }
    map->Call(tervask::fmap::kStopScan);
    // A map that fails to save or picture ends the run before the TOFD control is created.
    if (!Finish(*map, tervask::fmap::kSaveToFile, files.map, files.mapPng, log)) return false;

    auto tofd = MakeControl(tervask::tofd::kProgId, site, log);
    if (!tofd) return false;
    tofd->Put(tervask::tofd::kComments, std::string("Virtual plate, 25 mm steel, TOFD 60 mm"));
    if (!tofd->Call(tervask::tofd::kInitialize, std::int32_t{tervask::MapMetric},
                    static_cast<float>(VirtualPlate::kTofdSeparationMm), static_cast<float>(VirtualPlate::kTofdDelayUs),
                    static_cast<float>(VirtualPlate::TofdRangeMm()), VirtualPlate::kTofdPoints, 0.0f,
                    static_cast<float>(VirtualPlate::kVelocityMps), static_cast<std::int16_t>(length))
             .ToBool()) {
        log << "the TOFD recorder refused its scan\n";
        return false;
    }
    tofd->Call(tervask::tofd::kStartScan);
    for (double x = 0; x <= VirtualPlate::kLengthMm; x += kStepMm) {
        Array samples = ToArray(plate.TofdAScan(x));
        tofd->Call(tervask::tofd::kSetAScan, static_cast<float>(x), Variant::Ref(samples));
    }
    tofd->Call(tervask::tofd::kStopScan);
    // Record's result is the TOFD Finish result, because every earlier failure has already
    // returned false.
    return Finish(*tofd, tervask::tofd::kSaveToFile, files.tofd, files.tofdPng, log);
}

}  // namespace host
