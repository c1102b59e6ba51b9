// The rule after an event, both ways: every member that raises events, at each of its
// events, under a handler that calls one member of the control's automation list or
// ends the window. A handler that takes away what the member works on (another scan
// loaded, the window ended, the snapshot it works on deleted), or starts a mode of its
// own where the member would start one, ends the member there; any other call, a change
// or not, leaves it to raise every event of a run without the handler, in its order,
// and a call that changed nothing leaves it the end state of that run. Either way the
// picture agrees with the properties and the user's end is complete: idle with the
// pointer free and the mode's windows closed, unless the handler's own mode holds.
#include "controls/weld/CQuarnCtrl.h"

#include <functional>
#include <map>
#include <string_view>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/kit/CROIDialog.h"
#include "controls/weld/QuarnIds.h"
#include "controls/weld/QuarnScreen.h"
#include "controls/weld/QuarnTestSite.h"
#include "controls/weld/WeldPalette.h"
#include "platform/com/Array.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/TempFolder.h"

namespace controls::weld {
namespace {

using platform::Args;
using platform::DispId;
using platform::Variant;
using platform::com::AmbientSite;
using platform::com::UserMode;

// What the members read, as the host's getters and the engine show it; the scan counted
// from `scans`.
std::string State(const CQuarnCtrl& c, std::uint64_t scans) {
    const QuarnEngine& e = c.Engine();
    std::ostringstream s;
    const auto markers = [&s](const Overlay& o) {
        s << o.lengthMarkers[0] << ',' << o.lengthMarkers[1] << ',' << o.depthMarkers[0] << ',' << o.depthMarkers[1]
          << ',' << o.pickedColumn << ' ';
    };
    s << "scan " << e.Scans() - scans << ' ' << e.Initialized() << ' ' << e.Image().Built() << " columns ";
    long sum = 0;
    for (const AScanSlot& slot : e.Image().Columns())
        if (slot.Present()) sum = std::accumulate(slot.Samples().begin(), slot.Samples().end(), sum);
    s << sum << " mode " << static_cast<int>(e.InteractionMode()) << " held " << e.Confinement().left << ','
      << e.Confinement().top << ',' << e.Confinement().right << " strip " << (c.FilterStrip().Window() != nullptr)
      << " windows " << e.AScanOpen() << e.LabelOpen() << " markers ";
    markers(e.Markers());
    markers(e.ImageMarkers());
    s << "view " << e.ViewStart() << " gain " << e.GainChange() << " filter " << e.FilterLevel() << ' ' << e.FiltLevel()
      << " normalized " << e.Normalized() << " region " << e.Gate().start << ',' << e.Gate().width << ','
      << e.Gate().threshold << ' ' << e.ROIState() << " snapshots";
    for (int i = 1; i <= e.SnapshotsCount(); ++i) {
        const SnapshotRecord& r = e.Snapshot(i);
        s << ' ' << r.normalized << ',' << r.filterLevel << ',' << r.gainChange << ',' << r.viewStart << ','
          << r.gate.start << ':';
        markers(r.overlay);
    }
    return s.str();
}

// The shown picture is the state's: the control's picture composed from it, the image
// bits from the columns and markers, the columns from the loaded A-scans and the gain,
// the colour table from the filter.
std::string PictureFaults(const CQuarnCtrl& c) {
    const QuarnEngine& e = c.Engine();
    std::string faults;
    platform::gfx::Canvas fresh(kControlWidth, kControlHeight);
    QuarnScreen::Compose(e, fresh);
    if (fresh.Image() != c.Picture().Image()) faults += "the control's picture is not the state's; ";
    if (e.ShownPalette() != FilteredPalette(e.ModePalette(), e.ColorMode(), e.FilterLevel()))
        faults += "the colour table is not the filter's; ";
    const WeldImage& image = e.Image();
    if (!image.Built() || !e.Initialized()) return faults;
    for (std::size_t col = 0; col < image.Backup().size(); ++col) {
        if (!image.Backup()[col].Present()) continue;
        std::vector<std::uint16_t> gained(image.Backup()[col].Samples().size());
        ApplyGain(image.Backup()[col].Samples(), e.GainChange(), image.Kind(), gained);
        const auto shown = image.Columns()[col].Samples();
        if (!std::equal(gained.begin(), gained.end(), shown.begin(), shown.end())) {
            faults += "column " + std::to_string(col) + " is not at the gain; ";
            break;
        }
    }
    std::vector<std::uint8_t> bits = image.Bits();
    image.Rebuild(image.Columns(), bits, Scale::Live, e.GateBeamRange(), e.Normalized() ? &e.CurvePoints() : nullptr);
    image.DrawOverlay(bits, e.ImageMarkers());
    if (bits != image.Bits()) faults += "the image is not the columns', region's and markers'; ";
    return faults;
}

class QuarnRule : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    AmbientSite site{UserMode::Design};
    std::shared_ptr<CQuarnCtrl> weld = CQuarnCtrl::Create();
    QWidget popups;  // where the host shows the A-scan window and the label

