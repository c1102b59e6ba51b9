#include "controls/scanimage/mappp/CFMapPPCtrl.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "controls/scanimage/kit/screen/PostFrames.h"
#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "controls/scanimage/kit/ScanPicture.h"
#include "controls/scanimage/kit/ShellSupport.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/kit/CMeasPointDialog.h"
#include "controls/scanimage/kit/CROIDialog.h"
#include "platform/ui/Activation.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/OnScreen.h"
#include "platform/ui/QtInput.h"
#include "platform/ui/WindowHandles.h"

namespace controls::scanimage {

namespace {

using platform::Variant;
using platform::gfx::Canvas;
using platform::gfx::Rect;
namespace id = tervask::fmappp;
namespace keys = platform::ui::keys;

}  // namespace

std::shared_ptr<CFMapPPCtrl> CFMapPPCtrl::Create() {
    auto control = std::make_shared<CFMapPPCtrl>();
    control->InitNew();
    return control;
}

CFMapPPCtrl::CFMapPPCtrl()
    : Control(kVersion, platform::com::UserModeRule::AtWindowCreation),
      background_(kSize.width, kSize.height),
      view_canvas_(std::make_unique<Canvas>(kSize.width, kSize.height)),
      fullPic_(std::make_shared<Canvas>(1, 1)),
      currentPic_(std::make_shared<Canvas>(kSize.width, kSize.height)),
      ascanPic_(std::make_shared<Canvas>(200, 220)) {
    SetExtent(kSize);
    currentPicObject_ = std::make_shared<ScanPicture>(currentPic_);
    ascanPicObject_ = std::make_shared<ScanPicture>(ascanPic_);
    DrawEmptyFrame();
    // The strip's own end (a right click) completes whatever the handler did: the user
    // asked for it, and a release or the window's end frees the strip with the control.
    strip_.FilterLevel.Connect([this](int level) {
        if (!OnFilterLevel(level)) return;
    });
}

CFMapPPCtrl::~CFMapPPCtrl() { DestroyControlWindow(); }

void CFMapPPCtrl::DoPropExchange(platform::com::PropExchange& px) {
    std::int32_t charset = engine_.Header().common.commentsCharset;
    px.Exchange("CommentsCharset", charset, 0);
    if (px.IsLoading()) engine_.SetCommentsCharset(charset);
}

int CFMapPPCtrl::OnCreate() {
    // Every new window starts with nothing loaded and the settings a control is made
    // with: the older file generation, no measures, snapshots or filter, ColorMode 0,
    // the arrows hidden and disabled.
    mode08_ = false;
    inRequest_ = false;
    gainPermit_ = false;
    chosen_ = 0;
    liveLaidOut_ = false;
    modes_.SetIdle();
    modes_.ResetCursors();
    modes_.SetAScanColumn(-1);
    engine_.Reset();
    Release();
    if (IsDesignTime()) return 0;
    DrawEmptyFrame();
    QWidget* w = Window();
    // The modes follow the pointer whether or not a button is down.
    w->setMouseTracking(true);
    arrows_.Create(w, {14, 5}, {401, 5}, [this](int code) { OnHScroll(code); });
    timer_ = new QTimer(w);
    timer_->setInterval(100);
    QObject::connect(timer_, &QTimer::timeout, [this] { OnTimer(); });
    SyncButtons();
    return 0;
}

void CFMapPPCtrl::OnDestroy() {
    ClosePopupAndLabel();
    FreeMouse();
    timer_ = nullptr;  // goes with the window
    modes_.DropAutoScroll();
    // The columns, images and whole-map picture go with the window, and the loaded scan
    // with them: a control kept for another window holds nothing of it.
    engine_.Unload();
    Release();
}

void CFMapPPCtrl::OnDraw(QPainter& painter, const QRect&) {
    if (IsDesignTime()) {
        DrawDesignMode(painter, kSize.width, kSize.height, "Dozuzivi PP - Design Mode");
        return;
    }
    if (!engine_.IsLoaded()) {
        painter.fillRect(0, 0, kSize.width, kSize.height, Qt::white);
        return;
    }
    painter.drawImage(0, 0, view_canvas_->Image());
}

// While the filter strip chooses or a mode runs, every key-down is theirs.
bool CFMapPPCtrl::TakesKey(const QKeyEvent&) const { return strip_.Window() != nullptr || modes_.Mode() != MapMode::Idle; }

bool CFMapPPCtrl::OnWindowEvent(QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseMove: {
            const auto& e = static_cast<QMouseEvent&>(event);
            const QPoint global = e.globalPosition().toPoint();
            // A key's step was handled when the key moved the cursor.
            if (keyStep_.IsEcho(global.x(), global.y())) return false;
            OnMouseMove(e.position().toPoint().x(), e.position().toPoint().y());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto& e = static_cast<QMouseEvent&>(event);
            const QPoint p = e.position().toPoint();
            if (e.button() == Qt::LeftButton) OnLButtonUp(p.x(), p.y());
            if (e.button() == Qt::RightButton) OnRButtonUp(p.x(), p.y());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const auto& e = static_cast<QMouseEvent&>(event);
            if (e.button() == Qt::LeftButton) OnLButtonDblClk(e.position().toPoint().x(), e.position().toPoint().y());
            return true;
        }
        case QEvent::Hide:
            // A mode nobody sees lets the pointer go (the confiner follows the window) and
            // ends as Esc ends it once the host's hide is over: that end closes windows
            // the host may be hiding. A minimise is no hide: the mode holds again on
            // restore. The filter strip ends its choice itself.
            if (modes_.Mode() == MapMode::Idle) return false;
            PostToWindow([this] {
                if (modes_.Mode() != MapMode::Idle && Window() && !Window()->isVisible()) OnRButtonUp(0, 0);
            });
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& e = static_cast<QKeyEvent&>(event);
            return PreTranslateKey(platform::ui::KeyCodeFromQt(e.key(), e.modifiers()), event.type() == QEvent::KeyPress);
        }
        default: return false;
    }
}

