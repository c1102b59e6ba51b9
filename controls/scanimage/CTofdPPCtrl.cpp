/*
 * Runs the TOFD post-processing control over its TofdPPEngine. A dispatch table maps each
 * published member to engine reads or to methods here, which change the engine and then keep the
 * popup A-scan, scroll buttons and pictures in step. Window input reaches the mouse and key
 * handlers, and the window's timer calls modes_.Tick(); modes_ holds the active mode, popup column
 * and marker rows and columns. Nearly every change ends in RedrawImage, which renders the engine
 * view into composite_, overlays blue markers and measurement marks, and invalidates the window.
 * OnDraw only copies composite_, and events leave through one-line FireEvent wrappers.
 */
#include "controls/scanimage/CTofdPPCtrl.h"

#include <cstdio>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "controls/scanimage/HostWindows.h"
#include "controls/scanimage/ShellSupport.h"
#include "controls/scanimage/TervaskIds.h"
#include "controls/scanimage/TofdPictures.h"
#include "controls/scanimage/TofdSettings.h"
#include "controls/scanimage/kit/CMeasPointDialog.h"
#include "platform/base/Rounding.h"
#include "platform/com/control/ControlDispatchTable.h"

namespace controls::scanimage {

namespace {

using platform::Args;
using platform::Variant;
using platform::com::Access;
using platform::gfx::Color;
using platform::gfx::Rect;
using Ctl = CTofdPPCtrl;
namespace id = tervask::tofdpp;

// The single overlay colour: cursor and popup columns, marker rows and columns, arc lines and the
// arc cursor mask are all filled in it.
constexpr Color kBlue = platform::gfx::Rgb(0, 0, 255);
const platform::gfx::FontDesc kArial8{"Arial", 8, false};

// Formats one number with a printf pattern into a 64-byte buffer; snprintf cuts longer output and
// always terminates it. For example, Format("L = %3.1f mm", 12.34) gives "L = 12.3 mm".
std::string Format(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The same for two numbers, with a 96-byte buffer.
std::string Format2(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Built once, on first use, by a static initialiser. Each entry ties a published number and name
// to its access levels and to a getter, setter or method lambda with its argument count. Invoke
// and GetIdOfName both look members up here.
const platform::com::ControlDispatchTable<Ctl>& Members() {
    static const auto table = [] {
        constexpr Access Any = Access::Always;
        constexpr Access Run = Access::RunTime;
        constexpr Access Never = Access::Never;
        platform::com::ControlDispatchTable<Ctl> t;
        // Shorthand for the engine, captured by the getters that only read it.
        const auto& e = [](Ctl& c) -> const TofdPPEngine& { return c.Engine(); };
        // Some setters do not set. GainChange's calls SetGainChange, which only reports not
        // supported; Instrument's is empty; SnapMeasurement's only marks the control modified. The
        // Snap readers return pictures_.State(), which GetSnapshot fills through Render.
        t.Property(id::kRectified, "Rectified", Run, Run, [e](Ctl& c) { return e(c).Rectified(); },
                   [](Ctl& c, const Variant& v) { c.SetRectified(v.ToBool()); })
            .Property(id::kColorMode, "ColorMode", Run, Run, [e](Ctl& c) { return static_cast<std::int32_t>(e(c).ColorMode()); },
                      [](Ctl& c, const Variant& v) { c.SetColorMode(v.ToInt32()); })
            .ReadOnly(id::kMeasUnit, "MeasUnit", Run, [e](Ctl& c) { return static_cast<std::int32_t>(e(c).Header().common.measUnit); })
            .ReadOnly(id::kBase, "Base", Run, [e](Ctl& c) { return e(c).Base(); })
            .ReadOnly(id::kScanLength, "ScanLength", Run, [e](Ctl& c) { return e(c).Header().scanDistance; })
            .ReadOnly(id::kUSVelocity, "USVelocity", Run, [e](Ctl& c) { return e(c).USVelocity(); })
            .ReadOnly(id::kProbeDelay, "ProbeDelay", Run, [e](Ctl& c) { return e(c).ProbeDelay(); })
            .ReadOnly(id::kTime, "Time", Run, [e](Ctl& c) { return e(c).Header().common.time; })
            .ReadOnly(id::kTimeOut, "TimeOut", Run, [e](Ctl& c) { return e(c).Header().common.timeOut; })
            .ReadOnly(id::kEncoderName, "EncoderName", Run, [e](Ctl& c) { return e(c).Header().common.encoderName; })
            .ReadOnly(id::kAveraging, "Averaging", Run, [e](Ctl& c) { return e(c).Header().averaging; })
            .ReadOnly(id::kAScanRecovery, "AScanRecovery", Any, [](Ctl& c) { return c.Modes().PopupColumn() >= 0; })
            .ReadOnly(id::kMeasCount, "MeasCount", Run, [e](Ctl& c) { return e(c).MeasCount(); })
            .ReadOnly(id::kLinearized, "Linearized", Run, [e](Ctl& c) { return e(c).Linearized(); })
            .ReadOnly(id::kLatRemoved, "LatRemoved", Run, [e](Ctl& c) { return e(c).LatRemoved(); })
            .ReadOnly(id::kStraightened, "Straightened", Run, [e](Ctl& c) { return e(c).Straightened(); })
            .Property(id::kGainChange, "GainChange", Run, Any, [e](Ctl& c) { return e(c).GainChange(); },
                      [](Ctl& c, const Variant& v) { c.SetGainChange(v.ToSingle()); })
            .ReadOnly(id::kCommentsCharset, "CommentsCharset", Run, [e](Ctl& c) { return e(c).Header().common.commentsCharset; })
            .ReadOnly(id::kComments, "Comments", Run, [e](Ctl& c) { return e(c).Header().common.comments; })
            .ReadOnly(id::kSnapCount, "SnapCount", Any, [e](Ctl& c) { return e(c).SnapCount(); })
            .WriteOnly(id::kTmpGainChange, "TmpGainChange", Run, [](Ctl& c, const Variant& v) { c.SetTmpGainChange(v.ToSingle()); })
            .Method(id::kLoadFromFile, "LoadFromFile", 1, [](Ctl& c, Args& a) { return c.LoadFromFile(a[0].ToText()); })
            .Method(id::kSetParams, "SetParams", 3,
                    [](Ctl& c, Args& a) { return c.SetParams(a[0].ToSingle(), a[1].ToSingle(), a[2].ToSingle()); })
            .Method(id::kRecoverAScan, "RecoverAScan", 3,
                    [](Ctl& c, Args& a) { c.RecoverAScan(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kStopAScanRecovery, "StopAScanRecovery", 0, [](Ctl& c, Args&) { c.StopAScanRecovery(); })
            .Method(id::kAddMeasure, "AddMeasure", 4,
                    [](Ctl& c, Args& a) { c.AddMeasure(a[0].ToInt32(), a[1].ToInt32(), a[2].ToInt16(), a[3].ToInt16()); })
            .Method(id::kClearLast, "ClearLast", 0, [](Ctl& c, Args&) { c.ClearLast(); })
            .Method(id::kClearAll, "ClearAll", 0, [](Ctl& c, Args&) { c.ClearAll(); })
            .Method(id::kRemoveLateral, "RemoveLateral", 3,
                    [](Ctl& c, Args& a) { c.RemoveLateral(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kRestoreLateralWave, "RestoreLateralWave", 0, [](Ctl& c, Args&) { c.RestoreLateralWave(); })
            .Method(id::kStraighten, "Straighten", 3,
                    [](Ctl& c, Args& a) { c.Straighten(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kUndoStraightening, "UndoStraightening", 0, [](Ctl& c, Args&) { c.UndoStraightening(); })
            .Method(id::kLinearize, "Linearize", 0, [](Ctl& c, Args&) { c.Linearize(); })
            .Method(id::kUnLinearize, "UnLinearize", 0, [](Ctl& c, Args&) { c.UnLinearize(); })
            .Method(id::kStopGainChange, "StopGainChange", 0, [](Ctl& c, Args&) { c.StopGainChange(); })
            .Method(id::kStartGainChange, "StartGainChange", 3,
                    [](Ctl& c, Args& a) { c.StartGainChange(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kAddSnapshot, "AddSnapshot", 0, [](Ctl& c, Args&) { c.AddSnapshot(); })
            .Method(id::kDeleteSnapshot, "DeleteSnapshot", 1, [](Ctl& c, Args& a) { c.DeleteSnapshot(a[0].ToInt16()); })
            .Method(id::kRestoreSnapshot, "RestoreSnapshot", 1, [](Ctl& c, Args& a) { c.RestoreSnapshot(a[0].ToInt16()); })
            .Method(id::kSetZeroLine, "SetZeroLine", 3,
                    [](Ctl& c, Args& a) { c.SetZeroLine(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .IndexedProperty(
                id::kInstrument, "Instrument", 1, Run, Never, [](Ctl& c, Args& a) { return c.Instrument(a[0].ToInt16()); },
                [](Ctl&, Args&) {})
            .Property(id::kZoomIndex, "ZoomIndex", Run, Run, [e](Ctl& c) { return e(c).ZoomIndex(); },
                      [](Ctl& c, const Variant& v) { c.SetZoomIndex(v.ToInt16()); })
            .ReadOnly(id::kMaxZoom, "MaxZoom", Run, [e](Ctl& c) { return e(c).MaxZoom(); })
            .Method(id::kGetZoomPercent, "GetZoomPercent", 1, [e](Ctl& c, Args& a) { return e(c).GetZoomPercent(a[0].ToInt16()); })
            .Method(id::kFlip, "Flip", 0, [](Ctl& c, Args&) { c.Flip(); })
            .Property(id::kTOFDLogic, "TOFDLogic", Any, Any, [e](Ctl& c) { return e(c).TOFDLogic(); },
                      [](Ctl& c, const Variant& v) { c.SetTOFDLogic(v.ToInt16()); })
            .Property(id::kTOFDRange, "TOFDRange", Any, Any, [e](Ctl& c) { return e(c).TOFDRange(); },
                      [](Ctl& c, const Variant& v) { c.SetTOFDRange(v.ToInt16()); })
            .Method(id::kReadTOFDSettings, "ReadTOFDSettings", 1, [](Ctl& c, Args& a) { c.ReadTOFDSettings(a[0].ToInt16()); })
            .Method(id::kSaveTOFDSettings, "SaveTOFDSettings", 1, [](Ctl& c, Args& a) { c.SaveTOFDSettings(a[0].ToInt16()); })
            .Method(id::kGetSnapshot, "GetSnapshot", 1, [](Ctl& c, Args& a) { c.GetSnapshot(a[0].ToInt16()); })
            .ReadOnly(id::kSnapGainChange, "SnapGainChange", Run, [](Ctl& c) { return c.Pictures().State().gain; })
            .ReadOnly(id::kSnapBase, "SnapBase", Run, [](Ctl& c) { return c.Pictures().State().base; })
            .ReadOnly(id::kSnapUSVelocity, "SnapUSVelocity", Run, [](Ctl& c) { return c.Pictures().State().velocity; })
            .ReadOnly(id::kSnapProbeDelay, "SnapProbeDelay", Run, [](Ctl& c) { return c.Pictures().State().probeDelay; })
            .ReadOnly(id::kSnapMeasCount, "SnapMeasCount", Run,
                      [](Ctl& c) { return static_cast<std::int16_t>(c.Pictures().State().measurements.size()); })
            .ReadOnly(id::kSnapLateral, "SnapLateral", Run, [](Ctl& c) { return c.Pictures().State().lateral; })
            .ReadOnly(id::kSnapStraightened, "SnapStraightened", Run, [](Ctl& c) { return c.Pictures().State().straightened; })
            .ReadOnly(id::kSnapAScanPos, "SnapAScanPos", Run, [](Ctl& c) { return c.Pictures().State().ascanPosition; })
            .ReadOnly(id::kSnapZoomIndex, "SnapZoomIndex", Run, [](Ctl& c) { return c.Pictures().State().zoom; })
            .ReadOnly(id::kSnapVisibleMeasures, "SnapVisibleMeasures", Run, [](Ctl& c) { return c.Pictures().State().visibleMeasures; })
            .IndexedProperty(
                id::kSnapMeasurement, "SnapMeasurement", 1, Run, Any,
                [](Ctl& c, Args& a) { return c.Pictures().Measurement(c.Engine(), a[0].ToInt16()); },
                [](Ctl& c, Args&) { c.MarkModified(); })
            .Method(id::kIsSnapMeasVisible, "IsSnapMeasVisible", 1,
                    [](Ctl& c, Args& a) { return c.Pictures().IsMeasVisible(a[0].ToInt16()); })
            .Property(id::kMode08, "Mode08", Any, Any, [](Ctl& c) { return c.Mode08(); },
                      [](Ctl& c, const Variant& v) { c.SetMode08(v.ToBool()); });
        return t;
    }();
    return table;
}

}  // namespace

// Runs InitNew on the new object before handing it out.
std::shared_ptr<CTofdPPCtrl> CTofdPPCtrl::Create() {
    auto control = std::make_shared<CTofdPPCtrl>();
    control->InitNew();
    return control;
}

// modes_ is given engine_, so engine_ has to be declared before it for the member to be built
// first. The label measure sizes each measurement number as its Arial 8 text width and height,
// each plus 4. RedrawImage fills composite_ before any window exists, and its Repaint does nothing
// until there is one.
CTofdPPCtrl::CTofdPPCtrl() : Control(kVersion), engine_(*this), modes_(engine_, *this), composite_(kSize.width, kSize.height) {
    SetExtent(kSize);
    engine_.SetLabelMeasure([](int number) {
        const std::string text = std::to_string(number);
        return LabelSize{platform::gfx::Canvas::TextWidth(text, kArial8) + 4, platform::gfx::Canvas::TextHeight(kArial8) + 4};
    });
    RedrawImage();
}

// Tears the window down while members still exist, so OnDestroy can still reach modes_, the
// confiner and the popup.
CTofdPPCtrl::~CTofdPPCtrl() { DestroyControlWindow(); }

platform::Variant CTofdPPCtrl::Invoke(platform::DispId member, platform::InvokeKind kind, platform::Args& args) {
    return Members().Invoke(*this, member, kind, args);
}

platform::DispId CTofdPPCtrl::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

// Copies the live values into locals so the same code serves saving and loading: on save the
// locals are written out, and on load the exchanged values land in them.
void CTofdPPCtrl::DoPropExchange(platform::com::PropExchange& px) {
    bool rectified = engine_.Rectified();
    float gain = engine_.GainChange();
    std::int32_t charset = engine_.Header().common.commentsCharset;
    std::int16_t logic = engine_.TOFDLogic(), range = engine_.TOFDRange();
    px.Exchange("Rectified", rectified, false);
    px.Exchange("GainChange", gain, 0.0f);
    px.Exchange("CommentsCharset", charset, 0);
    px.Exchange("TOFDLogic", logic, 0, {1, 2});
    px.Exchange("TOFDRange", range, 0, {1, 2});
    // Saving stops here; a load writes Rectified, TOFDLogic and TOFDRange back to the engine.
    if (!px.IsLoading()) return;
    engine_.SetRectified(rectified);
    engine_.SetTOFDLogic(logic);
    engine_.SetTOFDRange(range);
}

// --- window -------------------------------------------------------------------

int CTofdPPCtrl::OnCreate() {
    // Each new window starts with Mode08 and popup detail mode off.
    mode08_ = false;
    PopupDetailMode() = false;
    QWidget* w = Window();
    // Registers this window as the one the kit's A-scan popups notify.
    kit::SetAScanNotifyWindow(w);
    // Mouse tracking delivers moves without a pressed button, and strong focus lets the window
    // receive the keys a mode uses.
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
    // Parented to the window, so Qt deletes the timer with it; each timeout advances modes_.
    timer_ = new QTimer(w);
    QObject::connect(timer_, &QTimer::timeout, [this] { modes_.Tick(); });
    struct Place { bool forward; int x, y; int id; bool vertical; };
    // The two horizontal buttons sit along the top at x 14 and 401, and the two vertical ones down
    // the right edge at x 415, y 20 and 407. forward marks the right and down buttons.
    const Place places[4] = {{false, 14, 5, 4660, false}, {true, 401, 5, 4661, false},
                             {false, 415, 20, 4662, true}, {true, 415, 407, 4663, true}};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Place& p = places[i];
        buttons_[i].Create(w, p.forward, p.x, p.y, false, false, p.id, p.vertical);
        // A button reports its bar and a code: horizontal codes go to OnHScroll, vertical ones to
        // OnVScroll.
        buttons_[i].Scroll.Connect([this](kit::ScrollBar bar, int code) {
            if (bar == kit::ScrollBar::Horizontal) OnHScroll(code);
            else OnVScroll(code);
        });
    }
    // Shows or hides the buttons to match whatever is loaded at this point.
    UpdateButtons();
    return 0;
}

void CTofdPPCtrl::OnDestroy() {
    // A mode cut short must not leave the cursor confined, nor the module's popups
    // notifying a window that is gone.
    modes_.Abandon();
    confiner_.Free();
    if (timer_) timer_->stop();
    // Only the pointer is dropped; the timer goes with its parent window.
    timer_ = nullptr;
    // Cleared only when this window is the registered one, so another control's registration stays
    // in place.
    if (kit::AScanNotifyWindow() == Window()) kit::SetAScanNotifyWindow(nullptr);
    popup_.DestroyWindow();
}

// At design time this draws the placeholder text. At run time an unloaded control is plain white,
// and a loaded one shows composite_ as RedrawImage left it.
void CTofdPPCtrl::OnDraw(QPainter& painter, const QRect& bounds) {
    if (IsDesignTime()) {
        DrawDesignMode(painter, kSize.width, kSize.height, "TOFD PP - Design Mode");
        return;
    }
    if (!engine_.IsLoaded()) {
        painter.fillRect(bounds, Qt::white);
        return;
    }
    painter.drawImage(0, 0, composite_.Image());
}

// Returns true when the control consumes the event. That covers mouse moves only while a mode is
// active, every key press or release while one is active, and never button releases or
// double-clicks.
bool CTofdPPCtrl::OnWindowEvent(QEvent& event) {
    const auto type = event.type();
    // The popup's double-click arrives as a custom event and toggles detail mode.
    if (type == static_cast<QEvent::Type>(kit::kAScanWndDblClkEvent)) {
        OnPopupDoubleClick();
        return true;
    }
    if (type == QEvent::MouseMove) {
        const auto p = static_cast<QMouseEvent&>(event).position().toPoint();
        MouseMove(p.x(), p.y());
        return modes_.Mode() != TofdMode::Idle;
    }
    if (type == QEvent::MouseButtonRelease) {
        auto& m = static_cast<QMouseEvent&>(event);
        const auto p = m.position().toPoint();
        if (m.button() == Qt::LeftButton) LeftUp(p.x(), p.y());
        if (m.button() == Qt::RightButton) RightUp(p.x(), p.y());
        return false;
    }
    if (type == QEvent::MouseButtonDblClick) {
        auto& m = static_cast<QMouseEvent&>(event);
        if (m.button() == Qt::LeftButton) OnLeftDoubleClick(m.position().toPoint().x(), m.position().toPoint().y());
        return false;
    }
    // Keys matter only inside a mode; the cursor's screen position, mapped into the window, stands
    // in for a mouse position.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && modes_.Mode() != TofdMode::Idle) {
        auto& k = static_cast<QKeyEvent&>(event);
        const platform::ui::ScreenPoint cursor = platform::ui::CursorPos();
        const QPoint p = Window()->mapFromGlobal(QPoint(cursor.x, cursor.y));
        if (type == QEvent::KeyPress) {
            int dx = 0, dy = 0;
            switch (k.key()) {
                case Qt::Key_Left: dx = -1; break;
                case Qt::Key_Right: dx = 1; break;
                case Qt::Key_Up: dy = -1; break;
                case Qt::Key_Down: dy = 1; break;
                default: break;
            }
            const Rect& r = modes_.Confinement();
            // An arrow moves the cursor one pixel only when both the current and the new point lie
            // in the mode's confinement. At (100, 50), Right goes to (101, 50) only if that point
            // is still inside.
            if ((dx || dy) && r.Contains(p.x(), p.y()) && r.Contains(p.x() + dx, p.y() + dy)) PlaceCursor(p.x() + dx, p.y() + dy);
        } else if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) {
            // Enter acts as a left release at the cursor, and Esc below as a right release.
            LeftUp(p.x(), p.y());
        } else if (k.key() == Qt::Key_Escape) {
            RightUp(p.x(), p.y());
        }
        return true;
    }
    return false;
}

// --- loading and geometry -------------------------------------------------------

std::int16_t CTofdPPCtrl::LoadFromFile(const std::string& fileName) {
    // Ends any popup and mode before loading, so nothing still points at the old file's columns.
    // An empty host path gives -1 without calling the engine. Any negative engine result also
    // returns -1, with buttons updated and the window repainted but no redraw.
    if (popup_.Window()) StopAScanRecovery();
    PopupDetailMode() = false;
    modes_.Abandon();
    modes_.SetPopupColumn(-1);
    const auto path = HostPath(fileName);
    const std::int16_t result = path.empty() ? std::int16_t{-1} : engine_.Load(path, mode08_ ? Mode08::Yes : Mode08::No);
    if (result < 0) {
        UpdateButtons();
        Repaint();
        return -1;
    }
    // Only a good load resets the full picture and redraws; the engine's own result is returned.
    pictures_.ResetFullPic(engine_);
    UpdateButtons();
    RedrawImage();
    return result;
}

// The engine is told whether the zero-line mode is active while the parameters change.
bool CTofdPPCtrl::SetParams(float base, float velocity, float probeDelay) {
    const bool ok = engine_.SetParams(base, velocity, probeDelay, modes_.Mode() == TofdMode::ZeroLine);
    UpdateButtons();
    RedrawImage();
    return ok;
}

// Out-of-range indices read as 0 instead of reaching the array; valid ones run from 0 to
// kInstrumentValues - 1.
float CTofdPPCtrl::Instrument(std::int16_t index) const {
    if (index < 0 || index >= kInstrumentValues) return 0.0f;
    return engine_.Header().common.instrument[static_cast<std::size_t>(index)];
}

// --- popup and modes --------------------------------------------------------------

bool CTofdPPCtrl::OpenPopup(std::int64_t parent, std::int16_t left, std::int16_t top) {
    // Fails when the host handle gives no window. The engine's band width and start go to the
    // popup before it is created, so it opens on the current band.
    QWidget* window = HostWindow(parent);
    if (!window) return false;
    const PopupBand& band = engine_.Band();
    popup_.SetBandWidth(band.width);
    popup_.SetBandStart(band.start);
    return popup_.Create(window, left, top, {}, true, true);
}

bool CTofdPPCtrl::PopupExists() const { return popup_.Window() != nullptr; }

void CTofdPPCtrl::DestroyPopup() { popup_.DestroyWindow(); }

// Draws the engine's band of the column, clamped to the samples present: with 500 samples,
// firstSample 450 and sampleCount 100, it draws samples 450 to 499. A column outside the map, or
// one with no data, draws RangePoints values of 511, the centre of the 0..1022 range the lateral
// subtraction clamps to.
void CTofdPPCtrl::ShowColumn(std::int32_t column) {
    if (!PopupExists()) return;
    const PopupBand& band = engine_.Band();
    if (column >= 0 && column < engine_.Columns() && engine_.Working()[static_cast<std::size_t>(column)].Present()) {
        const auto samples = engine_.Working()[static_cast<std::size_t>(column)].Samples();
        const auto first = std::min<std::size_t>(static_cast<std::size_t>(std::max<int>(0, band.firstSample)), samples.size());
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max<int>(0, band.sampleCount)), samples.size() - first);
        popup_.DrawAScan(samples.subspan(first, count));
    } else {
        popup_.DrawAScan(std::vector<std::uint16_t>(static_cast<std::size_t>(engine_.RangePoints()), 511));
    }
}

// Converts sample rows to popup marker positions, with -1 meaning none. In detail mode or at zoom
// 0, a row is measured from TopRow. Otherwise it is scaled onto 0..399: with 800 rows, row 400
// becomes round(400 × 399 / 799) = 200.
void CTofdPPCtrl::MarkRows(std::int32_t a, std::int32_t b) {
    if (!PopupExists()) return;
    auto place = [&](std::int32_t r) {
        if (r < 0) return -1;
        if (PopupDetailMode() || engine_.ZoomIndex() == 0) return r - engine_.TopRow();
        return platform::RoundHalfAway(r * 399.0 / (engine_.Rows() - 1));
    };
    popup_.SetMarkers(place(a), place(b));
}

// Turns a client rectangle into screen coordinates for the confiner; without a window nothing is
// restricted.
void CTofdPPCtrl::Confine(const Rect& client) {
    QWidget* w = Window();
    if (!w) return;
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    confiner_.Restrict({origin.x() + client.left, origin.y() + client.top, origin.x() + client.right, origin.y() + client.bottom});
}

void CTofdPPCtrl::FreeMouse() { confiner_.Free(); }

// Maps the client point to the screen and moves the system cursor there.
void CTofdPPCtrl::PlaceCursor(int x, int y) {
    if (QWidget* w = Window()) {
        const QPoint p = w->mapToGlobal(QPoint(x, y));
        platform::ui::SetCursorPos(p.x(), p.y());
    }
}

// Timer calls do nothing before OnCreate makes the timer and after OnDestroy drops it.
void CTofdPPCtrl::StartTimer(int milliseconds) {
    if (timer_) timer_->start(milliseconds);
}

void CTofdPPCtrl::StopTimer() {
    if (timer_) timer_->stop();
}

bool CTofdPPCtrl::TimerRunning() const { return timer_ && timer_->isActive(); }

bool CTofdPPCtrl::CtrlDown() const { return (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0; }

// Any open popup is closed first; recovery starts only if the new popup opens.
void CTofdPPCtrl::RecoverAScan(std::int64_t parent, std::int16_t left, std::int16_t top) {
    DestroyPopup();
    if (!OpenPopup(parent, left, top)) return;
    modes_.StartRecovery();
}

// The popup column is cleared even when no popup is open. The AScanClosed event and the band reset
// happen only if a popup was open.
void CTofdPPCtrl::StopAScanRecovery() {
    modes_.SetPopupColumn(-1);
    if (PopupExists()) {
        DestroyPopup();
        AScanClosed();
        engine_.ResetPopupBand();
    }
    RedrawImage();
}

void CTofdPPCtrl::AddMeasure(std::int32_t mode, std::int64_t parent, std::int16_t left, std::int16_t top) {
    // Mode 1 starts a height measure and mode 0 a length one. Any other mode, a full measurement
    // list or no loaded file does nothing.
    if ((mode != 0 && mode != 1) || engine_.MeasCount() >= kMaxMeasurements || !engine_.IsLoaded()) return;
    if (modes_.PopupColumn() >= 0) StopAScanRecovery();
    const bool lin = engine_.Linearized();
    if (mode == 1) {
        // On a linearized image no popup is opened. Otherwise one is opened and its result
        // ignored, so the mode starts even when no host window is found.
        if (!lin) {
            DestroyPopup();
            (void)OpenPopup(parent, left, top);
        }
        modes_.StartHeight();
    } else {
        if (!lin) {
            DestroyPopup();
            (void)OpenPopup(parent, left, top);
        }
        modes_.StartLength();
    }
}

void CTofdPPCtrl::ClearLast() {
    engine_.ClearLast();
    RedrawImage();
}

void CTofdPPCtrl::ClearAll() {
    engine_.ClearAll();
    RedrawImage();
}

void CTofdPPCtrl::RemoveLateral(std::int64_t parent, std::int16_t left, std::int16_t top) {
    // Detail mode is read before the popup closes and set back afterwards, so the lateral pick
    // keeps it.
    const bool detail = PopupDetailMode();
    if (PopupExists()) StopAScanRecovery();
    if (!HostWindow(parent) || !engine_.IsLoaded()) return;
    PopupDetailMode() = detail;
    // The lateral pick always starts from an image that is neither linearized nor straightened,
    // with the popup band reset.
    if (engine_.Linearized()) engine_.UnLinearize();
    engine_.ResetPopupBand();
    if (engine_.Straightened()) engine_.UndoStraightening();
    (void)OpenPopup(parent, left, top);
    modes_.StartPick(TofdMode::Lateral);
    RedrawImage();
}

void CTofdPPCtrl::RestoreLateralWave() {
    engine_.RestoreLateralWave();
    ShowColumn(modes_.PopupColumn());
    RedrawImage();
}

void CTofdPPCtrl::Straighten(std::int64_t parent, std::int16_t left, std::int16_t top) {
    if (PopupExists()) {
        modes_.SetPopupColumn(-1);
        DestroyPopup();
        AScanClosed();
    }
    // Measurements are cleared first. The pick then starts from an image with the lateral wave
    // restored and straightening undone, and only if the popup opens.
    engine_.ClearAll();
    if (!engine_.IsLoaded()) return;
    if (engine_.LatRemoved()) engine_.RestoreLateralWave();
    if (engine_.Straightened()) engine_.UndoStraightening();
    if (!OpenPopup(parent, left, top)) return;
    modes_.StartPick(TofdMode::Straighten);
    RedrawImage();
}

void CTofdPPCtrl::UndoStraightening() {
    engine_.UndoStraightening();
    ShowColumn(modes_.PopupColumn());
    RedrawImage();
}

void CTofdPPCtrl::Linearize() {
    (void)engine_.Linearize();
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::UnLinearize() {
    engine_.UnLinearize();
    UpdateButtons();
    RedrawImage();
}

// The GainChange property cannot be written; gain changes go through StartGainChange and
// StopGainChange.
void CTofdPPCtrl::SetGainChange(float) { SetNotSupported(); }

// Gain returns to 0 dB. The control is marked modified only if the engine reports a change, but
// GainChangeEvent fires every time.
void CTofdPPCtrl::StopGainChange() {
    if (engine_.SetGain(0.0f)) SetModifiedFlag();
    ShowColumn(modes_.PopupColumn());
    RedrawImage();
    GainChangeEvent();
}

void CTofdPPCtrl::StartGainChange(std::int64_t parent, std::int16_t left, std::int16_t top) {
    DestroyPopup();
    if (!engine_.IsLoaded() || !OpenPopup(parent, left, top)) return;
    modes_.StartGain();
}

// Previews a gain on the popup without touching the engine, and only while GainChangeRequest's
// event is running (inRequest_). The column is rebuilt from the untouched data: shifted if
// straightened, with the lateral reference subtracted if removed. It is then gained and cut to the
// popup band.
void CTofdPPCtrl::SetTmpGainChange(float db) {
    const std::int32_t c = modes_.PopupColumn();
    if (!inRequest_ || !PopupExists() || c < 0 || c >= engine_.Columns()) return;
    const AScanSlot& untouched = engine_.Untouched()[static_cast<std::size_t>(c)];
    if (!untouched.Present()) return;
    std::vector<std::uint16_t> s(untouched.Samples().begin(), untouched.Samples().end());
    if (engine_.Straightened()) ShiftColumn(s, engine_.Shifts()[static_cast<std::size_t>(c)]);
    const PickedWindow& lat = engine_.Lateral();
    if (engine_.LatRemoved() && c >= lat.window.left && c <= lat.window.right) {
        const AScanSlot& ref = engine_.Untouched()[static_cast<std::size_t>(lat.reference)];
        const SampleWindow w = WindowSamples(lat.window.top, lat.window.bottom, engine_.Rows(), engine_.RangePoints(), engine_.RowTable());
        for (std::int32_t k = std::max(0, w.first); k < w.first + w.count && k < static_cast<std::int32_t>(s.size()); ++k) {
            // Lateral removal inside the picked window: a sample of 600 against a reference of 550
            // gives 600 + 511 - 550 = 561, clamped to 0..1022.
            const std::int32_t v = s[static_cast<std::size_t>(k)] + 511 - ref.Samples()[static_cast<std::size_t>(k)];
            s[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(std::clamp(v, 0, 1022));
        }
    }
    ApplyGain(s, db);
    const PopupBand& band = engine_.Band();
    const auto first = std::min<std::size_t>(static_cast<std::size_t>(std::max<int>(0, band.firstSample)), s.size());
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max<int>(0, band.sampleCount)), s.size() - first);
    popup_.DrawAScan(std::span<const std::uint16_t>(s).subspan(first, count));
}

void CTofdPPCtrl::SetZeroLine(std::int64_t parent, std::int16_t left, std::int16_t top) {
    if (PopupExists()) StopAScanRecovery();
    if (!engine_.IsLoaded() || !OpenPopup(parent, left, top)) return;
    modes_.StartZeroLine();
}

// --- snapshots, zoom and settings -----------------------------------------------

void CTofdPPCtrl::GetSnapshot(std::int16_t index) {
    // Renders the pictures for the snapshot, then builds the A-scan picture from engine_.Third()
    // through a hidden popup. Take 1000 points, a time span of 20, a view top 5 after the start
    // and 4 wide. Zoomed in detail mode, samples 250 to 449 are drawn. Zoomed otherwise, all
    // samples are drawn with band width round(4 × 200 / 20) = 40 and start round(5 × 199 / 20) =
    // 50.
    if (!engine_.IsLoaded()) return;
    pictures_.Render(engine_, index, modes_.PopupColumn());
    const PictureState& s = pictures_.State();
    if (s.ascanColumn < 0 || s.ascanColumn >= engine_.Columns() || !Window()) return;
    // The picture's A-scan through a hidden popup of its own.
    const AScanSlot& slot = engine_.Third()[static_cast<std::size_t>(s.ascanColumn)];
    kit::CAScanWnd shot;
    const std::int32_t rp = engine_.RangePoints();
    // A zero time span is taken as 1 so the divisions below stay finite.
    const double t = engine_.TimeSpan() > 0 ? engine_.TimeSpan() : 1.0;
    std::int32_t first = 0, count = rp;
    if (s.zoom != 0 && s.detailMode) {
        first = platform::RoundHalfAway((s.viewTopTime - engine_.StartTime()) * (rp - 1) / t);
        count = platform::RoundHalfAway(rp * s.viewTimeSpan / t);
        shot.SetBandWidth(200);
    } else if (s.zoom != 0) {
        shot.SetBandWidth(static_cast<std::int16_t>(platform::RoundHalfAway(s.viewTimeSpan * 200 / t)));
        shot.SetBandStart(static_cast<std::int16_t>(platform::RoundHalfAway((s.viewTopTime - engine_.StartTime()) * 199 / t)));
    }
    // The hidden popup hangs off the control's parent widget when there is one, otherwise off the
    // control itself.
    if (!shot.Create(Window()->parentWidget() ? Window()->parentWidget() : Window(), 0, 0, {}, true, false)) return;
    if (slot.Present()) {
        const auto samples = slot.Samples();
        const auto from = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, first)), samples.size());
        shot.DrawAScan(samples.subspan(from, std::min<std::size_t>(static_cast<std::size_t>(std::max(0, count)), samples.size() - from)));
    } else {
        shot.DrawAScan(std::vector<std::uint16_t>(static_cast<std::size_t>(rp), 511));
    }
    // Only the monochrome rendering is kept; the popup window is destroyed right after.
    ascanPic_ = shot.RenderMonochrome();
    shot.DestroyWindow();
}

// Snapshots record the current popup column along with the engine state.
void CTofdPPCtrl::AddSnapshot() { engine_.AddSnapshot(modes_.PopupColumn()); }

void CTofdPPCtrl::DeleteSnapshot(std::int16_t index) { engine_.DeleteSnapshot(index); }

void CTofdPPCtrl::RestoreSnapshot(std::int16_t index) {
    // The engine calls back with the snapshot's popup column, and a negative column closes any
    // popup. Otherwise the host is asked through kSnapAScan for a parent window and position. If
    // it gives none, the popup closes and the column is cleared. If it does, NewAScanPos reports
    // the column's position and the popup reopens on that column.
    engine_.RestoreSnapshot(index, [this](std::int32_t column) {
        modes_.SetPopupColumn(column);
        if (column < 0) {
            if (PopupExists()) {
                DestroyPopup();
                AScanClosed();
            }
            return;
        }
        std::int32_t parent = 0;
        std::int16_t left = 0, top = 0;
        FireEvent(id::kSnapAScan, Variant::Ref(parent), Variant::Ref(left), Variant::Ref(top));
        if (!HostWindow(parent)) {
            if (PopupExists()) {
                DestroyPopup();
                AScanClosed();
            }
            modes_.SetPopupColumn(-1);
            return;
        }
        DestroyPopup();
        NewAScanPos(engine_.PositionOf(column));
        if (OpenPopup(parent, left, top)) ShowColumn(column);
    });
    UpdateButtons();
    RedrawImage();
}

// A zoom change moves the popup band, and in detail mode the popup's samples follow it.
void CTofdPPCtrl::SetZoomIndex(std::int16_t zoom) {
    if (IsDesignTime()) SetNotSupported();
    if (!engine_.IsLoaded()) return;
    engine_.SetZoom(zoom);
    if (PopupExists()) {
        popup_.SetBandWidth(engine_.Band().width);
        popup_.SetBandStart(engine_.Band().start);
        if (PopupDetailMode()) ShowColumn(modes_.PopupColumn());
    }
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::Flip() {
    if (!engine_.Flip()) return;
    UpdateButtons();
    RedrawImage();
}

// After the logic changes, the engine's colour mode is reapplied through SetColorMode, which
// redraws and marks the control modified only if the engine accepts it.
void CTofdPPCtrl::SetTOFDLogic(std::int16_t logic) {
    engine_.SetTOFDLogic(logic);
    SetColorMode(engine_.ColorMode());
}

void CTofdPPCtrl::SetTOFDRange(std::int16_t range) {
    engine_.SetTOFDRange(range);
    SetModifiedFlag();
    RedrawImage();
}

void CTofdPPCtrl::ReadTOFDSettings(std::int16_t source) {
    // Source 0 takes the default settings, 1 the machine root and 2 the user root; anything else
    // does nothing.
    if (source < 0 || source > 2) return;
    TofdDisplaySettings s;
    if (source != 0) s = ReadTofdSettings(source == 1 ? TofdSettingsRoot::Machine : TofdSettingsRoot::User);
    engine_.SetTOFDLogic(s.logic);
    engine_.SetTOFDRange(s.contrast);
    SetModifiedFlag();
    RedrawImage();
    SetColorMode(engine_.ColorMode());
}

void CTofdPPCtrl::SaveTOFDSettings(std::int16_t target) {
    // Only the machine (1) and user (2) roots can be written.
    if (target != 1 && target != 2) return;
    SaveTofdSettings(target == 1 ? TofdSettingsRoot::Machine : TofdSettingsRoot::User, {engine_.TOFDLogic(), engine_.TOFDRange()});
}

void CTofdPPCtrl::SetRectified(bool on) {
    if (IsDesignTime()) SetNotSupported();
    engine_.SetRectified(on);
    RedrawImage();
    SetModifiedFlag();
}

// The engine may reject the mode, and then nothing is redrawn or marked modified.
void CTofdPPCtrl::SetColorMode(std::int32_t mode) {
    if (IsDesignTime()) SetNotSupported();
    if (!engine_.SetColorMode(mode)) return;
    RedrawImage();
    SetModifiedFlag();
}

// --- scrolling --------------------------------------------------------------------

void CTofdPPCtrl::OnHScroll(int code) {
    // Codes 0 to 3 step -30, +30, -100 and +100 columns. Other codes, and steps the engine
    // refuses, change nothing. modes_ follows by the same step.
    static constexpr int kSteps[4] = {-30, 30, -100, 100};
    if (code < 0 || code > 3) return;
    const std::int32_t d = kSteps[code];
    if (!engine_.ScrollColumns(d)) return;
    UpdateButtons();
    modes_.FollowScroll(d);
    RedrawImage();
}

void CTofdPPCtrl::OnVScroll(int code) {
    static constexpr int kSteps[4] = {-30, 30, -100, 100};
    if (code < 0 || code > 3) return;
    // Rows step the same way, and an open popup gets the new band start.
    if (!engine_.ScrollRows(kSteps[code])) return;
    if (PopupExists()) {
        popup_.SetBandStart(engine_.Band().start);
        if (PopupDetailMode()) ShowColumn(modes_.PopupColumn());
    }
    UpdateButtons();
    RedrawImage();
}

// Only a zoomed view has a detail mode to toggle; the popup, if open, takes the new band and
// redraws its column.
void CTofdPPCtrl::OnPopupDoubleClick() {
    if (engine_.ZoomIndex() == 0) return;
    engine_.ToggleDetailMode();
    if (!PopupExists()) return;
    popup_.SetBandWidth(engine_.Band().width);
    popup_.SetBandStart(engine_.Band().start);
    ShowColumn(modes_.PopupColumn());
}

void CTofdPPCtrl::ScaleMoved() { UpdateButtons(); }

void CTofdPPCtrl::UpdateButtons() {
    // There is nothing to set before OnCreate makes the buttons. The horizontal pair shows only
    // when a file is loaded and the engine asks for it, while the vertical pair follows the engine
    // alone.
    if (!buttons_[0].Window()) return;
    const bool loaded = engine_.IsLoaded();
    const bool across = loaded && engine_.ScrollButtonsShown();
    buttons_[0].Window()->setVisible(across);
    buttons_[1].Window()->setVisible(across);
    buttons_[0].Window()->setEnabled(engine_.LeftEnabled());
    buttons_[1].Window()->setEnabled(engine_.RightEnabled());
    const bool down = engine_.VerticalButtonsShown();
    buttons_[2].Window()->setVisible(down);
    buttons_[3].Window()->setVisible(down);
    buttons_[2].Window()->setEnabled(engine_.UpEnabled());
    buttons_[3].Window()->setEnabled(engine_.DownEnabled());
}

// --- drawing ----------------------------------------------------------------------

void CTofdPPCtrl::RedrawImage() {
    // Paints the engine view into composite_, then draws the overlays in window coordinates. The
    // 400 × 400 image starts at (15, 21), so column c with first column f sits at x = c - f + 15;
    // f = 100 and c = 250 give x = 165. Columns off the image are skipped.
    DrawTofdView(composite_, engine_);
    if (engine_.IsLoaded()) {
        const std::int32_t f = engine_.FirstColumn(), top = engine_.TopRow();
        auto column = [&](std::int32_t c) {
            if (c >= f && c - f < 400) composite_.FillBox(c - f + 15, 21, c - f + 15, 420, kBlue);
        };
        column(modes_.PopupColumn());
        column(modes_.CursorColumn());
        const std::int32_t lc1 = modes_.LengthColumn1(), lc2 = modes_.LengthColumn2();
        // Marker rows run between the two length columns. They start at the left edge when the
        // first column is off to the left, and end at the right edge (414) when the second is
        // unset or past the image.
        for (std::int32_t row : {modes_.Row1(), modes_.Row2()}) {
            if (row < 0 || row - top < 0 || row - top >= 400) continue;
            const int x0 = lc1 < f ? 15 : lc1 - f + 15;
            const int x1 = lc2 < 0 || lc2 - f > 400 ? 414 : std::min(414, lc2 - f + 15);
            composite_.FillBox(x0, row - top + 21, x1, row - top + 21, kBlue);
        }
        const bool straight = modes_.Mode() == TofdMode::Straight;
        for (std::int32_t c : {lc1, lc2}) {
            if (c < f || c - f >= 400) continue;
            const std::int32_t r1 = modes_.Row1(), r2 = modes_.Row2();
            // In Straight mode, or when a row is off the image, a length column runs the full
            // height from 21 to 420.
            const int y0 = straight || r1 < top || r1 - top >= 400 ? 21 : r1 - top + 21;
            const int y1 = straight || r2 < top || r2 - top >= 400 ? 420 : r2 - top + 21;
            composite_.FillBox(c - f + 15, y0, c - f + 15, y1, kBlue);
        }
        if (modes_.Mode() == TofdMode::Arc) {
            if (modes_.Step() == 1) {
                const std::int32_t ac = modes_.AnchorColumn(), ay = modes_.AnchorRow() - top + 21;
                const int mx = modes_.MouseX(), my = modes_.MouseY();
                if (ac >= f) {
                    DrawClippedLine(composite_, ac - f + 15, ay, mx, my, kImageArea);
                    composite_.FillBox(ac - f + 15, ay - 4, ac - f + 15, ay + 3, kBlue);
                } else if (mx != ac - f + 15) {
                    // With the anchor scrolled off to the left, the line starts at the image's
                    // left edge at the interpolated height. An anchor at x -5 and row 100 with the
                    // mouse at (115, 200) gives y = 200 - 100 × 100 / 120, rounded to 117.
                    const int y = platform::RoundHalfAway(my - (mx - 15.0) * (my - ay) / (mx - (ac - f + 15)));
                    DrawClippedLine(composite_, 15, y, mx, my, kImageArea);
                }
            }
            // The arc cursor mask is 400 × 400, stored row by row, with one pixel drawn per set
            // entry.
            const auto& mask = modes_.CursorMask();
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 400; ++x)
                    if (mask[static_cast<std::size_t>(y) * 400 + x]) composite_.FillBox(x + 15, y + 21, x + 15, y + 21, kBlue);
        }
        const auto& meas = engine_.Measurements();
        for (std::size_t i = 0; i < meas.size(); ++i) {
            // Measurements without a label rectangle are not drawn.
            if (meas[i].labelRect.IsEmpty()) continue;
            const SegmentPoint v1 = engine_.ViewPoint(meas[i].col1, meas[i].sample1);
            const SegmentPoint v2 = engine_.ViewPoint(meas[i].col2, meas[i].sample2);
            DrawMeasurementMarks(composite_, meas[i], {v1.x + 15, v1.y + 21}, {v2.x + 15, v2.y + 21}, static_cast<int>(i) + 1,
                                 kImageArea);
        }
    }
    Repaint();
}

void CTofdPPCtrl::Repaint() {
    if (HasWindow()) InvalidateControl();
}

// --- point dialog -------------------------------------------------------------------

void CTofdPPCtrl::OnLeftDoubleClick(int x, int y) {
    // Acts only in idle mode, with a file loaded and at least one measurement. The first label
    // containing the point picks the measurement, and a miss does nothing.
    if (!engine_.IsLoaded() || engine_.MeasCount() == 0 || modes_.Mode() != TofdMode::Idle) return;
    const auto& meas = engine_.Measurements();
    std::size_t index = meas.size();
    for (std::size_t i = 0; i < meas.size(); ++i)
        if (meas[i].labelRect.Contains(x, y)) {
            index = i;
            break;
        }
    if (index == meas.size()) return;
    if (PopupExists()) StopAScanRecovery();
    const TofdMeasRecord m = meas[index];
    const bool inches = UnitOf(engine_.Header().common.measUnit) == MeasUnit::Inches;
    const char* unitL = inches ? "L = %4.2f in" : "L = %3.1f mm";
    const double depthSpan = engine_.DepthBottom() - engine_.DepthTop();
    auto depthOfRow = [&](std::int32_t r) { return engine_.DepthTop() + depthSpan * r / 399; };
    kit::CMeasPointDialog box;
    box.line1 = Format("Point %.0f:", static_cast<double>(index + 1));
    std::string lines[3];
    lines[0] = Format(unitL, engine_.PositionOf(m.col1));
    // A negative column marks a length measure, shown as position, length and, on a linearized
    // image, depth. A height measure on a linearized image shows depth and depth difference.
    // Otherwise the host is asked for a popup, and times and depths come from the samples.
    if (m.column < 0) {
        lines[1] = Format(inches ? "dL = %4.2f in" : "dL = %3.1f mm", engine_.PositionOf(m.col2) - engine_.PositionOf(m.col1));
        if (engine_.Linearized()) lines[2] = Format(inches ? "H = %4.2f in" : "H = %3.1f mm", depthOfRow(m.sample1));
    } else if (engine_.Linearized()) {
        lines[1] = Format(inches ? "H=%4.2f in" : "H=%3.1f mm", depthOfRow(m.sample1));
        lines[2] = Format(inches ? "dH=%4.2f in" : "dH=%3.1f mm", depthOfRow(m.sample2) - depthOfRow(m.sample1));
    } else {
        std::int32_t parent = 0;
        std::int16_t left = 0, top = 0;
        FireEvent(id::kShowMeasRequest, Variant::Ref(parent), Variant::Ref(left), Variant::Ref(top));
        // One sample a column has no time span to divide.
        const std::int32_t rp = std::max(2, engine_.RangePoints());
        if (OpenPopup(parent, left, top)) {
            ShowColumn(m.column);
            // Samples are scaled onto the popup's 0..399: with 1000 points, sample 500 marks at
            // round(500 × 399 / 999) = 200.
            popup_.SetMarkers(platform::RoundHalfAway(m.sample1 * 399.0 / (rp - 1)), platform::RoundHalfAway(m.sample2 * 399.0 / (rp - 1)));
        }
        // Time of a sample: sample 0 is StartTime and sample rp - 1 is StartTime + TimeSpan.
        const double t1 = m.sample1 * engine_.TimeSpan() / (rp - 1) + engine_.StartTime();
        const double t2 = m.sample2 * engine_.TimeSpan() / (rp - 1) + engine_.StartTime();
        const double h1 = engine_.DepthAtRow(engine_.RowOfSample(m.sample1));
        const double h2 = engine_.DepthAtRow(engine_.RowOfSample(m.sample2));
        lines[1] = Format2("t=%4.2f s, dt=%4.2f \xB5s", t1, t2 - t1);
        // A negative depth is left out, and dH follows only a valid H.
        if (h1 >= 0) {
            lines[2] = Format(inches ? "H=%4.2f in" : "H=%3.1f mm", h1);
            if (h2 >= 0) lines[2] += Format(inches ? ", dH=%4.2f in" : ", dH=%3.1f mm", h2 - h1);
        }
    }
    box.line2 = lines[0];
    box.line3 = lines[1];
    box.line4 = lines[2];
    // The non-empty lines are joined with '|', as the print request carries them, e.g. "L = 12.3
    // mm|dL = 4.0 mm".
    std::string result;
    for (const std::string& l : lines) {
        if (l.empty()) continue;
        if (!result.empty()) result += "|";
        result += l;
    }
    if (QWidget* w = Window()) {
        const QPoint o = w->mapToGlobal(QPoint(0, 0));
        box.centreOn = {o.x(), o.y(), o.x() + kSize.width, o.y() + kSize.height};
    }
    const int answer = box.DoModal(Window());
    // Output keeps the popup's A-scan as a picture and renders the point. It then fires the print
    // request with the 0-based index, the text, and the popup column's position, or -1 when no
    // popup is open.
    if (answer == kit::CMeasPointDialog::kOutput) {
        const float position = PopupExists() ? engine_.PositionOf(m.column) : -1.0f;
        if (PopupExists()) ascanPic_ = popup_.RenderMonochrome();
        DestroyPopup();
        pictures_.RenderPoint(engine_, index);
        FireEvent(id::kMeasPrintRequest, static_cast<std::int16_t>(index), result, position);
    } else if (answer == kit::CMeasPointDialog::kDelete) {
        DestroyPopup();
        const_cast<TofdPPEngine&>(engine_).DeleteMeasurement(index);
        RedrawImage();
    } else {
        DestroyPopup();
    }
}

// --- events -------------------------------------------------------------------------

void CTofdPPCtrl::CanMeasureLength(bool state) { FireEvent(id::kCanMeasureLength, state); }
void CTofdPPCtrl::MeasCountChanged() { FireEvent(id::kMeasCountChanged); }
void CTofdPPCtrl::LatWave() { FireEvent(id::kLatWave); }
void CTofdPPCtrl::StraightChange() { FireEvent(id::kStraightChange); }
void CTofdPPCtrl::SnapCountChange() { FireEvent(id::kSnapCountChange); }
void CTofdPPCtrl::GainChangeEvent() { FireEvent(id::kGainChangeEvent); }
void CTofdPPCtrl::SnapshotRestored(bool linearized, bool straightened, bool lateral, bool paramsOk) {
    FireEvent(id::kSnapshotRestored, linearized, straightened, lateral, paramsOk);
}
void CTofdPPCtrl::AScanClosed() { FireEvent(id::kAScanClosed); }
void CTofdPPCtrl::NewAScanPos(float position) { FireEvent(id::kNewAScanPos, position); }
void CTofdPPCtrl::NewHeightMeas(float l, float t1, float h1, float t2, float h2) {
    FireEvent(id::kNewHeightMeas, l, t1, h1, t2, h2);
}
void CTofdPPCtrl::MeasFinished() { FireEvent(id::kMeasFinished); }
void CTofdPPCtrl::NewLengthMeas(float l1, float l2) { FireEvent(id::kNewLengthMeas, l1, l2); }
void CTofdPPCtrl::NewZeroLine(std::int16_t result) { FireEvent(id::kNewZeroLine, result); }
void CTofdPPCtrl::CannotLateral() { FireEvent(id::kCannotLateral); }
void CTofdPPCtrl::CannotStraighten() { FireEvent(id::kCannotStraighten); }

// inRequest_ is set only while the host handles the event, which is the only time SetTmpGainChange
// previews. The gain is passed by reference so the host may change it, and the control is marked
// modified afterwards.
void CTofdPPCtrl::GainChangeRequest(float& gain) {
    inRequest_ = true;
    FireEvent(id::kGainChangeRequest, Variant::Ref(gain));
    inRequest_ = false;
    SetModifiedFlag();
}

}  // namespace controls::scanimage
