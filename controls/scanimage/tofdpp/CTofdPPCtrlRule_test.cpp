// The rule a member of the TOFD post-processing control goes on by, tried both ways:
// every member that raises events, at each of its events, under a handler that calls one
// member of the control's automation list or lets the control go. A call that takes away
// what the member works on (the scan, the record it works on, the control; for a mode's
// step the mode, which a mode the handler starts takes over) stops the member there; any
// other call leaves it to run to its end on the state as it now stands, with every event.
// Either way the picture shown agrees with the state the member left.
#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/kit/engine/RowTables.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "controls/scanimage/tofdpp/engine/TofdSignal.h"
#include "controls/scanimage/tofdpp/screen/TofdPPOverlay.h"
#include "controls/scanimage/tofdpp/screen/TofdPictures.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WidgetInput.h"

namespace controls::scanimage {
namespace {

namespace id = tervask::tofdpp;
using platform::Variant;

std::uint64_t Hash(std::uint64_t h, std::span<const std::uint16_t> s) {
    for (const std::uint16_t v : s) h = (h ^ v) * 1099511628211ull;
    return h;
}

std::uint64_t HashColumns(const std::vector<AScanSlot>& columns) {
    std::uint64_t h = 14695981039346656037ull;
    for (const AScanSlot& slot : columns) h = slot.Present() ? Hash(h, slot.Samples()) : (h ^ 7) * 1099511628211ull;
    return h;
}

// Everything a member of the control reads: the scan and its columns, the window, the
// mode and its hold, the measurements, the snapshots, the view and the processing state.
// Not the pictures (the image, the view drawn, the host's pictures), the modified flag,
// Mode08 or the registry.
std::string WhatMembersRead(const CTofdPPCtrl& c) {
    const TofdPPEngine& e = c.Engine();
    const TofdPPModes& m = c.Modes();
    std::ostringstream o;
    o << e.IsLoaded() << ' ' << e.Columns() << ' ' << HashColumns(e.Working()) << ' ' << HashColumns(e.Untouched())
      << " | " << e.Base() << ' ' << e.USVelocity() << ' ' << e.ProbeDelay() << ' ' << e.LateralSample() << ' '
      << e.LateralRow() << ' ' << e.DepthValid() << ' ' << e.DepthTop() << ' ' << e.DepthBottom() << " | "
      << e.FirstColumn() << ' ' << e.ZoomIndex() << ' ' << e.Rows() << ' ' << e.TopRow() << ' ' << e.ViewTopTime() << ' '
      << e.Band().width << ',' << e.Band().start << ',' << e.Band().firstSample << ',' << e.Band().sampleCount << ' '
      << PopupDetailMode() << " | " << e.LatRemoved() << e.Straightened() << e.Linearized() << ' ' << e.GainChange();
    for (const std::int16_t s : e.Shifts()) o << ',' << s;
    o << " | " << e.TOFDLogic() << ' ' << e.TOFDRange() << ' ' << e.ColorMode() << ' ' << e.Rectified() << " |";
    for (const TofdMeasRecord& r : e.Measurements())
        o << ' ' << r.column << ',' << r.col1 << ',' << r.sample1 << ',' << r.col2 << ',' << r.sample2;
    o << " |";
    for (const SnapshotRecord& s : e.Snapshots())
        o << ' ' << s.measurements.size() << ',' << s.gain << ',' << s.zoom << ',' << s.ascanColumn << ',' << s.firstColumn
          << ',' << s.linearized << s.straightened << s.latRemoved;
    o << " | " << static_cast<int>(m.Mode()) << ' ' << m.Step() << ' ' << m.PopupColumn() << ' ' << m.CursorColumn()
      << ' ' << m.Row1() << ' ' << m.Row2() << ' ' << m.LengthColumn1() << ' ' << m.LengthColumn2() << ' '
      << m.AnchorColumn() << ' ' << m.AnchorRow() << ' ' << (const_cast<CTofdPPCtrl&>(c).Popup().Window() != nullptr)
      << ' ' << platform::ui::MouseRestriction().has_value();
    return o.str();
}

// Whether the working columns are the columns as loaded with the processing in force
// applied: the gain, the shifts when straightened, and the subtraction of the lateral
// window when removed. The window's rows give its samples at the rows of the zoom the
// subtraction was made at, which may since have changed: any zoom's rows will do.
bool ColumnsAsProcessed(const TofdPPEngine& e) {
    std::vector<AScanSlot> columns = e.Working();
    RebuildColumns(e.Untouched(), columns, e.GainChange(),
                   e.Straightened() ? std::span<const std::int16_t>(e.Shifts()) : std::span<const std::int16_t>());
    const std::uint64_t working = HashColumns(e.Working());
    if (!e.LatRemoved()) return HashColumns(columns) == working;
    const std::int32_t rp = e.RangePoints();
    for (const std::int32_t zoomRows : {kImageRows, std::min(rp, 800), std::min(rp, 1600)}) {
        const std::int32_t rows = std::max(zoomRows, kImageRows);
        const std::vector<std::int16_t> table = rows >= rp ? SampleRowTable(rp, rows) : std::vector<std::int16_t>{};
        std::vector<AScanSlot> subtracted = columns;
        const PickedWindow& w = e.Lateral();
        LateralSubtract(subtracted, w.window.left, w.window.right, w.reference,
                        WindowSamples(w.window.top, w.window.bottom, rows, rp, table));
        if (HashColumns(subtracted) == working) return true;
    }
    return false;
}

// What the picture shows against what the state makes of it: the working columns as the
// processing in force (gain, alignment, subtraction) makes them of the columns as loaded,
// the image as those columns render at the rows (or depths) in force, the control's
// view as drawn from them, and the scroll arrows as the view stands.
std::string PictureFaults(const CTofdPPCtrl& c) {
    const TofdPPEngine& e = c.Engine();
    // Without a scan the window paints white, whatever the view last drawn.
    if (!e.IsLoaded()) return "";
    std::string faults;
    if (!ColumnsAsProcessed(e)) faults += "the columns are not the processing's\n";
    platform::gfx::IndexedCanvas image;
    const int rows = e.Linearized() ? kImageRows : e.Rows();
    if (!image.Create(std::max(e.Columns(), 1), rows, &e.Palette())) return "no image made\n";
    image.FillRect({0, 0, std::max(e.Columns(), 1), rows}, 255);
    if (e.Linearized()) {
        RenderDepthImage(e.Working(), image,
                         {e.RangePoints(), e.LateralSample(), e.TimeSpan(), e.Header().displayDelay, e.ProbeDelay(),
                          e.USVelocity(), e.Base(), e.DepthTop(), e.DepthBottom()},
                         e.Thresholds());
    } else {
        RenderTimeImage(e.Working(), image, e.RowTable(), e.Groups(), e.Thresholds());
    }
    if (image.ToImage().bits != e.Image().ToImage().bits) faults += "the image is not the columns'\n";
    platform::gfx::Canvas view(CTofdPPCtrl::kSize.width, CTofdPPCtrl::kSize.height);
    DrawTofdView(view, e);
    DrawTofdOverlay(view, e, c.Modes());
    if (view.Image() != c.Composite().Image()) faults += "the view shown is not the state's\n";
    const bool across = e.ScrollButtonsShown(), down = e.VerticalButtonsShown();
    const bool shown[4] = {across, across, down, down};
    const bool enabled[4] = {e.LeftEnabled(), e.RightEnabled(), e.UpEnabled(), e.DownEnabled()};
    for (std::size_t i = 0; i < 4; ++i) {
        const QWidget* arrow = c.ScrollArrow(i);
        if (arrow && (arrow->isHidden() == shown[i] || arrow->isEnabled() != enabled[i])) {
            faults += "the arrows are not the view's\n";
            break;
        }
    }
    return faults;
}

// A call of the automation list a handler makes.
struct HostCall {
    std::string name;
    std::function<void(CTofdPPCtrl&)> call;
    bool loads = false;  // brings a scan
};

// What a member works on besides the scan.
enum class Works { Scan, Measurement, Snapshot };

// A member that raises events, from the state the fixture prepares.
struct Member {
    std::string name;
    bool linearized = false;  // the work prepared on the depth image
    std::function<void(CTofdPPCtrl&)> lead;  // after the preparation, before the call
    std::function<void(CTofdPPCtrl&)> call;
    bool load = false;
    // The record its steps work on: the measurement it stored last, snapshot 1.
    Works works = Works::Scan;
    // A mode's step, or a start of one: a mode the handler starts takes it over.
    bool modeBound = false;
};

// What decides which events a member raises on its way: the measurements, the A-scan
// window and its column, the processing flags, the depth scale and the mode.
std::string Conditions(const CTofdPPCtrl& c) {
    const TofdPPEngine& e = c.Engine();
    std::ostringstream o;
    o << e.IsLoaded() << e.MeasCount() << (const_cast<CTofdPPCtrl&>(c).Popup().Window() != nullptr)
      << (c.Modes().PopupColumn() >= 0) << e.LatRemoved() << e.Straightened() << e.Linearized() << e.DepthValid() << ' '
      << static_cast<int>(c.Modes().Mode());
    return o.str();
}

class TofdRuleSweep : public ::testing::Test {
protected:
    void SetUp() override {
        form_.resize(900, 700);
        panel_ = new QWidget(&form_);
        handle_ = platform::ui::WindowHandle(panel_);
        scan_ = files_.Write({}, [](int c, std::span<std::uint16_t> s) {
            testing::Wavelet(s, 200 + (c % 5), 350);
            s[40] = 700;
            return true;
        });
        control_ = CTofdPPCtrl::Create();
        control_->SetSite(&site_);
        ASSERT_NE(control_->CreateControlWindow(&form_), nullptr);
        control_->Window()->show();
        form_.show();
        QApplication::processEvents();
        control_->Events()->Connect([this](platform::DispId raised, platform::Args& a) { Heard(raised, a); });
    }
    void TearDown() override {
        if (control_) control_->DestroyControlWindow();
    }
    // A new control in the form, after a handler let the last one go.
    void Remake() {
        control_ = CTofdPPCtrl::Create();
        control_->SetSite(&site_);
        ASSERT_NE(control_->CreateControlWindow(&form_), nullptr);
        control_->Window()->show();
        QApplication::processEvents();
        control_->Events()->Connect([this](platform::DispId raised, platform::Args& a) { Heard(raised, a); });
    }

