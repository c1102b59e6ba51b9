#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "controls/scanimage/kit/ScanPicture.h"
#include "controls/scanimage/kit/ShellSupport.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/tofdpp/screen/TofdPictures.h"
#include "controls/scanimage/tofdpp/screen/TofdPPOverlay.h"
#include "controls/scanimage/tofdpp/engine/TofdPointReadout.h"
#include "controls/scanimage/tofdpp/screen/TofdPopupSamples.h"
#include "controls/scanimage/kit/TofdSettings.h"
#include "controls/scanimage/kit/CMeasPointDialog.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Activation.h"
#include "platform/ui/OnScreen.h"
#include "platform/ui/WindowHandles.h"

namespace controls::scanimage {

namespace {

using platform::Variant;
using platform::gfx::Rect;
namespace id = tervask::tofdpp;

const platform::gfx::FontDesc kArial8{"Arial", 8, false};

// The end of a member that told the engine what it works on.
struct WorkDone {
    TofdPPEngine& engine;
    ~WorkDone() { engine.WorkDone(); }
};

}  // namespace

std::shared_ptr<CTofdPPCtrl> CTofdPPCtrl::Create() {
    auto control = std::make_shared<CTofdPPCtrl>();
    control->InitNew();
    return control;
}

CTofdPPCtrl::CTofdPPCtrl()
    : Control(kVersion, platform::com::UserModeRule::AtWindowCreation),
      engine_(*this),
      modes_(engine_, *this),
      ascanPic_(std::make_shared<platform::gfx::Canvas>(200, 160)),
      fullPicObject_(std::make_shared<ScanPicture>(pictures_.FullPicSurface())),
      currentPicObject_(std::make_shared<ScanPicture>(pictures_.CurrentPicSurface())),
      ascanPicObject_(std::make_shared<ScanPicture>(ascanPic_)),
      composite_(kSize.width, kSize.height) {
    SetExtent(kSize);
    engine_.SetLabelMeasure([](int number) {
        const std::string text = std::to_string(number);
        return LabelSize{platform::gfx::Canvas::TextWidth(text, kArial8) + 4, platform::gfx::Canvas::TextHeight(kArial8) + 4};
    });
    RedrawImage();
}

CTofdPPCtrl::~CTofdPPCtrl() { DestroyControlWindow(); }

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
    if (!px.IsLoading()) return;
    engine_.SetStoredValues(gain, charset);
    engine_.SetRectified(rectified);
    engine_.SetTOFDLogic(logic);
    engine_.SetTOFDRange(range);
    // The exchange's last step.
    if (!engine_.ApplyRange()) return;
}

// --- window -------------------------------------------------------------------

int CTofdPPCtrl::OnCreate() {
    // Every new window starts with the older file generation and without a scan, its
    // measurements, snapshots, cursors or pictures.
    mode08_ = false;
    PopupDetailMode() = false;
    inRequest_ = false;
    modes_.Reset();
    engine_.Reset();
    pictures_.Reset();
    ascanPic_->Fill(platform::gfx::colors::White);
    QWidget* w = Window();
    kit::SetAScanNotifyWindow(w);
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
    timer_ = new QTimer(w);
    QObject::connect(timer_, &QTimer::timeout, [this] { modes_.Tick(); });
    struct Place { bool forward; int x, y; int id; bool vertical; };
    const Place places[4] = {{false, 14, 5, 4660, false}, {true, 401, 5, 4661, false},
                             {false, 415, 20, 4662, true}, {true, 415, 407, 4663, true}};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Place& p = places[i];
        buttons_[i].Create(w, p.forward, p.x, p.y, false, false, p.id, p.vertical);
        buttons_[i].Scroll.Connect([this](kit::ScrollBar bar, int code) {
            if (bar == kit::ScrollBar::Horizontal) OnHScroll(code);
            else OnVScroll(code);
        });
    }
    UpdateButtons();
    RedrawImage();
    return 0;
}

void CTofdPPCtrl::OnDestroy() {
    // A mode cut short must not leave the cursor confined, nor the module's popups
    // notifying a window that is gone.
    modes_.Abandon();
    confiner_.Free();
    if (timer_) timer_->stop();
    timer_ = nullptr;
    if (kit::AScanNotifyWindow() == Window()) kit::SetAScanNotifyWindow(nullptr);
    popup_.DestroyWindow();
    // The columns and images go with the window, and the loaded scan with them.
    engine_.DropImage();
    pictures_.DropImage();
}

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

