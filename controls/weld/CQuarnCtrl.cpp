/*
 * Wraps a QuarnEngine as a hosted control. A dispatch table maps the host's property and method
 * ids to the control or straight to the engine, and DoPropExchange persists the scan header. The
 * engine calls back through the site methods: requests and events go to the host through
 * FireEvent, and window requests open the A-scan, label and filter strip children. Qt events on
 * the control's window are turned into key, mouse, focus and hide calls on the engine. Changing
 * the working mode replaces the engine, and only its header is carried over.
 */
#include "controls/weld/CQuarnCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "controls/scanimage/kit/ShellSupport.h"
#include "controls/scanimage/kit/CROIDialog.h"
#include "controls/weld/QuarnIds.h"
#include "controls/weld/QuarnScreen.h"
#include "platform/com/Array.h"
#include "platform/com/control/ControlDispatchTable.h"
#include "platform/ui/OnScreen.h"
#include "platform/ui/QtInput.h"
#include "platform/ui/WindowHandles.h"

namespace controls::weld {

namespace {

using platform::Args;
using platform::Variant;
using platform::com::Access;
using Ctl = CQuarnCtrl;
namespace kit = controls::scanimage::kit;

// A method whose events may end its call answers whether it ran whole; the host's call
// ends here either way, with nothing of the control's after it.
const platform::com::ControlDispatchTable<Ctl>& Members() {
    // Built once, on the first call, as a function-local static that every control instance
    // shares. A Property takes its get access, then its put access: WorkingMode can be read at any
    // time but put only at design time.
    static const auto table = [] {
        constexpr Access Any = Access::Always;
        constexpr Access Run = Access::RunTime;
        constexpr Access Design = Access::DesignTime;
        platform::com::ControlDispatchTable<Ctl> t;
        // WorkingMode, ColorMode and the header texts are put through the control's setters, which
        // check the value and mark the control modified. Normalized and TmpGainChange go straight
        // to the engine.
        t.Property(quarn::kWorkingMode, "WorkingMode", Any, Design, [](Ctl& c) { return c.WorkingMode(); },
                   [](Ctl& c, const Variant& v) { c.SetWorkingMode(v.ToInt32()); })
            .ReadOnly(quarn::kMeasUnit, "MeasUnit", Run, [](Ctl& c) { return c.Engine().Geometry().measUnit; })
            .ReadOnly(quarn::kScanLength, "ScanLength", Run, [](Ctl& c) { return c.Engine().Geometry().scanLength; })
            .ReadOnly(quarn::kWeldThick, "WeldThick", Run, [](Ctl& c) { return c.Engine().Geometry().weldThick; })
            .ReadOnly(quarn::kProbeAngle, "ProbeAngle", Run, [](Ctl& c) { return c.Engine().Geometry().probeAngle; })
            .ReadOnly(quarn::kSkipNo, "SkipNo", Run, [](Ctl& c) { return c.Engine().Geometry().skipNo; })
            .ReadOnly(quarn::kInitialized, "Initialized", Run, [](Ctl& c) { return c.Engine().Initialized(); })
            .Property(quarn::kColorMode, "ColorMode", Any, Any, [](Ctl& c) { return c.Engine().ColorMode(); },
                      [](Ctl& c, const Variant& v) { c.SetColorMode(v.ToInt16()); })
            .Property(quarn::kTime, "Time", Run, Run, [](Ctl& c) { return c.Engine().Header().time; },
                      [](Ctl& c, const Variant& v) { c.SetTime(v.ToInt16()); })
            .Property(quarn::kDate, "Date", Run, Run, [](Ctl& c) { return c.Engine().Header().date; },
                      [](Ctl& c, const Variant& v) { c.SetDate(v.ToText()); })
            .ReadOnly(quarn::kDirty, "Dirty", Run, [](Ctl& c) { return c.Engine().Dirty(); })
            .Property(quarn::kComments, "Comments", Run, Run, [](Ctl& c) { return c.Engine().Header().comments; },
                      [](Ctl& c, const Variant& v) { c.SetComments(v.ToText()); })
            .Property(quarn::kEncoderName, "EncoderName", Run, Run,
                      [](Ctl& c) { return c.Engine().Header().encoderName; },
                      [](Ctl& c, const Variant& v) { c.SetEncoderName(v.ToText()); })
            .ReadOnly(quarn::kFiltLevel, "FiltLevel", Run, [](Ctl& c) { return c.Engine().FiltLevel(); })
            .ReadOnly(quarn::kGainChange, "GainChange", Run, [](Ctl& c) { return c.Engine().GainChange(); })
            .ReadOnly(quarn::kHasDac, "HasDac", Run, [](Ctl& c) { return c.Engine().HasDac(); })
            .Property(quarn::kNormalized, "Normalized", Run, Run, [](Ctl& c) { return c.Engine().Normalized(); },
                      [](Ctl& c, const Variant& v) { c.Engine().SetNormalized(v.ToBool()); })
            .Property(quarn::kCommentsCharset, "CommentsCharset", Run, Run,
                      [](Ctl& c) { return c.Engine().Header().commentsCharset; },
                      [](Ctl& c, const Variant& v) { c.SetCommentsCharset(v.ToInt32()); })
            .ReadOnly(quarn::kSnapshotsCount, "SnapshotsCount", Run, [](Ctl& c) { return c.Engine().SnapshotsCount(); })
            .ReadOnly(quarn::kSnapshotPicture, "SnapshotPicture", Any, [](Ctl& c) { return c.SnapshotPicture(); })
            .ReadOnly(quarn::kSnapshotAScan, "SnapshotAScan", Any, [](Ctl& c) { return c.SnapshotAScan(); })
            .WriteOnly(quarn::kTmpGainChange, "TmpGainChange", Run,
                       [](Ctl& c, const Variant& v) { c.Engine().SetTmpGainChange(v.ToSingle()); })
            .IndexedProperty(
                quarn::kInstrument, "Instrument", 1, Run, Run, [](Ctl& c, Args& a) { return c.Instrument(a[0].ToInt16()); },
                [](Ctl& c, Args& a) { c.SetInstrument(a[0].ToInt16(), a[1].ToSingle()); })
            .ReadOnly(quarn::kROIState, "ROIState", Run, [](Ctl& c) { return c.Engine().ROIState(); })
            .Property(quarn::kMode08, "Mode08", Any, Any, [](Ctl& c) { return c.Mode08(); },
                      [](Ctl& c, const Variant& v) { c.SetMode08(v.ToBool()); })
            .Method(quarn::kInitialize, "Initialize", 0, [](Ctl& c, Args&) { return c.Engine().Initialize(); })
            .Method(quarn::kSetAScan, "SetAScan", 2,
                    [](Ctl& c, Args& a) {
                        c.Engine().SetAScan(a[0].ToSingle(), controls::scanimage::HostShorts(a[1]));
                    })
            .Method(quarn::kStartScan, "StartScan", 0, [](Ctl& c, Args&) { c.Engine().StartScan(); })
            .Method(quarn::kStopScan, "StopScan", 0, [](Ctl& c, Args&) { c.Engine().StopScan(); })
            .Method(quarn::kSaveToFile, "SaveToFile", 1, [](Ctl& c, Args& a) { c.SaveToFile(a[0].ToText()); })
            .Method(quarn::kLoadFromFile, "LoadFromFile", 1, [](Ctl& c, Args& a) { return c.LoadFromFile(a[0].ToText()); })
            .Method(quarn::kStartMeasurement, "StartMeasurement", 1,
                    [](Ctl& c, Args& a) { c.Engine().StartMeasurement(a[0].ToInt32()); })
            .Method(quarn::kClearMeasurement, "ClearMeasurement", 1,
                    [](Ctl& c, Args& a) {
                        if (!c.Engine().ClearMeasurement(a[0].ToInt32())) return;
                    })
            .Method(quarn::kGetMeasMarker, "GetMeasMarker", 2,
                    [](Ctl& c, Args& a) { return c.Engine().GetMeasMarker(a[0].ToInt32(), a[1].ToInt32()); })
            .Method(quarn::kRestoreAScan, "RestoreAScan", 0, [](Ctl& c, Args&) {
                if (!c.Engine().RestoreAScan()) return;
            })
            .Method(quarn::kStopAScanRestore, "StopAScanRestore", 0, [](Ctl& c, Args&) { c.Engine().StopAScanRestore(); })
            .Method(quarn::kStartFiltering, "StartFiltering", 0, [](Ctl& c, Args&) { c.Engine().StartFiltering(); })
            .Method(quarn::kStopFiltering, "StopFiltering", 0, [](Ctl& c, Args&) {
                if (!c.Engine().StopFiltering()) return;
            })
            .Method(quarn::kStartGainChange, "StartGainChange", 0, [](Ctl& c, Args&) {
                if (!c.Engine().StartGainChange()) return;
            })
            .Method(quarn::kStopGainChange, "StopGainChange", 0, [](Ctl& c, Args&) { c.Engine().StopGainChange(); })
            .Method(quarn::kAddSnapshot, "AddSnapshot", 0, [](Ctl& c, Args&) {
                if (!c.Engine().AddSnapshot()) return;
            })
            .Method(quarn::kDeleteSnapshot, "DeleteSnapshot", 1,
                    [](Ctl& c, Args& a) {
                        if (!c.Engine().DeleteSnapshot(a[0].ToInt16())) return;
                    })
            .Method(quarn::kRestoreSnapshot, "RestoreSnapshot", 1,
                    [](Ctl& c, Args& a) { c.Engine().RestoreSnapshot(a[0].ToInt16()); })
            .Method(quarn::kGetSnapshot, "GetSnapshot", 1, [](Ctl& c, Args& a) { c.GetSnapshot(a[0].ToInt16()); })
            .Method(quarn::kStartROI, "StartROI", 0, [](Ctl& c, Args&) {
                if (!c.Engine().StartROI()) return;
            })
            .Method(quarn::kStopROI, "StopROI", 0, [](Ctl& c, Args&) {
                if (!c.Engine().StopROI()) return;
            });
        return t;
    }();
    return table;
}

}  // namespace

// The control is initialised as new before the caller gets it.
std::shared_ptr<CQuarnCtrl> CQuarnCtrl::Create() {
    auto control = std::make_shared<CQuarnCtrl>();
    control->InitNew();
    return control;
}

CQuarnCtrl::CQuarnCtrl()
    : Control(kVersion, platform::com::UserModeRule::AtWindowCreation),
      picture_(kControlWidth, kControlHeight),
      aScan_(kit::AScanWndStyle::Weld()),
      label_(kit::LabelKind::Weld),
      filter_(kit::FilterStripStyle::Weld()) {
    // workingMode_ already holds its default here, so the first engine is built for that mode with
    // the control as its site.
    MakeEngine();
    SetExtent(kSize);
    // The strip's own end (a right click) completes whatever the handler did: the user
    // asked for it, and a release or the window's end frees the strip with the control.
    filter_.FilterLevel.Connect([this](int level) {
        // The result is tested only so the handler ends here; nothing of the control runs after it
        // either way.
        if (!engine_->FilterLevelChanged(level)) return;
    });
    // Both buttons feed the same engine handler, and the scroll bar argument is dropped, so only
    // the code each button sends tells them apart.
    for (kit::CRepeatButton* b : {&left_, &right_}) {
        b->Scroll.Connect([this](kit::ScrollBar, int code) { engine_->OnHScroll(code); });
    }
}

CQuarnCtrl::~CQuarnCtrl() { DestroyControlWindow(); }

// The header, and so the geometry, texts and colour mode, survives the rebuild. Every other part
// of the old engine's state goes with it. Working mode 1 builds a post-processing engine, and any
// other value an inspection engine.
void CQuarnCtrl::MakeEngine() {
    WeldScanHeader kept;
    if (engine_) kept = engine_->Header();
    engine_ = std::make_unique<QuarnEngine>(static_cast<QuarnSite&>(*this), workingMode_ == 1 ? Work::PostProcessing : Work::Inspection);
    engine_->Header() = kept;
    // The kept colour mode goes through the engine's setter, so the new engine's palette matches
    // it and not only its header field.
    engine_->SetColorMode(kept.colorMode);
}

platform::Variant CQuarnCtrl::InvokeMember(platform::DispId id, platform::InvokeKind kind, Args& args) {
    return Members().Invoke(*this, id, kind, args);
}

platform::DispId CQuarnCtrl::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

// Geometry, time and texts are exchanged straight into the current engine's header. The mode and
// colour mode go through local copies, so a loaded value only takes effect through the checks
// below.
void CQuarnCtrl::DoPropExchange(platform::com::PropExchange& px) {
    WeldScanHeader& h = engine_->Header();
    std::int32_t mode = workingMode_;
    std::int16_t colorMode = h.colorMode;
    px.Exchange("WorkingMode", mode, 0);
    px.Exchange("MeasUnit", h.geometry.measUnit, 0);
    px.Exchange("ScanLength", h.geometry.scanLength, 0.0f);
    px.Exchange("WeldThick", h.geometry.weldThick, 0.0f);
    px.Exchange("ProbeAngle", h.geometry.probeAngle, 0);
    px.Exchange("SkipNo", h.geometry.skipNo, 0);
    px.Exchange("ColorMode", colorMode, 0);
    px.Exchange("Time", h.time, 0);
    px.Exchange("Comments", h.comments, std::string());
    px.Exchange("EncoderName", h.encoderName, std::string());
    px.Exchange("CommentsCharset", h.commentsCharset, 0);
    if (px.IsLoading()) {
        // This is stored before any rebuild, because MakeEngine copies the header into the new
        // engine and then applies its colour mode.
        h.colorMode = colorMode;
        // A loaded mode outside 0..1, or equal to the current one, keeps the engine, and with it
        // whatever scan it holds.
        if ((mode == 0 || mode == 1) && mode != workingMode_) {
            workingMode_ = mode;
            MakeEngine();
        }
        engine_->SetColorMode(colorMode);
    }
}

void CQuarnCtrl::SetWorkingMode(std::int32_t mode) {
    // An out-of-range or unchanged mode is ignored. Any other mode replaces the engine, so a
    // loaded scan and its analysis are gone after it.
    if (mode < 0 || mode > 1 || mode == workingMode_) return;
    workingMode_ = mode;
    MakeEngine();
    SetModifiedFlag();
}

// A value already set changes nothing: no new palette, no redraw, no modified mark.
void CQuarnCtrl::SetColorMode(std::int16_t mode) {
    if (mode < 0 || mode > 3 || mode == engine_->ColorMode()) return;
    engine_->SetColorMode(mode);
    SetModifiedFlag();
}

// These setters mark the control modified only when the value really changes.
void CQuarnCtrl::SetTime(std::int16_t v) {
    if (v == engine_->Header().time) return;
    engine_->Header().time = v;
    SetModifiedFlag();
}

void CQuarnCtrl::SetComments(std::string v) {
    if (v == engine_->Header().comments) return;
    engine_->Header().comments = std::move(v);
    SetModifiedFlag();
}

void CQuarnCtrl::SetEncoderName(std::string v) {
    if (v == engine_->Header().encoderName) return;
    engine_->Header().encoderName = std::move(v);
    SetModifiedFlag();
}

void CQuarnCtrl::SetCommentsCharset(std::int32_t v) {
    // The charset can only be changed outside post-processing mode, and in that mode the put is
    // dropped silently.
    if (workingMode_ == 1 || v == engine_->Header().commentsCharset) return;
    engine_->Header().commentsCharset = v;
    SetModifiedFlag();
}

float CQuarnCtrl::Instrument(std::int16_t index) const {
    // An index outside 0..kInstrumentValues-1 reads as 0, and the setter below ignores it. Neither
    // of them marks the control modified.
    if (index < 0 || index >= kInstrumentValues) return 0.0f;
    return engine_->Header().instrument[static_cast<std::size_t>(index)];
}

void CQuarnCtrl::SetInstrument(std::int16_t index, float value) {
    if (index < 0 || index >= kInstrumentValues) return;
    engine_->Header().instrument[static_cast<std::size_t>(index)] = value;
}

platform::Variant CQuarnCtrl::SnapshotPicture() const {
    // The snapshot pictures exist only when a run-time window was created in post-processing mode.
    // Until then, and before the engine is initialised, the host gets a null dispatch.
    if (workingMode_ != 1 || !engine_->Initialized() || !snapshotPicture_) return Variant(platform::DispatchPtr());
    return Variant(snapshotPicture_);
}

platform::Variant CQuarnCtrl::SnapshotAScan() const {
    if (workingMode_ != 1 || !engine_->Initialized() || !snapshotAScan_) return Variant(platform::DispatchPtr());
    return Variant(snapshotAScan_);
}

void CQuarnCtrl::SaveToFile(const std::string& fileName) {
    // A name that gives no path leaves both the file and the engine untouched.
    const auto path = controls::scanimage::HostPath(fileName);
    if (path.empty()) return;
    // No result: a file that cannot be written is simply not there, the old one kept.
    (void)engine_->Save(path, mode08_ ? Mode08::Yes : Mode08::No);
}

bool CQuarnCtrl::LoadFromFile(const std::string& fileName) {
    // Loading is possible only in post-processing mode, and any other mode answers false without
    // closing the strip.
    if (workingMode_ != 1) return false;
    // A filter choice on the old palette ends with the scan it was made for.
    filter_.Close();
    // The palette mode is taken before loading, so a file that changes it can be told apart.
    const std::int16_t shown = engine_->PaletteMode();
    const bool loaded = engine_->Load(controls::scanimage::HostPath(fileName), mode08_ ? Mode08::Yes : Mode08::No);
    // The file's colour mode reaches the control through its setter: another mode than
    // the one shown marks the control modified, as a put of it does.
    if (loaded && engine_->PaletteMode() != shown) SetModifiedFlag();
    return loaded;
}

void CQuarnCtrl::GetSnapshot(std::int32_t index) {
    // Only snapshotPicture_ is tested, because OnCreate creates it together with snapshotAScan_.
    if (!snapshotPicture_) return;
    const bool heard = engine_->GetSnapshot(index, [this](const RenderedSnapshot& shot) {
        // The engine calls this back with the rendered snapshot, and each call redraws both host
        // pictures.
        QuarnScreen::ComposeSnapshot(*engine_, shot, snapshotPicture_->Picture());
        QuarnScreen::ComposeSnapshotAScan(*engine_, shot, snapshotAScan_->Picture());
    });
    // The host's call ends with the snapshot's events, heard whole or not.
    if (!heard) return;
}

// --- Events and requests ---------------------------------------------------------

// The engine raises these; each answers whether the control, its window and its scan are
// still the ones the event was raised for, and the engine tells from its own state
// whether what the step works on is still there.

bool CQuarnCtrl::GeometryRequest(WeldGeometry& g) {
    // The five geometry fields are passed by reference so the host's handler can fill them in
    // place.
    return FireEvent(quarn::kGeometryRequest, Variant::Ref(g.measUnit), Variant::Ref(g.scanLength),
                     Variant::Ref(g.weldThick), Variant::Ref(g.probeAngle), Variant::Ref(g.skipNo));
}

bool CQuarnCtrl::AScanInfoRequest(float requiredRange, bool& rfMode, std::int32_t& rangePoints) {
    return FireEvent(quarn::kAScanInfoRequest, requiredRange, Variant::Ref(rfMode), Variant::Ref(rangePoints));
}

bool CQuarnCtrl::DACRequest(std::int16_t& curveMode, Curve& curve) {
    // The host fills an Int16 array of kCurvePoints. If the event fails, the curve is left as it
    // was.
    platform::Array points(platform::VarType::Int16, kCurvePoints);
    if (!FireEvent(quarn::kDACRequest, Variant::Ref(curveMode), Variant::Ref(points))) return false;
    // The copy starts at the array's lower bound and stops at whichever is shorter. A host array
    // of 10 against 16 curve points sets points 0..9 and leaves the rest unchanged.
    for (std::int32_t i = 0; i < kCurvePoints && i < points.Size(); ++i) {
        curve[static_cast<std::size_t>(i)] = points.Get(points.LowerBound() + i).ToInt16();
    }
    return true;
}

bool CQuarnCtrl::GainChangeRequest(float& newGainChange) {
    return FireEvent(quarn::kGainChangeRequest, Variant::Ref(newGainChange));
}

bool CQuarnCtrl::NewMeasurement(std::int32_t measMode) { return FireEvent(quarn::kNewMeasurement, measMode); }
bool CQuarnCtrl::AScanClosed() { return FireEvent(quarn::kAScanClosed); }
bool CQuarnCtrl::NewAScan(float position) { return FireEvent(quarn::kNewAScan, position); }
bool CQuarnCtrl::FilterChanged() { return FireEvent(quarn::kFilterChanged); }
bool CQuarnCtrl::GainChangeEvent() { return FireEvent(quarn::kGainChangeEvent); }
bool CQuarnCtrl::SnapCountChanged() { return FireEvent(quarn::kSnapCountChanged); }
bool CQuarnCtrl::ROIChanged() { return FireEvent(quarn::kROIChanged); }

bool CQuarnCtrl::SnapshotMeasurement(std::int32_t measMode, float pos1, float pos2) {
    return FireEvent(quarn::kSnapshotMeasurement, measMode, pos1, pos2);
}

bool CQuarnCtrl::SnapshotInfo(bool normalized, float gainChange, float filtLevel, float position) {
    return FireEvent(quarn::kSnapshotInfo, normalized, gainChange, filtLevel, position);
}

bool CQuarnCtrl::IHaveAScan(WindowPlace& place) {
    // The place is cleared first, so a host that fills in nothing leaves a null parent and zero
    // coordinates rather than stale ones.
    place = {};
    return FireEvent(quarn::kIHaveAScan, Variant::Ref(place.parent), Variant::Ref(place.left), Variant::Ref(place.top));
}

bool CQuarnCtrl::IHaveLabel(WindowPlace& place) {
    place = {};
    return FireEvent(quarn::kIHaveLabel, Variant::Ref(place.parent), Variant::Ref(place.left), Variant::Ref(place.top),
                     Variant::Ref(place.width), Variant::Ref(place.height));
}

bool CQuarnCtrl::OpenAScanWindow(const WindowPlace& place) {
    QWidget* window = platform::ui::WindowFromHandle(place.parent);
    if (window == nullptr) return false;
    // The RF mode is set before the window is created, so the first drawing already uses it.
    aScan_.SetRF(engine_->RFMode());
    return aScan_.Create(window, place.left, place.top, {}, true);
}

void CQuarnCtrl::CloseAScanWindow() { aScan_.DestroyWindow(); }

void CQuarnCtrl::SetAScanGate(const RoiGate& gate, SampleKind kind, std::int16_t curveMode, const Curve* curve) {
    const bool rf = kind == SampleKind::RF;
    // The gate threshold is narrowed to 16 bits for the A-scan window. A curve is drawn only when
    // the engine supplies one.
    aScan_.SetROIGate(gate.start, gate.width, static_cast<std::int16_t>(gate.threshold), rf);
    aScan_.SetRF(rf);
    if (curve != nullptr) aScan_.DrawCurve(true, curveMode, *curve);
}

void CQuarnCtrl::ShowAScan(Samples samples) {
    // With no samples the window is given an empty span rather than being left as it was.
    aScan_.DrawAScan(samples ? *samples : std::span<const std::uint16_t>());
}

bool CQuarnCtrl::OpenLabel(const WindowPlace& place, bool straightBeam, bool withCurve) {
    QWidget* window = platform::ui::WindowFromHandle(place.parent);
    if (window == nullptr) return false;
    label_.straightBeam = straightBeam;
    label_.withCurveField = withCurve;
    // The host's width and height become the right and bottom edges of the label's rectangle.
    return label_.Create(window, {place.left, place.top, place.left + place.width, place.top + place.height});
}

void CQuarnCtrl::CloseLabel() { label_.DestroyWindow(); }

void CQuarnCtrl::SetReadout(const ReadoutTexts& t) { label_.SetTexts(t.text[0], t.text[1], t.text[2], t.text[3]); }

std::optional<RoiGate> CQuarnCtrl::RunROIDialog(const RoiGate& gate, std::span<const std::uint16_t> samples) {
    // A modal dialog is seeded with the gate, the engine's DAC curve, its RF mode and the samples.
    // Only OK returns the edited gate, and any other ending gives nothing.
    kit::CROIDialog dialog(kit::AScanWndStyle::Weld());
    dialog.start = gate.start;
    dialog.width = gate.width;
    dialog.threshold = gate.threshold;
    dialog.curveMode = engine_->CurveMode();
    dialog.curve = engine_->CurvePoints();
    dialog.rf = engine_->RFMode();
    dialog.samples = samples;
    if (dialog.DoModal(Window()) != kit::CROIDialog::kOk) return std::nullopt;
    return RoiGate{dialog.start, dialog.width, dialog.threshold};
}

void CQuarnCtrl::OpenFilterStrip(const platform::gfx::Rect& strip, std::int32_t level) {
    // When no mode may start on the window, or the strip cannot be created, nothing is opened and
    // no tracking starts.
    if (!MayStartMode() || !filter_.Create(Window(), strip)) return;
    // The strip shows every level in its colour, also those the filter blanks now.
    filter_.SetPalette(engine_->ModePalette());
    filter_.StartTracking(level);
}

bool CQuarnCtrl::MayStartMode() const { return platform::ui::MayStartOn(Window()); }

void CQuarnCtrl::TakeFocus() {
    if (HasWindow()) Window()->setFocus();
}

void CQuarnCtrl::ConfineCursor(const platform::gfx::Rect& area, int x, int y) {
    const QPoint at(x, y);
    // The area's right and bottom edges are converted into the width and height that QRect takes.
    confiner_.Restrict(Window(), QRect(area.left, area.top, area.right - area.left, area.bottom - area.top), &at);
}

void CQuarnCtrl::FreeCursor() { confiner_.Free(); }

void CQuarnCtrl::WaitCursor(bool on) {
    // waiting_ keeps Qt's override-cursor stack balanced: a repeated on or off pushes or pops
    // nothing. Without an application object the call does nothing.
    if (on == waiting_ || QApplication::instance() == nullptr) return;
    waiting_ = on;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void CQuarnCtrl::Changed() {
    // The picture is recomposed before the buttons are placed and the window is repainted, so the
    // paint shows the new frame.
    QuarnScreen::Compose(*engine_, picture_);
    PlaceButtons();
    InvalidateControl();
}

void CQuarnCtrl::PlaceButtons() {
    // Until both buttons have windows, which OnCreate creates, there is nothing to place.
    if (left_.Window() == nullptr || right_.Window() == nullptr) return;
    const bool shown = engine_->ButtonsVisible() && engine_->Image().Built();
    if (shown) {
        // 16 x 15 under the frame's corners: one column wider than the kit's button.
        const platform::gfx::Rect f = engine_->Frame();
        left_.Window()->setFixedSize(kButtonWidth, kButtonHeight);
        right_.Window()->setFixedSize(kButtonWidth, kButtonHeight);
        left_.Window()->move(f.left, f.bottom + 1);
        // The right button is 16 wide, so f.right - 15 ends it exactly at the frame's right edge.
        // A right edge of 400 puts it over 385..400.
        right_.Window()->move(f.right - 15, f.bottom + 1);
        left_.Window()->setEnabled(engine_->LeftEnabled());
        right_.Window()->setEnabled(engine_->RightEnabled());
    }
    // When hidden, the buttons keep their last position and enabled state.
    left_.Window()->setVisible(shown);
    right_.Window()->setVisible(shown);
}

// --- Window ----------------------------------------------------------------------

// The fixed size once there is a window to give it; the container's proposal before.
void CQuarnCtrl::OnSetExtent(platform::com::Extent& extent) {
    if (HasWindow()) extent = kSize;
}

int CQuarnCtrl::OnCreate() {
    // Every new window starts with the older file generation and without a scan or
    // any analysis of one.
    mode08_ = false;
    // The engine is reset rather than rebuilt, so the header and working mode stay as the host set
    // them.
    engine_->Reset();
    left_.Create(Window(), false, 0, 0, false, false, kButtonId);
    right_.Create(Window(), true, 0, 0, false, false, kButtonId);
    // The snapshot pictures are created only at run time in post-processing mode, which is what
    // SnapshotPicture and GetSnapshot test.
    if (!IsDesignTime() && workingMode_ == 1) {
        snapshotPicture_ = std::make_shared<WeldPicture>(kControlWidth, kControlHeight);
        snapshotAScan_ = std::make_shared<WeldPicture>(QuarnScreen::kAScanPictureWidth, QuarnScreen::kAScanPictureHeight);
    }
    Window()->setMouseTracking(true);
    Window()->setFocusPolicy(Qt::StrongFocus);
    // The picture is composed and the buttons placed before the first paint.
    Changed();
    return 0;
}

void CQuarnCtrl::OnDestroy() {
    // The image, child windows, cursor confinement and wait cursor are all released, so none of
    // them outlives the window.
    engine_->DropImage();
    aScan_.DestroyWindow();
    label_.DestroyWindow();
    confiner_.Free();
    WaitCursor(false);
}

bool CQuarnCtrl::OnKey(int key, bool down) {
    namespace keys = platform::ui::keys;
    // While the strip is open it sees every key first. Any key-down counts as handled even when
    // the strip ignores it.
    if (filter_.Window() != nullptr) {
        // The strip takes arrows, Enter and Esc; no other key-down gets past it.
        return filter_.OnKey(key, down, kit::StripArrows::AllFour) || down;
    }
    if (engine_->InteractionMode() == Mode::Idle || !HasWindow()) return false;
    const QPoint at = Window()->mapFromGlobal(QCursor::pos());
    if (down) {
        int dx = 0, dy = 0;
        if (key == keys::Left) dx = -1;
        if (key == keys::Right) dx = 1;
        if (key == keys::Up) dy = -1;
        if (key == keys::Down) dy = 1;
        // An arrow moves the cursor one pixel, but only when the target stays inside the engine's
        // confinement. From (100, 50), Right places the cursor at (101, 50), and the engine is
        // told that point.
        if ((dx != 0 || dy != 0) && engine_->Confinement().Contains(at.x() + dx, at.y() + dy)) {
            const QPoint to = Window()->mapToGlobal(QPoint(at.x() + dx, at.y() + dy));
            // keyStep_ remembers the placed point, so the mouse move that placing it produces is
            // dropped in OnWindowEvent.
            keyStep_.Place(to.x(), to.y());
            // Reported once, not again by the cursor's move; its events end the key.
            if (!engine_->OnMouseMove(at.x() + dx, at.y() + dy)) return true;
        }
        return true;
    }
    // Only Enter and Esc releases are the mode's; the window handles every other one.
    if (key == keys::Return) {
        // An Enter release acts as a left-button release at the cursor, and an Escape release
        // below as a right-button release.
        if (!engine_->OnLButtonUp(at.x(), at.y())) return true;
        return true;
    }
    if (key == keys::Escape) {
        engine_->OnRButtonUp();
        return true;
    }
    return false;
}

// While the filter strip chooses or a mode runs, every key-down is theirs.
bool CQuarnCtrl::TakesKey(const QKeyEvent&) const {
    // The same test OnKey makes for an open strip or a running mode, so the window passes those
    // keys to OnKey.
    return filter_.Window() != nullptr || engine_->InteractionMode() != Mode::Idle;
}

bool CQuarnCtrl::OnWindowEvent(QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseMove: {
            const auto& m = static_cast<QMouseEvent&>(event);
            const QPoint global = m.globalPosition().toPoint();
            // This is the echo of a cursor placed by an arrow key, which the engine was already
            // told of.
            if (keyStep_.IsEcho(global.x(), global.y())) return true;
            if (!OnMouseMove(static_cast<int>(m.position().x()), static_cast<int>(m.position().y()))) return true;
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto& m = static_cast<QMouseEvent&>(event);
            if (m.button() == Qt::LeftButton && !OnLButtonUp(static_cast<int>(m.position().x()), static_cast<int>(m.position().y())))
                return true;
            if (m.button() == Qt::RightButton) OnRButtonUp();
            return true;
        }
        case QEvent::FocusOut:
            // Returning false lets the window's default focus handling run as well.
            engine_->OnKillFocus();
            return false;
        case QEvent::Hide:
            // A mode nobody sees lets the pointer go (the confiner follows the window) and
            // ends as a loss of focus ends it once the host's hide is over: that end
            // closes windows the host may be hiding. The filter strip ends its choice
            // itself.
            if (engine_->InteractionMode() == Mode::Idle) return false;
            PostToWindow([this] {
                // Checked again when the posted call runs: the mode may have ended or the window
                // may be shown again by then.
                if (engine_->InteractionMode() != Mode::Idle && Window() && !Window()->isVisible()) engine_->OnKillFocus();
            });
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& k = static_cast<QKeyEvent&>(event);
            return OnKey(platform::ui::KeyCodeFromQt(k.key(), k.modifiers()), event.type() == QEvent::KeyPress);
        }
        default:
            return false;
    }
}

// At design time a red notice is centred on a blank canvas, and at run time the picture that
// Changed last composed is painted.
void CQuarnCtrl::OnDraw(QPainter& painter, const QRect&) {
    if (IsDesignTime()) {
        platform::gfx::Canvas design(kControlWidth, kControlHeight);
        const platform::gfx::FontDesc font;
        const std::string_view text = "Quarn ActiveX control - Design Mode";
        const int w = platform::gfx::Canvas::TextWidth(text, font);
        const int h = platform::gfx::Canvas::TextHeight(font);
        design.DrawText((kControlWidth - w) / 2, (kControlHeight - h) / 2, text, font, platform::gfx::Rgb(255, 0, 0));
        painter.drawImage(0, 0, design.Image());
        return;
    }
    painter.drawImage(0, 0, picture_.Image());
}

}  // namespace controls::weld