    void Heard(platform::DispId raised, platform::Args& a) {
        if (raised == id::kGainChangeRequest && !armed_) a[0].Assign(3.0f);
        if (!armed_ || nested_ > 0) return;
        heard_.push_back(raised);
        if (heard_.size() != actAt_ || !hostCall_) return;
        CTofdPPCtrl& c = *control_;
        before_ = WhatMembersRead(c);
        conditionsBefore_ = Conditions(c);
        const std::uint64_t run = c.Modes().Run();
        // The record the member works on at this event.
        // Its ends, not its label, which a view's change moves.
        const auto ends = [](const TofdMeasRecord& r) { return std::tuple(r.column, r.col1, r.sample1, r.col2, r.sample2); };
        std::optional<std::tuple<std::int16_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>> measurement;
        if (!c.Engine().Measurements().empty()) measurement = ends(c.Engine().Measurements().back());
        const std::weak_ptr<CTofdPPCtrl> alive = control_;
        ++nested_;
        try {
            hostCall_->call(c);
        } catch (const platform::AutomationError&) {
            // A value refused with the automation's error.
        }
        --nested_;
        if (alive.expired() || !control_) {
            after_ = "let go";
            return;
        }
        after_ = WhatMembersRead(c);
        conditionsAfter_ = Conditions(c);
        startedMode_ = c.Modes().Run() != run && c.Modes().Mode() != TofdMode::Idle;
        const auto& list = c.Engine().Measurements();
        measurementKept_ = measurement && std::any_of(list.begin(), list.end(), [&](const TofdMeasRecord& r) {
                               return ends(r) == *measurement;
                           });
        const auto& snaps = c.Engine().Snapshots();
        snapshotKept_ = std::find(snaps.begin(), snaps.end(), snapshot_) != snaps.end();
    }

