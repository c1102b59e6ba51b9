/*
 * Implements the map control's automation shell. A static dispatch table maps each member id and
 * name to lambdas that convert the variants and call the control's getters, setters and methods.
 * These forward to the FMapEngine, and the setters of persisted values mark the control modified.
 * Anything that changes the picture ends in Redraw. Redraw recomposes the canvas from the engine,
 * applies the view's button state to the scroll arrows and invalidates the window. OnDraw only
 * draws that canvas. A new window resets the map, Mode08 and the arrows; destroying the window
 * clears the map.
 */
#include "controls/scanimage/livemap/CFMapCtrl.h"

#include <QImage>
#include <QPainter>

#include "controls/scanimage/livemap/screen/FMapScreen.h"
#include "controls/scanimage/kit/ShellSupport.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "platform/com/Array.h"
#include "platform/com/control/ControlDispatchTable.h"

namespace controls::scanimage {

namespace {

using platform::Args;
using platform::Variant;
using platform::com::Access;
using Ctl = CFMapCtrl;
namespace id = tervask::fmap;

const platform::com::ControlDispatchTable<Ctl>& Members() {
    // Built once by an immediately invoked lambda and shared by every control, since its entries
    // take the control as an argument.
    static const auto table = [] {
        // Each property gets two access rules: Any allows the member at design and run time, Run
        // only at run time.
        constexpr Access Any = Access::Always;
        constexpr Access Run = Access::RunTime;
        platform::com::ControlDispatchTable<Ctl> t;
        t.Property(id::kColorMode, "ColorMode", Any, Any, [](Ctl& c) { return c.ColorMode(); },
                   [](Ctl& c, const Variant& v) { c.SetColorMode(v.ToInt32()); })
            .Property(id::kTime, "Time", Run, Run, [](Ctl& c) { return c.Time(); },
                      [](Ctl& c, const Variant& v) { c.SetTime(v.ToInt16()); })
            .Property(id::kTimeOut, "TimeOut", Run, Run, [](Ctl& c) { return c.TimeOut(); },
                      [](Ctl& c, const Variant& v) { c.SetTimeOut(v.ToInt16()); })
            .Property(id::kEncoderName, "EncoderName", Run, Run, [](Ctl& c) { return c.EncoderName(); },
                      [](Ctl& c, const Variant& v) { c.SetEncoderName(v.ToText()); })
            .Property(id::kComments, "Comments", Run, Run, [](Ctl& c) { return c.Comments(); },
                      [](Ctl& c, const Variant& v) { c.SetComments(v.ToText()); })
            .ReadOnly(id::kDirty, "Dirty", Run, [](Ctl& c) { return c.Dirty(); })
            .Property(id::kCommentsCharset, "CommentsCharset", Run, Any, [](Ctl& c) { return c.CommentsCharset(); },
                      [](Ctl& c, const Variant& v) { c.SetCommentsCharset(v.ToInt32()); })
            .Method(id::kInitialize, "Initialize", 5,
                    [](Ctl& c, Args& a) {
                        // Converts the five arguments in the order of Initialize's parameters.
                        return c.Initialize(a[0].ToInt32(), a[1].ToInt32(), a[2].ToSingle(), a[3].ToBool(), a[4].ToInt32());
                    })
            .Method(id::kStartScan, "StartScan", 0, [](Ctl& c, Args&) { c.StartScan(); })
            .Method(id::kStopScan, "StopScan", 0, [](Ctl& c, Args&) { c.StopScan(); })
            .Method(id::kSetAScan, "SetAScan", 2,
                    [](Ctl& c, Args& a) { c.SetAScan(a[0].ToSingle(), HostShorts(a[1])); })
            .Method(id::kSaveToFile, "SaveToFile", 1, [](Ctl& c, Args& a) { c.SaveToFile(a[0].ToText()); })
            .IndexedProperty(
                id::kInstrument, "Instrument", 1, Run, Run, [](Ctl& c, Args& a) { return c.Instrument(a[0].ToInt16()); },
                [](Ctl& c, Args& a) { c.SetInstrument(a[0].ToInt16(), a[1].ToSingle()); })
            .Property(id::kDACNormalize, "DACNormalize", Run, Run, [](Ctl& c) { return c.DACNormalize(); },
                      [](Ctl& c, const Variant& v) { c.SetDACNormalize(v.ToBool()); })
            .Property(id::kMode08, "Mode08", Any, Any, [](Ctl& c) { return c.Mode08(); },
                      [](Ctl& c, const Variant& v) { c.SetMode08(v.ToBool()); });
        return t;
    }();
    return table;
}

}  // namespace

std::shared_ptr<CFMapCtrl> CFMapCtrl::Create() {
    auto control = std::make_shared<CFMapCtrl>();
    // Create is the path that also runs InitNew; the bare constructor does not.
    control->InitNew();
    return control;
}

// The picture canvas is fixed at kSize, and OnSetExtent pins the extent to the same size.
CFMapCtrl::CFMapCtrl() : Control(kVersion), picture_(kSize.width, kSize.height) { SetExtent(kSize); }

// The window is torn down in the body, before map_, picture_ and arrows_ are destroyed.
CFMapCtrl::~CFMapCtrl() { DestroyControlWindow(); }

platform::Variant CFMapCtrl::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Members().Invoke(*this, id, kind, args);
}

