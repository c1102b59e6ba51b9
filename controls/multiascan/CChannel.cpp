#include "controls/multiascan/CChannel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "controls/ascan/engine/AScanRounding.h"
#include "controls/ascan/engine/ShotSequence.h"
#include "controls/ascan/engine/TraceReader.h"
#include "controls/ascan/engine/ZeroCorrection.h"
#include "controls/ascan/screen/FFTDrawing.h"
#include "controls/multiascan/ChannelLabel.h"
#include "controls/multiascan/SharedReadout.h"
#include "platform/clock/Clock.h"
#include "platform/portio/PortIO.h"
#include "platform/registry/Registry.h"

namespace controls::multiascan {
namespace {

namespace ascan = controls::ascan;
namespace reg = platform::registry;
using platform::portio::Inport;
using platform::portio::Outp;
using platform::portio::OutpWord;

constexpr int kRF = 3;
constexpr int kSpectrum = 4;
constexpr std::uint16_t kBase = 0x240;
// The board decodes 16 ports from its base; the TOFD zeros after the decimation
// factor stop at its last one.
constexpr std::uint16_t kLastPort = 0x24F;

// The label colour of each scheme, beside the scheme colours the screen knows.
constexpr std::array<ascan::PaletteEntry, 4> kLabelColours{
    ascan::RgbEntry(128, 128, 128), ascan::RgbEntry(160, 160, 160), ascan::RgbEntry(128, 128, 255),
    ascan::RgbEntry(192, 192, 192)};
constexpr ascan::PaletteEntry kSharedLabel = ascan::RgbEntry(128, 128, 128);
constexpr ascan::PaletteEntry kDefaultLabel = ascan::RgbEntry(0, 160, 0);

// A decimated or slower shot raises the decimation enable before the arm so that the
// board samples the whole shot at the set rate; every other shot clears it after its
// wait. The TOFD shot keeps the flag around the fire, as the single control does.
ascan::RateFlag ShotRateFlag(const ChannelTimebase& tb) {
    switch (tb.readMode) {
        case ReadMode::Decimated: return ascan::RateFlag::AroundShot;
        case ReadMode::Spectrum:
            return tb.rateCode >= 2 ? ascan::RateFlag::AroundShot : ascan::RateFlag::ClearAfterWait;
        case ReadMode::Tofd: return tb.tofdRateCode != 0 ? ascan::RateFlag::AroundFire : ascan::RateFlag::Untouched;
        case ReadMode::Direct:
        case ReadMode::Binned: break;
    }
    return ascan::RateFlag::ClearAfterWait;
}

ascan::ScreenLayout LayoutOf(ViewSize v) {
    return v == ViewSize::Small ? ascan::ScreenLayout::Small : ascan::ScreenLayout::Large;
}

// The registry name of channel `index`'s value: "Name" for the first, "Name<n>" with
// the channel number 2..8 for the others.
std::string ChannelValueName(const char* name, int index) {
    return index == 0 ? std::string(name) : std::string(name) + std::to_string(index + 1);
}

}  // namespace

CChannel::CChannel() {
    curves_.tcg.fill(1.0f);  // TCG leaves the trace as it is until a curve exists
    path_.SetAverageTarget(ascan::AverageTarget::Trace);
    path_.SetHostReadback(ascan::HostReadback::WindowCount);
    path_.SetResetSlot(ascan::ResetSlot::Kept);
    // The first window sets the spectrum's band without a message; no ports yet.
    timebase_ = ChannelTimebase::Select(geometry_, 0, TofdMode::Off);
    highestFFT_ = highFFT_ = timebase_.highestFFTFreq;
    gates_[0] = {30.0f, 40.0f, 20, false};
    gates_[1] = {50.0f, 20.0f, 30, false};
    for (std::size_t g = 0; g < gates_.size(); ++g) {
        gateObjs_[g].SetGate(gates_[g].start, gates_[g].width, gates_[g].threshold);
        (void)gateObjs_[g].Changed.Connect([this] { GateChanged(); });
    }
    SharedReadout::ResetFormat();
}

CChannel::~CChannel() { StopAcquisition(); }

std::string CChannel::CorValName() const { return ChannelValueName("CorVal", index_); }

void CChannel::InitChannel(std::uint16_t offset) {
    auto lock = Lock();
    regs_ = ascan::RegisterTable::Default().Moved(offset);
    regs_.addressLow = static_cast<std::uint16_t>(kBase + offset);
    boardPresent_ = (Inport(static_cast<std::uint16_t>(regs_.addressLow + 3)) & 0xFC) == kSignature;
    if (initialised_) return;
    // A released channel keeps its canvases: setting it up again reuses them.
    if (!screen_.IsCreated() && !screen_.Create()) return;
    screen_.SetLineClip(platform::gfx::LineClip::BetweenCrossings);
    screen_.SetSpectrumPainter([this](ascan::CDibCanvas& canvas) {
        ascan::DrawSpectrumLine(canvas, fft_.Values(), Band(), ascan::TopBin::Left);
        if (markIcons_ == MarkIcons::Without || zoomed_) return;
        // Whole, over the scale too: a mark on the spectrum's floor keeps its lower rows.
        const platform::gfx::Rect plot = canvas.ClipRect();
        canvas.SetClipRect(0, 0, canvas.Width(), canvas.Height());
        ascan::DrawFFTMarkIcons(canvas, marks_);
        canvas.SetClipRect(plot.left, plot.top, plot.right, plot.bottom);
    });
    screen_.SetBackgroundOverlay([this](ascan::CDibCanvas& canvas, ascan::ScreenLayout layout) {
        ChannelLabel::For(index_, layout == ascan::ScreenLayout::Small ? ViewSize::Small : ViewSize::Large)
            .StampOnto(canvas);
    });
    LoadChannelColours();
    corVal_ = ascan::ZeroCorrection::Load(CorValName());
    initialised_ = true;
    BuildBackground();
}

void CChannel::ReleaseChannel() {
    StopAcquisition();
    auto lock = Lock();
    initialised_ = false;
    view_ = ViewSize::None;
}

// Without a stored scheme the channel shows the shared palette as it stands (gate B
// light blue, not the scheme's blue); a stored number outside 0..3 gives the default
// colours and the default label.
void CChannel::LoadChannelColours() {
    const ascan::Palette& shared = ascan::InitialPalette();
    for (int i = ascan::ink::kBackground; i <= ascan::ink::kLower; ++i) screen_.SetExtraPaletteEntry(i, shared[i]);
    screen_.SetExtraPaletteEntry(ChannelLabel::kLabelIndex, kSharedLabel);
    reg::RegKey key;
    if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark", key) !=
        reg::RegStatus::Success)
        return;
    std::array<char, 256> text{};
    std::uint32_t size = 255;
    reg::ValueType type = reg::ValueType::None;
    if (reg::RegQueryValue(key, ChannelValueName("AScanColor", index_), &type,
                           reinterpret_cast<std::uint8_t*>(text.data()), size) != reg::RegStatus::Success)
        return;
    const long scheme = std::strtol(text.data(), nullptr, 10);
    const bool known = scheme >= 0 && scheme < ascan::kColorSchemeCount;
    colourScheme_ = known ? static_cast<std::int16_t>(scheme) : -1;
    screen_.LoadColorScheme(known ? colourScheme_ : 0);  // scheme 0's colours are the defaults
    screen_.ApplyColorScheme();
    screen_.SetExtraPaletteEntry(ChannelLabel::kLabelIndex,
                                 known ? kLabelColours[static_cast<std::size_t>(scheme)] : kDefaultLabel);
}