    // A removed lateral wave, a gain of 3 dB, a height, a snapshot and a recovery's
    // A-scan window showing column 100 (on the depth image: without the recovery).
    void Prepare(bool linearized) {
        armed_ = false;
        CTofdPPCtrl& c = *control_;
        c.Window()->show();  // after a run that hid it
        QApplication::processEvents();
        c.Put(id::kTOFDLogic, std::int16_t{0});
        c.Put(id::kTOFDRange, std::int16_t{0});
        c.Put(id::kMode08, false);
        ASSERT_EQ(c.LoadFromFile(scan_.string()), 0);
        c.RemoveLateral(handle_, 0, 0);
        for (const auto& [x, y] : {std::pair{115, 100}, {115, 161}, {115, 221}, {65, 180}, {165, 180}}) {
            c.MouseMove(x, y);
            c.LeftUp(x, y);
        }
        c.StartGainChange(handle_, 0, 0);
        c.MouseMove(115, 100);
        c.LeftUp(115, 100);
        if (linearized) c.Linearize();
        c.AddMeasure(1, handle_, 0, 0);
        c.MouseMove(115, 100);
        for (const int y : {100, 200, 200}) c.LeftUp(115, y);
        ASSERT_TRUE(c.AddSnapshot());
        if (!linearized) {
            c.RecoverAScan(handle_, 0, 0);
            c.MouseMove(115, 100);
            c.LeftUp(115, 100);
        }
        const TofdPPEngine& e = c.Engine();
        ASSERT_TRUE(e.LatRemoved() && e.Straightened());
        ASSERT_EQ(e.GainChange(), linearized ? 3.0f : 3.0f);
        ASSERT_EQ(e.Linearized(), linearized);
        ASSERT_EQ(e.MeasCount(), 1);
        ASSERT_EQ(e.SnapCount(), 1);
        ASSERT_EQ(c.Modes().Mode(), TofdMode::Idle);
        ASSERT_EQ(c.Popup().Window() != nullptr, !linearized);
    }

    // Runs `m` with `h` made at its `at`th event (1-based; none for 0): the events it
    // raised outside the handler's call.
    std::vector<platform::DispId> Run(const Member& m, const HostCall* h, std::size_t at) {
        Prepare(m.linearized);
        if (m.lead) m.lead(*control_);
        heard_.clear();
        before_.clear();
        after_.clear();
        conditionsBefore_.clear();
        conditionsAfter_.clear();
        startedMode_ = measurementKept_ = snapshotKept_ = false;
        if (control_->Engine().SnapCount() > 0) snapshot_ = control_->Engine().Snapshots().front();
        hostCall_ = h;
        actAt_ = at;
        armed_ = true;
        m.call(*control_);
        armed_ = false;
        hostCall_ = nullptr;
        return heard_;
    }

