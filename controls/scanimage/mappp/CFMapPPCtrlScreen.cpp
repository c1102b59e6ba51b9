// The map post-processing control's drawing: the view, the position scale, the marks
// and labels of the measurements, the snapshots and the report pictures.
#include "controls/scanimage/mappp/CFMapPPCtrl.h"

#include <algorithm>

#include <QWidget>

#include "controls/scanimage/kit/screen/PostFrames.h"
#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "controls/scanimage/kit/ScanPicture.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/kit/CMeasPointDialog.h"
#include "platform/base/Rounding.h"
#include "platform/ui/WindowHandles.h"

namespace controls::scanimage {

namespace {

using platform::Variant;
using platform::gfx::Canvas;
using platform::gfx::Color;
using platform::gfx::Rect;
namespace id = tervask::fmappp;

constexpr Rect kImageArea{15, 21, 415, 421};
constexpr Color kPaleYellow = platform::gfx::Rgb(255, 255, 192);

// A box clipped to `clip` (right and bottom outside), both corners included.
void ClippedBox(Canvas& c, const Rect& clip, int x1, int y1, int x2, int y2, Color colour) {
    const int l = std::max(std::min(x1, x2), clip.left);
    const int r = std::min(std::max(x1, x2), clip.right - 1);
    const int t = std::max(std::min(y1, y2), clip.top);
    const int b = std::min(std::max(y1, y2), clip.bottom - 1);
    if (l <= r && t <= b) c.FillBox(l, t, r, b, colour);
}

// The position scale under a view from column `first` at scan position `start`.
void PositionScale(Canvas& c, std::int32_t first, double start, const LiveView& view) {
    c.FillBox(0, 422, 429, 454, kWhite);
    const std::int32_t step = view.Layout().tickStep;
    const std::int32_t length = view.Length();
    const std::int32_t n = view.Layout().columns;
    if (step <= 0 || length <= 0) return;
    std::int32_t v = step * static_cast<std::int32_t>(start / step);
    if (v < start) v += step;
    for (; v <= start + view.Layout().viewLength; v += step) {
        const int x = platform::RoundHalfAway(static_cast<double>(v) / length * (n - 1)) + 15 - first;
        if (x >= 415) break;
        ScaleDrawing::Tick(c, x, 422, 1, 4, kBlue);
        ScaleDrawing::TextCentred(c, x, 427, ScaleDrawing::Whole(v), kBlue);
    }
}

}  // namespace

void CFMapPPCtrl::DrawScale(bool) {
    if (!engine_.IsLoaded()) return;
    PositionScale(*view_canvas_, FirstColumn(), engine_.View().ViewStartUnits(), engine_.View());
    InvalidateControl();
}

void CFMapPPCtrl::DrawMarks(Canvas& c, const MeasRecord& m, const Rect& label, const LabelFrame& f,
                            const Rect& clip) const {
    if (m.IsLength()) {
        const int x1 = m.col1 - f.first + f.originX;
        const int x2 = m.col2 - f.first + f.originX;
        const int y = m.row1 + f.originY;
        for (int x : {x1, x2}) {
            if (clip.Contains(x, y)) ClippedBox(c, clip, x, y - 4, x, y + 4, kBlue);
        }
        const int from = x1 < clip.left ? clip.left : x1;
        const int to = x2 >= clip.right ? clip.right - 1 : x2;
        ClippedBox(c, clip, from, y, to, y, kBlue);
        ClippedBox(c, clip, x2, m.row2 + f.originY, x2, m.row2 + f.originY, kBlue);
    } else {
        const int x = m.kind - f.first + f.originX;
        const int y1 = m.row1 + f.originY;
        const int y2 = m.row2 + f.originY;
        ClippedBox(c, clip, x - 4, y1, x + 4, y1, kBlue);
        ClippedBox(c, clip, x - 4, y2, x + 4, y2, kBlue);
        ClippedBox(c, clip, x, y1, x, y2, kBlue);
    }
    if (label.IsEmpty()) return;
    c.FillBox(label.left, label.top, label.right - 1, label.bottom - 1, kBlack);
    c.FillBox(label.left + 1, label.top + 1, label.right - 2, label.bottom - 2, kPaleYellow);
}

void CFMapPPCtrl::RedrawView() {
    if (!engine_.IsLoaded()) return;
    Canvas& c = *view_canvas_;
    const std::int32_t s = FirstColumn();
    c.DrawImage(15, 21, engine_.Image().Part(s, 400, engine_.WorkingPalette()));
    const auto column = [&](std::int32_t col) {
        if (col >= s && col <= s + 399) c.FillBox(col - s + 15, 21, col - s + 15, 420, kBlue);
    };
    const auto row = [&](std::int32_t r) {
        if (r >= 0 && r < 400) c.FillBox(15, r + 21, 414, r + 21, kBlue);
    };
    for (std::int32_t col : {modes_.AScanColumn(), modes_.HeightColumn(), modes_.LengthColumn1(), modes_.LengthColumn2()}) {
        if (col >= 0) column(col);
    }
    row(modes_.Row1());
    row(modes_.Row2());
    for (std::int32_t i = 0; i < engine_.MeasureCount(); ++i) {
        const MeasRecord& m = engine_.Measure(i);
        if (m.label.IsEmpty()) continue;
        DrawMarks(c, m, m.label, ViewFrame(s), kImageArea);
        ScaleDrawing::TextCentred(c, (m.label.left + m.label.right) / 2, m.label.top + 2, std::to_string(i + 1), kBlack);
    }
    InvalidateControl();
}

// --- Snapshots ---

// The count's event is each member's last step.
void CFMapPPCtrl::AddSnapshot() {
    if (!engine_.IsLoaded() || !engine_.AddSnapshot(LiveState()) || !Raise(id::kSnapCountChanged)) return;
}

void CFMapPPCtrl::DeleteSnapshot(std::int16_t index) {
    if (!engine_.DeleteSnapshot(index) || !Raise(id::kSnapCountChanged)) return;
}

void CFMapPPCtrl::RestoreSnapshot(std::int16_t index) {
    if (!engine_.IsLoaded() || index < 1 || index > engine_.SnapCount()) return;
    // Each event finds the steps before it done and those after it not yet: the region
    // comes before the gain, filter and view, the pop-up after the counts, the filter's
    // dB and the view last. The engine renders the image for what it holds at each step.
    // The restore works on its snapshot: once a handler deleted it, the restore stops.
    const MapSnapshot k = engine_.Snapshot(index);
    const std::uint64_t kept = engine_.SnapshotId(index);
    const auto goOn = [this, kept](bool raised) {
        if (!raised) return false;
        if (engine_.SnapshotNumber(kept) != 0) return true;
        ShowStopped();
        return false;
    };
    engine_.RestoreMeasures(k);
    engine_.RestoreRegion(k);
    if (!goOn(Raise(id::kROIChanged))) return;
    engine_.RestoreSettings(k);
    modes_.SetAScanColumn(k.ascanColumn);
    SyncButtons();
    if (!goOn(Raise(id::kGainChangeEvent)) || !goOn(Raise(id::kMeasCountChanged))) return;
    DrawScale(true);
    if (k.ascanColumn < 0) {
        if (PopupOpen()) {
            ClosePopupAndLabel();
            if (!goOn(Raise(id::kAScanClosed))) return;
        }
    } else {
        std::int32_t parent = 0;
        std::int16_t left = 0, top = 0;
        if (!goOn(Raise(id::kSnapAScan, Variant::Ref(parent), Variant::Ref(left), Variant::Ref(top)))) return;
        if (platform::ui::WindowFromHandle(parent) != nullptr) {
            ClosePopupAndLabel();
            if (!goOn(Raise(id::kNewAScanPos, Scale().Position(k.ascanColumn)))) return;
            // The snapshot's column, whatever a handler showed since.
            if (OpenPopup(parent, left, top, false)) {
                modes_.SetAScanColumn(k.ascanColumn);
                ShowColumn(k.ascanColumn);
            } else {
                // No window to show it in after all: the restored state has no A-scan column.
                modes_.SetAScanColumn(-1);
            }
        } else {
            // No window to show it in: the restored state has no A-scan column.
            const bool popupWasOpen = PopupOpen();
            ClosePopupAndLabel();
            if (popupWasOpen && !goOn(Raise(id::kAScanClosed))) return;
            modes_.SetAScanColumn(-1);
        }
    }
    if (!goOn(OnFilterLevel(engine_.FilterLevel()))) return;
    RedrawView();
}

void CFMapPPCtrl::GetSnapshot(std::int16_t index) {
    if (!engine_.IsLoaded()) return;
    // The pictures are the host's: choosing and drawing them changes nothing a member
    // reads. The state is chosen again after SnapROI, as it then stands: a snapshot
    // another deletion moved is pictured at its new number, one a handler deleted is
    // none to picture.
    std::int32_t chosen = index >= 1 && index <= engine_.SnapCount() ? index : 0;
    const std::uint64_t kept = chosen == 0 ? 0 : engine_.SnapshotId(chosen);
    const auto choose = [this, &chosen] {
        chosen_ = chosen;
        if (chosen_ == 0) {
            chosenState_ = LiveState();
        } else {
            pictureFirst_ = engine_.Snapshot(chosen_).firstColumn;
            pictureStart_ = Scale().Position(pictureFirst_);
        }
    };
    // Any number that names no snapshot pictures the current state.
    choose();
    if (!Raise(id::kSnapROI, !(chosen == 0 ? chosenState_ : engine_.Snapshot(chosen)).roi.IsDefault())) return;
    if (chosen != 0) {
        chosen = engine_.SnapshotNumber(kept);
        if (chosen == 0) return;
    }
    choose();
    MapSnapshot& state = chosen_ == 0 ? chosenState_ : engine_.Snapshot(chosen_);
    engine_.RenderPicture(state);
    // A number that names no snapshot chooses the current state but draws the view
    // picture, at the picture's first column of before.
    liveLaidOut_ = chosen_ == 0 && index != 0;
    if (index == 0) {
        DrawFullPic(state);
    } else {
        DrawCurrentPic(state);
    }
    if (state.ascanColumn >= 0) DrawAScanPic(state);
}

std::int16_t CFMapPPCtrl::SnapMeasCount() const {
    return static_cast<std::int16_t>(chosen_ == 0 ? engine_.MeasureCount() : engine_.Snapshot(chosen_).count);
}
float CFMapPPCtrl::SnapFiltLevel() const {
    return chosen_ == 0 ? engine_.FilterDb() : engine_.Snapshot(chosen_).filterDb;
}
bool CFMapPPCtrl::SnapNormalized() const {
    return chosen_ == 0 ? engine_.Normalised() : engine_.Snapshot(chosen_).normalised;
}
float CFMapPPCtrl::SnapGainChange() const {
    return chosen_ == 0 ? engine_.Gain() : engine_.Snapshot(chosen_).gain;
}
float CFMapPPCtrl::SnapAScanPos() const {
    const std::int32_t column = chosen_ == 0 ? chosenState_.ascanColumn : engine_.Snapshot(chosen_).ascanColumn;
    const std::int32_t n = Columns();
    return n > 1 ? static_cast<float>(static_cast<double>(engine_.Header().regionLength) * column / (n - 1)) : 0.0f;
}

std::string CFMapPPCtrl::SnapMeasurement(std::int16_t index) const {
    const std::int32_t count = SnapMeasCount();
    if (index < 0 || index >= count) return {};
    const MeasRecord& m = chosen_ == 0 ? engine_.Measure(index)
                                       : engine_.Snapshot(chosen_).measures[static_cast<std::size_t>(index)];
    return ResultText(m, Scale());
}

bool CFMapPPCtrl::IsSnapMeasVisible(std::int16_t index) const {
    // The count is the one the last GetSnapshot chose; the rectangles are the chosen
    // measurements' own (the live ones for the current state, unless its view picture
    // laid them out).
    const MapSnapshot& s = chosen_ == 0 ? chosenState_ : engine_.Snapshot(chosen_);
    if (index < 0 || index >= s.count) return false;
    const MeasRecord& m = chosen_ == 0 && !liveLaidOut_ ? engine_.Measure(index) : s.measures[static_cast<std::size_t>(index)];
    return !m.label.IsEmpty();
}

Variant CFMapPPCtrl::FullPic() { return fullPicObject_ ? Variant(fullPicObject_) : Variant(nullptr); }
Variant CFMapPPCtrl::CurrentPic() { return Variant(currentPicObject_); }
Variant CFMapPPCtrl::AScanPic() { return Variant(ascanPicObject_); }

// --- Pictures ---

void CFMapPPCtrl::DrawFullPic(const MapSnapshot& chosen) {
    const std::int32_t n = Columns();
    Canvas& c = *fullPic_;
    PostFrames::MapFullPicAxes(c, {n, ScanLength(), engine_.View().Layout().tickStep, MeasUnit() != 0}, RegionWidth());
    const auto size = [](int number) {
        return LabelSize{ScaleDrawing::TextWidth(std::to_string(number)) + 4, Canvas::TextHeight(ScaleDrawing::LabelFont()) + 4};
    };
    fullPicLabels_.fill({});
    LayoutLabelsInto(std::span(chosen.measures.data(), static_cast<std::size_t>(chosen.count)), WholeMapFrame(n), size,
                     fullPicLabels_);
    c.DrawImage(25, 15, engine_.SnapshotImage().Part(0, n, engine_.PicturePalette()));
    if (chosen.ascanColumn >= 0) c.FillBox(chosen.ascanColumn + 25, 15, chosen.ascanColumn + 25, 414, kBlue);
    const Rect clip{25, 15, n + 25, 415};
    for (std::int32_t i = 0; i < chosen.count; ++i) {
        const Rect& label = fullPicLabels_[static_cast<std::size_t>(i)];
        if (label.IsEmpty()) continue;
        DrawMarks(c, chosen.measures[static_cast<std::size_t>(i)], label, WholeMapFrame(n), clip);
        ScaleDrawing::TextCentred(c, (label.left + label.right) / 2, label.top + 2, std::to_string(i + 1), kBlack);
    }
}

void CFMapPPCtrl::DrawCurrentPic(MapSnapshot& state) {
    // The current state's labels are laid out in its copy: the view keeps its own.
    const auto size = [](int number) {
        return LabelSize{ScaleDrawing::TextWidth(std::to_string(number)) + 4, Canvas::TextHeight(ScaleDrawing::LabelFont()) + 4};
    };
    const std::span<MeasRecord> records(state.measures.data(), static_cast<std::size_t>(state.count));
    LayoutLabels(records, ViewFrame(pictureFirst_), size);
    snapVisible_ = state.count;
    for (const MeasRecord& m : records) {
        const std::int32_t lo = m.IsLength() ? std::min(m.col1, m.col2) : m.kind;
        const std::int32_t hi = m.IsLength() ? std::max(m.col1, m.col2) : m.kind;
        if (hi < pictureFirst_ || lo > pictureFirst_ + 399) --snapVisible_;
    }
    Canvas& c = *currentPic_;
    PostFrames::MapFrame(c, true, MeasUnit() != 0, engine_.Header().regionWidth);
    PositionScale(c, pictureFirst_, pictureStart_, engine_.View());
    c.DrawImage(15, 21, engine_.SnapshotImage().Part(pictureFirst_, 400, engine_.PicturePalette()));
    const std::int32_t col = state.ascanColumn;
    if (col >= pictureFirst_ && col <= pictureFirst_ + 399) c.FillBox(col - pictureFirst_ + 15, 21, col - pictureFirst_ + 15, 420, kBlue);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const MeasRecord& m = records[i];
        if (m.label.IsEmpty()) continue;
        DrawMarks(c, m, m.label, ViewFrame(pictureFirst_), kImageArea);
        ScaleDrawing::TextCentred(c, (m.label.left + m.label.right) / 2, m.label.top + 2, std::to_string(i + 1), kBlack);
    }
}

