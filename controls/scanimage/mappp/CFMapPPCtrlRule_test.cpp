// What a member goes on with after an event it raised: it stops only when what its next
// steps work on is gone (the control released, its window ended, its scan replaced or let
// go, the measure or snapshot it works on removed) or the handler started a mode of its
// own, which stays; after any other change it runs its remaining steps on the state as
// it stands, with every event in its order and a view that shows its properties. A
// user's end completes whatever the handler did.
#include "controls/scanimage/mappp/CFMapPPCtrl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/kit/CMeasPointDialog.h"
#include "controls/scanimage/kit/CROIDialog.h"
#include "controls/scanimage/kit/engine/RowTables.h"
#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/scanfile/ColumnGeometry.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/HeldRectangle.h"
#include "testsupport/TempFolder.h"

namespace controls::scanimage {
namespace {

namespace id = tervask::fmappp;
using platform::Args;
using platform::DispId;

constexpr std::int32_t kLength = 600;
constexpr std::int32_t kPoints = 32;
constexpr std::int16_t kCurve = 200;

// A map whose columns differ (a flip changes it), with a DAC curve (it can be normalised).
std::filesystem::path RecordMap(const std::filesystem::path& folder) {
    FMapEngine map;
    const CurveRequest curve = [] {
        CurveAnswer a;
        a.curveMode = 1;
        a.curve.fill(kCurve);
        return std::optional<CurveAnswer>(a);
    };
    EXPECT_TRUE(map.Initialize({0, kLength, 100.0f, false, kPoints}, curve));
    map.StartScan();
    const std::int32_t n = ColumnGeometry(MeasUnit::Millimetres, kLength, ScanRule::Map).columns;
    for (int c = 0; c < n; ++c) {
        std::vector<std::int16_t> samples(kPoints);
        for (int k = 0; k < kPoints; ++k) samples[static_cast<std::size_t>(k)] = static_cast<std::int16_t>((c * 7 + k * 13) % 480);
        map.SetAScan(static_cast<float>(PositionOfColumn(c, n, kLength)), samples);
    }
    map.StopScan();
    const auto file = folder / "map.fmp";
    EXPECT_TRUE(map.Save(file, Mode08::No));
    return file;
}

std::uint64_t Hash(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
std::uint64_t HashColumns(const std::vector<AScanSlot>& columns) {
    std::uint64_t h = 14695981039346656037ull;
    for (const AScanSlot& s : columns) {
        const bool present = s.Present();
        h = Hash(h, &present, 1);
        h = Hash(h, s.Samples().data(), s.Samples().size_bytes());
    }
    return h;
}

// What the control's members read afterwards. The objects (the scan's whole-map picture,
// made by each load, and the windows) count by identity within one run only.
struct Held {
    platform::DispatchPtr scan;
    QPointer<QWidget> popup, label, strip;
    std::vector<std::string> values;
};

Held Take(const CFMapPPCtrl& c) {
    Held h;
    h.scan = const_cast<CFMapPPCtrl&>(c).FullPic().ToObject();
    h.popup = c.Popup().Window();
    h.label = c.ReadoutLabel().Window();
    h.strip = c.FilterStrip().Window();
    const auto add = [&h](const char* name, const auto& v) {
        std::ostringstream s;
        s << name << " " << v;
        h.values.push_back(s.str());
    };
    const MapRoi& roi = c.Roi();
    const ScrollButtons& b = c.Buttons();
    add("loaded", c.Initialized());
    add("working", HashColumns(c.Working()));
    add("untouched", HashColumns(c.Untouched()));
    add("image", Hash(14695981039346656037ull, c.Image().Bits().data(), c.Image().Bits().size()));
    add("palette", Hash(14695981039346656037ull, c.WorkingPalette().data(), sizeof(platform::gfx::Palette)));
    add("colour mode", c.ColorMode());
    add("filter", c.FilterLevel());
    add("filter dB", c.FiltLevel());
    add("gain", c.GainChange());
    add("normalised", c.DACNormalize());
    add("region", std::to_string(roi.start) + "," + std::to_string(roi.width) + "," + std::to_string(roi.threshold));
    add("region state", c.ROIState());
    add("first column", c.FirstColumn());
    add("arrows", std::to_string(b.shown) + std::to_string(b.leftEnabled) + std::to_string(b.rightEnabled));
    add("mode", static_cast<int>(c.Mode()));
    add("stage", c.Stage());
    add("A-scan column", c.AScanColumn());
    add("height column", c.HeightColumn());
    add("auto-scroll", c.AutoScrolling());
    add("pop-up open", c.PopupOpen());
    add("label open", c.ReadoutLabel().Window() != nullptr);
    add("strip open", c.FilterStrip().Window() != nullptr);
    add("measures", c.MeasCount());
    for (int i = 0; i < c.MeasCount(); ++i) {
        const MeasRecord& m = c.Measure(i);
        add("measure", Hash(14695981039346656037ull, &m, sizeof m));
    }
    add("snapshots", c.SnapCount());
    for (int k = 1; k <= c.SnapCount(); ++k) {
        // A view picture lays out the labels of the snapshot it shows.
        MapSnapshot s = c.Snapshot(k);
        for (MeasRecord& m : s.measures) m.label = {};
        std::ostringstream text;
        text << s.count << "," << s.firstColumn << "," << s.gain << "," << s.filterLevel << "," << s.ascanColumn << ","
             << s.normalised << "," << s.filterDb << "," << s.roi.start << "," << s.roi.width << "," << s.roi.threshold;
        for (int i = 0; i < s.count; ++i) text << ";" << Hash(14695981039346656037ull, &s.measures[static_cast<std::size_t>(i)], sizeof(MeasRecord));
        add("snapshot", text.str());
    }
    return h;
}

// The differences between two holds; `sameRun` compares the objects too.
std::string Differences(const Held& a, const Held& b, bool sameRun) {
    std::string out;
    if (sameRun) {
        if (a.scan != b.scan) out += "the scan; ";
        if (a.popup.data() != b.popup.data()) out += "the pop-up window; ";
        if (a.label.data() != b.label.data()) out += "the label window; ";
        if (a.strip.data() != b.strip.data()) out += "the strip window; ";
    }
    for (std::size_t i = 0; i < std::max(a.values.size(), b.values.size()); ++i) {
        const std::string x = i < a.values.size() ? a.values[i] : "-";
        const std::string y = i < b.values.size() ? b.values[i] : "-";
        if (x != y) out += x + " -> " + y + "; ";
    }
    return out;
}

platform::gfx::Color ColourOf(const platform::gfx::PaletteEntry& e) { return platform::gfx::Rgb(e.red, e.green, e.blue); }

// Where the control's state and what it shows disagree: the working columns are the
// untouched ones at the gain, the image is theirs with the normalisation and region, the
// colour table the master one with the filter's blanking, the view the image through it.
std::string Disagreements(const CFMapPPCtrl& c) {
    if (!c.Initialized()) return {};
    std::string out;
    const MapScanHeader& header = c.Engine().Header();
    std::vector<AScanSlot> gained = c.Untouched();
    ApplyGainFactor(GainFactor(c.GainChange()), header.rfMode, c.Working(), c.Untouched(), gained);
    if (HashColumns(gained) != HashColumns(c.Working())) out += "the working columns are not the untouched ones at the gain; ";
    MapRenderer renderer;
    renderer.Configure(header.rfMode, header.curve);
    MapImage image(c.Columns());
    renderer.Render(c.Working(), MapRowTable(header.rangePoints), {c.DACNormalize() && c.HasDAC(), c.Roi()}, image);
    if (!std::ranges::equal(image.Bits(), c.Image().Bits())) out += "the image is not the working columns' with the settings; ";
    platform::gfx::Palette palette = c.Engine().Master();
    for (int i = std::max(c.FilterLevel(), 0); i <= 254 && c.FilterLevel() < 255; ++i)
        palette[static_cast<std::size_t>(i)] = platform::gfx::RgbEntry(255, 255, 255);
    if (palette != c.WorkingPalette()) out += "the colour table is not the filter's; ";
    if (c.ROIState() == c.Roi().IsDefault()) out += "ROIState is not the region's; ";
    const std::int32_t s = c.FirstColumn();
    if (c.Columns() > 400 && (c.Buttons().leftEnabled != (s > 0) || c.Buttons().rightEnabled != (s < c.Columns() - 400)))
        out += "the arrows are not the view's; ";
    // The view: every pixel of the image area that is no cursor (blue) and no label.
    int wrong = 0;
    for (int y = 21; y < 421; y += 3) {
        for (int x = 15; x < 415; x += 3) {
            const platform::gfx::Color seen = c.View().PixelAt(x, y);
            if (seen == platform::gfx::Rgb(0, 0, 255)) continue;
            bool onLabel = false;
            for (int i = 0; i < c.MeasCount(); ++i) onLabel = onLabel || c.Measure(i).label.Contains(x, y);
            if (onLabel) continue;
            const int index = c.Image().At(s + x - 15, y - 21);
            if (index >= 0 && seen != ColourOf(c.WorkingPalette()[static_cast<std::size_t>(index)])) ++wrong;
        }
    }
    if (wrong > 0) out += "the view shows another image at " + std::to_string(wrong) + " points; ";
    return out;
}

// A call a host's handler makes, by what it does to a member that raised the event.
enum class Does {
    Changes,  // reads, a setting, a record added or removed, a picture: no stop of itself
    Loads,    // the scan replaced or let go
    Starts,   // a mode or filter strip of its own
    Releases,
    EndsWindow,
};
struct HostCall {
    std::string what;
    std::function<void(CFMapPPCtrl&)> run;
    Does does = Does::Changes;
};

// Every member of the automation list: all reads at once, each write with another value,
// the value held and one refused, and each method with a good and a refused argument.
std::vector<HostCall> EveryMember(const std::string& file, const std::string& missing, std::int32_t handle) {
    using S = std::int16_t;
    std::vector<HostCall> calls = {
        {"every read",
         [](CFMapPPCtrl& c) {
             for (const DispId p : {id::kMeasUnit, id::kScanLength, id::kRegionWidth, id::kInitialized, id::kColorMode,
                                    id::kMeasCount, id::kGainChange, id::kFiltLevel, id::kCommentsCharset, id::kHasDAC,
                                    id::kDACNormalize, id::kScanTime, id::kEncoderName, id::kComments, id::kSnapCount,
                                    id::kFullPic, id::kSnapMeasCount, id::kSnapFiltLevel, id::kSnapNormalized,
                                    id::kSnapAScanPos, id::kSnapGainChange, id::kAScanPic, id::kCurrentPic,
                                    id::kSnapVisibleMeasures, id::kROIState, id::kMode08})
                 (void)c.Get(p);
             (void)c.Get(id::kInstrument, S{0});
             (void)c.Get(id::kSnapMeasurement, S{0});
             (void)c.Call(id::kIsSnapMeasVisible, S{0});
         }},
        {"ColorMode another", [](CFMapPPCtrl& c) { c.Put(id::kColorMode, (c.ColorMode() + 1) % 4); }},
        {"ColorMode held", [](CFMapPPCtrl& c) { c.Put(id::kColorMode, c.ColorMode()); }},
        {"ColorMode refused", [](CFMapPPCtrl& c) { c.Put(id::kColorMode, 7); }},
        {"DACNormalize another", [](CFMapPPCtrl& c) { c.Put(id::kDACNormalize, !c.DACNormalize()); }},
        {"DACNormalize held", [](CFMapPPCtrl& c) { c.Put(id::kDACNormalize, c.DACNormalize()); }},
        {"Mode08 another", [](CFMapPPCtrl& c) { c.Put(id::kMode08, !c.Mode08()); }},
        {"Mode08 held", [](CFMapPPCtrl& c) { c.Put(id::kMode08, c.Mode08()); }},
        {"TmpGainChange", [](CFMapPPCtrl& c) { c.Put(id::kTmpGainChange, 3.0f); }},
        {"GainChange written (refused)", [](CFMapPPCtrl& c) { c.Put(id::kGainChange, 3.0f); }},
        {"LoadFromFile", [file](CFMapPPCtrl& c) { (void)c.Call(id::kLoadFromFile, file); }, Does::Loads},
        {"LoadFromFile of no file", [missing](CFMapPPCtrl& c) { (void)c.Call(id::kLoadFromFile, missing); }, Does::Loads},
        {"RecoverAScan", [handle](CFMapPPCtrl& c) { (void)c.Call(id::kRecoverAScan, handle, S{0}, S{0}); }, Does::Starts},
        {"RecoverAScan in no window", [](CFMapPPCtrl& c) { (void)c.Call(id::kRecoverAScan, 0, S{0}, S{0}); }},
        {"StopAScanRecovery", [](CFMapPPCtrl& c) { (void)c.Call(id::kStopAScanRecovery); }},
        {"AddMeasure height", [handle](CFMapPPCtrl& c) { (void)c.Call(id::kAddMeasure, 1, handle, S{0}, S{0}); }, Does::Starts},
        {"AddMeasure length", [](CFMapPPCtrl& c) { (void)c.Call(id::kAddMeasure, 0, 0, S{0}, S{0}); }, Does::Starts},
        {"AddMeasure of no kind", [](CFMapPPCtrl& c) { (void)c.Call(id::kAddMeasure, 5, 0, S{0}, S{0}); }},
        {"ClearLast", [](CFMapPPCtrl& c) { (void)c.Call(id::kClearLast); }},
        {"ClearAll", [](CFMapPPCtrl& c) { (void)c.Call(id::kClearAll); }},
        {"StartFiltering", [](CFMapPPCtrl& c) { (void)c.Call(id::kStartFiltering); }, Does::Starts},
        {"StopFiltering", [](CFMapPPCtrl& c) { (void)c.Call(id::kStopFiltering); }},
        {"StartGainChange", [handle](CFMapPPCtrl& c) { (void)c.Call(id::kStartGainChange, handle, S{0}, S{0}); }, Does::Starts},
        {"StopGainChange", [](CFMapPPCtrl& c) { (void)c.Call(id::kStopGainChange); }},
        {"AddSnapshot", [](CFMapPPCtrl& c) { (void)c.Call(id::kAddSnapshot); }},
        {"RestoreSnapshot 1", [](CFMapPPCtrl& c) { (void)c.Call(id::kRestoreSnapshot, S{1}); }},
        {"RestoreSnapshot of none", [](CFMapPPCtrl& c) { (void)c.Call(id::kRestoreSnapshot, S{9}); }},
        {"DeleteSnapshot 1", [](CFMapPPCtrl& c) { (void)c.Call(id::kDeleteSnapshot, S{1}); }},
        {"DeleteSnapshot of none", [](CFMapPPCtrl& c) { (void)c.Call(id::kDeleteSnapshot, S{9}); }},
        {"GetSnapshot 0", [](CFMapPPCtrl& c) { (void)c.Call(id::kGetSnapshot, S{0}); }},
        {"GetSnapshot 1", [](CFMapPPCtrl& c) { (void)c.Call(id::kGetSnapshot, S{1}); }},
        {"GetSnapshot of none", [](CFMapPPCtrl& c) { (void)c.Call(id::kGetSnapshot, S{9}); }},
        {"StartROI", [handle](CFMapPPCtrl& c) { (void)c.Call(id::kStartROI, handle, S{0}, S{0}); }, Does::Starts},
        {"StopROI", [](CFMapPPCtrl& c) { (void)c.Call(id::kStopROI); }},
        {"Flip", [](CFMapPPCtrl& c) { (void)c.Call(id::kFlip); }},
        // The host lets its control go; the rig makes another for the next run.
        {"the control released", {}, Does::Releases},
        {"the window ended", [](CFMapPPCtrl& c) { c.DestroyControlWindow(); }, Does::EndsWindow},
    };
    return calls;
}

// A control on a shown form with the map loaded, and the host's answers: gain 3 dB, the
// A-scan windows in `popups`, each dialog the next answer of the run.
class Rig {
public:
    Rig() {
        form_.resize(900, 700);
        Make();
        form_.show();
        QApplication::processEvents();
    }
    ~Rig() {
        if (control_) control_->DestroyControlWindow();
    }

    CFMapPPCtrl& C() { return *control_; }
    std::int32_t Handle() const { return handle_; }
    const std::filesystem::path& File() const { return file_; }
    std::filesystem::path Missing() const { return temp_.Path() / "none.fmp"; }

    // The answers the dialogs of the coming run get, in order.
    std::vector<platform::ui::ScopedDialogAnswers::Answer> dialogs;

    // One run: the map loaded anew, `prepare`d, then `call`ed; `hook` runs at the first
    // `at` heard outside a handler. Every event outside the handler's call is listed.
    struct Outcome {
        std::vector<DispId> heard;
        std::size_t hookedAt = 0;  // events heard when the handler returned
        bool hooked = false;
        bool scanMoved = false;  // the handler brought or released a scan
        bool released = false;  // the handler let the control go
        bool handlersPopup = false;  // the pop-up open after the handler is one it opened
        Held before, after;  // around the handler's call
        Held end;
        int answer = -1;
        std::string faults;  // what the control shows against what it holds
    };
    // A hook that is given but empty lets the control go.
    Outcome Run(const std::function<void(Rig&)>& prepare, const std::function<int(Rig&)>& call, DispId at = 0,
                const std::optional<std::function<void(CFMapPPCtrl&)>>& hook = std::nullopt) {
        const bool hooks = hook.has_value();
        return Run(prepare, call, at, hook.value_or(std::function<void(CFMapPPCtrl&)>()), hooks);
    }
    Outcome Run(const std::function<void(Rig&)>& prepare, const std::function<int(Rig&)>& call, DispId at,
                const std::function<void(CFMapPPCtrl&)>& hook, bool hooks) {
        platform::ui::ScopedDialogAnswers answers;
        for (const auto& a : dialogs) answers.Add(a);
        if (!control_) Make();
        if (!control_->HasWindow()) {
            control_->CreateControlWindow(&form_);
            QApplication::processEvents();
        }
        control_->SetMode08(false);
        EXPECT_TRUE(control_->LoadFromFile(file_.string()));
        prepare(*this);
        Outcome o;
        outcome_ = &o;
        at_ = at;
        hook_ = hook;
        hooks_ = hooks;
        {
            // The call holds the control as a host's call through its door does: a
            // handler that lets it go leaves it standing until the member returns.
            const auto held = control_->Hold();
            o.answer = call(*this);
        }
        if (control_) {
            o.end = Take(*control_);
            o.faults = Disagreements(*control_);
        }
        outcome_ = nullptr;
        hook_ = {};
        hooks_ = false;
        return o;
    }

private:
    void Heard(DispId event, Args& a) {
        if (event == id::kGainChangeRequest) a[0].Assign(3.0f);
        if (event == id::kSnapAScan || event == id::kShowMeasRequest) a[0].Assign(handle_);
        if (outcome_ == nullptr || inHandler_) return;
        outcome_->heard.push_back(event);
        if (event != at_ || outcome_->hooked || !hooks_) return;
        outcome_->hooked = true;
        outcome_->before = Take(*control_);
        const std::uint64_t scans = control_->Engine().Scans();
        outcome_->hookedAt = outcome_->heard.size();
        if (!hook_) {
            // The host lets the control go: its call holds it until the member returns.
            control_.reset();
            outcome_->released = true;
            return;
        }
        inHandler_ = true;
        try {
            hook_(*control_);
        } catch (const std::exception&) {
            // A refused write reports its error to the handler.
        }
        inHandler_ = false;
        outcome_->scanMoved = control_->Engine().Scans() != scans;
        outcome_->after = Take(*control_);
        outcome_->handlersPopup = outcome_->after.popup && outcome_->after.popup.data() != outcome_->before.popup.data();
    }

    void Make() {
        control_ = CFMapPPCtrl::Create();
        control_->SetSite(&site_);
        control_->CreateControlWindow(&form_);
        control_->Events()->Connect([this](DispId event, Args& a) { Heard(event, a); });
    }

    testsupport::TempFolder temp_;
    std::filesystem::path file_ = RecordMap(temp_.Path());
    QWidget form_;
    QWidget popups_;
    std::int32_t handle_ = platform::ui::WindowHandle(&popups_);
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::shared_ptr<CFMapPPCtrl> control_;
    Outcome* outcome_ = nullptr;
    DispId at_ = 0;
    std::function<void(CFMapPPCtrl&)> hook_;
    bool hooks_ = false;
    bool inHandler_ = false;
};

// --- States a member starts from ---

void Shown(Rig& r) {
    r.C().RecoverAScan(r.Handle(), 0, 0);
    r.C().OnMouseMove(100, 100);
    r.C().OnLButtonUp(100, 100);
}
// A height at column 200.
void Measured(Rig& r) {
    r.C().AddMeasure(1, r.Handle(), 0, 0);
    r.C().OnMouseMove(215, 300);
    for (const int y : {321, 121, 121}) r.C().OnLButtonUp(215, y);
}
// A snapshot of a height, then the view scrolled, the filter, a gain of 3 dB, the curve,
// a region, and a column shown: every setting away from the load's and the snapshot's.
void Worked(Rig& r) {
    Measured(r);
    r.C().AddSnapshot();
    r.C().OnHScroll(3);
    (void)r.C().OnFilterLevel(100);
    r.C().StartGainChange(r.Handle(), 0, 0);
    r.C().OnMouseMove(100, 100);
    r.C().OnLButtonUp(100, 100);
    r.C().SetDACNormalize(true);
    {
        using D = kit::CROIDialog;
        platform::ui::ScopedDialogAnswers answers;
        answers.Add([](QDialog& d) {
            // The start moves right only once the width leaves it room.
            for (const int i : {int{D::kWidthDown}, int{D::kWidthDown}, int{D::kStartRight}, D::kOk})
                ASSERT_TRUE(platform::ui::ClickControl(d, i));
        });
        r.C().StartROI(r.Handle(), 0, 0);
        r.C().OnMouseMove(100, 100);
        r.C().OnLButtonUp(100, 100);
    }
    // The region is in force: the members start from it.
    ASSERT_TRUE(r.C().ROIState());
    ASSERT_GT(r.C().Roi().start, 0);
    Shown(r);
}
// A snapshot with a column, a gain and the filter, then all of it undone.
void SnapshotWithAColumn(Rig& r) {
    Measured(r);
    Shown(r);
    (void)r.C().OnFilterLevel(100);
    r.C().StartGainChange(r.Handle(), 0, 0);
    r.C().OnMouseMove(120, 100);
    r.C().OnLButtonUp(120, 100);
    r.C().AddSnapshot();
    (void)r.C().StopGainChange();
    (void)r.C().StopFiltering();
    (void)r.C().StopAScanRecovery();
    (void)r.C().ClearAll();
}

// A mode one step before its end.
void RecoveryMoved(Rig& r) {
    r.C().RecoverAScan(r.Handle(), 0, 0);
    r.C().OnMouseMove(120, 100);
}
void HeightMoved(Rig& r) {
    r.C().AddMeasure(1, r.Handle(), 0, 0);
    r.C().OnMouseMove(215, 300);
}
void HeightBeforeItsLastClick(Rig& r) {
    HeightMoved(r);
    r.C().OnLButtonUp(215, 321);
    r.C().OnLButtonUp(215, 121);
}
// A length's first end at x 100, its second being dragged from x 150.
void LengthDragged(Rig& r) {
    r.C().AddMeasure(0, 0, 0, 0);
    r.C().OnLButtonUp(100, 200);
    r.C().OnLButtonUp(150, 200);
}
void LengthBeforeItsLastClick(Rig& r) {
    r.C().AddMeasure(0, 0, 0, 0);
    r.C().OnMouseMove(100, 200);
    r.C().OnLButtonUp(100, 200);
    r.C().OnLButtonUp(150, 200);
    r.C().OnMouseMove(150, 200);
}

// What a member's steps work on besides its scan: the measure it stores or shows, or
// snapshot 1.
enum class Record { None, Measure, Snapshot };
// A user's end: the mode is over, and with `closes` its pop-up and label too.
enum class End { None, Keeps, Closes };

struct Member {
    const char* what;
    std::function<void(Rig&)> prepare;
    std::function<int(Rig&)> call;
    std::vector<platform::ui::ScopedDialogAnswers::Answer> dialogs = {};
    Record record = Record::None;
    End end = End::None;
};

int Void(const std::function<void(CFMapPPCtrl&)>& f, Rig& r) {
    f(r.C());
    return -1;
}

std::vector<Member> Members() {
    const auto none = [](Rig&) {};
    const auto m = [](std::function<void(CFMapPPCtrl&)> f) { return [f](Rig& r) { return Void(f, r); }; };
    using S = std::int16_t;
    return {
        {"LoadFromFile", Worked, [](Rig& r) { return int{r.C().LoadFromFile(r.File().string())}; }},
        {"Flip", Worked, m([](CFMapPPCtrl& c) { c.Flip(); })},
        {"RestoreSnapshot of a column", SnapshotWithAColumn, m([](CFMapPPCtrl& c) { c.RestoreSnapshot(S{1}); }), {}, Record::Snapshot},
        {"RestoreSnapshot over a shown column", Worked, m([](CFMapPPCtrl& c) { c.RestoreSnapshot(S{1}); }), {}, Record::Snapshot},
        {"GetSnapshot 0", Worked, m([](CFMapPPCtrl& c) { c.GetSnapshot(S{0}); })},
        {"GetSnapshot 1", Worked, m([](CFMapPPCtrl& c) { c.GetSnapshot(S{1}); }), {}, Record::Snapshot},
        {"StopROI", Worked, m([](CFMapPPCtrl& c) { (void)c.StopROI(); })},
        {"StopFiltering", Worked, m([](CFMapPPCtrl& c) { (void)c.StopFiltering(); })},
        {"StopGainChange", Worked, m([](CFMapPPCtrl& c) { (void)c.StopGainChange(); })},
        {"ClearLast", Worked, m([](CFMapPPCtrl& c) { c.ClearLast(); })},
        {"ClearAll", Worked, m([](CFMapPPCtrl& c) { (void)c.ClearAll(); })},
        {"AddSnapshot", Worked, m([](CFMapPPCtrl& c) { c.AddSnapshot(); })},
        {"DeleteSnapshot", Worked, m([](CFMapPPCtrl& c) { c.DeleteSnapshot(S{1}); })},
        {"StopAScanRecovery", Worked, m([](CFMapPPCtrl& c) { (void)c.StopAScanRecovery(); })},
        {"AddMeasure over a shown column", Worked, [](Rig& r) { return Void([&r](CFMapPPCtrl& c) { c.AddMeasure(0, r.Handle(), 0, 0); }, r); }},
        {"a recovery's move", [](Rig& r) { r.C().RecoverAScan(r.Handle(), 0, 0); }, m([](CFMapPPCtrl& c) { c.OnMouseMove(120, 100); })},
        {"a recovery's right click", RecoveryMoved, m([](CFMapPPCtrl& c) { c.OnRButtonUp(120, 100); }), {}, Record::None, End::Closes},
        {"a height's move", [](Rig& r) { r.C().AddMeasure(1, r.Handle(), 0, 0); }, m([](CFMapPPCtrl& c) { c.OnMouseMove(215, 300); })},
        {"a height stored", HeightBeforeItsLastClick, m([](CFMapPPCtrl& c) { c.OnLButtonUp(215, 121); }), {}, Record::Measure, End::Closes},
        {"a height cancelled", HeightMoved, m([](CFMapPPCtrl& c) { c.OnRButtonUp(215, 300); }), {}, Record::None, End::Closes},
        {"a length's move", [](Rig& r) { r.C().AddMeasure(0, 0, 0, 0); }, m([](CFMapPPCtrl& c) { c.OnMouseMove(100, 200); })},
        {"a length stored", LengthBeforeItsLastClick, m([](CFMapPPCtrl& c) { c.OnLButtonUp(150, 200); }), {}, Record::Measure, End::Keeps},
        {"a length cancelled", LengthDragged, m([](CFMapPPCtrl& c) { c.OnRButtonUp(150, 200); }), {}, Record::None, End::Keeps},
        {"a length scrolled by an arrow", LengthDragged, m([](CFMapPPCtrl& c) { c.OnHScroll(3); })},
        {"the gain's click",
         [](Rig& r) {
             r.C().StartGainChange(r.Handle(), 0, 0);
             r.C().OnMouseMove(100, 100);
         },
         m([](CFMapPPCtrl& c) { c.OnLButtonUp(100, 100); }), {}, Record::None, End::Keeps},
        {"the region's click",
         [](Rig& r) {
             r.C().StartROI(r.Handle(), 0, 0);
             r.C().OnMouseMove(100, 100);
         },
         m([](CFMapPPCtrl& c) { c.OnLButtonUp(100, 100); }),
         {[](QDialog& d) {
             using D = kit::CROIDialog;
             for (const int i : {int{D::kWidthDown}, int{D::kStartRight}, D::kOk}) ASSERT_TRUE(platform::ui::ClickControl(d, i));
         }},
         Record::None, End::Closes},
        {"a filter level", none, m([](CFMapPPCtrl& c) { (void)c.OnFilterLevel(50); })},
        {"a label's double click", Measured,
         m([](CFMapPPCtrl& c) {
             const platform::gfx::Rect label = c.Measure(0).label;
             c.OnLButtonDblClk(label.left + 1, label.top + 1);
         }),
         {[](QDialog& d) { ASSERT_TRUE(platform::ui::ClickControl(d, kit::CMeasPointDialog::kDeleteId)); }},
         Record::Measure},
    };
}

std::string Names(const std::vector<DispId>& events) {
    std::string s;
    for (const DispId e : events) s += std::to_string(e) + " ";
    return s;
}

// Whether the handler took away the record `member` works on: a measure or snapshot 1
// held before it and not after.
bool RecordGone(Record record, const Held& before, const Held& after) {
    if (record == Record::None) return false;
    const std::string kind = record == Record::Measure ? "measure " : "snapshot ";
    for (const std::string& v : before.values) {
        if (v.rfind(kind, 0) != 0) continue;
        if (std::ranges::find(after.values, v) == after.values.end()) return true;
        if (record == Record::Snapshot) return false;  // snapshot 1 only
    }
    return false;
}

std::string Value(const Held& h, const std::string& name) {
    for (const std::string& v : h.values)
        if (v.rfind(name + " ", 0) == 0) return v.substr(name.size() + 1);
    return "-";
}

// Each member, at each event it raises, under a handler that calls each member of the
// automation list, lets the control go or ends its window. The member stops (nothing more
// heard) exactly when the handler let the control go, ended its window, replaced or let
// go its scan, removed the record the member works on, or started a mode of its own,
// which stays; after any other call it raises every event that is left, in order, as it
// does alone (a pop-up the handler closed is none to close). Either way the view shows
// what the control holds and a user's end is complete: the mode over, its pop-up and
// label closed.
TEST(MapPPRuleTest, AMemberStopsOnlyWhenWhatItWorksOnIsGone) {
    Rig rig;
    const std::vector<HostCall> calls = EveryMember(rig.File().string(), rig.Missing().string(), rig.Handle());
    int stopped = 0, went = 0;
    for (const Member& member : Members()) {
        SCOPED_TRACE(member.what);
        const bool load = std::string(member.what) == "LoadFromFile";
        rig.dialogs = member.dialogs;
        const Rig::Outcome plain = rig.Run(member.prepare, member.call);
        ASSERT_FALSE(plain.heard.empty());
        EXPECT_EQ(plain.faults, "");
        std::vector<DispId> events;
        for (const DispId e : plain.heard)
            if (std::ranges::find(events, e) == events.end()) events.push_back(e);
        for (const DispId event : events) {
            const auto first = std::ranges::find(plain.heard, event);
            const std::vector<DispId> rest(first + 1, plain.heard.end());
            for (const HostCall& call : calls) {
                SCOPED_TRACE(::testing::Message() << "at event " << event << ", the handler's " << call.what);
                const Rig::Outcome o = call.does == Does::Releases ? rig.Run(member.prepare, member.call, event, std::function<void(CFMapPPCtrl&)>(), true)
                                                                   : rig.Run(member.prepare, member.call, event, call.run);
                ASSERT_TRUE(o.hooked);
                const std::vector<DispId> after(o.heard.begin() + static_cast<std::ptrdiff_t>(o.hookedAt), o.heard.end());
                if (o.released || call.does == Does::EndsWindow) {
                    ++stopped;
                    EXPECT_EQ(Names(after), "") << "heard after the control or its window went";
                    continue;
                }
                EXPECT_EQ(o.faults, "");
                const bool started = call.does == Does::Starts && (Value(o.after, "mode") != Value(o.before, "mode") ||
                                                                   Value(o.after, "strip open") != Value(o.before, "strip open"));
                if (o.scanMoved || started || RecordGone(member.record, o.before, o.after)) {
                    ++stopped;
                    EXPECT_EQ(Names(after), "") << "the member went on";
                    if (load) { EXPECT_EQ(o.answer != 0, rig.C().Initialized()) << "a load answers what is loaded"; }
                    if (load && call.what == "LoadFromFile") {
                        // Superseded by a load of its own file: as after a plain load.
                        EXPECT_EQ(o.answer, 1);
                        EXPECT_EQ(Differences(plain.end, o.end, false), "");
                    }
                    if (started) {
                        EXPECT_EQ(Value(o.end, "mode"), Value(o.after, "mode")) << "the handler's mode did not stay";
                        EXPECT_EQ(Value(o.end, "strip open"), Value(o.after, "strip open"));
                        // A pop-up the handler's mode opened is its own; the member's still
                        // goes with its end.
                        if (o.handlersPopup) {
                            EXPECT_EQ(Value(o.end, "pop-up open"), "1") << "the handler's pop-up did not stay";
                            EXPECT_EQ(Value(o.end, "label open"), "1") << "the handler's label did not stay";
                            continue;
                        }
                        if (member.end == End::Closes) {
                            EXPECT_EQ(Value(o.end, "pop-up open"), "0") << "the user's end left its pop-up";
                            EXPECT_EQ(Value(o.end, "label open"), "0") << "the user's end left its label";
                        }
                        continue;
                    }
                } else {
                    ++went;
                    std::vector<DispId> expected = rest;
                    // A pop-up the handler closed is none for the member to close.
                    if (Value(o.before, "pop-up open") == "1" && Value(o.after, "pop-up open") == "0") std::erase(expected, id::kAScanClosed);
                    // Measures the handler cleared are none for a load to drop.
                    if (load && Value(o.after, "measures") == "0") std::erase(expected, id::kMeasCountChanged);
                    EXPECT_EQ(Names(after), Names(expected)) << "the member stopped after the handler's change";
                    if (load) { EXPECT_EQ(o.answer, 1); }
                }
                if (member.end != End::None) {
                    EXPECT_EQ(Value(o.end, "mode"), "-1") << "the user's end left its mode";
                    if (member.end == End::Closes) {
                        EXPECT_EQ(Value(o.end, "pop-up open"), "0") << "the user's end left its pop-up";
                        EXPECT_EQ(Value(o.end, "label open"), "0") << "the user's end left its label";
                    }
                }
            }
        }
    }
    // Both sides of the rule were tried.
    EXPECT_GT(stopped, 100);
    EXPECT_GT(went, 500);
}

// A host's report that refreshes its pictures when the snapshot count or the gain
// changes, the Mode08 put of a filter handler, and a palette choice in a restore's gain
// handler: the load, the flip and the restore go on to their ends.
TEST(MapPPRuleTest, APictureAStoreOrASettingLeavesALoadAFlipAndARestoreWhole) {
    Rig rig;
    const auto picture = [](CFMapPPCtrl& c) { c.GetSnapshot(0); };
    const auto mode08 = [](CFMapPPCtrl& c) { c.SetMode08(c.Mode08()); };
    // A load.
    for (const auto& [event, hook] : {std::pair{id::kSnapCountChanged, std::function(picture)}, std::pair{id::kFilterChange, std::function(mode08)}}) {
        const Rig::Outcome o = rig.Run(Worked, [](Rig& r) { return int{r.C().LoadFromFile(r.File().string())}; }, event, hook);
        EXPECT_EQ(o.answer, 1);
        EXPECT_TRUE(rig.C().Initialized());
        EXPECT_NE(std::ranges::find(o.heard, id::kGainChangeEvent), o.heard.end());
    }
    // A flip.
    const auto firstSample = [&rig](std::size_t column) { return rig.C().Working()[column].Samples()[0]; };
    const Rig::Outcome flip = rig.Run(Worked, [](Rig& r) { return Void([](CFMapPPCtrl& c) { c.Flip(); }, r); }, id::kSnapCountChanged, picture);
    EXPECT_EQ(firstSample(0), (static_cast<std::size_t>(rig.C().Columns() - 1) * 7) % 480);
    for (const DispId e : {id::kFilterChange, id::kROIChanged, id::kGainChangeEvent})
        EXPECT_NE(std::ranges::find(flip.heard, e), flip.heard.end()) << e;
    // A picture of snapshot 1 whose SnapROI handler takes one of the current state: the
    // properties and the view picture are snapshot 1's.
    (void)rig.Run(Worked, [](Rig& r) { return Void([](CFMapPPCtrl& c) { c.GetSnapshot(1); }, r); }, id::kSnapROI, picture);
    EXPECT_EQ(rig.C().SnapGainChange(), 0.0f);
    EXPECT_EQ(rig.C().SnapMeasCount(), 1);
    EXPECT_EQ(rig.C().SnapVisibleMeasures(), 1);
    // A restore of a +3 dB snapshot whose gain handler takes a picture or changes the
    // colour mode: either way it ends whole, and the image shows the gain GainChange reads.
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a setting changed" : "a picture taken");
        const Rig::Outcome o = rig.Run(SnapshotWithAColumn, [](Rig& r) { return Void([](CFMapPPCtrl& c) { c.RestoreSnapshot(1); }, r); },
                                       id::kGainChangeEvent,
                                       change ? std::function([](CFMapPPCtrl& c) { c.SetColorMode((c.ColorMode() + 1) % 4); }) : std::function(picture));
        EXPECT_EQ(rig.C().GainChange(), 3.0f);
        EXPECT_EQ(o.faults, "");
        EXPECT_NE(std::ranges::find(o.heard, id::kFilterChange), o.heard.end());
        EXPECT_NE(std::ranges::find(o.heard, id::kMeasCountChanged), o.heard.end());
    }
}

// A height's end whose handler adds a snapshot, normalises the image or clears every
// measure: the measure stored is announced unless the handler removed it, and the end
// completes with its pop-up and label closed and the view drawn for the state it left.
TEST(MapPPRuleTest, AHeightsEndCompletesWhateverItsHandlerDid) {
    Rig rig;
    struct Handler {
        const char* what;
        std::function<void(CFMapPPCtrl&)> run;
        bool removes;
    };
    const Handler handlers[] = {
        {"AddSnapshot", [](CFMapPPCtrl& c) { c.AddSnapshot(); }, false},
        {"DACNormalize", [](CFMapPPCtrl& c) { c.SetDACNormalize(true); }, false},
        {"ClearAll", [](CFMapPPCtrl& c) { (void)c.ClearAll(); }, true},
    };
    struct End {
        const char* what;
        std::function<void(Rig&)> prepare;
        std::function<void(CFMapPPCtrl&)> end;
        bool stores;
    };
    const End ends[] = {
        {"stored", HeightBeforeItsLastClick, [](CFMapPPCtrl& c) { c.OnLButtonUp(215, 121); }, true},
        {"cancelled", HeightMoved, [](CFMapPPCtrl& c) { c.OnRButtonUp(215, 300); }, false},
    };
    for (const End& e : ends) {
        for (const Handler& h : handlers) {
            for (const DispId at : {id::kMeasFinished, id::kMeasCountChanged}) {
                if (at == id::kMeasCountChanged && !e.stores) continue;
                SCOPED_TRACE(::testing::Message() << e.what << ", " << h.what << " at event " << at);
                const Rig::Outcome o = rig.Run(e.prepare, [&e](Rig& r) { return Void(e.end, r); }, at, h.run);
                ASSERT_TRUE(o.hooked);
                const bool counted = std::ranges::find(o.heard, id::kMeasCountChanged) != o.heard.end();
                EXPECT_EQ(counted, e.stores && !(h.removes && at == id::kMeasFinished));
                EXPECT_EQ(rig.C().MeasCount(), e.stores && !h.removes ? 1 : 0);
                EXPECT_EQ(rig.C().Mode(), MapMode::Idle);
                EXPECT_FALSE(rig.C().PopupOpen()) << "the height's pop-up left open";
                EXPECT_EQ(rig.C().ReadoutLabel().Window(), nullptr) << "the height's label left open";
                EXPECT_EQ(o.faults, "");
            }
        }
    }
}

// A load shows its arrows as the file's length asks (the left one disabled) before the
// filter's, the snapshots' and the gain's events; until then they are hidden.
TEST(MapPPRuleTest, ALoadsArrowsStandBeforeItsLaterEvents) {
    Rig rig;
    const auto arrows = [](const CFMapPPCtrl& c) {
        const ScrollArrows& a = c.Arrows();
        return std::to_string(a.Left()->isVisibleTo(c.Window())) + std::to_string(a.Left()->isEnabled()) +
               std::to_string(a.Right()->isVisibleTo(c.Window())) + std::to_string(a.Right()->isEnabled());
    };
    // Worked scrolled the view: both arrows enabled and shown before the load.
    const std::pair<DispId, const char*> cases[] = {
        {id::kROIChanged, "0101"},        {id::kMeasCountChanged, "0101"}, {id::kFilterChange, "1011"},
        {id::kSnapCountChanged, "1011"}, {id::kGainChangeEvent, "1011"},
    };
    for (const auto& [event, expected] : cases) {
        SCOPED_TRACE(::testing::Message() << "at event " << event);
        std::string seen;
        const Rig::Outcome o = rig.Run(Worked, [](Rig& r) { return int{r.C().LoadFromFile(r.File().string())}; }, event,
                                       [&](CFMapPPCtrl& c) { seen = arrows(c); });
        ASSERT_TRUE(o.hooked);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(arrows(rig.C()), "1011");
    }
}

// A mode ends, and lets the pointer go, before its event: the handler finds the mode over
// and the pointer free, the measure stored and counted, and the pop-up and the view as
// the click's steps have left them by then (a height's pop-up closes, and a cancel's
// view is drawn, after MeasFinished).
TEST(MapPPRuleTest, AHandlerOfAModesLastEventFindsTheModeOver) {
    Rig rig;
    struct Seen {
        DispId event;
        MapMode mode;
        bool held, popup, autoScroll, cursorShown;
        int measures;
    };
    struct Case {
        const char* what;
        std::function<void(Rig&)> prepare;
        std::function<void(CFMapPPCtrl&)> end;
        DispId event;
        int cursorX;     // a column cursor the mode drew, or -1
        int measures;    // the count the handler should find
        bool popup;      // the pop-up the handler should find open
        bool cursor;     // the cursor the handler should find still drawn
    };
    const Case cases[] = {
        {"a recovery's right click", RecoveryMoved, [](CFMapPPCtrl& c) { c.OnRButtonUp(120, 100); }, id::kAScanClosed, 120, 0, false, false},
        {"a gain mode's right click", [](Rig& r) { r.C().StartGainChange(r.Handle(), 0, 0); r.C().OnMouseMove(120, 100); },
         [](CFMapPPCtrl& c) { c.OnRButtonUp(120, 100); }, id::kAScanClosed, 120, 0, false, false},
        {"a height stored", HeightBeforeItsLastClick, [](CFMapPPCtrl& c) { c.OnLButtonUp(215, 121); }, id::kMeasFinished, -1, 1, true, false},
        {"a height stored, counted", HeightBeforeItsLastClick, [](CFMapPPCtrl& c) { c.OnLButtonUp(215, 121); }, id::kMeasCountChanged, -1, 1, true, false},
        {"a height cancelled", HeightMoved, [](CFMapPPCtrl& c) { c.OnRButtonUp(215, 300); }, id::kMeasFinished, 215, 0, true, true},
        {"a length stored", LengthBeforeItsLastClick, [](CFMapPPCtrl& c) { c.OnLButtonUp(150, 200); }, id::kMeasFinished, -1, 1, false, false},
        {"a length cancelled while it scrolls",
         [](Rig& r) {
             LengthDragged(r);
             r.C().OnMouseMove(420, 200);
         },
         [](CFMapPPCtrl& c) { c.OnRButtonUp(420, 200); }, id::kMeasFinished, 100, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Seen> seen;
        const auto look = [&](CFMapPPCtrl& ctl) {
            const int x = c.cursorX;
            seen = Seen{c.event, ctl.Mode(), testsupport::HeldRectangle(*ctl.Window()).has_value(), ctl.PopupOpen(),
                        ctl.AutoScrolling(), x >= 0 && ctl.View().PixelAt(x, 50) == platform::gfx::Rgb(0, 0, 255), ctl.MeasCount()};
        };
        (void)rig.Run(c.prepare, [&c](Rig& r) { return Void(c.end, r); }, c.event, look);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->mode, MapMode::Idle);
        EXPECT_FALSE(seen->held) << "the pointer still held";
        EXPECT_EQ(seen->popup, c.popup) << "the mode's pop-up";
        EXPECT_FALSE(seen->autoScroll);
        EXPECT_EQ(seen->cursorShown, c.cursor) << "the mode's cursor in the view";
        EXPECT_EQ(seen->measures, c.measures);
        // Whatever the handler read, the click ends with the pop-up closed and the view drawn.
        EXPECT_FALSE(rig.C().PopupOpen());
        if (c.cursorX >= 0) { EXPECT_NE(rig.C().View().PixelAt(c.cursorX, 50), platform::gfx::Rgb(0, 0, 255)); }
    }
}

// What a host's handler reads inside each event of a member: the properties, the counts,
// the pop-up and the view as the member's steps have left them by then, and not yet
// what its later steps do. `pixel` is a point of the view the steps draw blue (a cursor
// or a measure's mark) or no longer blue, read when given.
TEST(MapPPRuleTest, EachEventsHandlerReadsTheStepsDoneBeforeIt) {
    Rig rig;
    struct Point {
        int x, y;
        bool drawn;
    };
    const auto reads = [](CFMapPPCtrl& c, std::optional<Point> pixel) {
        char text[200];
        std::snprintf(text, sizeof text, "loaded %d measures %d snapshots %d gain %.1f filter %.2f region %d normalised %d pop-up %d",
                      int{c.Initialized()}, int{c.MeasCount()}, int{c.SnapCount()}, double{c.GainChange()}, double{c.FiltLevel()},
                      int{c.ROIState()}, int{c.DACNormalize()}, int{c.PopupOpen()});
        std::string s = text;
        if (pixel) s += c.View().PixelAt(pixel->x, pixel->y) == platform::gfx::Rgb(0, 0, 255) ? " drawn" : " not drawn";
        return s;
    };
    const auto expect = [](const std::string& values, std::optional<Point> pixel) {
        std::string s = values;
        if (pixel) s += pixel->drawn ? " drawn" : " not drawn";
        return s;
    };
    struct Case {
        const char* what;
        std::function<void(Rig&)> prepare;
        std::function<void(CFMapPPCtrl&)> call;
        DispId event;
        std::string expected;
        std::optional<Point> pixel = std::nullopt;
    };
    const auto restore = [](CFMapPPCtrl& c) { c.RestoreSnapshot(1); };
    const auto flip = [](CFMapPPCtrl& c) { c.Flip(); };
    const auto load = [&rig](CFMapPPCtrl& c) { EXPECT_TRUE(c.LoadFromFile(rig.File().string())); };
    const auto stopRoi = [](CFMapPPCtrl& c) { EXPECT_TRUE(c.StopROI()); };
    // Worked: a height, snapshot 1 of it (no gain, filter or region), the view scrolled,
    // the filter at 43.74 dB, +3 dB, the curve, a region, and a column shown at x 100.
    // SnapshotWithAColumn: snapshot 1 holds +3 dB, the filter at 43.74 dB and a column;
    // the control is back at 0 dB, no filter, no column and no measure.
    const Case cases[] = {
        // The region comes first, then the gain, filter, column and view; the filter's dB
        // and the pop-up last.
        {"a restore", SnapshotWithAColumn, restore, id::kROIChanged,
         "loaded 1 measures 1 snapshots 1 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        {"a restore", SnapshotWithAColumn, restore, id::kGainChangeEvent,
         "loaded 1 measures 1 snapshots 1 gain 3.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        {"a restore", SnapshotWithAColumn, restore, id::kMeasCountChanged,
         "loaded 1 measures 1 snapshots 1 gain 3.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        {"a restore", SnapshotWithAColumn, restore, id::kNewAScanPos,
         "loaded 1 measures 1 snapshots 1 gain 3.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        {"a restore", SnapshotWithAColumn, restore, id::kFilterChange,
         "loaded 1 measures 1 snapshots 1 gain 3.0 filter 43.74 region 0 normalised 0 pop-up 1"},
        {"a restore over a shown column", Worked, restore, id::kROIChanged,
         "loaded 1 measures 1 snapshots 1 gain 3.0 filter 43.74 region 0 normalised 1 pop-up 1"},
        {"a restore over a shown column", Worked, restore, id::kGainChangeEvent,
         "loaded 1 measures 1 snapshots 1 gain 0.0 filter 43.74 region 0 normalised 0 pop-up 1"},
        {"a restore over a shown column", Worked, restore, id::kAScanClosed,
         "loaded 1 measures 1 snapshots 1 gain 0.0 filter 43.74 region 0 normalised 0 pop-up 0"},
        {"a restore over a shown column", Worked, restore, id::kFilterChange,
         "loaded 1 measures 1 snapshots 1 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        // The measures, the snapshots, the filter, the region with the pop-up, the gain.
        {"a flip", Worked, flip, id::kMeasCountChanged,
         "loaded 1 measures 0 snapshots 1 gain 3.0 filter 43.74 region 1 normalised 1 pop-up 1"},
        {"a flip", Worked, flip, id::kSnapCountChanged,
         "loaded 1 measures 0 snapshots 0 gain 3.0 filter 43.74 region 1 normalised 1 pop-up 1"},
        {"a flip", Worked, flip, id::kFilterChange,
         "loaded 1 measures 0 snapshots 0 gain 3.0 filter -100.00 region 1 normalised 1 pop-up 1"},
        {"a flip", Worked, flip, id::kROIChanged,
         "loaded 1 measures 0 snapshots 0 gain 3.0 filter -100.00 region 0 normalised 1 pop-up 1"},
        {"a flip", Worked, flip, id::kAScanClosed,
         "loaded 1 measures 0 snapshots 0 gain 3.0 filter -100.00 region 0 normalised 1 pop-up 0"},
        {"a flip", Worked, flip, id::kGainChangeEvent,
         "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 1 pop-up 0"},
        // The region's state goes before its event, the pop-up after it; the view last.
        {"a region stopped", Worked, stopRoi, id::kROIChanged,
         "loaded 1 measures 1 snapshots 1 gain 3.0 filter 43.74 region 0 normalised 1 pop-up 1", Point{100, 50, true}},
        {"a region stopped", Worked, stopRoi, id::kAScanClosed,
         "loaded 1 measures 1 snapshots 1 gain 3.0 filter 43.74 region 0 normalised 1 pop-up 0", Point{100, 50, true}},
        // Nothing loaded from the first event on; the file's header and counts once read,
        // its columns (at 0 dB) before the last two; the scan shown after them.
        {"a load", Worked, load, id::kAScanClosed,
         "loaded 0 measures 1 snapshots 1 gain 3.0 filter 43.74 region 1 normalised 1 pop-up 0"},
        {"a load", Worked, load, id::kROIChanged,
         "loaded 0 measures 1 snapshots 1 gain 3.0 filter 43.74 region 0 normalised 1 pop-up 0"},
        {"a load", Worked, load, id::kMeasCountChanged,
         "loaded 0 measures 0 snapshots 0 gain 3.0 filter 43.74 region 0 normalised 0 pop-up 0"},
        {"a load", Worked, load, id::kFilterChange,
         "loaded 0 measures 0 snapshots 0 gain 3.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        {"a load", Worked, load, id::kSnapCountChanged,
         "loaded 0 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        {"a load", Worked, load, id::kGainChangeEvent,
         "loaded 0 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0"},
        // The view follows the event: the column's line, the measure's mark still drawn.
        {"a recovery stopped", Shown, [](CFMapPPCtrl& c) { EXPECT_TRUE(c.StopAScanRecovery()); }, id::kAScanClosed,
         "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0", Point{100, 50, true}},
        {"the last measure cleared", Measured, [](CFMapPPCtrl& c) { c.ClearLast(); }, id::kMeasCountChanged,
         "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0", Point{215, 200, true}},
        {"every measure cleared", Measured, [](CFMapPPCtrl& c) { EXPECT_TRUE(c.ClearAll()); }, id::kMeasCountChanged,
         "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0", Point{215, 200, true}},
        // A move's event comes before its cursor is drawn.
        {"a recovery's move", [](Rig& r) { r.C().RecoverAScan(r.Handle(), 0, 0); }, [](CFMapPPCtrl& c) { c.OnMouseMove(120, 100); },
         id::kNewAScanPos, "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 1", Point{120, 50, false}},
        {"a length's first move", [](Rig& r) { r.C().AddMeasure(0, 0, 0, 0); }, [](CFMapPPCtrl& c) { c.OnMouseMove(100, 200); },
         id::kNewLengthMeas, "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0", Point{300, 200, false}},
        // A scroll's length event comes before the view's image is drawn at the new place:
        // the view still shows the first end's line where it stood before the scroll
        // (column 85, now left of the view), and not yet the second end's at the edge.
        {"a length scrolled", LengthDragged, [](CFMapPPCtrl& c) { c.OnHScroll(3); }, id::kNewLengthMeas,
         "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0", Point{100, 300, true}},
        {"a length scrolled", LengthDragged, [](CFMapPPCtrl& c) { c.OnHScroll(3); }, id::kNewLengthMeas,
         "loaded 1 measures 0 snapshots 0 gain 0.0 filter -100.00 region 0 normalised 0 pop-up 0", Point{414, 300, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", at event " << c.event);
        std::string seen;
        const Rig::Outcome o = rig.Run(c.prepare, [&c](Rig& r) { return Void(c.call, r); }, c.event,
                                       [&](CFMapPPCtrl& ctl) { seen = reads(ctl, c.pixel); });
        ASSERT_TRUE(o.hooked);
        EXPECT_EQ(seen, expect(c.expected, c.pixel));
        // The member then ends whole, and the view shows what the control holds.
        EXPECT_EQ(o.faults, "");
    }
}

}  // namespace
}  // namespace controls::scanimage