    std::vector<HostCall> EveryHostCall() const {
        const std::int32_t handle = handle_;
        const std::filesystem::path scan = scan_;
        const auto put = [](platform::DispId member, auto value) {
            return [=](CTofdPPCtrl& c) { c.Put(member, value); };
        };
        const auto same = [](platform::DispId member) {
            return [=](CTofdPPCtrl& c) { c.Put(member, c.Get(member)); };
        };
        const auto call = [](platform::DispId member, auto... args) {
            return [=](CTofdPPCtrl& c) { (void)c.Call(member, args...); };
        };
        const auto start = [handle](platform::DispId member) {
            return [=](CTofdPPCtrl& c) { (void)c.Call(member, handle, std::int16_t{0}, std::int16_t{0}); };
        };
        constexpr std::int16_t i0 = 0, i1 = 1, i2 = 2, i9 = 99;
        return {
            {"every read",
             [](CTofdPPCtrl& c) {
                 for (const platform::DispId p :
                      {id::kRectified, id::kColorMode, id::kMeasUnit, id::kBase, id::kScanLength, id::kUSVelocity,
                       id::kProbeDelay, id::kTime, id::kTimeOut, id::kEncoderName, id::kAveraging, id::kAScanRecovery,
                       id::kMeasCount, id::kLinearized, id::kLatRemoved, id::kStraightened, id::kGainChange,
                       id::kCommentsCharset, id::kComments, id::kSnapCount, id::kFullPic, id::kSnapGainChange,
                       id::kSnapBase, id::kSnapUSVelocity, id::kSnapProbeDelay, id::kSnapMeasCount, id::kSnapLateral,
                       id::kSnapStraightened, id::kAScanPic, id::kSnapAScanPos, id::kCurrentPic, id::kSnapVisibleMeasures,
                       id::kZoomIndex, id::kMaxZoom, id::kTOFDLogic, id::kTOFDRange, id::kMode08})
                     (void)c.Get(p);
                 (void)c.Get(id::kInstrument, std::int16_t{3});
                 (void)c.Get(id::kSnapMeasurement, std::int16_t{0});
                 (void)c.Call(id::kIsSnapMeasVisible, std::int16_t{0});
                 (void)c.Call(id::kGetZoomPercent, std::int16_t{1});
             }},
            {"Rectified unchanged", same(id::kRectified)},
            {"Rectified changed", [](CTofdPPCtrl& c) { c.Put(id::kRectified, !c.Get(id::kRectified).ToBool()); }},
            {"ColorMode unchanged", same(id::kColorMode)},
            {"ColorMode changed", [](CTofdPPCtrl& c) { c.Put(id::kColorMode, 1 - c.Get(id::kColorMode).ToInt32()); }},
            {"ColorMode refused", put(id::kColorMode, std::int32_t{7})},
            {"GainChange refused", put(id::kGainChange, 2.0f)},
            {"TmpGainChange", put(id::kTmpGainChange, 2.0f)},
            {"Instrument refused", [](CTofdPPCtrl& c) { c.Put(id::kInstrument, std::int16_t{3}, 1.0f); }},
            {"LoadFromFile", [scan](CTofdPPCtrl& c) { (void)c.Call(id::kLoadFromFile, scan.string()); }, true},
            {"SetParams unchanged",
             [](CTofdPPCtrl& c) {
                 (void)c.Call(id::kSetParams, c.Get(id::kBase), c.Get(id::kUSVelocity), c.Get(id::kProbeDelay));
             }},
            {"SetParams changed", call(id::kSetParams, 55.0f, 6000.0f, 0.8f)},
            {"SetParams refused", call(id::kSetParams, 55.0f, 0.0f, 0.8f)},
            {"RecoverAScan", start(id::kRecoverAScan)},
            {"RecoverAScan without a window", call(id::kRecoverAScan, std::int32_t{0}, i0, i0)},
            {"StopAScanRecovery", call(id::kStopAScanRecovery)},
            {"AddMeasure", [handle](CTofdPPCtrl& c) { (void)c.Call(id::kAddMeasure, std::int32_t{1}, handle, std::int16_t{0}, std::int16_t{0}); }},
            {"AddMeasure refused",
             [handle](CTofdPPCtrl& c) { (void)c.Call(id::kAddMeasure, std::int32_t{5}, handle, std::int16_t{0}, std::int16_t{0}); }},
            {"ClearLast", call(id::kClearLast)},
            {"ClearAll", call(id::kClearAll)},
            {"RemoveLateral", start(id::kRemoveLateral)},
            {"RestoreLateralWave", call(id::kRestoreLateralWave)},
            {"Straighten", start(id::kStraighten)},
            {"UndoStraightening", call(id::kUndoStraightening)},
            {"Linearize", call(id::kLinearize)},
            {"UnLinearize", call(id::kUnLinearize)},
            {"StopGainChange", call(id::kStopGainChange)},
            {"StartGainChange", start(id::kStartGainChange)},
            {"AddSnapshot", call(id::kAddSnapshot)},
            {"DeleteSnapshot", call(id::kDeleteSnapshot, i1)},
            {"DeleteSnapshot refused", call(id::kDeleteSnapshot, i9)},
            {"RestoreSnapshot", call(id::kRestoreSnapshot, i1)},
            {"RestoreSnapshot refused", call(id::kRestoreSnapshot, i9)},
            {"SetZeroLine", start(id::kSetZeroLine)},
            {"GetSnapshot of the state", call(id::kGetSnapshot, i0)},
            {"GetSnapshot of a snapshot", call(id::kGetSnapshot, i1)},
            {"ZoomIndex unchanged", same(id::kZoomIndex)},
            {"ZoomIndex changed", [](CTofdPPCtrl& c) { c.Put(id::kZoomIndex, static_cast<std::int16_t>(1 - c.Get(id::kZoomIndex).ToInt16())); }},
            {"Flip", call(id::kFlip)},
            {"TOFDLogic unchanged", same(id::kTOFDLogic)},
            {"TOFDLogic changed", put(id::kTOFDLogic, i1)},
            {"TOFDRange unchanged", same(id::kTOFDRange)},
            {"TOFDRange changed", put(id::kTOFDRange, i2)},
            {"ReadTOFDSettings", call(id::kReadTOFDSettings, i0)},
            {"ReadTOFDSettings refused", call(id::kReadTOFDSettings, i9)},
            {"SaveTOFDSettings", call(id::kSaveTOFDSettings, i2)},
            {"SnapMeasurement", [](CTofdPPCtrl& c) { c.Put(id::kSnapMeasurement, std::int16_t{0}, std::string("x")); }},
            {"Mode08", put(id::kMode08, true)},
        };
    }