float CFMapPPCtrl::Instrument(std::int16_t index) const {
    if (index < 0 || index >= kInstrumentValues) return 0.0f;
    return engine_.Header().common.instrument[static_cast<std::size_t>(index)];
}

// --- Loading ---

void CFMapPPCtrl::DrawEmptyFrame() {
    PostFrames::MapFrame(background_, false, false, 0.0);
    view_canvas_->Reset(kSize.width, kSize.height);
    PostFrames::MapFrame(*view_canvas_, false, false, 0.0);
}

void CFMapPPCtrl::Release() {
    engine_.Release();
    // Shrunk where it stands: a picture object the host still holds shows nothing of it.
    fullPic_->Reset(1, 1);
    fullPicObject_.reset();
}

bool CFMapPPCtrl::LoadFromFile(const std::string& fileName) {
    // The file generation is the one asked for with the call: Mode08 is no member's work.
    const auto generation = mode08_ ? Mode08::Yes : Mode08::No;
    // A mode in progress, and a filter choice on the old palette, end with the scan
    // they worked on.
    strip_.Close();
    modes_.SetIdle();
    modes_.StopAutoScroll();
    FreeMouse();
    engine_.Unload();
    InvalidateControl();
    // The pop-up closes as StopAScanRecovery closes it, its event finding nothing loaded.
    modes_.SetAScanColumn(-1);
    if (PopupOpen()) {
        ClosePopupAndLabel();
        if (!Raise(id::kAScanClosed)) return Initialized();
    }
    return LoadSteps(fileName, generation);
}