void CFMapPPCtrl::DrawAScanPic(const MapSnapshot& chosen) {
    const std::int32_t column = chosen.ascanColumn;
    const bool has = column < Columns() && engine_.Third()[static_cast<std::size_t>(column)].Present();
    const std::span<const std::uint16_t> samples =
        has ? engine_.Third()[static_cast<std::size_t>(column)].Samples() : std::span<const std::uint16_t>();
    QWidget* parent = Window() != nullptr && Window()->parentWidget() != nullptr ? Window()->parentWidget() : Window();
    if (parent != nullptr) {
        kit::CAScanWnd hidden;
        if (hidden.Create(parent, 0, 0, {}, engine_.Header().rfMode, false)) {
            hidden.SetROIGate(chosen.roi.start, chosen.roi.width, static_cast<std::int16_t>(chosen.roi.threshold), engine_.Header().rfMode);
            if (HasDAC()) hidden.DrawCurve(true, engine_.Header().curveMode, engine_.Header().curve);
            hidden.DrawAScan(samples);
            ascanPic_->DrawImage(0, 0, hidden.RenderMonochrome());
            hidden.DestroyWindow();
        }
    }
    DrawReadoutText(samples, chosen.roi);
}

void CFMapPPCtrl::DrawReadoutText(std::span<const std::uint16_t> samples, const MapRoi& roi) {
    const ReadoutTexts t = Readout(samples, roi, File());
    Canvas& c = *ascanPic_;
    c.FillBox(0, 160, 199, 219, kWhite);
    const platform::gfx::FontDesc arial{"Arial", 10, true};
    const platform::gfx::FontDesc symbol{"Symbol", 10, true};
    const auto cell = [&](int left, int top, int height, std::initializer_list<std::pair<std::string, const platform::gfx::FontDesc*>> pieces,
                          const std::string& text) {
        const int letterHeight = Canvas::TextHeight(*pieces.begin()->second);
        const int y = top + height / 2 - letterHeight;
        int x = left + 5;
        for (const auto& [letter, font] : pieces) x += c.DrawText(x, y, letter, *font, kBlack);
        c.DrawText(x, y, text, arial, kBlack);
    };
    if (HasDAC()) {
        cell(0, 160, 30, {{"s", &arial}}, t.position);
        cell(100, 160, 30, {{"H", &arial}}, t.amplitude);
        cell(0, 190, 30, {{"D", &symbol}, {"VC", &arial}}, t.db);
    } else {
        cell(0, 160, 40, {{"t", &arial}}, t.position);
        cell(100, 160, 40, {{"H", &arial}}, t.amplitude);
    }
}