    std::vector<Member> EveryMember() const {
        const std::int32_t handle = handle_;
        const std::filesystem::path scan = scan_;
        const auto call = [](platform::DispId member, auto... args) {
            return [=](CTofdPPCtrl& c) { (void)c.Call(member, args...); };
        };
        const auto start = [handle](platform::DispId member) {
            return [=](CTofdPPCtrl& c) { (void)c.Call(member, handle, std::int16_t{0}, std::int16_t{0}); };
        };
        // The lateral pick's first four clicks; its last is the member.
        const auto picking = [handle](CTofdPPCtrl& c) {
            c.RemoveLateral(handle, 0, 0);
            for (const auto& [x, y] : {std::pair{115, 100}, {115, 161}, {115, 221}, {65, 180}}) {
                c.MouseMove(x, y);
                c.LeftUp(x, y);
            }
        };
        const auto lastClick = [](CTofdPPCtrl& c) {
            c.MouseMove(165, 180);
            c.LeftUp(165, 180);
        };
        const auto measuring = [handle](CTofdPPCtrl& c) {
            c.AddMeasure(1, handle, 0, 0);
            c.MouseMove(115, 120);
            for (const int y : {120, 220}) c.LeftUp(115, y);
        };
        const auto storing = [](CTofdPPCtrl& c) { c.LeftUp(115, 220); };
        const auto zeroLine = [handle](CTofdPPCtrl& c) {
            c.SetZeroLine(handle, 0, 0);
            c.MouseMove(115, 100);
            c.LeftUp(115, 100);
            c.MouseMove(115, 311);  // a line the new parameters accept
        };
        const auto zeroLinePicked = [](CTofdPPCtrl& c) { c.LeftUp(115, 311); };
        const std::int16_t i1 = 1;
        return {
            {"LoadFromFile", false, nullptr, [scan](CTofdPPCtrl& c) { (void)c.Call(id::kLoadFromFile, scan.string()); }, true},
            {"SetParams", false, nullptr, call(id::kSetParams, 55.0f, 6000.0f, 0.8f)},
            {"ClearLast", false, nullptr, call(id::kClearLast)},
            {"ClearAll", false, nullptr, call(id::kClearAll)},
            {"RestoreLateralWave", false, nullptr, call(id::kRestoreLateralWave)},
            {"UndoStraightening", false, nullptr, call(id::kUndoStraightening)},
            {"Linearize", false, nullptr, call(id::kLinearize)},
            {"UnLinearize", true, nullptr, call(id::kUnLinearize)},
            {"StopGainChange", false, nullptr, call(id::kStopGainChange)},
            {"AddSnapshot", false, nullptr, call(id::kAddSnapshot)},
            {"DeleteSnapshot", false, nullptr, call(id::kDeleteSnapshot, i1)},
            {"RestoreSnapshot", false, nullptr, call(id::kRestoreSnapshot, i1), false, Works::Snapshot},
            {"RestoreSnapshot on the depth image", true, nullptr, call(id::kRestoreSnapshot, i1), false, Works::Snapshot},
            {"ZoomIndex", false, nullptr, [](CTofdPPCtrl& c) { c.Put(id::kZoomIndex, std::int16_t{1}); }},
            {"ZoomIndex on the depth image", true, nullptr, [](CTofdPPCtrl& c) { c.Put(id::kZoomIndex, std::int16_t{1}); }},
            {"Flip", false, nullptr, call(id::kFlip)},
            // The image linearised again, clearing the measurement.
            {"TOFDRange on the depth image", true, nullptr, [](CTofdPPCtrl& c) { c.Put(id::kTOFDRange, std::int16_t{2}); }},
            {"ReadTOFDSettings on the depth image", true, nullptr, call(id::kReadTOFDSettings, std::int16_t{0})},
            {"StopAScanRecovery", false, nullptr, call(id::kStopAScanRecovery)},
            {"RemoveLateral", false, nullptr, start(id::kRemoveLateral), false, Works::Scan, true},
            {"Straighten", false, nullptr, start(id::kStraighten), false, Works::Scan, true},
            {"the lateral pick's last click", false, picking, lastClick, false, Works::Scan, true},
            {"a height's last click", false, measuring, storing, false, Works::Measurement, true},
            // With the height recorded: the new parameters' clear comes first.
            {"a zero line's last click", false, zeroLine, zeroLinePicked, false, Works::Scan, true},
        };
    }

    testsupport::TempRegistry registry_;
    testing::TofdFixtureFile files_{"rule-sweep"};
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    QWidget form_;
    QWidget* panel_ = nullptr;
    std::int32_t handle_ = 0;
    std::filesystem::path scan_;
    std::shared_ptr<CTofdPPCtrl> control_;