platform::DispId CFMapCtrl::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

void CFMapCtrl::DoPropExchange(platform::com::PropExchange& px) {
    // ColorMode sits behind the engine's setter, so it is exchanged through a local copy. On
    // loading it is written back through SetColorMode, which applies it to the engine.
    std::int32_t colorMode = map_.ColorMode();
    ScanCommon& c = map_.Common();
    px.Exchange("ColorMode", colorMode, 0);
    // The other values are exchanged in place in the engine's Common block; EncoderName defaults
    // to "Default", and the numbers to 0.
    px.Exchange("Time", c.time, 0);
    px.Exchange("TimeOut", c.timeOut, 0);
    px.Exchange("Comments", c.comments, std::string());
    px.Exchange("EncoderName", c.encoderName, std::string("Default"));
    px.Exchange("CommentsCharset", c.commentsCharset, 0);
    if (px.IsLoading()) map_.SetColorMode(colorMode);
}

void CFMapCtrl::SetColorMode(std::int32_t mode) {
    // Unlike the setters of text and timing, this one redraws, because the colour mode feeds the
    // picture.
    map_.SetColorMode(mode);
    SetModifiedFlag();
    Redraw();
}

void CFMapCtrl::SetTime(std::int16_t v) {
    map_.Common().time = v;
    SetModifiedFlag();
}

void CFMapCtrl::SetTimeOut(std::int16_t v) {
    map_.Common().timeOut = v;
    SetModifiedFlag();
}

void CFMapCtrl::SetEncoderName(std::string v) {
    map_.Common().encoderName = std::move(v);
    SetModifiedFlag();
}

void CFMapCtrl::SetComments(std::string v) {
    map_.Common().comments = std::move(v);
    SetModifiedFlag();
}

void CFMapCtrl::SetCommentsCharset(std::int32_t v) {
    map_.Common().commentsCharset = v;
    SetModifiedFlag();
}

float CFMapCtrl::Instrument(std::int16_t index) const {
    // An index outside 0..kInstrumentValues - 1 reads 0.0; a write there is dropped and does not
    // mark the control modified.
    if (index < 0 || index >= kInstrumentValues) return 0.0f;
    return map_.Common().instrument[static_cast<std::size_t>(index)];
}

void CFMapCtrl::SetInstrument(std::int16_t index, float value) {
    if (index < 0 || index >= kInstrumentValues) return;
    map_.Common().instrument[static_cast<std::size_t>(index)] = value;
    SetModifiedFlag();
}

void CFMapCtrl::SetDACNormalize(bool on) {
    // DACNormalize is not part of DoPropExchange, so this redraws without marking the control
    // modified.
    map_.SetDACNormalize(on);
    Redraw();
}