    // Events of the member under test (depth 0) and the handler's slot.
    std::vector<DispId> heard;
    int depth = 0;
    DispId at = 0;
    int occurrence = 0;
    int seen = 0;
    std::function<void()> handler;

    void SetUp() override {
        ASSERT_TRUE(RecordOneColumn(temp.Path() / "weld.qrn"));
        ASSERT_TRUE(RecordOneColumn(temp.Path() / "other.qrn"));
        weld->SetSite(&site);
        weld->Put(quarn::kWorkingMode, 1);
        site.SetUserMode(UserMode::Run);
        MakeWindow();
        weld->Events()->Connect([this](DispId event, Args& a) {
            if (event == quarn::kIHaveAScan || event == quarn::kIHaveLabel) a[0].Assign(platform::ui::WindowHandle(&popups));
            if (event == quarn::kIHaveLabel) {
                a[3].Assign(std::int16_t{200});
                a[4].Assign(std::int16_t{60});
            }
            if (event == quarn::kGainChangeRequest) a[0].Assign(3.0f);
            if (depth > 0) return;
            heard.push_back(event);
            if (event == at && ++seen == occurrence && handler) {
                ++depth;
                handler();
                --depth;
            }
        });
    }
    // The control's window, made again after a handler ended it.
    void MakeWindow() {
        ASSERT_NE(weld->CreateControlWindow(nullptr), nullptr);
        weld->Window()->show();
    }
    void TearDown() override {
        weld->DestroyControlWindow();
        weld->SetSite(nullptr);
    }