// --- acquisition ---------------------------------------------------------------------

void CChannel::WritePrfDivider() const {
    const std::int32_t prf = prf_;
    if (!BoardPresent() || prf == 0) return;
    OutpWord(regs_.p2, ChannelPrfDivider(prf));
}

void CChannel::SetMaster(bool master) {
    auto lock = Lock();
    master_ = master;
    WritePrfDivider();
}

void CChannel::SetPRF(std::int32_t hz) {
    auto lock = Lock();
    prf_ = hz;
    WritePrfDivider();
}

// Registers go to detected boards only.
void CChannel::WriteModeRegisters() const {
    if (!BoardPresent()) return;
    const std::uint16_t enable = regs_.p6, factor = regs_.p7;
    const auto remainder = static_cast<std::uint16_t>(regs_.addressLow + 12);
    const auto start = static_cast<std::uint16_t>(regs_.addressLow + 10);
    switch (timebase_.readMode) {
        case ReadMode::Direct:
        case ReadMode::Binned: Outp(enable, 0); break;
        case ReadMode::Decimated:
            OutpWord(factor, timebase_.decimation.factor);
            Outp(remainder, timebase_.decimation.remainder);
            OutpWord(start, timebase_.decimation.start);
            break;
        case ReadMode::Spectrum:
            if (timebase_.rateCode == 1) {
                Outp(enable, 0);
            } else {
                OutpWord(factor, static_cast<std::uint16_t>(timebase_.rateCode - 1));
                Outp(remainder, 0);
                OutpWord(start, 0);
            }
            break;
        case ReadMode::Tofd:
            if (timebase_.tofdRateCode == 0 || !initialised_) break;
            Outp(factor, static_cast<std::uint8_t>(timebase_.tofdRateCode - 1));
            for (std::uint16_t p = factor + 1; p <= factor + 4 && p <= kLastPort + (regs_.addressLow - kBase); ++p)
                Outp(p, 0);
            break;
    }
}