// While a mode runs, every key-down is the mode's.
bool CTofdPPCtrl::TakesKey(const QKeyEvent&) const { return modes_.Mode() != TofdMode::Idle; }

bool CTofdPPCtrl::OnWindowEvent(QEvent& event) {
    const auto type = event.type();
    if (type == static_cast<QEvent::Type>(kit::kAScanWndDblClkEvent)) {
        OnPopupDoubleClick();
        return true;
    }
    if (type == QEvent::Hide && modes_.Mode() != TofdMode::Idle) {
        // A mode nobody sees lets the pointer go (the confiner follows the window) and
        // ends as Esc ends it once the host's hide is over: that end closes windows the
        // host may be hiding. A minimise is no hide: the mode holds again on restore.
        PostToWindow([this] {
            if (modes_.Mode() != TofdMode::Idle && Window() && !Window()->isVisible()) RightUp(0, 0);
        });
        return false;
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
            if ((dx || dy) && r.Contains(p.x(), p.y()) && r.Contains(p.x() + dx, p.y() + dy)) PlaceCursor(p.x() + dx, p.y() + dy);
            return true;  // every key press belongs to the mode
        }
        if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) {
            LeftUp(p.x(), p.y());
            return true;
        }
        if (k.key() == Qt::Key_Escape) {
            RightUp(p.x(), p.y());
            return true;
        }
        return false;  // other releases take the window's usual way
    }
    return false;
}

// --- loading and geometry -------------------------------------------------------

std::int16_t CTofdPPCtrl::LoadFromFile(const std::string& fileName) {
    // A host's handler that loads or releases a scan, or ends the window, keeps what it
    // did: the load ends there and answers for what is loaded, so that a load made in
    // its place of a file that loads answers success. Any other change stands and the
    // file comes in over it. Held, so that the answer can be read after a handler let
    // the control go.
    const auto hold = Hold();
    const auto answer = [this] { return Released() ? std::int16_t{-1} : engine_.Loaded(); };
    // The generation is the one asked for at the call: a handler's write is for the next load.
    const auto generation = mode08_ ? controls::scanimage::Mode08::Yes : controls::scanimage::Mode08::No;
    const std::uint64_t run = modes_.Run();
    if (popup_.Window() && !StopAScanRecovery()) return answer();
    // A mode a handler started there stays, on the scan it started on: nothing of the
    // file is loaded.
    if (modes_.Run() != run) return -1;
    PopupDetailMode() = false;
    modes_.Abandon();
    modes_.SetPopupColumn(-1);
    // The scan before goes whatever the name: a name no file can have fails after it.
    pictures_.ReleaseFullPic();
    const auto path = HostPath(fileName);
    TofdPPEngine::Step opened = TofdPPEngine::Step::Refused;
    if (path.empty()) {
        if (!engine_.Release()) return answer();
    } else {
        opened = engine_.Open(path, generation);
    }
    if (opened == TofdPPEngine::Step::Stopped) return answer();
    if (opened == TofdPPEngine::Step::Refused) {
        UpdateButtons();
        Repaint();
        return -1;
    }
    // The whole-scan picture and the view are there before the zero line is announced.
    pictures_.ResetFullPic(engine_);
    UpdateButtons();
    RedrawImage();
    const std::int16_t placed = engine_.PlaceZeroLine();
    return Released() ? std::int16_t{-1} : placed;
}

bool CTofdPPCtrl::SetParams(float base, float velocity, float probeDelay) {
    const TofdPPEngine::Step set = engine_.SetParams(base, velocity, probeDelay, modes_.Mode() == TofdMode::ZeroLine);
    if (set == TofdPPEngine::Step::Stopped) return false;
    UpdateButtons();
    RedrawImage();
    return set == TofdPPEngine::Step::Done;
}

float CTofdPPCtrl::Instrument(std::int16_t index) const {
    if (index < 0 || index >= kInstrumentValues) return 0.0f;
    return engine_.Header().common.instrument[static_cast<std::size_t>(index)];
}

// --- popup and modes --------------------------------------------------------------

