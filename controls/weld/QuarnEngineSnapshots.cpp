// The weld imaging control's snapshots: up to ten remembered analysis states of a loaded
// scan, restored on the image or rendered for the pictures.
#include "controls/weld/QuarnEngine.h"

#include <algorithm>
#include <utility>

#include "controls/weld/WeldMeasure.h"
#include "controls/weld/WeldSnapshot.h"

namespace controls::weld {

bool QuarnEngine::AddSnapshot() {
    if (!Loaded() || snapshots_.size() >= kMaxSnapshots) return true;
    Change();
    snapshots_.push_back({normalized_ && HasDac(), filterLevel_, gainChange_, overlay_, viewStart_, gate_, ++snapshotSerials_});
    return Raise([this] { return site_.SnapCountChanged(); });
}

bool QuarnEngine::DeleteSnapshot(std::int32_t index) {
    if (!Loaded() || index < 1 || index > SnapshotsCount()) return true;
    Change();
    snapshots_.erase(snapshots_.begin() + (index - 1));
    return Raise([this] { return site_.SnapCountChanged(); });
}

bool QuarnEngine::SnapshotKept(std::uint64_t serial) const {
    return std::ranges::any_of(snapshots_, [serial](const SnapshotRecord& r) { return r.serial == serial; });
}

void QuarnEngine::RestoreSnapshot(std::int32_t index) {
    if (!Loaded() || index < 1 || index > SnapshotsCount()) return;
    const SnapshotRecord r = snapshots_[static_cast<std::size_t>(index - 1)];
    // A snapshot of the state as it stands is heard of again, but changes nothing.
    if (r.gainChange != gainChange_ || r.normalized != normalized_ || !(r.gate == gate_) || !(r.overlay == overlay_) ||
        r.filterLevel != filterLevel_ || r.viewStart != viewStart_ || (r.overlay.pickedColumn >= 0) != aScanOpen_) {
        Change();
    }
    // Each event finds the steps before it done and none after. A handler that ends the
    // window, releases the control or brings another scan ends the restore there; one
    // that deletes this snapshot ends it with the image showing the values restored so
    // far. After any other change the rest restores on the state as it now stands.
    const auto stops = [this, serial = r.serial](bool kept) {
        if (!kept) return true;
        if (SnapshotKept(serial)) return false;
        DrawStopped();
        return true;
    };
    gainChange_ = r.gainChange;
    normalized_ = r.normalized;
    SetGate(r.gate);
    // The working samples follow the gain at once: only the image shows them, composed
    // in its place below.
    site_.WaitCursor(true);
    ApplyGainToColumns(gainChange_);
    site_.WaitCursor(false);
    if (stops(Raise([this] { return site_.ROIChanged(); }))) return;
    overlay_ = r.overlay;
    struct Waiting {
        QuarnSite& site;
        bool on = true;
        void Done() {
            if (std::exchange(on, false)) site.WaitCursor(false);
        }
        ~Waiting() { Done(); }
    } waiting{site_};
    site_.WaitCursor(true);
    ComposeImage(true);
    const std::int32_t column = overlay_.pickedColumn;
    if (column >= 0) {
        if (!aScanOpen_) {
            WindowPlace place;
            if (stops(Raise([&] { return site_.IHaveAScan(place); }))) return;
            // A window the handler opened (its own pick) is the one the column shows in.
            if (!aScanOpen_) {
                aScanOpen_ = site_.OpenAScanWindow(place);
                if (aScanOpen_) {
                    ++aScanOpens_;
                    site_.SetAScanGate(gate_, image_.Kind(), header_.curveMode, HasDac() ? &header_.curve : nullptr);
                }
            }
        }
        if (stops(Raise([&] { return site_.NewAScan(ColumnPosition(column, header_.geometry, Layout())); }))) return;
        if (aScanOpen_) ShowAScan(ColumnSamples(overlay_.pickedColumn));
    } else if (aScanOpen_) {
        if (stops(CloseAScanAndLabel())) return;
    }
    if (stops(Raise([this] { return site_.NewMeasurement(0); }))) return;
    if (stops(Raise([this] { return site_.NewMeasurement(1); }))) return;
    // The level's own step draws the image.
    if (stops(FilterTo(r.filterLevel))) return;
    Redraw();  // the icons of the markers restored
    waiting.Done();
    if (stops(Raise([this] { return site_.GainChangeEvent(); }))) return;
    ScrollTo(r.viewStart);
}

bool QuarnEngine::GetSnapshot(std::int32_t index, const std::function<void(const RenderedSnapshot&)>& draw) {
    if (!Loaded() || index < 0 || index > SnapshotsCount()) return false;
    // The pictures change, nothing a member reads.
    const SnapshotRecord r = index == 0
                                 ? SnapshotRecord{normalized_, filterLevel_, gainChange_, overlay_, viewStart_, gate_, 0}
                                 : snapshots_[static_cast<std::size_t>(index - 1)];
    RenderedSnapshot out;
    out.palette = RenderWeldSnapshot(image_, {r.gainChange, r.normalized, r.filterLevel, r.gate, r.overlay}, palette_,
                                     header_.colorMode, header_.curve);
    out.overlay = r.overlay;
    out.viewStart = r.viewStart;
    out.gate = r.gate;
    const std::int32_t column = r.overlay.pickedColumn;
    const auto& store = image_.SnapshotStore();
    if (column >= 0 && column < static_cast<std::int32_t>(store.size()) && store[static_cast<std::size_t>(column)].Present()) {
        out.samples = store[static_cast<std::size_t>(column)].Samples();
    }
    out.readout = Readout(out.samples, r.gate, header_.geometry, header_.rangePoints, image_.Kind(),
                          HasDac() ? &header_.curve : nullptr);
    // While the host hears of the snapshot the analysis getters read its values; those of
    // a snapshot whose events this one is heard in come back at the end, unless a change
    // ended the hearing of both.
    const float filtLevel = FilterLevelDb(r.filterLevel, r.normalized);
    const struct Hearing {
        QuarnEngine& engine;
        std::optional<Rendering> outer;
        std::uint64_t id;
        ~Hearing() {
            if (engine.rendering_ && engine.rendering_->id == id) engine.rendering_ = std::move(outer);
        }
    } hearing{*this, std::move(rendering_), ++renderings_};
    rendering_ = Rendering{hearing.id, r, filtLevel, !r.gate.IsDefault()};

    // The pictures first: a host reads them beside the values it hears of next.
    draw(out);

    const WeldGeometry& g = header_.geometry;
    const auto position = [&](int mode, std::int32_t marker) {
        return MarkerPosition(mode, marker, g, scanWidth_, Layout());
    };
    const auto& lm = r.overlay.lengthMarkers;
    const auto& dm = r.overlay.depthMarkers;
    // The events tell of the pictures taken; a handler's change of the live state leaves
    // them to be told whole, a snapshot the handler deleted leaves nothing to tell of.
    const auto goesOn = [&](bool kept) { return kept && (index == 0 || SnapshotKept(r.serial)); };
    const bool lengthHeard = Raise([&] {
        return lm[0] < 0 ? site_.SnapshotMeasurement(0, -g.scanLength - 1.0f, -1.0f)
                         : site_.SnapshotMeasurement(0, position(0, lm[0]), position(0, lm[1]));
    });
    if (!goesOn(lengthHeard)) return false;
    const bool depthHeard = Raise([&] {
        return dm[0] < 0 ? site_.SnapshotMeasurement(1, -1.0f, -1.0f)
                         : site_.SnapshotMeasurement(1, position(1, dm[0]), position(1, dm[1]));
    });
    if (!goesOn(depthHeard)) return false;
    return Raise([&] {
        return site_.SnapshotInfo(r.normalized, r.gainChange, filtLevel, column >= 0 ? ColumnPosition(column, g, Layout()) : 1.0f);
    });
}

}  // namespace controls::weld