Changed CChannel::SelectTimebase() {
    const int mode = displayMode_;
    timebase_ = ChannelTimebase::Select(geometry_, mode, tofd_ ? TofdMode::On : TofdMode::Off);
    WriteModeRegisters();
    if (tofd_) path_.ResetAveraging(mode, static_cast<std::uint32_t>(timebase_.samples), Size());
    const float highest = timebase_.highestFFTFreq;
    if (highest == highestFFT_.load()) return Changed::No;
    const bool first = highestFFT_.load() < 0;
    highestFFT_ = highest;
    if (first) highFFT_ = highest;
    return first ? Changed::No : Changed::Yes;
}

bool CChannel::RaiseHighestFFT() { return !owner_ || owner_->ChannelHighestFFT(index_); }

ascan::TraceSize CChannel::Size() const { return tofd_ ? ascan::TraceSize::Tofd : ascan::TraceSize::Normal; }

void CChannel::SetGeometry(const ChannelGeometry& next) {
    const bool same = next == geometry_;
    Changed highest = Changed::No;
    {
        auto lock = Lock();
        geometry_ = next;
        highest = SelectTimebase();
    }
    if (highest == Changed::Yes && !RaiseHighestFFT()) return;
    TakeGeometry();
    if (!RebuildCurve(ascan::DacCurves::kDac)) return;
    if (same) return;  // the same picture: nothing to show again
    BuildBackground();
    RedrawChannel();  // no shot will show the new background of a still channel
}

void CChannel::SetRange(float mm) {
    if (!(mm > 0)) return;
    auto g = geometry_;
    g.range = mm;
    SetGeometry(g);
}

void CChannel::SetUSVelocity(float mps) {
    if (!(mps > 0)) return;
    auto g = geometry_;
    g.usVelocity = mps;
    SetGeometry(g);
}

void CChannel::SetProbeDelay(float us) {
    if (!(us >= 0)) return;
    auto g = geometry_;
    g.probeDelay = us;
    SetGeometry(g);
}

void CChannel::SetDisplayDelay(float us) {
    if (!(us >= 0)) return;
    auto g = geometry_;
    g.displayDelay = us;
    SetGeometry(g);
}

void CChannel::SetDisplayMode(std::int16_t mode) {
    if (mode < 0 || mode > kSpectrum || mode == displayMode_) return;
    Changed highest = Changed::No;
    {
        auto lock = Lock();
        const int old = displayMode_;
        displayMode_ = mode;
        if (averaging_ > 1 && (mode == kRF || old == kRF))
            path_.ResetAveraging(mode, static_cast<std::uint32_t>(timebase_.samples), Size());
        highest = SelectTimebase();
    }
    if (highest == Changed::Yes && !RaiseHighestFFT()) return;
    TakeGeometry();
    BuildBackground();
    RedrawChannel();
}