bool CFMapCtrl::Initialize(std::int32_t measUnit, std::int32_t regionLength, float regionWidth, bool rfMode,
                           std::int32_t rangePoints) {
    // The host fills a curve of one point per image row, never more.
    const bool ok = map_.Initialize({measUnit, regionLength, regionWidth, rfMode, rangePoints}, [this]() -> std::optional<CurveAnswer> {
        std::int16_t curveMode = 0;
        platform::Array points(platform::VarType::Int16, kCurvePoints);
        // A false answer from FireEvent becomes no answer: the curve is not taken.
        if (!FireEvent(id::kCurveRequest, Variant::Ref(curveMode), Variant::Ref(points))) return std::nullopt;
        CurveAnswer answer;
        answer.curveMode = curveMode;
        // Copies at most kCurvePoints values, fewer if the host shrank the array. Reading starts
        // at LowerBound, so an array whose indices do not start at 0 still works.
        for (std::int32_t i = 0; i < kCurvePoints && i < points.Size(); ++i) {
            answer.curve[static_cast<std::size_t>(i)] = points.Get(points.LowerBound() + i).ToInt16();
        }
        return answer;
    });
    // Redraws even when Initialize fails, so the window shows what the map holds.
    Redraw();
    return ok;
}

void CFMapCtrl::StartScan() {
    map_.StartScan();
    // NoteChange is called only when the arrows' visibility really flips. StartScan hides the
    // arrows; StopScan shows them.
    if (map_.View().Buttons().shown) map_.NoteChange();
    map_.View().Buttons().shown = false;
    Redraw();
}

void CFMapCtrl::StopScan() {
    map_.StopScan();
    if (!map_.View().Buttons().shown) map_.NoteChange();
    map_.View().Buttons().shown = true;
    Redraw();
}

void CFMapCtrl::SetAScan(float position, std::span<const std::int16_t> samples) {
    // A call that recorded nothing leaves the picture as it is.
    if (map_.SetAScan(position, samples) == Recorded::Nothing) return;
    Redraw();
}

void CFMapCtrl::SaveToFile(const std::string& fileName) {
    const auto path = HostPath(fileName);
    // An empty host path saves nothing.
    if (path.empty()) return;
    // No result: a file that cannot be written is simply not there.
    (void)map_.Save(path, mode08_ ? Mode08::Yes : Mode08::No);
}

void CFMapCtrl::OnHScroll(std::int32_t code) {
    // When Scroll reports that the view did not move, there is no redraw.
    if (!map_.Scroll(code)) return;
    Redraw();
}

// The columns and the images go with the window: a control kept for another window
// holds nothing of its scan and records nothing until it is initialised again.
void CFMapCtrl::OnDestroy() { map_.Clear(); }

int CFMapCtrl::OnCreate() {
    // Every new window starts without a map, with the older file generation, and with
    // its arrows as they are made: hidden and disabled.
    mode08_ = false;
    map_.Clear();
    map_.View().Buttons() = {};
    // At design time no arrows are made and the picture is not composed; OnDraw shows the design
    // placeholder instead.
    if (IsDesignTime()) return 0;
    // The arrows sit on row 435 at x 11 and x 398, and their button codes go to OnHScroll.
    arrows_.Create(Window(), {11, 435}, {398, 435}, [this](int code) { OnHScroll(code); });
    Redraw();
    return 0;
}

void CFMapCtrl::Redraw() {
    FMapScreen::Compose(map_, picture_);
    // Runs after Compose, so the arrows match the view state that Compose used.
    arrows_.Apply(map_.View().Buttons());
    InvalidateControl();
}

void CFMapCtrl::OnDraw(QPainter& painter, const QRect&) {
    if (IsDesignTime()) {
        DrawDesignMode(painter, kSize.width, kSize.height, "DozuzIvi - Design Mode");
        return;
    }
    // Draws the canvas unscaled at the origin; the given bounds are not used.
    painter.drawImage(0, 0, picture_.Image());
}

}  // namespace controls::scanimage
