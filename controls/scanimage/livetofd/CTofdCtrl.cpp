/*
 * Hosts the TOFD scan engine tofd_ as a control. A dispatch table routes the host's property and
 * method calls, by id or by name, to small wrappers. The wrappers pass values to the engine and
 * its header fields, mark the control modified when stored settings change, and redraw where the
 * picture may change. Redraw recomposes the off-screen picture with TofdScreen, brings the arrow
 * buttons and the discrete marker strip in line with the engine, then invalidates the control, and
 * OnDraw only copies that picture. OnCreate and OnDestroy tie the engine's scan to the window's
 * life, and DoPropExchange saves and restores the persistent settings.
 */
#include "controls/scanimage/livetofd/CTofdCtrl.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "controls/scanimage/kit/ShellSupport.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/livetofd/screen/TofdScreen.h"
#include "controls/scanimage/kit/TofdSettings.h"
#include "platform/com/control/ControlDispatchTable.h"

namespace controls::scanimage {

namespace {

using platform::Args;
using platform::Variant;
using platform::com::Access;
using Ctl = CTofdCtrl;
namespace id = tervask::tofd;

// Built once, on first use, by the function-local static initialiser, and then shared by every
// control.
const platform::com::ControlDispatchTable<Ctl>& Members() {
    static const auto table = [] {
        constexpr Access Any = Access::Always;
        constexpr Access Run = Access::RunTime;
        platform::com::ControlDispatchTable<Ctl> t;
        // Each entry pairs an id and a name with read and write access and its lambdas. The setup
        // values are read-only and change only through Initialize. Discrete is writable only at
        // design time, and Instrument takes its index as the first argument.
        t.ReadOnly(id::kMeasUnit, "MeasUnit", Run, [](Ctl& c) { return c.Setup().measUnit; })
            .ReadOnly(id::kDisplayDelay, "DisplayDelay", Run, [](Ctl& c) { return c.Setup().displayDelay; })
            .ReadOnly(id::kScanDistance, "ScanDistance", Run, [](Ctl& c) { return static_cast<float>(c.Setup().scanDistance); })
            .ReadOnly(id::kRange, "Range", Run, [](Ctl& c) { return c.Setup().range; })
            .ReadOnly(id::kProbeDelay, "ProbeDelay", Run, [](Ctl& c) { return c.Setup().probeDelay; })
            .ReadOnly(id::kUSVelocity, "USVelocity", Run, [](Ctl& c) { return c.Setup().usVelocity; })
            .ReadOnly(id::kBase, "Base", Run, [](Ctl& c) { return c.Setup().base; })
            .Property(id::kColorMode, "ColorMode", Any, Any, [](Ctl& c) { return c.ColorMode(); },
                      [](Ctl& c, const Variant& v) { c.SetColorMode(v.ToInt16()); })
            .ReadOnly(id::kDirty, "Dirty", Any, [](Ctl& c) { return c.Dirty(); })
            .ReadOnly(id::kDate, "Date", Any, [](Ctl& c) { return c.Date(); })
            .Property(id::kTime, "Time", Run, Run, [](Ctl& c) { return c.Time(); },
                      [](Ctl& c, const Variant& v) { c.SetTime(v.ToInt16()); })
            .Property(id::kAveraging, "Averaging", Run, Run, [](Ctl& c) { return c.Averaging(); },
                      [](Ctl& c, const Variant& v) { c.SetAveraging(v.ToInt16()); })
            .Property(id::kComments, "Comments", Run, Run, [](Ctl& c) { return c.Comments(); },
                      [](Ctl& c, const Variant& v) { c.SetComments(v.ToText()); })
            .Property(id::kTimeOut, "TimeOut", Run, Run, [](Ctl& c) { return c.TimeOut(); },
                      [](Ctl& c, const Variant& v) { c.SetTimeOut(v.ToInt16()); })
            .Property(id::kEncoderName, "EncoderName", Run, Run, [](Ctl& c) { return c.EncoderName(); },
                      [](Ctl& c, const Variant& v) { c.SetEncoderName(v.ToText()); })
            .Property(id::kCommentsCharset, "CommentsCharset", Run, Run, [](Ctl& c) { return c.CommentsCharset(); },
                      [](Ctl& c, const Variant& v) { c.SetCommentsCharset(v.ToInt32()); })
            .Method(id::kInitialize, "Initialize", 8,
                    [](Ctl& c, Args& a) {
                        // The eight arguments fill TofdSetup in its member order, so their order
                        // is part of the host interface.
                        return c.Initialize({a[0].ToInt32(), a[1].ToSingle(), a[2].ToSingle(), a[3].ToSingle(),
                                             a[4].ToInt32(), a[5].ToSingle(), a[6].ToSingle(), a[7].ToInt16()});
                    })
            .Method(id::kSetAScan, "SetAScan", 2, [](Ctl& c, Args& a) { c.SetAScan(a[0].ToSingle(), HostShorts(a[1])); })
            .Method(id::kStartScan, "StartScan", 0, [](Ctl& c, Args&) { c.StartScan(); })
            .Method(id::kStopScan, "StopScan", 0, [](Ctl& c, Args&) { c.StopScan(); })
            .Method(id::kSaveToFile, "SaveToFile", 1, [](Ctl& c, Args& a) { c.SaveToFile(a[0].ToText()); })
            .IndexedProperty(
                id::kInstrument, "Instrument", 1, Run, Run, [](Ctl& c, Args& a) { return c.Instrument(a[0].ToInt16()); },
                [](Ctl& c, Args& a) { c.SetInstrument(a[0].ToInt16(), a[1].ToSingle()); })
            .Property(id::kDiscrete, "Discrete", Any, Access::DesignTime, [](Ctl& c) { return c.Discrete(); },
                      [](Ctl& c, const Variant& v) { c.SetDiscrete(v.ToBool()); })
            .Method(id::kSetDiscreteAScan, "SetDiscreteAScan", 3,
                    [](Ctl& c, Args& a) { c.SetDiscreteAScan(a[0].ToSingle(), a[1].ToSingle(), HostShorts(a[2])); })
            .Property(id::kTOFDLogic, "TOFDLogic", Any, Any, [](Ctl& c) { return c.TOFDLogic(); },
                      [](Ctl& c, const Variant& v) { c.SetTOFDLogic(v.ToInt16()); })
            .Property(id::kTOFDRange, "TOFDRange", Any, Any, [](Ctl& c) { return c.TOFDRange(); },
                      [](Ctl& c, const Variant& v) { c.SetTOFDRange(v.ToInt16()); })
            .Method(id::kReadTOFDSettings, "ReadTOFDSettings", 1, [](Ctl& c, Args& a) { c.ReadTOFDSettings(a[0].ToInt16()); })
            .Property(id::kMode08, "Mode08", Any, Any, [](Ctl& c) { return c.Mode08(); },
                      [](Ctl& c, const Variant& v) { c.SetMode08(v.ToBool()); });
        return t;
    }();
    return table;
}

}  // namespace

// InitNew runs on the fully constructed control, after make_shared returns.
std::shared_ptr<CTofdCtrl> CTofdCtrl::Create() {
    auto control = std::make_shared<CTofdCtrl>();
    control->InitNew();
    return control;
}

// The picture is composed at construction, so OnDraw has something to show before any Initialize.
CTofdCtrl::CTofdCtrl() : Control(kVersion), picture_(kSize.width, kSize.height) {
    SetExtent(kSize);
    TofdScreen::Compose(tofd_, picture_);
}

CTofdCtrl::~CTofdCtrl() { DestroyControlWindow(); }

platform::Variant CTofdCtrl::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Members().Invoke(*this, id, kind, args);
}