void CFMapPPCtrl::DrawPointPicture(int index) {
    Canvas& c = *currentPic_;
    PostFrames::MapFrame(c, true, MeasUnit() != 0, engine_.Header().regionWidth);
    PositionScale(c, FirstColumn(), engine_.View().ViewStartUnits(), engine_.View());
    c.DrawImage(15, 21, engine_.Image().Part(FirstColumn(), 400, engine_.WorkingPalette()));
    const MeasRecord& m = engine_.Measure(index);
    if (m.label.IsEmpty()) return;
    DrawMarks(c, m, m.label, ViewFrame(FirstColumn()), kImageArea);
    ScaleDrawing::TextCentred(c, (m.label.left + m.label.right) / 2, m.label.top + 2, std::to_string(index + 1), kBlack);
}

void CFMapPPCtrl::OnLButtonDblClk(int x, int y) {
    if (!engine_.IsLoaded() || engine_.MeasureCount() <= 0 || modes_.Mode() != MapMode::Idle) return;
    int index = -1;
    for (int i = 0; i < engine_.MeasureCount(); ++i) {
        if (engine_.Measure(i).label.Contains(x, y)) {
            index = i;
            break;
        }
    }
    if (index < 0) return;
    // The box works on its measure: none once a handler removed it, nor for a window the
    // host's handler destroyed.
    const std::uint64_t measure = engine_.MeasureId(index);
    const auto held = [this, measure, &index] {
        index = engine_.MeasureIndex(measure);
        return index >= 0;
    };
    if (PopupOpen() && (!StopAScanRecovery() || !held())) return;
    const MeasRecord m = engine_.Measure(index);
    kit::CMeasPointDialog box;
    if (QWidget* w = Window()) {
        const QPoint o = w->mapToGlobal(QPoint(0, 0));
        box.centreOn = {o.x(), o.y(), o.x() + w->width(), o.y() + w->height()};
    }
    box.line1 = "Point " + std::to_string(index + 1) + ":";
    if (!m.IsLength()) {
        std::int32_t parent = 0;
        std::int16_t left = 0, top = 0;
        // No pop-up nor box for a window the host's handler destroyed.
        if (!Raise(id::kShowMeasRequest, Variant::Ref(parent), Variant::Ref(left), Variant::Ref(top)) || !held()) return;
        if (OpenPopup(parent, left, top, false)) ShowColumn(m.col1);
    }
    const auto lines = ResultLines(m, Scale());
    box.line2 = lines[0];
    box.line3 = lines[1];
    box.line4 = lines[2];
    const std::string result = ResultText(m, Scale());
    // A host's timer may load a scan or end the window while the box runs: the box's
    // answer is then none of the new scan's, and ends as its cancel does.
    const Life life = CurrentLife();
    const int answer = box.DoModal(Window());
    if (!Kept(life) || !held()) {
        ClosePopupAndLabel();
        return;
    }
    if (answer == kit::CMeasPointDialog::kDelete) {
        if (engine_.DeleteMeasure(index)) {
            // A scan a handler loaded keeps its own pop-up.
            if (!Raise(id::kMeasCountChanged)) return;
            RedrawView();
        }
    } else if (answer == kit::CMeasPointDialog::kOutput) {
        float position = -1.0f;
        if (PopupOpen()) {
            position = Scale().Position(m.kind);
            ascanPic_->DrawImage(0, 0, popup_.RenderMonochrome());
        }
        DrawPointPicture(index);
        if (!Raise(id::kMeasPrintRequest, static_cast<std::int16_t>(index), result, position)) return;
    }
    ClosePopupAndLabel();
}

}  // namespace controls::scanimage
