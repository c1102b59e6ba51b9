// The weld imaging control's mouse in post-processing: a move places the marker or picks
// the column of the mode under way; a left click steps or ends it, a right click cancels it.
#include "controls/weld/QuarnEngine.h"

#include "controls/weld/WeldMeasure.h"

namespace controls::weld {

namespace {

using platform::gfx::Rect;

}  // namespace

bool QuarnEngine::OnMouseMove(int x, int y) {
    if (mode_ == Mode::Idle) return true;
    const Rect f = Frame();
    switch (mode_) {
        case Mode::LengthMarkers:
        case Mode::DepthMarkers: {
            const bool length = mode_ == Mode::LengthMarkers;
            auto& markers = length ? overlay_.lengthMarkers : overlay_.depthMarkers;
            const std::int32_t at = length ? viewStart_ + x - f.left : y - f.top;
            if (markers[clicks_] != at) Change();
            markers[clicks_] = at;
            ComposeImage(false);
            Redraw();
            return Raise([this, length] { return site_.NewMeasurement(length ? 0 : 1); });
        }
        default: {
            const std::int32_t column = viewStart_ + x - Layout().beamOffset - f.left;
            if (column < 0 || column >= Layout().columns) return true;
            if (overlay_.pickedColumn != column) Change();
            overlay_.pickedColumn = column;
            ComposeImage(false);
            Redraw();
            ShowAScan(ColumnSamples(column));
            if (mode_ == Mode::RoiPick) return true;
            // A handler that ended the window or brought another scan leaves no label to
            // read this one into; after any other change the read-out is of the picked
            // column's samples and the region as they now stand.
            if (!Raise([&] { return site_.NewAScan(ColumnPosition(column, header_.geometry, Layout())); })) return false;
            if (labelOpen_) {
                site_.SetReadout(Readout(ColumnSamples(overlay_.pickedColumn), gate_, header_.geometry,
                                         header_.rangePoints, image_.Kind(), HasDac() ? &header_.curve : nullptr));
            }
            return true;
        }
    }
}

bool QuarnEngine::OnLButtonUp(int, int) {
    if (mode_ == Mode::Idle) return true;
    // A region pick's click on a column without data changes nothing.
    if (mode_ == Mode::RoiPick && !ColumnSamples(overlay_.pickedColumn)) return true;
    Change();
    switch (mode_) {
        case Mode::Idle:
            return true;
        case Mode::LengthMarkers:
        case Mode::DepthMarkers: {
            const std::int32_t measMode = static_cast<std::int32_t>(mode_);
            if (clicks_ == 0) {
                clicks_ = 1;
                auto& markers = measMode == 0 ? overlay_.lengthMarkers : overlay_.depthMarkers;
                markers[1] = markers[0];
                Redraw();
                return Raise([this, measMode] { return site_.NewMeasurement(measMode); });
            }
            EndMode(modeStarts_);
            return true;
        }
        case Mode::Pick:
            // The A-scan window stays with the picked column.
            EndMode(modeStarts_);
            return true;
        case Mode::Gain: {
            EndMode(modeStarts_);
            float gain = 0.0f;
            gainRequest_ = true;
            // The gain was asked for this scan: none once the handler brought another or
            // ended the window; otherwise it applies to the columns as they now stand.
            const bool kept = Raise([&] { return site_.GainChangeRequest(gain); });
            gainRequest_ = false;
            if (!kept) return false;
            if (!(gain >= -6.0f && gain <= 6.0f)) return true;
            site_.WaitCursor(true);
            gainChange_ = gain;
            ApplyGainToColumns(gain);
            ComposeImage(true);
            if (aScanOpen_) {
                if (auto s = ColumnSamples(overlay_.pickedColumn)) ShowAScan(s);
            }
            Redraw();
            site_.WaitCursor(false);
            return Raise([this] { return site_.GainChangeEvent(); });
        }
        case Mode::RoiPick: {
            const Samples picked = ColumnSamples(overlay_.pickedColumn);
            if (!picked) return true;
            const std::vector<std::uint16_t> samples = DrawnSamples(*picked, image_.Kind());
            const std::uint64_t starts = modeStarts_;
            EndMode(starts);
            overlay_.pickedColumn = -1;
            // No dialog once the host's handler of AScanClosed ended its window or
            // brought another scan, nor over a mode the handler started; a region chosen
            // for this scan is none of another scan loaded while the dialog ran. The
            // image loses the column's beam after the host heard of the close.
            if (!CloseAScanAndLabel()) return false;
            ComposeImage(false);
            Redraw();
            if (modeStarts_ != starts) return false;
            std::optional<RoiGate> gate;
            // A host's timer under the dialog may do what a handler may.
            if (!Raise([&] {
                    gate = site_.RunROIDialog(gate_, samples);
                    return true;
                })) {
                return false;
            }
            // Cancel: nothing chosen.
            if (!gate) return true;
            SetGate(*gate);
            ComposeImage(true);
            Redraw();
            return Raise([this] { return site_.ROIChanged(); });
        }
    }
    return true;
}

void QuarnEngine::OnRButtonUp() {
    if (mode_ == Mode::Idle || work_ != Work::PostProcessing) return;
    Change();
    const std::uint64_t starts = modeStarts_;
    // The user asked for the end: whatever a handler of its event changed, it completes
    // (EndMode). Only the control let go, its window ended or another scan loaded leave
    // it be: their ends did it already.
    if (mode_ == Mode::LengthMarkers || mode_ == Mode::DepthMarkers) {
        const std::int32_t measMode = static_cast<std::int32_t>(mode_);
        auto& markers = measMode == 0 ? overlay_.lengthMarkers : overlay_.depthMarkers;
        markers[0] = markers[1] = -1;
        ComposeImage(false);
        Redraw();
        if (!Raise([this, measMode] { return site_.NewMeasurement(measMode); })) return;
    } else {
        overlay_.pickedColumn = -1;
        // The image loses the column's beam after the host heard of the close.
        if (!CloseAScanAndLabel()) return;
        ComposeImage(false);
        Redraw();
    }
    EndMode(starts);
}

}  // namespace controls::weld