platform::DispId CTofdCtrl::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

// Values are copied into locals and exchanged. Only on load are they written back through the
// engine's setters. Saving stops after the exchange and changes nothing.
void CTofdCtrl::DoPropExchange(platform::com::PropExchange& px) {
    TofdSetup s = tofd_.Setup();
    std::int16_t colorMode = tofd_.ColorMode();
    bool discrete = Discrete();
    std::int16_t logic = tofd_.TOFDLogic(), range = tofd_.TOFDRange();
    // ScanDistance is exchanged as a float, but the setup holds it in 16 bits.
    float scanDistance = s.scanDistance;
    ScanCommon& c = tofd_.Common();
    px.Exchange("MeasUnit", s.measUnit, 0);
    px.Exchange("Base", s.base, 0.0f);
    px.Exchange("DisplayDelay", s.displayDelay, 0.0f);
    px.Exchange("Range", s.range, 0.0f);
    px.Exchange("ProbeDelay", s.probeDelay, 0.0f);
    px.Exchange("USVelocity", s.usVelocity, 0.0f);
    px.Exchange("ScanDistance", scanDistance, 0.0f);
    px.Exchange("ColorMode", colorMode, 0);
    px.Exchange("Comments", c.comments, std::string());
    px.Exchange("EncoderName", c.encoderName, std::string("Default"));
    px.Exchange("Time", c.time, 0);
    px.Exchange("TimeOut", c.timeOut, 0);
    px.Exchange("CommentsCharset", c.commentsCharset, 0);
    px.Exchange("Discrete", discrete, false, {1, 1});
    px.Exchange("TOFDLogic", logic, 0, {1, 2});
    px.Exchange("TOFDRange", range, 0, {1, 2});
    if (!px.IsLoading()) return;
    // A stored length no 16-bit number holds (a damaged state, NaN) loads as the default.
    s.scanDistance = scanDistance > -32769.0f && scanDistance < 32768.0f ? static_cast<std::int16_t>(scanDistance) : 0;
    tofd_.RestoreSetup(s);
    (void)tofd_.SetColorMode(colorMode);
    tofd_.SetMode(discrete ? Positioning::Discrete : Positioning::Continuous);
    tofd_.SetTOFDLogic(logic);
    tofd_.SetTOFDRange(range);
}