bool CTofdPPCtrl::OpenPopup(std::int32_t parent, std::int16_t left, std::int16_t top) {
    QWidget* window = platform::ui::WindowFromHandle(parent);
    if (!window) return false;
    const PopupBand& band = engine_.Band();
    popup_.SetBandWidth(band.width);
    popup_.SetBandStart(band.start);
    return popup_.Create(window, left, top, {}, true, true);
}

std::uint64_t CTofdPPCtrl::StartingMode() {
    const std::uint64_t run = modes_.Run();
    engine_.WorkOn([this, run] { return modes_.Run() == run; });
    return run;
}

bool CTofdPPCtrl::MayStart(const QWidget* window) const {
    return window != nullptr && window == Window() && platform::ui::MayStartOn(window);
}

bool CTofdPPCtrl::PopupExists() const { return popup_.Window() != nullptr; }

void CTofdPPCtrl::DestroyPopup() { popup_.DestroyWindow(); }

void CTofdPPCtrl::ShowColumn(std::int32_t column) {
    if (!PopupExists()) return;
    const PopupBand& band = engine_.Band();
    if (engine_.HasData(column)) {
        popup_.DrawAScan(BandSamples(engine_.Working()[static_cast<std::size_t>(column)].Samples(), band));
    } else {
        popup_.DrawAScan({});  // no data: no trace, not a flat recorded signal
    }
}

