// The weld imaging control's engine: its state, the colour table, acquisition into the
// image, the weld scan file and the view.
#include "controls/weld/QuarnEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/weld/WeldPalette.h"
#include "platform/base/Rounding.h"

namespace controls::weld {

namespace {

using platform::RoundHalfAway;
using platform::gfx::Rect;

std::vector<std::uint16_t> ToSamples(std::span<const std::int16_t> signal, std::int32_t count) {
    std::vector<std::uint16_t> out(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint16_t>(signal[i]);
    return out;
}

}  // namespace

QuarnEngine::QuarnEngine(QuarnSite& site, Work work) : site_(site), work_(work) {
    (void)BuildWeldPalette(0, palette_);
    shown_ = palette_;
}

void QuarnEngine::Change() { rendering_.reset(); }

void QuarnEngine::Reset() {
    DropImage();
    mode_ = Mode::Idle;
    overlay_ = {};
    snapshots_.clear();
    gainRequest_ = false;
    filterLevel_ = kFilterOff;
    filtLevel_ = -20.0f;
    normalized_ = false;
    dirty_ = false;
    UpdatePalette();
}

void QuarnEngine::DropImage() {
    Change();
    ++drops_;
    EndMode(modeStarts_);
    CloseWindows(true);
    ReleaseImage();
    initialized_ = false;
    scanning_ = false;
    probeMarked_ = false;
    lastColumn_ = -1;
}

Rect QuarnEngine::Frame() const {
    const int left = (kControlWidth - kViewWidth) / 2;
    const int top = (kControlHeight - Layout().height) / 2;
    return {left, top, left + kViewWidth, top + Layout().height};
}

void QuarnEngine::SetColorMode(std::int16_t mode) {
    if (mode < 0 || mode > 3) return;
    header_.colorMode = mode;
    UpdatePalette();
    if (initialized_) Redraw();
}

void QuarnEngine::UpdatePalette() {
    if (BuildWeldPalette(header_.colorMode, palette_)) paletteMode_ = header_.colorMode;
    shown_ = FilteredPalette(palette_, header_.colorMode, filterLevel_);
}

// --- Acquisition -----------------------------------------------------------------

void QuarnEngine::ReleaseImage() {
    ++scans_;
    if (image_.Built()) markerLayout_ = image_.Layout();
    image_.Release();
    buttonsVisible_ = false;
}

bool QuarnEngine::Initialize() {
    if (work_ == Work::PostProcessing) return false;
    Change();
    buttonsVisible_ = false;
    WeldGeometry& g = header_.geometry;
    g = {-1, -1.0f, -1.0f, -1, -1};
    dirty_ = false;
    ReleaseImage();
    initialized_ = false;

    auto fail = [&] {
        initialized_ = false;
        g = {0, 0.0f, 0.0f, 0, 0};
        // A scan under way has no image left to record into.
        scanning_ = false;
        probeMarked_ = false;
        lastColumn_ = -1;
        Redraw();
        return false;
    };
    // A handler that released the control, ended its window or began another
    // initialisation leaves what it did: nothing more of this one.
    if (!Raise([&] { return site_.GeometryRequest(g); })) return false;
    if (!GeometryAccepted(g)) return fail();
    scanWidth_ = ScanWidthOf(g);
    header_.rangePoints = -1;
    header_.rfMode = false;
    if (!Raise([&] { return site_.AScanInfoRequest(RequiredRange(g), header_.rfMode, header_.rangePoints); })) return false;
    if (header_.rangePoints <= 0) return fail();
    if (!LayoutUsable(scanWidth_, LayOutWeld(g, scanWidth_, kControlHeight))) return fail();
    header_.curveMode = 0;
    if (!Raise([&] { return site_.DACRequest(header_.curveMode, header_.curve); })) return false;
    if (header_.curveMode != 0 && header_.rfMode) header_.curveMode = 9;
    BuildWeldImage();
    initialized_ = true;
    Redraw();
    return true;
}

void QuarnEngine::BuildWeldImage() {
    image_.Build(header_.geometry, scanWidth_, header_.rangePoints,
                 header_.rfMode ? SampleKind::RF : SampleKind::Rectified, work_, kControlHeight);
    range_ = {0, image_.PathLength()};
    buttonsVisible_ = Layout().width > kViewWidth;
    ScrollTo(std::clamp(Layout().beamOffset - 300, 0, Layout().width - kViewWidth));
}

void QuarnEngine::StartScan() {
    if (work_ == Work::PostProcessing || scanning_ || !initialized_) return;
    Change();
    buttonsWereVisible_ = buttonsVisible_;
    buttonsVisible_ = false;
    scanning_ = true;
    probeMarked_ = false;
    lastColumn_ = -1;
    Redraw();
}

void QuarnEngine::SetAScan(float position, std::span<const std::int16_t> signal) {
    // A signal shorter than the A-scan format has no whole A-scan to store. Inside
    // Initialize's requests the scan is still on but its image is gone.
    if (!scanning_ || !initialized_ || signal.size() < static_cast<std::size_t>(header_.rangePoints)) return;
    const std::int32_t n = Layout().columns;
    const std::int32_t c = RoundHalfAway((n - 1) * static_cast<double>(position) / header_.geometry.scanLength);
    const std::int32_t last = lastColumn_;
    if ((c < 0 && last < 0) || (c >= n && last >= n)) return;
    Change();
    dirty_ = true;
    const std::int32_t k = std::clamp(c, 0, n - 1);
    const std::vector<std::uint16_t> samples = ToSamples(signal, header_.rangePoints);
    std::vector<std::uint16_t> values;
    image_.Resample(samples, nullptr, values);
    auto fill = [&](std::int32_t column) {
        (void)image_.Columns()[static_cast<std::size_t>(column)].Store(samples);
        image_.Plot(column, values, image_.Bits(), Scale::Live, range_);
    };
    const std::int32_t m = std::clamp(last, 0, n - 1);
    if (k == m) {
        fill(k);
    } else if (k > m) {
        // Column 0 only for a scan's first A-scan: a probe back from before the image
        // passed it on the way out.
        for (std::int32_t col = last == -1 ? 0 : m + 1; col <= k; ++col) fill(col);
    } else {
        for (std::int32_t col = m - 1; col >= k; --col) fill(col);
    }
    if (k != m) {
        const std::int64_t p = std::int64_t{Layout().beamOffset} - viewStart_ + c;
        if (p > kViewWidth - 10) {
            ScrollTo(std::min(viewStart_ + 200, Layout().width - kViewWidth));
        } else if (p < 10) {
            ScrollTo(std::max(viewStart_ - 200, 0));
        }
    }
    lastColumn_ = c;
    probeMarked_ = true;
    Redraw();
}

void QuarnEngine::StopScan() {
    if (!scanning_) return;
    Change();
    scanning_ = false;
    probeMarked_ = false;
    if (buttonsWereVisible_) buttonsVisible_ = true;
    lastColumn_ = -1;
    Redraw();
}

bool QuarnEngine::Save(const std::filesystem::path& path, Mode08 mode08) const {
    if (!dirty_ || !initialized_) return false;
    return SaveWeldScanFile(path, header_, image_.Columns(), image_.Bits(), mode08);
}

bool QuarnEngine::ResetAnalysis() {
    EndMode(modeStarts_);
    // The arrows go first, before the host hears of the reset.
    buttonsVisible_ = false;
    Redraw();
    // Every step resets and the host hears of it; a handler that answers no, ends the
    // window or loads a scan of its own ends the reset there.
    snapshots_.clear();
    if (!Raise([this] { return site_.SnapCountChanged(); })) return false;
    ReleaseImage();
    viewStart_ = 0;
    if (aScanOpen_ && !CloseAScanAndLabel()) return false;
    // The region of interest went with the scan it was drawn on, also when no scan follows.
    gate_ = {};
    range_ = {};
    roiState_ = false;
    if (!Raise([this] { return site_.ROIChanged(); })) return false;
    gainChange_ = 0.0f;
    if (!Raise([this] { return site_.GainChangeEvent(); })) return false;
    overlay_ = {};
    if (!Raise([this] { return site_.NewMeasurement(0); })) return false;
    if (!Raise([this] { return site_.NewMeasurement(1); })) return false;
    normalized_ = false;
    initialized_ = false;
    return true;
}

bool QuarnEngine::Load(const std::filesystem::path& path, Mode08 mode08) {
    if (work_ == Work::Inspection) return false;
    Change();
    // While the load is under way the analysis members find no scan to work on.
    const struct Done {
        bool& loading;
        bool was;
        ~Done() { loading = was; }
    } done{loading_, std::exchange(loading_, true)};
    // A handler that answers no (the control released, the window ended) or loads a
    // scan of its own ends this load, and what the handler loaded stays: the answer is
    // whether the control then holds a scan that a load completed.
    const std::uint64_t loads = loads_;
    const auto superseded = [&] { return loads_ != loads && initialized_; };
    if (!ResetAnalysis()) return superseded();
    // The header fields are the file's as soon as they are read, as they stand, even
    // when the load fails after them; the colour mode reaches the palette only at the end.
    WeldScanHeader read = header_;
    const LoadError error = LoadWeldScanFile(path, mode08, kControlHeight, read, image_);
    header_ = std::move(read);
    scanWidth_ = ScanWidthOf(header_.geometry);
    if (error != LoadError::None) {
        image_.Release();
        Redraw();
        return false;
    }
    buttonsVisible_ = Layout().width > kViewWidth;
    auto& backup = image_.Backup();
    for (std::size_t c = 0; c < backup.size(); ++c) {
        const AScanSlot& column = image_.Columns()[c];
        if (column.Present()) std::ranges::copy(column.Samples(), backup[c].MakePresent().begin());
    }
    SetGate(RoiGate{});
    ScrollTo(std::clamp(Layout().beamOffset - 300, 0, Layout().width - kViewWidth));
    ComposeImage(true);
    // The host hears of the filter going off while the scan is not yet shown.
    const std::uint64_t scan = scans_;
    if (!FilterLevelChanged(kFilterOff)) {
        // The file read goes unshown; a scan the handler loaded stays as it is.
        if (scans_ == scan) {
            image_.Release();
            buttonsVisible_ = false;
            Redraw();
        }
        return superseded();
    }
    initialized_ = true;
    ++loads_;
    SetColorMode(header_.colorMode);  // a mode outside 0 to 3 reads as stored and keeps the palette
    Redraw();
    return true;
}

// --- View ------------------------------------------------------------------------

void QuarnEngine::ScrollTo(std::int32_t position) {
    viewStart_ = position;
    Redraw();
}

void QuarnEngine::OnHScroll(std::int32_t code) {
    static constexpr std::int32_t kStep[] = {-30, 30, -100, 100};  // line left, line right, page left, page right
    // Nothing to scroll while a load replaces the image.
    if (code < 0 || code > 3 || !image_.Built() || loading_) return;
    const std::int32_t to = std::clamp(viewStart_ + kStep[code], 0, std::max(Layout().width - kViewWidth, 0));
    if (to == viewStart_) return;
    Change();
    ScrollTo(to);
}

void QuarnEngine::ComposeImage(bool rebuild) {
    if (!image_.Built()) return;
    if (rebuild) {
        image_.Rebuild(image_.Columns(), image_.Base(), Scale::Live, range_, normalized_ ? &header_.curve : nullptr);
    }
    image_.Bits() = image_.Base();
    image_.DrawOverlay(image_.Bits(), overlay_);
}

}  // namespace controls::weld