void CChannel::StartAcquisition() {
    // A released channel keeps the board it found, but has no window to shoot for.
    if (worker_.joinable() || !initialised_ || !BoardPresent()) return;
    if (master_) WritePrfDivider();
    // The TOFD registers were written with its time window, and an 80 MHz spectrum shot
    // clears the decimation enable itself: neither needs more before the first shot.
    const bool fullRateSpectrum = timebase_.readMode == ReadMode::Spectrum && timebase_.rateCode == 1;
    if (timebase_.readMode != ReadMode::Tofd && !fullRateSpectrum) {
        auto lock = Lock();
        WriteModeRegisters();
    }
    stopEvent_.Reset();
    worker_ = std::jthread([this](std::stop_token stop) { AcquisitionThread(std::move(stop)); });
}

void CChannel::StopAcquisition() {
    if (!worker_.joinable()) return;
    worker_.request_stop();
    stopEvent_.Set();
    worker_.join();
    worker_ = std::jthread();
}

// One shot every 40 ms, or 10 ms after a shot that took longer; the rest of the period
// is rounded, in TOFD mode truncated. A frame is handed over without waiting for the
// window, so a stop never waits on the window. A still channel (frozen, or PRF 0) asks
// for no repaint: its own redraws show what changes on it. The TOFD worker asks in
// every period.
void CChannel::AcquisitionThread(std::stop_token stop) {
    auto clock = platform::clock::CurrentClock();
    while (!stop.stop_requested()) {
        const std::int64_t started = clock->PerformanceCounter();
        const bool shot = Shot(stop);
        if ((shot || tofd_) && !stop.stop_requested()) RequestBlit();
        const double elapsed = static_cast<double>(clock->PerformanceCounter() - started) * 1000.0 /
                               static_cast<double>(clock->PerformanceFrequency());
        const auto rounding = tofd_ ? ascan::PauseRounding::Truncate : ascan::PauseRounding::HalfAway;
        (void)stopEvent_.WaitFor(ascan::PauseAfterShot(elapsed, rounding));
    }
}

bool CChannel::Shot(const std::stop_token& stop) {
    auto lock = Lock();
    const bool frozen = path_.IsFrozen();
    if (tofd_) {
        // The frozen trace stays as the freeze drew it.
        if (frozen && !path_.FreezePeak()) return false;
    } else if (prf_ == 0 || frozen) {
        return false;
    }
    if (stop.stop_requested()) return false;
    const ChannelTimebase& tb = timebase_;
    const auto role = (master_ || tofd_) ? ascan::FiringRole::Master : ascan::FiringRole::Slave;
    const auto outcome = ascan::ShotSequence(regs_, role).Fire(tb.endIndex, ShotRateFlag(tb), stop);
    if (outcome != ascan::ShotOutcome::Completed) return false;
    const int mode = displayMode_;
    if (tb.readMode == ReadMode::Spectrum || (tofd_ && mode == kSpectrum)) {
        path_.SetShown(mode, ReadSpectrum());
        DrawAndPublish();
        return true;
    }
    const std::uint32_t n = ReadTrace(mode);
    const bool tcg = dacMode_ == 2 && mode <= kRF;
    path_.FinishShot(mode, n, tcg ? &curves_.tcg : nullptr);
    DrawAndPublish();
    return true;
}