void CTofdPPCtrl::ShowProcessed() {
    ShowPopupColumnAgain();
    // The arrows too: a member stopped after its view moved shows the view it left.
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::ShowPopupColumnAgain() {
    if (engine_.HasData(modes_.PopupColumn())) ShowColumn(modes_.PopupColumn());
}

void CTofdPPCtrl::MarkRows(std::int32_t a, std::int32_t b) {
    if (!PopupExists()) return;
    auto place = [&](std::int32_t r) {
        if (r < 0) return -1;
        if (PopupDetailMode() || engine_.ZoomIndex() == 0) return r - engine_.TopRow();
        return platform::RoundHalfAway(r * 399.0 / (engine_.Rows() - 1));
    };
    popup_.SetMarkers(place(a), place(b));
}

void CTofdPPCtrl::Confine(const Rect& client, bool centre) {
    // The confiner puts the cursor at the middle only when it holds at once: a mode that
    // waits for the user leaves the pointer where the user has it.
    const QPoint middle((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    confiner_.Restrict(Window(), QRect(client.left, client.top, client.right - client.left, client.bottom - client.top),
                       centre ? &middle : nullptr);
    // The mode reads the form's keys, and every key-down is its own.
    if (QWidget* w = Window()) platform::ui::FocusWithin(*w);
}

void CTofdPPCtrl::FreeMouse() { confiner_.Free(); }

void CTofdPPCtrl::PlaceCursor(int x, int y) {
    // A step's cursor (an arrow, a window pick's next edge): the pointer is the user's
    // while the mode waits for them in another window or program.
    if (!confiner_.Holds()) return;
    if (QWidget* w = Window()) {
        const QPoint p = w->mapToGlobal(QPoint(x, y));
        platform::ui::SetCursorPos(p.x(), p.y());
    }
}

void CTofdPPCtrl::StartTimer(int milliseconds) {
    if (timer_) timer_->start(milliseconds);
}

void CTofdPPCtrl::StopTimer() {
    if (timer_) timer_->stop();
}

bool CTofdPPCtrl::TimerRunning() const { return timer_ && timer_->isActive(); }

bool CTofdPPCtrl::CtrlDown() const { return (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0; }

void CTofdPPCtrl::RecoverAScan(std::int32_t parent, std::int16_t left, std::int16_t top) {
    DestroyPopup();
    if (!MayStart(Window()) || !OpenPopup(parent, left, top)) return;
    modes_.StartRecovery();
}

bool CTofdPPCtrl::StopAScanRecovery() { return engine_.Raise([this] { return CloseAScanRecovery(); }); }

bool CTofdPPCtrl::CloseAScanRecovery() {
    modes_.SetPopupColumn(-1);
    if (PopupExists()) {
        DestroyPopup();
        if (!AScanClosed()) return false;
        engine_.ResetPopupBand();
    }
    RedrawImage();
    return true;
}

void CTofdPPCtrl::AddMeasure(std::int32_t mode, std::int32_t parent, std::int16_t left, std::int16_t top) {
    if ((mode != 0 && mode != 1) || engine_.MeasCount() >= kMaxMeasurements || !engine_.IsLoaded()) return;
    const QPointer<QWidget> window = Window();
    const auto hold = Hold();
    const std::uint64_t run = StartingMode();
    const WorkDone done{engine_};
    if (modes_.PopupColumn() >= 0 && !StopAScanRecovery()) return;
    if (!OwnModeMayStart(run) || !MayStart(window)) return;
    const bool lin = engine_.Linearized();
    if (mode == 1) {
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

// Nothing to clear, nothing to draw again.
void CTofdPPCtrl::ClearLast() {
    if (engine_.ClearLast()) RedrawImage();
}

void CTofdPPCtrl::ClearAll() {
    if (engine_.ClearAll() == TofdPPEngine::Step::Done) RedrawImage();
}

void CTofdPPCtrl::RemoveLateral(std::int32_t parent, std::int16_t left, std::int16_t top) {
    const bool detail = PopupDetailMode();
    const QPointer<QWidget> window = Window();
    const auto hold = Hold();
    const std::uint64_t run = StartingMode();
    const WorkDone done{engine_};
    if (PopupExists() && !StopAScanRecovery()) return;
    if (!platform::ui::WindowFromHandle(parent) || !engine_.IsLoaded()) return;
    if (!engine_.UnLinearize()) return;
    // Closing the popup reset the band; a zoomed view keeps the operator's detail mode.
    engine_.SetDetailMode(detail);
    if (!engine_.UndoStraightening()) return;
    if (!OwnModeMayStart(run) || !MayStart(window)) {
        RedrawImage();
        return;
    }
    (void)OpenPopup(parent, left, top);
    modes_.StartPick(TofdMode::Lateral);
    RedrawImage();
}

bool CTofdPPCtrl::RestoreLateralWave() { return engine_.RestoreLateralWave(); }

void CTofdPPCtrl::Straighten(std::int32_t parent, std::int16_t left, std::int16_t top) {
    const QPointer<QWidget> window = Window();
    const auto hold = Hold();
    const std::uint64_t run = StartingMode();
    const WorkDone done{engine_};
    if (PopupExists()) {
        modes_.SetPopupColumn(-1);
        DestroyPopup();
        if (!engine_.Raise([this] { return AScanClosed(); })) return;
    }
    if (engine_.ClearAll() == TofdPPEngine::Step::Stopped || !engine_.IsLoaded()) return;
    // Each undo shows its image, whether or not the pick can start.
    if (!engine_.RestoreLateralWave() || !engine_.UndoStraightening()) return;
    if (!OwnModeMayStart(run) || !MayStart(window) || !OpenPopup(parent, left, top)) return;
    modes_.StartPick(TofdMode::Straighten);
    RedrawImage();
}

bool CTofdPPCtrl::UndoStraightening() { return engine_.UndoStraightening(); }

void CTofdPPCtrl::Linearize() {
    if (engine_.Linearize() == TofdPPEngine::Step::Stopped) return;
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::UnLinearize() {
    if (!engine_.UnLinearize()) return;
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::SetGainChange(float) { SetNotSupported(); }

bool CTofdPPCtrl::StopGainChange() {
    (void)engine_.SetGain(0.0f);
    ShowPopupColumnAgain();
    RedrawImage();
    // The member's last step.
    return engine_.Raise([this] { return GainChangeEvent(); });
}

void CTofdPPCtrl::StartGainChange(std::int32_t parent, std::int16_t left, std::int16_t top) {
    DestroyPopup();
    if (!engine_.IsLoaded() || !MayStart(Window()) || !OpenPopup(parent, left, top)) return;
    modes_.StartGain();
}

void CTofdPPCtrl::SetTmpGainChange(float db) {
    const std::int32_t c = modes_.PopupColumn();
    if (!inRequest_ || !PopupExists() || c < 0 || c >= engine_.Columns()) return;
    const auto preview = GainPreview(engine_, c, db);
    if (!preview) return;
    popup_.DrawAScan(BandSamples(*preview, engine_.Band()));
}

void CTofdPPCtrl::SetZeroLine(std::int32_t parent, std::int16_t left, std::int16_t top) {
    const QPointer<QWidget> window = Window();
    const auto hold = Hold();
    const std::uint64_t run = StartingMode();
    const WorkDone done{engine_};
    if (PopupExists() && !StopAScanRecovery()) return;
    if (!engine_.IsLoaded() || !OwnModeMayStart(run) || !MayStart(window) || !OpenPopup(parent, left, top)) return;
    modes_.StartZeroLine();
}

// --- snapshots, zoom and settings -----------------------------------------------

void CTofdPPCtrl::GetSnapshot(std::int16_t index) {
    if (!engine_.IsLoaded()) return;
    pictures_.Render(engine_, index, modes_.PopupColumn());
    const PictureState& s = pictures_.State();
    if (s.ascanColumn < 0 || s.ascanColumn >= engine_.Columns() || !Window()) return;
    // The picture's A-scan through a hidden popup of its own.
    const AScanSlot& slot = engine_.Third()[static_cast<std::size_t>(s.ascanColumn)];
    kit::CAScanWnd shot;
    const PictureAScanBand band = PictureBand(engine_, s);
    if (band.bandWidth) shot.SetBandWidth(*band.bandWidth);
    if (band.bandStart) shot.SetBandStart(*band.bandStart);
    if (!shot.Create(Window()->parentWidget() ? Window()->parentWidget() : Window(), 0, 0, {}, true, false)) return;
    if (slot.Present()) {
        shot.DrawAScan(SampleRange(slot.Samples(), band.first, band.count));
    } else {
        shot.DrawAScan({});
    }
    SetAScanPic(shot.RenderMonochrome());
    shot.DestroyWindow();
}

Variant CTofdPPCtrl::FullPic() { return engine_.IsLoaded() ? Variant(fullPicObject_) : Variant(nullptr); }
Variant CTofdPPCtrl::CurrentPic() { return Variant(currentPicObject_); }
Variant CTofdPPCtrl::AScanPic() { return Variant(ascanPicObject_); }

void CTofdPPCtrl::SetAScanPic(const platform::gfx::IndexedImage& image) {
    ascanPic_->Fill(platform::gfx::colors::White);
    ascanPic_->DrawImage(0, 0, image);
}

// Their count's event is each member's last step.
bool CTofdPPCtrl::AddSnapshot() { return engine_.AddSnapshot(modes_.PopupColumn()); }

bool CTofdPPCtrl::DeleteSnapshot(std::int16_t index) { return engine_.DeleteSnapshot(index); }

void CTofdPPCtrl::RestoreSnapshot(std::int16_t index) {
    const auto popup = [this](std::int32_t column) {
        modes_.SetPopupColumn(column);
        if (column < 0) {
            if (!PopupExists()) return true;
            DestroyPopup();
            return AScanClosed();
        }
        std::int32_t parent = 0;
        std::int16_t left = 0, top = 0;
        if (!FireEvent(id::kSnapAScan, Variant::Ref(parent), Variant::Ref(left), Variant::Ref(top))) return false;
        // No pop-up without a window the host names.
        if (!platform::ui::WindowFromHandle(parent)) {
            modes_.SetPopupColumn(-1);
            if (!PopupExists()) return true;
            DestroyPopup();
            return AScanClosed();
        }
        DestroyPopup();
        if (!FireEvent(id::kNewAScanPos, engine_.PositionOf(column))) return false;
        if (OpenPopup(parent, left, top)) ShowColumn(column);
        return true;
    };
    if (!engine_.RestoreSnapshot(index, modes_.Mode() == TofdMode::ZeroLine, popup)) return;
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::SetZoomIndex(std::int16_t zoom) {
    if (IsDesignTime()) SetNotSupported();
    if (!engine_.IsLoaded() || !engine_.SetZoom(zoom)) return;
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

void CTofdPPCtrl::SetTOFDLogic(std::int16_t logic) {
    engine_.SetTOFDLogic(logic);
    ShowRebuiltTable();
}

void CTofdPPCtrl::SetTOFDRange(std::int16_t range) {
    // Marked modified before the image follows: a handler of the new linearisation's
    // events finds the control modified, and one that stops it leaves it so.
    engine_.SetTOFDRange(range);
    SetModifiedFlag();
    if (!engine_.ApplyRange()) return;
    // A handler's zoom on the way may have shown the time image's arrows.
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::ReadTOFDSettings(std::int16_t source) {
    if (source < 0 || source > 2) return;
    TofdDisplaySettings s;
    if (source != 0) s = ReadTofdSettings(source == 1 ? TofdSettingsRoot::Machine : TofdSettingsRoot::User);
    engine_.SetTOFDLogic(s.logic);
    engine_.SetTOFDRange(s.contrast);
    SetModifiedFlag();
    // A handler of the new linearisation's events that stopped it keeps what it did,
    // its picture included.
    if (!engine_.ApplyRange()) return;
    UpdateButtons();
    RedrawImage();
    ShowRebuiltTable();
}

void CTofdPPCtrl::SaveTOFDSettings(std::int16_t target) {
    if (target != 1 && target != 2) return;
    SaveTofdSettings(target == 1 ? TofdSettingsRoot::Machine : TofdSettingsRoot::User, {engine_.TOFDLogic(), engine_.TOFDRange()});
}

void CTofdPPCtrl::SetRectified(bool on) {
    if (IsDesignTime()) SetNotSupported();
    engine_.SetRectified(on);
    RedrawImage();
    SetModifiedFlag();
}

void CTofdPPCtrl::SetColorMode(std::int32_t mode) {
    if (IsDesignTime()) SetNotSupported();
    if (!engine_.SetColorMode(mode)) return;
    ShowRebuiltTable();
}

void CTofdPPCtrl::ShowRebuiltTable() {
    // Not through the ColorMode setter: a file's mode outside the host's 0 and 1 would
    // leave the view in the old logic's colours.
    if (IsDesignTime()) SetNotSupported();
    RedrawImage();
    SetModifiedFlag();
}

// --- scrolling --------------------------------------------------------------------

void CTofdPPCtrl::OnHScroll(int code) {
    static constexpr int kSteps[4] = {-30, 30, -100, 100};
    if (code < 0 || code > 3) return;
    const std::int32_t d = kSteps[code];
    if (!engine_.ScrollColumns(d)) return;
    UpdateButtons();
    if (!modes_.FollowScroll(d)) return;
    RedrawImage();
}

void CTofdPPCtrl::OnVScroll(int code) {
    static constexpr int kSteps[4] = {-30, 30, -100, 100};
    if (code < 0 || code > 3) return;
    if (!engine_.ScrollRows(kSteps[code])) return;
    UpdateButtons();
    RedrawImage();
}

void CTofdPPCtrl::PopupBandMoved() {
    if (!PopupExists()) return;
    popup_.SetBandStart(engine_.Band().start);
    if (PopupDetailMode()) ShowColumn(modes_.PopupColumn());
}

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
    DrawTofdView(composite_, engine_);
    DrawTofdOverlay(composite_, engine_, modes_);
    Repaint();
}

void CTofdPPCtrl::Repaint() {
    if (HasWindow()) InvalidateControl();
}

// --- point dialog -------------------------------------------------------------------

void CTofdPPCtrl::OnLeftDoubleClick(int x, int y) {
    if (!engine_.IsLoaded() || engine_.MeasCount() == 0 || modes_.Mode() != TofdMode::Idle) return;
    const auto& meas = engine_.Measurements();
    std::size_t index = meas.size();
    for (std::size_t i = 0; i < meas.size(); ++i)
        if (meas[i].labelRect.Contains(x, y)) {
            index = i;
            break;
        }
    if (index == meas.size()) return;
    // The box works on the measurement clicked: none once a handler removed it, let the
    // control go, ended the window, loaded a scan or started a mode. Any other change of the handler's
    // stands and the box shows the measurement as it stands.
    // A mode a handler started takes the A-scan window over, and stays.
    const std::uint64_t record = engine_.MeasurementId(index), run = modes_.Run();
    const auto gone = [this, record, run] { return !engine_.HasMeasurement(record) || modes_.Run() != run; };
    const auto indexNow = [this, record] {
        std::size_t i = 0;
        while (engine_.MeasurementId(i) != record) ++i;
        return i;
    };
    if (PopupExists() && (!StopAScanRecovery() || gone())) return;
    index = indexNow();
    const TofdMeasRecord m = engine_.Measurements().at(index);
    const TofdPointKind kind = PointKindOf(m, engine_.Linearized());
    if (kind == TofdPointKind::Time) {
        std::int32_t parent = 0;
        std::int16_t left = 0, top = 0;
        // No pop-up nor box once the host's handler took the measurement or the scan away.
        if (!FireEvent(id::kShowMeasRequest, Variant::Ref(parent), Variant::Ref(left), Variant::Ref(top)) || gone())
            return;
        const std::int32_t rp = std::max(2, engine_.RangePoints());
        if (OpenPopup(parent, left, top)) {
            ShowColumn(m.column);
            popup_.SetMarkers(platform::RoundHalfAway(m.sample1 * 399.0 / (rp - 1)), platform::RoundHalfAway(m.sample2 * 399.0 / (rp - 1)));
        }
    }
    const TofdPointTexts texts = PointTexts(engine_, m, index + 1, kind);
    kit::CMeasPointDialog box;
    box.line1 = texts.title;
    box.line2 = texts.lines[0];
    box.line3 = texts.lines[1];
    box.line4 = texts.lines[2];
    const std::string result = texts.Joined();
    if (QWidget* w = Window()) {
        const QPoint o = w->mapToGlobal(QPoint(0, 0));
        box.centreOn = {o.x(), o.y(), o.x() + kSize.width, o.y() + kSize.height};
    }
    // A host's timer may load a scan, clear the list or end the window while the box
    // runs: the box's answer then belongs to nothing, and ends as its cancel does.
    const Life life = CurrentLife();
    const int answer = box.DoModal(Window());
    if (!Kept(life) || gone()) {
        DestroyPopup();
        return;
    }
    index = indexNow();
    if (answer == kit::CMeasPointDialog::kOutput) {
        const float position = PopupExists() ? engine_.PositionOf(m.column) : -1.0f;
        if (PopupExists()) SetAScanPic(popup_.RenderMonochrome());
        DestroyPopup();
        pictures_.RenderPoint(engine_, index);
        // The click's last step: nothing follows, and nothing may once the host let the
        // control go there.
        if (!FireEvent(id::kMeasPrintRequest, static_cast<std::int16_t>(index), result, position)) return;
    } else if (answer == kit::CMeasPointDialog::kDelete) {
        DestroyPopup();
        if (!const_cast<TofdPPEngine&>(engine_).DeleteMeasurement(index)) return;
        RedrawImage();
    } else {
        DestroyPopup();
    }
}

// --- events -------------------------------------------------------------------------

// The engine and the modes raise these; the step that raised one goes on only on its
// answer (the engine also asks whether the record its member works on is still there).
bool CTofdPPCtrl::CanMeasureLength(bool state) { return FireEvent(id::kCanMeasureLength, state); }
bool CTofdPPCtrl::MeasCountChanged() { return FireEvent(id::kMeasCountChanged); }
bool CTofdPPCtrl::LatWave() { return FireEvent(id::kLatWave); }
bool CTofdPPCtrl::StraightChange() { return FireEvent(id::kStraightChange); }
bool CTofdPPCtrl::SnapCountChange() { return FireEvent(id::kSnapCountChange); }
bool CTofdPPCtrl::GainChangeEvent() { return FireEvent(id::kGainChangeEvent); }
bool CTofdPPCtrl::SnapshotRestored(bool linearized, bool straightened, bool lateral, bool paramsOk) {
    return FireEvent(id::kSnapshotRestored, linearized, straightened, lateral, paramsOk);
}
bool CTofdPPCtrl::AScanClosed() { return FireEvent(id::kAScanClosed); }
bool CTofdPPCtrl::NewAScanPos(float position) { return FireEvent(id::kNewAScanPos, position); }
bool CTofdPPCtrl::NewHeightMeas(float l, float t1, float h1, float t2, float h2) {
    return FireEvent(id::kNewHeightMeas, l, t1, h1, t2, h2);
}
bool CTofdPPCtrl::MeasFinished() { return FireEvent(id::kMeasFinished); }
bool CTofdPPCtrl::NewLengthMeas(float l1, float l2) { return FireEvent(id::kNewLengthMeas, l1, l2); }
bool CTofdPPCtrl::NewZeroLine(std::int16_t result) { return FireEvent(id::kNewZeroLine, result); }
bool CTofdPPCtrl::CannotLateral() { return FireEvent(id::kCannotLateral); }
bool CTofdPPCtrl::CannotStraighten() { return FireEvent(id::kCannotStraighten); }

bool CTofdPPCtrl::GainChangeRequest(float& gain) {
    inRequest_ = true;
    const bool kept = FireEvent(id::kGainChangeRequest, Variant::Ref(gain));
    inRequest_ = false;
    // The gain was asked for the engine as it was: none once the handler changed it.
    return kept;
}

}  // namespace controls::scanimage