bool CFMapPPCtrl::LoadSteps(const std::string& fileName, controls::scanimage::Mode08 generation) {
    // Each event finds what the steps before it did: the previous scan gone and nothing
    // loaded, the file's header and counts once it is read, the scan loaded and shown
    // only after the last event.
    engine_.View().Buttons().shown = false;
    SyncButtons();
    Release();
    engine_.ClearRoi();
    if (!Raise(id::kROIChanged)) return Initialized();

    const auto path = HostPath(fileName);
    const bool hadMeasures = engine_.MeasureCount() > 0;
    const LoadError error = path.empty() ? LoadError::Open : engine_.Read(path, generation);
    if (!FMapPPEngine::HeaderRead(error)) return false;
    // Once the header is read the previous work is gone, and the host hears so even
    // when the columns then fail.
    modes_.SetAScanColumn(-1);
    chosen_ = 0;
    liveLaidOut_ = false;
    if (hadMeasures && !Raise(id::kMeasCountChanged)) return Initialized();
    // The file's colours and the arrows its length asks for come before the filter's
    // event: a handler finds the left arrow disabled and the right one as the length says.
    engine_.TakeColours();
    engine_.TakeButtons();
    SyncButtons();
    if (!Raise(id::kFilterChange)) return Initialized();
    if (error != LoadError::None) return false;

    engine_.TakeColumns();
    const std::int32_t n = Columns();
    modes_.ResetCursors();
    fullPic_ = std::make_shared<Canvas>(n + 60, 445);
    PostFrames::MapFullPicAxes(*fullPic_, {n, ScanLength(), engine_.View().Layout().tickStep, MeasUnit() != 0}, RegionWidth());
    fullPicObject_ = std::make_shared<ScanPicture>(fullPic_);
    if (!Raise(id::kSnapCountChanged) || !Raise(id::kGainChangeEvent)) return Initialized();
    engine_.Start();
    PostFrames::MapFrame(background_, true, MeasUnit() != 0, RegionWidth());
    view_canvas_->Reset(kSize.width, kSize.height);
    PostFrames::MapFrame(*view_canvas_, true, MeasUnit() != 0, RegionWidth());
    DrawScale(false);
    SyncButtons();
    RedrawView();
    return true;
}

void CFMapPPCtrl::ShowStopped() {
    if (!engine_.IsLoaded()) {
        InvalidateControl();
        return;
    }
    // The engine keeps its image rendered for the state it holds; the view and the
    // pop-up are drawn after their events, and are drawn here.
    SyncButtons();
    DrawScale(true);
    const std::int32_t column = modes_.AScanColumn();
    if (PopupOpen() && column >= 0 && column < Columns()) ShowColumn(column);
    RedrawView();
}

// --- Rendering and the view ---

void CFMapPPCtrl::SetColorMode(std::int32_t mode) {
    if (!engine_.SetColorMode(mode)) return;
    if (engine_.IsLoaded()) RedrawView();
    SetModifiedFlag();
}

void CFMapPPCtrl::SyncButtons() { arrows_.Apply(engine_.View().Buttons()); }

void CFMapPPCtrl::Relayout() {
    engine_.LayoutMeasures(FirstColumn(), [](int number) {
        const std::string text = std::to_string(number);
        return LabelSize{ScaleDrawing::TextWidth(text) + 4, Canvas::TextHeight(ScaleDrawing::LabelFont()) + 4};
    });
}

bool CFMapPPCtrl::ScrollBy(std::int32_t delta) {
    if (!engine_.IsLoaded()) return true;
    if (!engine_.View().MoveTo(FirstColumn() + delta)) return true;
    SyncButtons();
    DrawScale(true);
    Relayout();
    // A length's second end follows; the image is drawn after its event.
    if (!modes_.FollowScroll(delta)) return false;
    RedrawView();
    return true;
}

// The arrows and the timer are the scroll's last callers: a stopped scroll has shown
// where it stopped.
void CFMapPPCtrl::OnHScroll(std::int32_t code) {
    static constexpr std::int32_t kSteps[] = {-30, 30, -100, 100};
    if (code >= 0 && code <= 3 && !ScrollBy(kSteps[code])) return;
}

void CFMapPPCtrl::OnTimer() {
    if (modes_.AutoScrolling() && !ScrollBy(modes_.AutoScrollStep())) return;
}

// --- Popup and modes ---

bool CFMapPPCtrl::OpenPopup(std::int32_t parent, int x, int y, bool withCurve) {
    ClosePopupAndLabel();
    QWidget* p = platform::ui::WindowFromHandle(parent);
    if (p == nullptr) return false;
    if (!popup_.Create(p, x, y, {}, engine_.Header().rfMode, true)) return false;
    ++popupId_;
    if (platform::ui::WindowFromHandle(parent) != nullptr) {
        label_.withCurveField = HasDAC();
        (void)label_.Create(p, {x, y + 160, x + 202, y + 160 + (HasDAC() ? 60 : 40)});
    }
    const MapRoi& roi = engine_.Roi();
    popup_.SetROIGate(roi.start, roi.width, static_cast<std::int16_t>(roi.threshold), engine_.Header().rfMode);
    if (withCurve && HasDAC()) popup_.DrawCurve(true, engine_.Header().curveMode, engine_.Header().curve);
    return true;
}