// The readers of the engine, each read mode converting by its own table (TOFD by the
// A-scan control's); decimated reads take 400 words with no unusable lead.
std::uint32_t CChannel::ReadTrace(int mode) {
    if (mode > kRF) return 0;  // the spectrum readers are not part of this channel yet
    const ChannelTimebase& tb = timebase_;
    const std::uint16_t level = path_.RejectLevel();
    auto trace = path_.TraceBuffer();
    if (tb.readMode == ReadMode::Decimated) {
        const ascan::TraceReader reader(regs_, {400, 406, corVal_, level, {}, ascan::SampleTable::ChannelDecimated});
        switch (mode) {
            case 0: return reader.ReadFullWave(trace);
            case 1: return reader.ReadPositiveHalf(trace);
            case 2: return reader.ReadNegativeHalf(trace);
            default: return reader.ReadRF(trace);
        }
    }
    const ascan::SampleTable table = tb.readMode == ReadMode::Direct   ? ascan::SampleTable::ChannelDirect
                                     : tb.readMode == ReadMode::Binned ? ascan::SampleTable::ChannelBinned
                                                                       : ascan::SampleTable::AScan;
    const ascan::TraceReader reader(
        regs_, {static_cast<std::uint32_t>(tb.samples), tb.endIndex, corVal_, level, tb.bins, table});
    if (tb.bins.empty()) {
        switch (mode) {
            case 0: return reader.ReadFullWave(trace);
            case 1: return reader.ReadPositiveHalf(trace);
            case 2: return reader.ReadNegativeHalf(trace);
            default: return reader.ReadRF(trace);
        }
    }
    return reader.Read(mode, trace);
}

// The window's display point count is drawn, whatever count the trace holds: a host's
// shorter trace keeps point i on column i.
void CChannel::DrawAndPublish(MarkIcons icons) {
    if (view_ == ViewSize::None) return;
    markIcons_ = icons;
    const auto layout = LayoutOf(view_);
    const auto all = path_.FullTrace();
    const auto points = all.first(std::min<std::size_t>(timebase_.displayPoints, all.size()));
    // A channel's trace carries no gate-crossing markers; its measurements keep their points all the same.
    screen_.DrawAScan({points, path_.TraceDisplayMode(), tofd_.load()}, ascan::MarkerSlots{}, layout);
    ascan::AScanFrame frame;
    frame.points.assign(points.begin(), points.end());
    frame.displayMode = path_.TraceDisplayMode();
    frame.size = Size();
    frame.picture = screen_.Picture(layout);
    frames_.Publish(std::move(frame));
}

void CChannel::BuildBackground() {
    if (!initialised_) return;
    auto lock = Lock();
    ascan::BackgroundState state;
    state.displayMode = displayMode_;
    state.dacMode = dacMode_;
    state.gateA = gateObjs_[0].Bar();
    state.gateB = gateObjs_[1].Bar();
    state.dragPreview = dragPreview_;
    outlineDrawn_ = dragPreview_.has_value();
    state.curveMode = curveMode_;
    state.levelSteps = ascan::LevelSteps::Linear;
    state.smallGateBars = ascan::SmallGateBars::Halved;
    state.smallOverlays = ascan::SmallOverlays::Channel;
    state.grid = ascan::GridStyle::Channel;
    state.dacPointCount = curves_.dacPointCount;
    state.dacCurve = curves_.curves[ascan::DacCurves::kDac];
    state.reference1 = curves_.curves[1];
    state.reference2 = curves_.curves[2];
    screen_.BuildBackground(state, ascan::ScreenLayout::Large);
    screen_.BuildBackground(state, ascan::ScreenLayout::Small);
}

void CChannel::AttachToWindow(ViewSize size) {
    {
        auto lock = Lock();
        view_ = size;
    }
    if (size == ViewSize::None) return;
    BuildBackground();
    if (!IsAcquiring()) RedrawChannel();
}

void CChannel::SetZoomed(bool zoomed) {
    zoomed_ = zoomed;
    RedrawChannel();
}

void CChannel::RedrawChannel() {
    if (view_ == ViewSize::None || !initialised_) return;
    if (IsAcquiring() && prf_ != 0 && !path_.IsFrozen()) return;
    {
        auto lock = Lock();
        DrawAndPublish(IsAcquiring() ? MarkIcons::Without : MarkIcons::With);
    }
    RequestBlit();
}

// A channel scrolled out of the view, or released, keeps the window from repainting for it.
void CChannel::RequestBlit() {
    bool shown = false;
    {
        auto lock = Lock();
        shown = initialised_ && view_ != ViewSize::None;
    }
    if (shown && owner_) owner_->ChannelFrameReady(index_);
}

}  // namespace controls::multiascan