// Only a mode the engine accepts marks the control modified and redraws it.
void CTofdCtrl::SetColorMode(std::int16_t mode) {
    if (!tofd_.SetColorMode(mode)) return;
    SetModifiedFlag();
    Redraw();
}

// This field only goes into the header fields, so it marks the control modified without a redraw,
// and so do the four setters below.
void CTofdCtrl::SetTime(std::int16_t v) {
    tofd_.Common().time = v;
    SetModifiedFlag();
}

void CTofdCtrl::SetComments(std::string v) {
    tofd_.Common().comments = std::move(v);
    SetModifiedFlag();
}

void CTofdCtrl::SetTimeOut(std::int16_t v) {
    tofd_.Common().timeOut = v;
    SetModifiedFlag();
}

void CTofdCtrl::SetEncoderName(std::string v) {
    tofd_.Common().encoderName = std::move(v);
    SetModifiedFlag();
}

void CTofdCtrl::SetCommentsCharset(std::int32_t v) {
    tofd_.Common().commentsCharset = v;
    SetModifiedFlag();
}

// An index outside 0..kInstrumentValues-1 reads as 0 instead of reaching the array.
float CTofdCtrl::Instrument(std::int16_t index) const {
    if (index < 0 || index >= kInstrumentValues) return 0.0f;
    return tofd_.Common().instrument[static_cast<std::size_t>(index)];
}

// An out-of-range index is dropped without marking the control modified.
void CTofdCtrl::SetInstrument(std::int16_t index, float value) {
    if (index < 0 || index >= kInstrumentValues) return;
    tofd_.Common().instrument[static_cast<std::size_t>(index)] = value;
    SetModifiedFlag();
}

// Only the engine's mode changes here. OnCreate creates the marker strip only for a control that
// is discrete at that moment.
void CTofdCtrl::SetDiscrete(bool on) {
    tofd_.SetMode(on ? Positioning::Discrete : Positioning::Continuous);
    SetModifiedFlag();
}

void CTofdCtrl::SetTOFDLogic(std::int16_t logic) {
    tofd_.SetTOFDLogic(logic);
    SetModifiedFlag();
    Redraw();
}

void CTofdCtrl::SetTOFDRange(std::int16_t range) {
    tofd_.SetTOFDRange(range);
    SetModifiedFlag();
}

// Redraws whatever the engine answers, so the picture shows the engine's state even after a
// refused setup.
bool CTofdCtrl::Initialize(const TofdSetup& setup) {
    const bool ok = tofd_.Initialize(setup);
    Redraw();
    return ok;
}