bool CFMapPPCtrl::MayStart(const QWidget* window) const {
    return window != nullptr && window == Window() && platform::ui::MayStartOn(window);
}

AfterEvent CFMapPPCtrl::CloseRecovery() {
    // The label goes with its pop-up: a window the handler opens is the handler's.
    ClosePopupAndLabel();
    return Fire(id::kAScanClosed);
}

void CFMapPPCtrl::ShowAScan(std::int32_t column) { ShowColumn(column); }

AfterEvent CFMapPPCtrl::NewAScanPos(float position) { return Fire(id::kNewAScanPos, position); }
AfterEvent CFMapPPCtrl::NewHeightMeas(float l, float h1, float h2) { return Fire(id::kNewHeightMeas, l, h1, h2); }
AfterEvent CFMapPPCtrl::NewLengthMeas(float l1, float l2) { return Fire(id::kNewLengthMeas, l1, l2); }
AfterEvent CFMapPPCtrl::MeasFinished() { return Fire(id::kMeasFinished); }
AfterEvent CFMapPPCtrl::MeasCountChanged() { return Fire(id::kMeasCountChanged); }

void CFMapPPCtrl::ClosePopupAndLabel() {
    popup_.DestroyWindow();
    label_.DestroyWindow();
}

void CFMapPPCtrl::UpdateReadout(std::span<const std::uint16_t> samples) {
    const ReadoutTexts t = Readout(samples, engine_.Roi(), File());
    label_.SetTexts(t.position, t.amplitude, t.db);
}

void CFMapPPCtrl::ShowColumn(std::int32_t column, std::span<const std::uint16_t> preview) {
    const bool has = column >= 0 && column < Columns() && engine_.Working()[static_cast<std::size_t>(column)].Present();
    const std::span<const std::uint16_t> samples =
        !has ? std::span<const std::uint16_t>() : preview.empty() ? engine_.Working()[static_cast<std::size_t>(column)].Samples() : preview;
    popup_.DrawAScan(samples);
    UpdateReadout(samples);
}