    void Move(int x, int y) {
        (void)weld->OnMouseMove(x, y);
        (void)weld->OnLButtonUp(x, y);
    }
    // A column picked with its A-scan window open, the pick over.
    void Pick() {
        weld->Call(quarn::kRestoreAScan);
        const platform::gfx::Rect& r = weld->Engine().Confinement();
        Move((r.left + r.right) / 2, r.top);
    }
    // The scan loaded and analysed: length markers, a snapshot of them with a picked
    // column, a gain and a filter; then the A-scan window closed, the gain and filter off
    // again and a region of interest chosen.
    void Analysed() {
        weld->Put(quarn::kMode08, false);
        weld->Put(quarn::kColorMode, std::int16_t{0});
        ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
        weld->Call(quarn::kStartMeasurement, quarn::qrnMeasL);
        const platform::gfx::Rect f = weld->Engine().Frame();
        Move(f.left + 100, f.top + 5);
        Move(f.left + 200, f.top + 5);
        Pick();
        weld->Call(quarn::kStartGainChange);
        const platform::gfx::Rect& r = weld->Engine().Confinement();
        Move((r.left + r.right) / 2, r.top);
        ASSERT_EQ(weld->Engine().GainChange(), 3.0f);
        ASSERT_TRUE(weld->Engine().FilterLevelChanged(60));
        weld->Call(quarn::kAddSnapshot);
        weld->Call(quarn::kStopAScanRestore);
        weld->Call(quarn::kStopGainChange);
        platform::ui::ScopedDialogAnswers answers;
        answers.Add([](QDialog& d) {
            ASSERT_TRUE(platform::ui::ClickControl(d, scanimage::kit::CROIDialog::kWidthDown));
            ASSERT_TRUE(platform::ui::ClickControl(d, scanimage::kit::CROIDialog::kOk));
        });
        weld->Call(quarn::kStartROI);
        // A click on each column until one holds the recorded A-scan and opens the dialog.
        for (int x = f.left; x < f.right && weld->Engine().InteractionMode() == Mode::RoiPick; ++x) Move(x, f.top - 3);
        ASSERT_TRUE(weld->Engine().ROIState());
    }
};

// How a user's end stands: the mode, whether the pointer is held, the A-scan window and
// label, the filter strip.
std::string Ends(const CQuarnCtrl& c) {
    const QuarnEngine& e = c.Engine();
    std::ostringstream s;
    s << "mode " << static_cast<int>(e.InteractionMode()) << " held " << platform::ui::MouseRestriction().has_value()
      << " windows " << e.AScanOpen() << e.LabelOpen() << " strip " << (c.FilterStrip().Window() != nullptr);
    return s.str();
}

struct Member {
    const char* name;
    std::function<void()> more;  // beyond Analysed()
    std::function<void(CQuarnCtrl&)> call;
    std::vector<std::pair<DispId, int>> events;  // event and its occurrence in the member
    bool startsMode = false;                     // a mode the handler starts first stops it
    int snapshot = 0;                            // the snapshot it works on
};

TEST_F(QuarnRule, AMemberStopsExactlyWhenWhatItWorksOnIsGone) {
    using namespace quarn;
    const auto none = [] {};
    const auto picked = [this] { Pick(); };
    const auto filtered = [this] { ASSERT_TRUE(weld->Engine().FilterLevelChanged(60)); };
    const auto call = [](DispId id, auto... args) { return [=](CQuarnCtrl& c) { c.Call(id, args...); }; };
    const std::string file = (temp.Path() / "weld.qrn").string();
    const platform::gfx::Rect f = weld->Engine().Frame();
    const auto lengthMarkers = [this, f] {
        weld->Call(kStartMeasurement, qrnMeasL);
        (void)weld->OnMouseMove(f.left + 150, f.top + 5);
    };
    // A pick's or the gain's row, the pointer on a column with data.
    const auto atData = [this, f](DispId start) {
        return [this, f, start] {
            weld->Call(start);
            for (int x = f.left; x < f.right; ++x) {
                (void)weld->OnMouseMove(x, f.top - 3);
                const std::int32_t column = weld->Engine().Markers().pickedColumn;
                if (column >= 0 && weld->Engine().Image().Columns()[static_cast<std::size_t>(column)].Present()) return;
            }
            ADD_FAILURE() << "no column with data";
        };
    };
    const auto column = [this](CQuarnCtrl&) {
        const std::int32_t at = weld->Engine().Markers().pickedColumn;
        const platform::gfx::Rect frame = weld->Engine().Frame();
        (void)weld->OnMouseMove(frame.left + weld->Engine().Layout().beamOffset - weld->Engine().ViewStart() + at,
                                frame.top - 3);
    };
    const Member members[] = {
        {"LoadFromFile", none, call(kLoadFromFile, file),
         {{kSnapCountChanged, 1}, {kROIChanged, 1}, {kGainChangeEvent, 1}, {kNewMeasurement, 1}, {kNewMeasurement, 2},
          {kFilterChanged, 1}}},
        {"LoadFromFile over a picked column", picked, call(kLoadFromFile, file), {{kAScanClosed, 1}}},
        {"ClearMeasurement", none, call(kClearMeasurement, qrnClearAll), {{kNewMeasurement, 1}}},
        {"RestoreAScan", none, call(kRestoreAScan), {{kIHaveAScan, 1}, {kIHaveLabel, 1}}, true},
        {"StopAScanRestore", picked, call(kStopAScanRestore), {{kAScanClosed, 1}}},
        {"StartGainChange", filtered, call(kStartGainChange), {{kFilterChanged, 1}, {kIHaveAScan, 1}}, true},
        {"StopGainChange", filtered, call(kStopGainChange), {{kFilterChanged, 1}, {kGainChangeEvent, 1}}},
        {"StopFiltering", filtered, call(kStopFiltering), {{kFilterChanged, 1}}},
        {"Normalized", none, [](CQuarnCtrl& c) { c.Put(kNormalized, true); }, {{kFilterChanged, 1}}},
        {"StartROI", none, call(kStartROI), {{kIHaveAScan, 1}}, true},
        {"StopROI", picked, call(kStopROI), {{kAScanClosed, 1}, {kROIChanged, 1}}},
        {"AddSnapshot", none, call(kAddSnapshot), {{kSnapCountChanged, 1}}},
        {"DeleteSnapshot", none, call(kDeleteSnapshot, std::int16_t{1}), {{kSnapCountChanged, 1}}},
        {"RestoreSnapshot", none, call(kRestoreSnapshot, std::int16_t{1}),
         {{kROIChanged, 1}, {kIHaveAScan, 1}, {kNewAScan, 1}, {kNewMeasurement, 1}, {kNewMeasurement, 2},
          {kFilterChanged, 1}, {kGainChangeEvent, 1}},
         false, 1},
        {"GetSnapshot", none, call(kGetSnapshot, std::int16_t{1}),
         {{kSnapshotMeasurement, 1}, {kSnapshotMeasurement, 2}, {kSnapshotInfo, 1}}, false, 1},
        // The mouse's members, and the user's ends.
        {"a length marker's move", lengthMarkers, [f](CQuarnCtrl& c) { (void)c.OnMouseMove(f.left + 170, f.top + 5); },
         {{kNewMeasurement, 1}}},
        {"a length marker's first click", lengthMarkers, [f](CQuarnCtrl& c) { (void)c.OnLButtonUp(f.left + 150, f.top + 5); },
         {{kNewMeasurement, 1}}},
        {"the length markers' right click", lengthMarkers, [](CQuarnCtrl& c) { c.OnRButtonUp(); }, {{kNewMeasurement, 1}}},
        {"a pick's move", [&] { atData(kRestoreAScan)(); (void)weld->OnMouseMove(f.left, f.top - 3); }, column,
         {{kNewAScan, 1}}},
        {"a pick's right click", atData(kRestoreAScan), [](CQuarnCtrl& c) { c.OnRButtonUp(); }, {{kAScanClosed, 1}}},
        {"a gain pick's right click", atData(kStartGainChange), [](CQuarnCtrl& c) { c.OnRButtonUp(); },
         {{kAScanClosed, 1}}},
        {"the gain asked", atData(kStartGainChange), [](CQuarnCtrl& c) { (void)c.OnLButtonUp(0, 0); },
         {{kGainChangeRequest, 1}, {kGainChangeEvent, 1}}},
    };

    // Every member of the automation list, as a host's handler calls it.
    std::vector<std::pair<std::string, std::function<void(CQuarnCtrl&)>>> calls;
    const auto add = [&calls](std::string name, std::function<void(CQuarnCtrl&)> f) { calls.emplace_back(std::move(name), std::move(f)); };
    add("reads every property and a marker", [](CQuarnCtrl& c) {
        for (const DispId id : {kWorkingMode, kMeasUnit, kScanLength, kWeldThick, kProbeAngle, kSkipNo, kInitialized,
                                kColorMode, kTime, kDate, kDirty, kComments, kEncoderName, kFiltLevel, kGainChange,
                                kHasDac, kNormalized, kCommentsCharset, kSnapshotsCount, kSnapshotPicture,
                                kSnapshotAScan, kROIState, kMode08})
            (void)c.Get(id);
        (void)c.Get(kInstrument, std::int16_t{3});
        (void)c.Call(kGetMeasMarker, qrnMeasL, qrnRed);
        (void)c.Get(kTmpGainChange);  // write-only: refused
    });
    add("WorkingMode put", [](CQuarnCtrl& c) { c.Put(kWorkingMode, 0); });
    add("ColorMode put", [](CQuarnCtrl& c) { c.Put(kColorMode, std::int16_t{2}); });
    add("Time put", [](CQuarnCtrl& c) { c.Put(kTime, std::int16_t{5}); });
    add("Date put", [](CQuarnCtrl& c) { c.Put(kDate, std::string("1.2.2026")); });
    add("Comments put", [](CQuarnCtrl& c) { c.Put(kComments, std::string("seam 4")); });
    add("EncoderName put", [](CQuarnCtrl& c) { c.Put(kEncoderName, std::string("wheel")); });
    add("CommentsCharset put", [](CQuarnCtrl& c) { c.Put(kCommentsCharset, 204); });
    add("Normalized put", [](CQuarnCtrl& c) { c.Put(kNormalized, !c.Engine().Normalized()); });
    add("TmpGainChange put", [](CQuarnCtrl& c) { c.Put(kTmpGainChange, 3.0f); });
    add("Instrument put", [](CQuarnCtrl& c) { c.Put(kInstrument, std::int16_t{3}, 7.0f); });
    add("Mode08 put", [](CQuarnCtrl& c) { c.Put(kMode08, true); });
    add("Initialize", call(kInitialize));
    add("SetAScan", [](CQuarnCtrl& c) {
        platform::Array signal(platform::VarType::Int16, 100);
        c.Call(kSetAScan, 50.0f, Variant::Ref(signal));
    });
    add("StartScan", call(kStartScan));
    add("StopScan", call(kStopScan));
    add("SaveToFile", call(kSaveToFile, (temp.Path() / "saved.qrn").string()));
    add("LoadFromFile", call(kLoadFromFile, (temp.Path() / "other.qrn").string()));
    add("StartMeasurement", call(kStartMeasurement, qrnMeasW));
    add("ClearMeasurement", call(kClearMeasurement, qrnClearAll));
    add("RestoreAScan", call(kRestoreAScan));
    add("StopAScanRestore", call(kStopAScanRestore));
    add("StartFiltering", call(kStartFiltering));
    add("StopFiltering", call(kStopFiltering));
    add("StartGainChange", call(kStartGainChange));
    add("StopGainChange", call(kStopGainChange));
    add("AddSnapshot", call(kAddSnapshot));
    add("DeleteSnapshot", call(kDeleteSnapshot, std::int16_t{1}));
    add("RestoreSnapshot", call(kRestoreSnapshot, std::int16_t{1}));
    add("GetSnapshot(0)", call(kGetSnapshot, std::int16_t{0}));
    add("GetSnapshot(1)", call(kGetSnapshot, std::int16_t{1}));
    add("StartROI", call(kStartROI));
    add("StopROI", call(kStopROI));
    add("ends the window", [](CQuarnCtrl& c) { c.DestroyControlWindow(); });

    for (const Member& m : members) {
        for (const auto& [event, nth] : m.events) {
            SCOPED_TRACE(::testing::Message() << m.name << " at event " << event << " #" << nth);
            // The member alone: every event of its Part, and where it ends.
            if (!weld->HasWindow()) MakeWindow();
            Analysed();
            m.more();
            std::uint64_t scans = weld->Engine().Scans();
            heard.clear();
            handler = nullptr;
            m.call(*weld);
            const std::vector<DispId> whole = heard;
            const std::string end = State(*weld, scans);
            const std::string ends = Ends(*weld);
            EXPECT_EQ(PictureFaults(*weld), "");
            ASSERT_GE(std::count(whole.begin(), whole.end(), event), nth) << "the member never raised it";
            int stopped = 0;
            int wentOn = 0;
            for (const auto& [what, hostCall] : calls) {
                SCOPED_TRACE(what);
                if (!weld->HasWindow()) MakeWindow();
                Analysed();
                m.more();
                scans = weld->Engine().Scans();
                heard.clear();
                at = event;
                occurrence = nth;
                seen = 0;
                std::string before, after, endsBefore, endsAfter;
                Mode modeBefore = Mode::Idle, modeAfter = Mode::Idle;
                std::size_t upTo = 0;
                handler = [&, hostCall = hostCall] {
                    upTo = heard.size();
                    before = State(*weld, scans);
                    endsBefore = Ends(*weld);
                    modeBefore = weld->Engine().InteractionMode();
                    try {
                        hostCall(*weld);
                    } catch (const std::exception&) {
                        // a call the control refuses at this time
                    }
                    after = State(*weld, scans);
                    endsAfter = Ends(*weld);
                    modeAfter = weld->Engine().InteractionMode();
                };
                m.call(*weld);
                handler = nullptr;
                ASSERT_NE(upTo, 0u) << "the handler never ran";
                const bool windowEnded = !weld->HasWindow();
                const bool ownMode = modeAfter != Mode::Idle && modeAfter != modeBefore;
                const bool gone = what == "LoadFromFile" || windowEnded ||
                                  (what == "DeleteSnapshot" && m.snapshot == 1) || (ownMode && m.startsMode);
                if (gone) {
                    ++stopped;
                    EXPECT_EQ(heard.size(), upTo) << "the member went on after what it works on went:\n"
                                                  << before << "\n" << after;
                    EXPECT_EQ(State(*weld, scans), after) << "the member changed more after its work went";
                } else {
                    ++wentOn;
                    // The A-scan window's own events follow what the handler left of the
                    // window: a window it opened is not asked for again.
                    const auto windowed = [&](std::vector<DispId> events) {
                        if (endsBefore != endsAfter) std::erase_if(events, [](DispId e) { return e == kIHaveAScan || e == kAScanClosed; });
                        return events;
                    };
                    EXPECT_EQ(windowed(heard), windowed(whole)) << "the member did not raise every event in order:\n"
                                                                << before << "\n" << after;
                    if (before == after) {
                        EXPECT_EQ(State(*weld, scans), end) << "the member did not run to its end";
                    }
                    // What the user's end leaves, whatever else the handler changed.
                    if (endsBefore == endsAfter) {
                        EXPECT_EQ(Ends(*weld), ends) << "the end is not the user's";
                    }
                }
                if (windowEnded) continue;
                EXPECT_EQ(PictureFaults(*weld), "");
                const Mode mode = weld->Engine().InteractionMode();
                if (ownMode) {
                    EXPECT_EQ(mode, modeAfter) << "the handler's mode did not stay";
                }
                EXPECT_EQ(platform::ui::MouseRestriction().has_value(),
                          mode != Mode::Idle || weld->FilterStrip().Window() != nullptr)
                    << "the pointer's hold is not the mode's or the strip's";
            }
            EXPECT_GT(stopped, 0);
            EXPECT_GT(wentOn, 0);
            weld->OnRButtonUp();
        }
    }
}

// What a host reads inside an event, one entry an aspect: the properties, the markers,
// the snapshot count, the A-scan window and label, the mode and its hold, the picture.
using Reading = std::map<std::string, std::string>;

Reading Read(CQuarnCtrl& c) {
    using namespace quarn;
    Reading r;
    const auto number = [](float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    r["filter"] = number(c.Get(kFiltLevel).ToSingle());
    r["gain"] = number(c.Get(kGainChange).ToSingle());
    r["normalized"] = std::to_string(c.Get(kNormalized).ToBool());
    r["roi"] = std::to_string(c.Get(kROIState).ToBool());
    std::string markers;
    for (const std::int32_t mode : {qrnMeasL, qrnMeasW})
        for (const std::int32_t colour : {qrnRed, qrnGreen})
            markers += number(c.Call(kGetMeasMarker, mode, colour).ToSingle()) + ' ';
    r["markers"] = markers;
    r["snapshots"] = std::to_string(c.Get(kSnapshotsCount).ToInt32());
    r["ascan"] = std::to_string(c.Engine().AScanOpen());
    r["label"] = std::to_string(c.Engine().LabelOpen());
    r["mode"] = std::to_string(static_cast<int>(c.Engine().InteractionMode())) + " held " +
                std::to_string(platform::ui::MouseRestriction().has_value());
    const QImage& picture = c.Picture().Image();
    const std::string_view pixels(reinterpret_cast<const char*>(picture.constBits()),
                                  static_cast<std::size_t>(picture.sizeInBytes()));
    r["picture"] = std::to_string(std::hash<std::string_view>{}(pixels));
    return r;
}

// Inside each event of each member a host reads the member's steps before the event done
// and none after it: every aspect the member changes reads its value from before the
// member or from after it, as the event stands among the steps; a load's markers read
// where they stand until its reset unsets them, also once the image went before. Aspects
// named with a ~ read neither there (the scan not yet shown inside a load's last event).
TEST_F(QuarnRule, EachEventFindsTheStepsBeforeItDoneAndNoneAfter) {
    using namespace quarn;
    struct Step {
        DispId event;
        int nth;
        std::string done;  // the aspects already at their end value, ~aspect: not read
    };
    struct Ordered {
        const char* name;
        std::function<void()> more;  // beyond Analysed()
        std::function<void()> call;
        std::vector<Step> steps;
    };
    platform::ui::ScopedDialogAnswers cancels;  // the region dialogs of the mouse's region picks
    const auto none = [] {};
    const platform::gfx::Rect f = weld->Engine().Frame();
    const auto atData = [this, f] {
        // A move on each column until one holds the recorded A-scan.
        for (int x = f.left; x < f.right; ++x) {
            (void)weld->OnMouseMove(x, f.top - 3);
            const std::int32_t column = weld->Engine().Markers().pickedColumn;
            if (column >= 0 && weld->Engine().Image().Columns()[static_cast<std::size_t>(column)].Present()) return;
        }
        ADD_FAILURE() << "no column with data";
    };
    const auto call = [this](DispId id, auto... args) { return [=, this] { weld->Call(id, args...); }; };
    const std::string file = (temp.Path() / "weld.qrn").string();
    const std::string reset = "snapshots roi gain";
    const Ordered members[] = {
        {"LoadFromFile", none, call(kLoadFromFile, file),
         {{kSnapCountChanged, 1, "snapshots"},
          {kROIChanged, 1, "snapshots roi"},
          {kGainChangeEvent, 1, reset},
          {kNewMeasurement, 1, reset + " markers"},
          {kNewMeasurement, 2, reset + " markers"},
          {kFilterChanged, 1, reset + " filter ~markers ~picture"}}},
        {"LoadFromFile over a picked column", [this] { Pick(); }, call(kLoadFromFile, file),
         {{kAScanClosed, 1, "snapshots ascan label"}}},
        {"ClearMeasurement", none, call(kClearMeasurement, qrnClearAll),
         {{kNewMeasurement, 1, "markers picture"}, {kNewMeasurement, 2, "markers picture"}}},
        {"RestoreAScan", none, call(kRestoreAScan), {{kIHaveAScan, 1, ""}, {kIHaveLabel, 1, "ascan"}}},
        {"StopAScanRestore", [this] { Pick(); }, call(kStopAScanRestore), {{kAScanClosed, 1, "ascan label"}}},
        {"StartGainChange", [this] { ASSERT_TRUE(weld->Engine().FilterLevelChanged(60)); }, call(kStartGainChange),
         {{kFilterChanged, 1, "filter"}, {kIHaveAScan, 1, "filter picture"}}},
        {"StopGainChange", [this] {
             weld->Call(kStartGainChange);
             const platform::gfx::Rect& r = weld->Engine().Confinement();
             Move((r.left + r.right) / 2, r.top);
             ASSERT_TRUE(weld->Engine().FilterLevelChanged(60));
         },
         call(kStopGainChange), {{kFilterChanged, 1, "filter"}, {kGainChangeEvent, 1, "filter gain"}}},
        {"StopFiltering", [this] { ASSERT_TRUE(weld->Engine().FilterLevelChanged(60)); }, call(kStopFiltering),
         {{kFilterChanged, 1, "filter"}}},
        {"Normalized", [this] { ASSERT_TRUE(weld->Engine().FilterLevelChanged(60)); },
         [this] { weld->Put(kNormalized, true); }, {{kFilterChanged, 1, "filter"}}},
        {"StartROI", none, call(kStartROI), {{kIHaveAScan, 1, ""}}},
        {"StopROI", [this] { Pick(); }, call(kStopROI),
         {{kAScanClosed, 1, "roi ascan"}, {kROIChanged, 1, "roi ascan label picture"}}},
        {"AddSnapshot", none, call(kAddSnapshot), {{kSnapCountChanged, 1, "snapshots"}}},
        {"DeleteSnapshot", none, call(kDeleteSnapshot, std::int16_t{1}), {{kSnapCountChanged, 1, "snapshots"}}},
        {"RestoreSnapshot", none, call(kRestoreSnapshot, std::int16_t{1}),
         {{kROIChanged, 1, "gain normalized roi"},
          {kIHaveAScan, 1, "gain normalized roi markers"},
          {kNewAScan, 1, "gain normalized roi markers ascan"},
          {kNewMeasurement, 1, "gain normalized roi markers ascan"},
          {kNewMeasurement, 2, "gain normalized roi markers ascan"},
          {kFilterChanged, 1, "gain normalized roi markers ascan filter"},
          {kGainChangeEvent, 1, "gain normalized roi markers ascan filter picture"}}},
        // The mouse's members.
        {"a length marker's move", [this] { weld->Call(kStartMeasurement, qrnMeasL); },
         [this, f] { (void)weld->OnMouseMove(f.left + 150, f.top + 5); }, {{kNewMeasurement, 1, "markers picture"}}},
        {"a length marker's first click",
         [this, f] {
             weld->Call(kStartMeasurement, qrnMeasL);
             (void)weld->OnMouseMove(f.left + 150, f.top + 5);
         },
         [this, f] { (void)weld->OnLButtonUp(f.left + 150, f.top + 5); }, {{kNewMeasurement, 1, "markers picture"}}},
        {"the length markers' right click",
         [this, f] {
             weld->Call(kStartMeasurement, qrnMeasL);
             Move(f.left + 150, f.top + 5);
             (void)weld->OnMouseMove(f.left + 170, f.top + 5);
         },
         [this] { weld->OnRButtonUp(); }, {{kNewMeasurement, 1, "markers picture"}}},
        {"a pick's move", [this] { weld->Call(kRestoreAScan); }, atData, {{kNewAScan, 1, "picture"}}},
        {"a pick's right click",
         [&] {
             weld->Call(kRestoreAScan);
             atData();
         },
         [this] { weld->OnRButtonUp(); }, {{kAScanClosed, 1, "ascan label"}}},
        {"the gain asked",
         [&] {
             weld->Call(kStartGainChange);
             atData();
         },
         [this] { (void)weld->OnLButtonUp(0, 0); },
         {{kGainChangeRequest, 1, "mode"}, {kGainChangeEvent, 1, "mode gain picture"}}},
        {"a region picked",
         [&] {
             weld->Call(kStartROI);
             atData();
             cancels.Add([](QDialog& d) {
                 ASSERT_TRUE(platform::ui::ClickControl(d, scanimage::kit::CROIDialog::kCancel));
             });
         },
         [this] { (void)weld->OnLButtonUp(0, 0); }, {{kAScanClosed, 1, "mode ascan"}}},
    };
    const char* const aspects[] = {"filter", "gain", "normalized", "roi", "markers", "snapshots",
                                   "ascan", "label", "mode", "picture"};
    bool recording = false;
    std::vector<std::pair<DispId, Reading>> readings;
    weld->Events()->Connect([&](DispId event, Args&) {
        if (!recording) return;
        recording = false;  // the reads raise nothing, but a reading is the member's event's alone
        readings.emplace_back(event, Read(*weld));
        recording = true;
    });
    for (const Ordered& m : members) {
        SCOPED_TRACE(m.name);
        Analysed();
        m.more();
        const Reading before = Read(*weld);
        readings.clear();
        recording = true;
        m.call();
        recording = false;
        const Reading end = Read(*weld);
        EXPECT_EQ(PictureFaults(*weld), "");
        for (const Step& step : m.steps) {
            SCOPED_TRACE(::testing::Message() << "event " << step.event << " #" << step.nth);
            const Reading* at = nullptr;
            int seen = 0;
            for (const auto& [event, reading] : readings)
                if (event == step.event && ++seen == step.nth) at = &reading;
            ASSERT_NE(at, nullptr) << "the member never raised it";
            std::istringstream words(step.done);
            std::vector<std::string> done, skipped;
            for (std::string w; words >> w;) (w[0] == '~' ? skipped : done).push_back(w[0] == '~' ? w.substr(1) : w);
            for (const std::string aspect : aspects) {
                if (std::ranges::count(skipped, aspect) > 0) continue;
                const bool isDone = std::ranges::count(done, aspect) > 0;
                EXPECT_EQ(at->at(aspect), (isDone ? end : before).at(aspect))
                    << aspect << (isDone ? " not yet at its end" : " already changed") << " (before "
                    << before.at(aspect) << ", after " << end.at(aspect) << ")";
            }
        }
    }
}

// A load that a handler of one of its own events supersedes with a load of the same file
// ends as a plain load of it ends, and answers so: a load answers failure only when its
// file could not be loaded.
TEST_F(QuarnRule, ALoadSupersededInItsOwnEventsAnswersThatTheFileIsLoaded) {
    using namespace quarn;
    const std::string file = (temp.Path() / "weld.qrn").string();
    const std::pair<DispId, int> events[] = {{kSnapCountChanged, 1}, {kAScanClosed, 1},   {kROIChanged, 1},
                                             {kGainChangeEvent, 1},  {kNewMeasurement, 1}, {kNewMeasurement, 2},
                                             {kFilterChanged, 1}};
    Analysed();
    Pick();
    ASSERT_TRUE(weld->Call(kLoadFromFile, file).ToBool());
    const Reading plain = Read(*weld);
    for (const auto& [event, nth] : events) {
        SCOPED_TRACE(::testing::Message() << "event " << event << " #" << nth);
        Analysed();
        Pick();  // the A-scan window open, for the load to close
        at = event;
        occurrence = nth;
        seen = 0;
        bool inner = false;
        handler = [&] { inner = weld->Call(kLoadFromFile, file).ToBool(); };
        const bool outer = weld->Call(kLoadFromFile, file).ToBool();
        handler = nullptr;
        ASSERT_EQ(seen, nth) << "the load never raised it";
        EXPECT_TRUE(inner);
        EXPECT_TRUE(outer) << "the file is loaded, but the load answered that it is not";
        EXPECT_TRUE(weld->Get(kInitialized).ToBool());
        EXPECT_EQ(Read(*weld), plain);
        EXPECT_EQ(PictureFaults(*weld), "");
    }
}

}  // namespace
}  // namespace controls::weld