// The arrows stay hidden for the whole scan until StopScan shows them again. Redraw applies the
// change through ShowWindowState.
void CTofdCtrl::StartScan() {
    tofd_.StartScan();
    tofd_.View().Buttons().shown = false;
    Redraw();
}

void CTofdCtrl::StopScan() {
    tofd_.StopScan();
    tofd_.View().Buttons().shown = true;
    Redraw();
}

// An A-scan that recorded nothing needs no redraw.
void CTofdCtrl::SetAScan(float position, std::span<const std::int16_t> samples) {
    if (tofd_.SetAScan(position, samples) != Recorded::Nothing) Redraw();
}

// This one redraws even when nothing was recorded.
void CTofdCtrl::SetDiscreteAScan(float position, float xDeviation, std::span<const std::int16_t> samples) {
    (void)tofd_.SetDiscreteAScan(position, xDeviation, samples);
    Redraw();
}

// An empty path from HostPath skips the save, and a failed save is not reported to the host.
void CTofdCtrl::SaveToFile(const std::string& fileName) {
    const auto path = HostPath(fileName);
    if (path.empty()) return;
    (void)tofd_.Save(path, mode08_ ? Mode08::Yes : Mode08::No);
}

// Source 0 restores the default-constructed settings, 1 reads the machine root and 2 the user
// root. Any other source is ignored. The settings' contrast becomes the engine's TOFD range.
void CTofdCtrl::ReadTOFDSettings(std::int16_t source) {
    if (source < 0 || source > 2) return;
    TofdDisplaySettings settings;
    if (source != 0) settings = ReadTofdSettings(source == 1 ? TofdSettingsRoot::Machine : TofdSettingsRoot::User);
    tofd_.SetTOFDLogic(settings.logic);
    tofd_.SetTOFDRange(settings.contrast);
    SetModifiedFlag();
    Redraw();
}

// Redraws only when the view actually scrolled.
void CTofdCtrl::OnHScroll(std::int32_t code) {
    if (tofd_.Scroll(code)) Redraw();
}

// The columns and the image go with the window: a control kept for another window
// holds nothing of its scan and records nothing until it is initialised again.
void CTofdCtrl::OnDestroy() { tofd_.Clear(); }

int CTofdCtrl::OnCreate() {
    // Every new window starts without an image, dated the day it is made, with the older
    // file generation, and with its arrows as they are made: visible and disabled.
    mode08_ = false;
    tofd_.Clear();
    tofd_.Common().date = ScanDateText();
    tofd_.View().Buttons() = {.shown = true};
    // At design time no arrows or strip are created, and OnDraw shows the design-mode text
    // instead.
    if (IsDesignTime()) return 0;
    // The arrow callback captures this and passes scroll codes to OnHScroll.
    arrows_.Create(Window(), {11, 5}, {398, 5}, [this](int code) { OnHScroll(code); });
    // The strip exists only for a control that is discrete when its window is made.
    if (Discrete()) (void)marker_.Create(Window());
    Redraw();
    return 0;
}

// The strip is visible only while a discrete control is scanning. Its length and marker position
// come from the engine's view and marker.
void CTofdCtrl::ShowWindowState() {
    arrows_.Apply(tofd_.View().Buttons());
    if (QWidget* strip = marker_.Window()) {
        strip->setVisible(Discrete() && tofd_.IsScanning());
        marker_.SetViewLength(static_cast<float>(tofd_.View().Layout().viewLength));
        marker_.ShowPosition(static_cast<float>(tofd_.Marker().offset), tofd_.Marker().direction);
    }
}

// The order matters: the picture is composed first, the child widgets then follow the engine's
// state, and the invalidation makes OnDraw paint the new picture.
void CTofdCtrl::Redraw() {
    TofdScreen::Compose(tofd_, picture_);
    ShowWindowState();
    InvalidateControl();
}

void CTofdCtrl::OnDraw(QPainter& painter, const QRect&) {
    if (IsDesignTime()) {
        DrawDesignMode(painter, kSize.width, kSize.height, "TOFD - Design Mode");
        return;
    }
    // At run time drawing only copies the picture that Redraw composed.
    painter.drawImage(0, 0, picture_.Image());
}

}  // namespace controls::scanimage