void CFMapPPCtrl::ConfineMouse(const Rect& client, bool centre) {
    // A mode that goes on after a host's handler ended or hid the window holds no mouse.
    const QRect area(client.left, client.top, client.right - client.left, client.bottom - client.top);
    const QPoint middle((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    confiner_.Restrict(Window(), area, centre ? &middle : nullptr);
    // The mode reads the form's keys, and every key-down is its own.
    if (QWidget* w = Window()) platform::ui::FocusWithin(*w);
}

void CFMapPPCtrl::FreeMouse() { confiner_.Free(); }



void CFMapPPCtrl::StartTimer() {
    if (timer_ != nullptr) timer_->start();
}

void CFMapPPCtrl::StopTimer() {
    if (timer_ != nullptr) timer_->stop();
}

void CFMapPPCtrl::RecoverAScan(std::int32_t parent, std::int16_t left, std::int16_t top) {
    if (!engine_.IsLoaded() || !MayStart(Window()) || !OpenPopup(parent, left, top, true)) return;
    modes_.Enter(MapMode::Recovery);
}

bool CFMapPPCtrl::StopAScanRecovery() {
    modes_.SetAScanColumn(-1);
    if (PopupOpen()) {
        // The label goes with its pop-up; the view shows the column gone after the event.
        ClosePopupAndLabel();
        if (!Raise(id::kAScanClosed)) return false;
    }
    RedrawView();
    return true;
}

void CFMapPPCtrl::AddMeasure(std::int32_t mode, std::int32_t parent, std::int16_t left, std::int16_t top) {
    if (!engine_.IsLoaded() || (mode != 0 && mode != 1) || engine_.MeasureCount() >= kMaxMeasures) return;
    const QPointer<QWidget> window = Window();
    if (modes_.AScanColumn() >= 0 && !StopAScanRecovery()) return;
    // The measure starts on the state as the handler of AScanClosed left it.
    if (!engine_.IsLoaded() || engine_.MeasureCount() >= kMaxMeasures) return;
    if (!MayStart(window)) return;
    if (mode == 1 && !OpenPopup(parent, left, top, false)) return;
    modes_.ResetCursors();
    modes_.Enter(mode == 1 ? MapMode::Height : MapMode::Length);
}

void CFMapPPCtrl::ClearLast() {
    if (!engine_.ClearLast() || !Raise(id::kMeasCountChanged)) return;
    RedrawView();
}

bool CFMapPPCtrl::ClearAll() {
    if (!engine_.ClearAll()) return true;
    if (!Raise(id::kMeasCountChanged)) return false;
    RedrawView();
    return true;
}

void CFMapPPCtrl::OnMouseMove(int x, int y) { modes_.MouseMove(x, y); }


void CFMapPPCtrl::OnLButtonUp(int x, int y) { modes_.LeftUp(x, y); }

void CFMapPPCtrl::OnRButtonUp(int, int) { modes_.RightUp(); }

bool CFMapPPCtrl::PreTranslateKey(int key, bool pressed) {
    const bool arrow = key == keys::Left || key == keys::Up || key == keys::Right || key == keys::Down;
    if (strip_.Window() != nullptr) {
        const bool used = strip_.OnKey(key, pressed, kit::StripArrows::AllFour);
        return pressed || used;
    }
    if (modes_.Mode() == MapMode::Idle) return false;
    QPoint origin(0, 0);
    if (QWidget* w = Window()) origin = w->mapToGlobal(QPoint(0, 0));
    const platform::ui::ScreenPoint at = platform::ui::CursorPos();
    const int cx = at.x - origin.x();
    const int cy = at.y - origin.y();
    if (pressed) {
        if (arrow && modes_.Confinement().Contains(cx, cy)) {
            const int nx = cx + (key == keys::Left ? -1 : key == keys::Right ? 1 : 0);
            const int ny = cy + (key == keys::Up ? -1 : key == keys::Down ? 1 : 0);
            if (modes_.Confinement().Contains(nx, ny)) {
                keyStep_.Place(nx + origin.x(), ny + origin.y());
                OnMouseMove(nx, ny);
            }
        }
        return true;
    }
    if (key == keys::Return) {
        OnLButtonUp(cx, cy);
        return true;
    }
    if (key == keys::Escape) {
        OnRButtonUp(cx, cy);
        return true;
    }
    return false;
}

// --- Gain, filter, normalisation, region ---

void CFMapPPCtrl::SetGain(float db) {
    if (!gainPermit_) SetNotSupported();
    // The gain in force runs the same steps: the pop-up drops a preview, the control is
    // modified; the engine counts it as no change.
    if (!engine_.SetGain(db)) return;
    if (PopupOpen() && modes_.AScanColumn() >= 0 && Working()[static_cast<std::size_t>(modes_.AScanColumn())].Present()) {
        ShowColumn(modes_.AScanColumn());
    }
    engine_.RenderImage();
    RedrawView();
    SetModifiedFlag();
}

void CFMapPPCtrl::StartGainChange(std::int32_t parent, std::int16_t left, std::int16_t top) {
    if (!engine_.IsLoaded() || !MayStart(Window()) || !OpenPopup(parent, left, top, true)) return;
    modes_.Enter(MapMode::Gain);
}

bool CFMapPPCtrl::StopGainChange() {
    gainPermit_ = true;
    SetGain(0.0f);
    gainPermit_ = false;
    return Raise(id::kGainChangeEvent);
}

bool CFMapPPCtrl::GainRequest() {
    float value = engine_.Gain();
    inRequest_ = true;
    const bool kept = Raise(id::kGainChangeRequest, Variant::Ref(value));
    inRequest_ = false;
    // A host's handler that destroyed the window ended the change with it; the gain was
    // asked for this scan, none for another the handler loaded.
    if (!kept) return false;
    if (!(value >= -6.0f && value <= 6.0f)) {
        // Undo any preview the host showed.
        if (PopupOpen() && modes_.AScanColumn() >= 0) ShowColumn(modes_.AScanColumn());
        return true;
    }
    gainPermit_ = true;
    SetGain(value);
    gainPermit_ = false;
    return Raise(id::kGainChangeEvent);
}

void CFMapPPCtrl::SetTmpGainChange(float db) {
    if (!PopupOpen() || !inRequest_ || modes_.AScanColumn() < 0 || modes_.AScanColumn() >= Columns()) return;
    const AScanSlot& shown = engine_.Untouched()[static_cast<std::size_t>(modes_.AScanColumn())];
    if (!engine_.Working()[static_cast<std::size_t>(modes_.AScanColumn())].Present() || !shown.Present()) return;
    // The preview holds the whole A-scan, however long.
    const std::vector<std::uint16_t> preview = GainPreview(GainFactor(db), engine_.Header().rfMode, shown.Samples());
    ShowColumn(modes_.AScanColumn(), preview);
}

void CFMapPPCtrl::StartFiltering() {
    if (!engine_.IsLoaded() || !MayStart(Window())) return;
    const int width = 255 + 2 * kit::CFiltWindow::kEdge;
    const int left = (kSize.width - width) / 2;
    if (!strip_.Create(Window(), {left, kSize.height - 25, left + width, kSize.height - 5})) return;
    ++strips_;
    strip_.SetPalette(engine_.Master());
    strip_.StartTracking(std::min(engine_.FilterLevel(), 254));
    Window()->setFocus();
}

bool CFMapPPCtrl::StopFiltering() {
    if (!engine_.IsLoaded()) return true;
    engine_.ResetFilter();
    RedrawView();
    return Raise(id::kFilterChange);
}

bool CFMapPPCtrl::OnFilterLevel(int level) {
    engine_.SetFilterLevel(level);
    RedrawView();
    return Raise(id::kFilterChange);
}

void CFMapPPCtrl::SetDACNormalize(bool on) {
    if (!engine_.SetNormalise(on)) return;
    RedrawView();
}

void CFMapPPCtrl::StartROI(std::int32_t parent, std::int16_t left, std::int16_t top) {
    if (!engine_.IsLoaded() || !MayStart(Window()) || !OpenPopup(parent, left, top, true)) return;
    modes_.Enter(MapMode::Roi);
}

bool CFMapPPCtrl::RoiDialog() {
    std::vector<std::uint16_t> kept;
    const std::int32_t shown = modes_.AScanColumn();
    if (shown >= 0 && shown < Columns() && engine_.Working()[static_cast<std::size_t>(shown)].Present()) {
        const auto s = engine_.Working()[static_cast<std::size_t>(shown)].Samples();
        kept.assign(s.begin(), s.end());
    }
    modes_.SetAScanColumn(-1);
    RedrawView();
    ClosePopupAndLabel();
    // No dialog for a window the host's handler destroyed, nor for a scan it replaced; a
    // region chosen for this scan is none of another loaded while the dialog ran.
    if (!Raise(id::kAScanClosed)) return false;
    kit::CROIDialog dialog;
    dialog.start = engine_.Roi().start;
    dialog.width = engine_.Roi().width;
    dialog.threshold = engine_.Roi().threshold;
    dialog.curveMode = engine_.Header().curveMode;
    dialog.curve = engine_.Header().curve;
    dialog.rf = engine_.Header().rfMode;
    dialog.samples = kept;
    const Life life = CurrentLife();
    if (dialog.DoModal(Window()) != kit::CROIDialog::kOk) return true;
    if (!Kept(life)) return false;
    engine_.SetRoi({dialog.start, dialog.width, dialog.threshold});
    RedrawView();
    return Raise(id::kROIChanged);
}

bool CFMapPPCtrl::StopROI() {
    // ROIState goes off with the region it tells of (the image is rendered for it, the
    // view drawn at the end); the pop-up closes after the host heard of it.
    engine_.ClearRoi();
    if (!Raise(id::kROIChanged)) return false;
    if (PopupOpen()) {
        ClosePopupAndLabel();
        if (!Raise(id::kAScanClosed)) return false;
    }
    modes_.SetAScanColumn(-1);
    RedrawView();
    return true;
}

void CFMapPPCtrl::Flip() {
    if (!engine_.IsLoaded()) return;
    // Each step's event finds the steps before it done and those after it not yet; a
    // handler that changes the control stops the flip there.
    if (!ClearAll()) return;
    engine_.ClearSnapshots();
    if (!Raise(id::kSnapCountChanged) || !StopFiltering() || !StopROI() || !StopGainChange()) return;
    engine_.ClearNormalise();
    if (FirstColumn() > 0 && !ScrollBy(-FirstColumn())) return;
    modes_.SetAScanColumn(-1);
    if (PopupOpen()) {
        ClosePopupAndLabel();
        if (!Raise(id::kAScanClosed)) return;
    }
    engine_.FlipColumns();
    RedrawView();
}

}  // namespace controls::scanimage