    bool armed_ = false;
    int nested_ = 0;
    std::vector<platform::DispId> heard_;
    std::size_t actAt_ = 0;
    const HostCall* hostCall_ = nullptr;
    std::string before_, after_, conditionsBefore_, conditionsAfter_;
    SnapshotRecord snapshot_;
    bool startedMode_ = false, measurementKept_ = false, snapshotKept_ = false;
};

// The calls that change a setting or add a record, and nothing the member's own events
// depend on: the member raises every event it raises without them.
bool SettingOrAddedRecord(const std::string& call) {
    for (const char* name : {"Rectified changed", "ColorMode changed", "TOFDLogic changed", "ZoomIndex changed",
                             "TOFDRange changed", "SetParams changed", "ReadTOFDSettings", "AddSnapshot"})
        if (call == name) return true;
    return false;
}

// Every member × each of its events × every host call or the control let go. A member
// stops exactly at the event whose handler loaded a scan, let the control go, removed the
// record the member works on or (for a mode's step) started a mode of its own; after any
// other call it runs on: when the call left what decides its events as it was (a setting,
// an added snapshot, a read) it raises every event of its run without the handler, in
// order; in any case a load brings its file. Every run leaves a picture that agrees with
// the state, and a stopped mode's end leaves mode −1 and the pointer free.
TEST_F(TofdRuleSweep, AMemberStopsOnlyWhenWhatItWorksOnIsGoneAndOtherwiseRunsOnWithEveryEvent) {
    std::vector<HostCall> calls = EveryHostCall();
    calls.push_back({"the control let go", [this](CTofdPPCtrl&) { control_.reset(); }});
    const HostCall& letGo = calls.back();
    std::string faults;
    std::size_t runs = 0, stopped = 0, wentOn = 0, whole = 0, settings = 0;
    for (const Member& m : EveryMember()) {
        const std::vector<platform::DispId> all = Run(m, nullptr, 0);
        const std::string end = WhatMembersRead(*control_);
        if (const std::string f = PictureFaults(*control_); !f.empty()) faults += m.name + ", undisturbed: " + f;
        if (all.empty()) faults += m.name + ": raised nothing\n";
        for (std::size_t at = 1; at <= all.size(); ++at) {
            for (const HostCall& h : calls) {
                const std::vector<platform::DispId> heard = Run(m, &h, at);
                ++runs;
                std::ostringstream where;
                where << m.name << ", at event " << all[at - 1] << " (#" << at << "), " << h.name << ": ";
                if (before_.empty()) {
                    faults += where.str() + "the handler never ran\n";
                    continue;
                }
                if (&h == &letGo) {
                    ++stopped;
                    if (heard.size() != at) faults += where.str() + "heard after the release\n";
                    if (platform::ui::MouseRestriction()) faults += where.str() + "the pointer stays held\n";
                    Remake();
                    continue;
                }
                const bool recordGone = (m.works == Works::Measurement && !measurementKept_) ||
                                        (m.works == Works::Snapshot && !snapshotKept_);
                // A load's A-scan window closed first is the mode's to take over.
                const bool modeTaken = startedMode_ && (m.modeBound || (m.load && all[at - 1] == id::kAScanClosed));
                if (h.loads || recordGone || modeTaken) {
                    ++stopped;
                    if (heard.size() != at) faults += where.str() + "went on after what it works on went\n";
                    const TofdPPModes& modes = control_->Modes();
                    if (!modeTaken && m.modeBound && (modes.Mode() != TofdMode::Idle || platform::ui::MouseRestriction()))
                        faults += where.str() + "the user's end did not complete\n";
                } else {
                    ++wentOn;
                    if (m.load && (heard.empty() || heard.back() != id::kCanMeasureLength || !control_->Engine().IsLoaded()))
                        faults += where.str() + "the load did not bring its file\n";
                    if (conditionsBefore_ == conditionsAfter_) {
                        ++whole;
                        if (SettingOrAddedRecord(h.name) && before_ != after_) ++settings;
                        if (heard != all) {
                            faults += where.str() + "did not raise every event:";
                            for (const auto e : heard) faults += " " + std::to_string(e);
                            faults += " of";
                            for (const auto e : all) faults += " " + std::to_string(e);
                            faults += "\n";
                        } else if (before_ == after_ && WhatMembersRead(*control_) != end) {
                            faults += where.str() + "ended elsewhere\n";
                        }
                    } else if (heard.size() < at) {
                        faults += where.str() + "lost its own events\n";
                    }
                }
                if (const std::string f = PictureFaults(*control_); !f.empty()) faults += where.str() + f;
            }
        }
    }
    EXPECT_EQ(faults, "");
    // Every side of the rule was tried.
    EXPECT_GT(stopped, 100u);
    EXPECT_GT(whole, 1000u);
    EXPECT_GT(settings, 200u);
    std::printf("%zu runs: %zu stopped, %zu went on, %zu of them whole, %zu after a setting or an added record\n", runs,
                stopped, wentOn, whole, settings);
}

// A display setting marks the control modified before the depth image is linearised
// again, so that a handler of that linearisation's events reads it modified; after a
// handler that saved the control (and changed the engine or not) the setting runs on and
// marks it again only where its steps still do (ReadTOFDSettings' colour table).
TEST_F(TofdRuleSweep, ADisplaySettingIsModifiedBeforeItsLinearisationAndRunsOnAfterASave) {
    bool modifiedInside = false;
    const auto save = [&](CTofdPPCtrl& c) {
        modifiedInside = c.IsModified();
        platform::com::PropertyBag bag;
        c.Save(bag);
    };
    const HostCall saves{"saves", save};
    const HostCall changesAndSaves{"adds a snapshot and saves", [&](CTofdPPCtrl& c) {
                                       ASSERT_TRUE(c.AddSnapshot());
                                       save(c);
                                   }};
    struct Case {
        Member member;
        const HostCall* call;
        bool modifiedAfter;
    };
    // Saved first: the preparation's own settings marked the control.
    const auto saved = [](CTofdPPCtrl& c) {
        platform::com::PropertyBag bag;
        c.Save(bag);
    };
    const Member range{"TOFDRange", true, saved, [](CTofdPPCtrl& c) { c.Put(id::kTOFDRange, std::int16_t{2}); }};
    const Member read{"ReadTOFDSettings", true, saved,
                      [](CTofdPPCtrl& c) { (void)c.Call(id::kReadTOFDSettings, std::int16_t{0}); }};
    for (const Case& k : {Case{range, &saves, false}, Case{range, &changesAndSaves, false},
                          Case{read, &saves, true}, Case{read, &changesAndSaves, true}}) {
        SCOPED_TRACE(k.member.name + ", a handler that " + k.call->name);
        modifiedInside = false;
        const std::vector<platform::DispId> heard = Run(k.member, k.call, 1);
        ASSERT_EQ(heard, std::vector<platform::DispId>{id::kMeasCountChanged});
        EXPECT_TRUE(modifiedInside);
        EXPECT_EQ(control_->IsModified(), k.modifiedAfter);
        EXPECT_EQ(PictureFaults(*control_), "");
    }
}

// The calls that start a mode of the handler's own: that mode holds the pointer then.
bool StartsAMode(const std::string& call) {
    for (const char* name : {"RecoverAScan", "AddMeasure", "RemoveLateral", "Straighten", "StartGainChange", "SetZeroLine"})
        if (call == name) return true;
    return false;
}

// Every way the user ends a mode (the right release and Esc in each mode and step that
// has them, the last click of each, a pick that aligns nothing), at each of its events,
// under a handler that makes any call of the automation list: the mode ends, the cursors
// are unset and the pointer is free afterwards, whatever the handler changed, unless the
// handler started a mode of its own, which then holds it. A handler that lets the control
// go leaves the pointer free and hears nothing more.
TEST_F(TofdRuleSweep, AModesEndCompletesWhateverItsHandlerChanged) {
    const std::int32_t handle = handle_;
    const auto moveTo = [](int x, int y) { return [x, y](CTofdPPCtrl& c) { c.MouseMove(x, y); }; };
    const auto clicks = [](std::initializer_list<std::pair<int, int>> at) {
        const std::vector<std::pair<int, int>> points(at);
        return [points](CTofdPPCtrl& c) {
            for (const auto& [x, y] : points) {
                c.MouseMove(x, y);
                c.LeftUp(x, y);
            }
        };
    };
    // Left releases where the pointer is, with no move between (a height's rows).
    const auto ups = [](int x, std::initializer_list<int> ys) {
        const std::vector<int> rows(ys);
        return [x, rows](CTofdPPCtrl& c) {
            c.MouseMove(x, rows.front());
            for (const int y : rows) c.LeftUp(x, y);
        };
    };
    const auto then = [](std::function<void(CTofdPPCtrl&)> a, std::function<void(CTofdPPCtrl&)> b) {
        return [a, b](CTofdPPCtrl& c) {
            a(c);
            b(c);
        };
    };
    const auto start = [handle](platform::DispId member) {
        return [=](CTofdPPCtrl& c) { (void)c.Call(member, handle, std::int16_t{0}, std::int16_t{0}); };
    };
    const auto measure = [handle](std::int32_t mode) {
        return [=](CTofdPPCtrl& c) { (void)c.Call(id::kAddMeasure, mode, handle, std::int16_t{0}, std::int16_t{0}); };
    };
    // The user's input, through the control's window as the window system gives it.
    const auto rightUp = [](CTofdPPCtrl& c) {
        testsupport::WidgetInput(*c.Window()).Mouse(QEvent::MouseButtonRelease, QPointF(200, 150), Qt::RightButton);
    };
    const auto esc = [](CTofdPPCtrl& c) { testsupport::WidgetInput(*c.Window()).KeyStroke(Qt::Key_Escape); };
    const auto leftUp = [](int x, int y) {
        return [x, y](CTofdPPCtrl& c) {
            testsupport::WidgetInput(*c.Window()).Mouse(QEvent::MouseButtonRelease, QPointF(x, y), Qt::LeftButton);
        };
    };
    // A window pick up to its last click; the flat rows below the echoes align nothing.
    const auto pickTo = [&](platform::DispId member, int top, int bottom) {
        return then(start(member), clicks({{115, top}, {115, top}, {115, bottom}, {65, (top + bottom) / 2}}));
    };
    const auto pickAligned = [&](platform::DispId member) { return pickTo(member, 161, 221); };
    const auto pickFlat = [&](platform::DispId member) { return pickTo(member, 300, 380); };
    struct Ending {
        std::string name;
        bool linearized;
        std::function<void(CTofdPPCtrl&)> lead, end;
        platform::DispId raises = 0;  // an event the undisturbed end raises
    };
    const std::vector<Ending> endings = {
        {"a recovery's right release", false, then(start(id::kRecoverAScan), moveTo(115, 100)), rightUp},
        {"a recovery's Esc", false, then(start(id::kRecoverAScan), moveTo(115, 100)), esc},
        // A mode nobody sees ends as Esc ends it, once the host's hide is over.
        {"a recovery whose window the host hides", false, then(start(id::kRecoverAScan), moveTo(115, 100)),
         [](CTofdPPCtrl& c) {
             c.Window()->hide();
             QApplication::processEvents();
         }},
        {"a gain change's right release", false, then(start(id::kStartGainChange), moveTo(115, 100)), rightUp},
        {"a height's right release", false, then(measure(1), clicks({{115, 120}})), rightUp},
        {"a height's Esc", false, then(measure(1), clicks({{115, 120}})), esc},
        {"a height's last click", false, then(measure(1), ups(115, {120, 220})), leftUp(115, 220)},
        {"a depth height's last click", true, then(measure(1), ups(115, {120, 220})), leftUp(115, 220)},
        {"an arc length's right release", false, then(measure(0), then(clicks({{115, 150}}), moveTo(200, 150))), rightUp},
        {"an arc length's last click", false, then(measure(0), then(clicks({{115, 150}}), moveTo(200, 150))),
         leftUp(200, 150)},
        {"a straight length's right release", true,
         then(measure(0), then(clicks({{115, 150}, {115, 150}}), moveTo(200, 150))), rightUp},
        {"a straight length's last click", true,
         then(measure(0), then(clicks({{115, 150}, {115, 150}}), moveTo(200, 150))), leftUp(200, 150)},
        {"a lateral pick's right release", false, pickAligned(id::kRemoveLateral), rightUp},
        {"a lateral pick's last click", false, then(pickAligned(id::kRemoveLateral), moveTo(165, 190)), leftUp(165, 190),
         id::kLatWave},
        {"a lateral pick that aligns nothing", false, then(pickFlat(id::kRemoveLateral), moveTo(165, 340)),
         leftUp(165, 340), id::kCannotLateral},
        {"a straightening pick's Esc", false, pickAligned(id::kStraighten), esc},
        {"a straightening pick's last click", false, then(pickAligned(id::kStraighten), moveTo(165, 190)),
         leftUp(165, 190)},
        {"a straightening pick that aligns nothing", false, then(pickFlat(id::kStraighten), moveTo(165, 340)),
         leftUp(165, 340), id::kCannotStraighten},
        {"a zero line's last click", false, then(start(id::kSetZeroLine), then(clicks({{115, 100}}), moveTo(115, 150))),
         leftUp(115, 150), id::kCanMeasureLength},
    };
    std::vector<HostCall> calls = EveryHostCall();
    calls.push_back({"the control let go", [this](CTofdPPCtrl&) { control_.reset(); }});
    const HostCall& letGo = calls.back();
    std::string faults;
    std::size_t runs = 0, ended = 0;
    for (const Ending& e : endings) {
        const Member m{e.name, e.linearized, e.lead, e.end};
        const std::vector<platform::DispId> all = Run(m, nullptr, 0);
        if (all.empty()) faults += e.name + ": raised nothing\n";
        if (e.raises != 0 && std::find(all.begin(), all.end(), e.raises) == all.end())
            faults += e.name + ": did not raise " + std::to_string(e.raises) + "\n";
        if (control_->Modes().Mode() != TofdMode::Idle || platform::ui::MouseRestriction())
            faults += e.name + ": did not end undisturbed\n";
        for (std::size_t at = 1; at <= all.size(); ++at) {
            for (const HostCall& h : calls) {
                const std::vector<platform::DispId> heard = Run(m, &h, at);
                ++runs;
                std::ostringstream where;
                where << e.name << ", at event " << all[at - 1] << " (#" << at << "), " << h.name << ": ";
                if (&h == &letGo) {
                    if (control_) faults += where.str() + "the handler never ran\n";
                    if (platform::ui::MouseRestriction()) faults += where.str() + "the pointer stays held\n";
                    if (heard.size() != at) faults += where.str() + "heard after the release\n";
                    Remake();
                    continue;
                }
                const CTofdPPCtrl& c = *control_;
                const TofdPPModes& modes = c.Modes();
                const bool held = platform::ui::MouseRestriction().has_value();
                if (StartsAMode(h.name) && modes.Mode() != TofdMode::Idle) {
                    // The handler's own mode, started after the user's ended.
                    if (!held) faults += where.str() + "the handler's mode holds nothing\n";
                } else {
                    ++ended;
                    if (modes.Mode() != TofdMode::Idle) faults += where.str() + "the mode stays\n";
                    if (held) faults += where.str() + "the pointer stays held\n";
                    if (modes.CursorColumn() != -1 || modes.Row1() != -1 || modes.Row2() != -1 ||
                        modes.LengthColumn1() != -1 || modes.LengthColumn2() != -1)
                        faults += where.str() + "the cursors stay\n";
                    // Only a recovery's column (a snapshot's, restored by the handler) keeps one.
                    if (const_cast<CTofdPPCtrl&>(c).Popup().Window() && modes.PopupColumn() < 0)
                        faults += where.str() + "the mode's A-scan window stays\n";
                }
                if (const std::string f = PictureFaults(c); !f.empty()) faults += where.str() + f;
            }
        }
    }
    EXPECT_EQ(faults, "");
    EXPECT_GT(ended, 500u);
    std::printf("%zu runs, %zu ended by the user's step\n", runs, ended);
}

}  // namespace
}  // namespace controls::scanimage
