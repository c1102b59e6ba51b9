/*
 * Drives the TOFD post-processing control's mouse modes: a Start call picks a mode, bumps run_ and
 * confines the cursor, then MouseMove, LeftUp and RightUp advance or cancel that mode step by
 * step, reading columns and rows from the engine and raising host events through it. Cursor state
 * (reference column cc_, rows r1_ and r2_, length columns lc1_ and lc2_, arc anchor ac_ and ar_)
 * lives in fields where -1 means unset. Every Start, Abandon and Reset increments run_, and an
 * Ending taken before events are raised carries the old count, so endings and engine work for a
 * mode that a handler replaced leave the new mode alone. While a drag sits past the image's left
 * or right edge, a host timer calls Tick, which scrolls the engine and lets FollowScroll move
 * cursors and confinement along. MaskLine and DrawArcCursor paint the arc cursor into a mask the
 * size of the visible image.
 */
#include "controls/scanimage/tofdpp/engine/TofdPPModes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/Rounding.h"

namespace controls::scanimage {

using platform::RoundHalfAway;
using platform::gfx::Rect;

namespace {

// Side of the square arc mask in pixels; it matches the 400 visible columns and 400 visible rows,
// so a view column and view row index the mask directly.
constexpr int kMask = 400;

}  // namespace

// The mask starts all zero, so nothing is painted before the first arc is drawn.
TofdPPModes::TofdPPModes(TofdPPEngine& engine, TofdPPModeHost& host)
    : engine_(engine), host_(host), mask_(static_cast<std::size_t>(kMask) * kMask, 0) {}

// -1 marks each cursor as unset; FireHeight reports an unset row as a time and height of -1.
void TofdPPModes::UnsetCursors() { cc_ = r1_ = r2_ = lc1_ = lc2_ = -1; }

// The rectangle is kept so later steps can build on it (Lateral step 1 copies it) and
// DrawArcCursor can reapply it after freeing the mouse.
void TofdPPModes::Confine(const Rect& r, bool centre) {
    confinement_ = r;
    host_.Confine(r, centre);
}

// Unlike the other starts, recovery keeps the cursors and step as they were; only the popup column
// matters to it.
void TofdPPModes::StartRecovery() {
    ++run_;
    mode_ = TofdMode::Recovery;
    Confine(kImageArea, true);
}

void TofdPPModes::StartHeight() {
    ++run_;
    UnsetCursors();
    mode_ = TofdMode::Height;
    step_ = 0;
    Confine(kImageArea, true);
}

// Linearized images measure along a straight row over the whole area; otherwise the arc's rows are
// kept at or below the lateral wave. For example a lateral row of 130 with top row 100 gives a top
// edge of 51, while a lateral wave above the view leaves the edge at 21.
void TofdPPModes::StartLength() {
    ++run_;
    UnsetCursors();
    step_ = 0;
    if (engine_.Linearized()) {
        mode_ = TofdMode::Straight;
        Confine(kImageArea, true);
    } else {
        mode_ = TofdMode::Arc;
        Confine({15, std::max(21, engine_.LateralRow() - engine_.TopRow() + 21), 415, 421}, true);
    }
}

void TofdPPModes::StartPick(TofdMode mode) {
    ++run_;
    UnsetCursors();
    mode_ = mode;
    step_ = 0;
    Confine(kImageArea, true);
}

void TofdPPModes::StartGain() {
    ++run_;
    mode_ = TofdMode::Gain;
    Confine(kImageArea, true);
}

void TofdPPModes::StartZeroLine() {
    ++run_;
    UnsetCursors();
    mode_ = TofdMode::ZeroLine;
    step_ = 0;
    // Screen x 15 to 414 and y 21 to 420 hold the 400 visible columns and rows.
    Rect r{15, 21, 415, 421};
    // Worked case: 512 rows with top row 100 gives (100 + 399) / 512 ≈ 0.975, above 0.875, so the
    // bottom becomes round(448 - 100) + 21 = 369.
    const std::int32_t rows = engine_.Rows(), top = engine_.TopRow();
    // Only the upper seven eighths of the A-scan can hold the zero line.
    if (static_cast<double>(top + 399) / rows > 0.875) r.bottom = std::min(421, RoundHalfAway(0.875 * rows - top) + 21);
    Confine(r, true);
}

// Idle leaves run_ alone; otherwise the bump makes any pending ending of the abandoned mode see a
// different run and skip its end steps.
void TofdPPModes::Abandon() {
    if (mode_ == TofdMode::Idle) return;
    ++run_;
    host_.StopTimer();
    host_.FreeMouse();
    mode_ = TofdMode::Idle;
    UnsetCursors();
}

// Clears the popup column and the mask as well, but unlike Abandon touches neither the timer nor
// the mouse.
void TofdPPModes::Reset() {
    ++run_;
    mode_ = TofdMode::Idle;
    step_ = 0;
    popupColumn_ = -1;
    UnsetCursors();
    std::fill(mask_.begin(), mask_.end(), std::uint8_t{0});
}

// Leaves run_, step and cursors as they are, so a CompleteEnd for the same run still matches
// afterwards.
void TofdPPModes::End() {
    host_.FreeMouse();
    mode_ = TofdMode::Idle;
}

// Finishes a recorded measurement; record is 0 when nothing was recorded, and then engine work
// hangs only on the run still being current.
bool TofdPPModes::Recorded(const Ending& ending, std::uint64_t record, bool unset, bool closePopup) {
    // The count announces the record: none once a handler removed it.
    engine_.WorkOn([this, run = ending.run, record] { return run_ == run && (record == 0 || engine_.HasMeasurement(record)); });
    // If either raise answers false the end still completes through EndStopped and false is
    // returned; otherwise work is marked done and true returned.
    if (!engine_.Raise([this] { return host_.MeasFinished(); }) || !engine_.AnnounceMeasCount())
        return EndStopped(ending, unset, closePopup);
    engine_.WorkDone();
    CompleteEnd(ending, unset, closePopup);
    return true;
}

// Lets engine work go on only while the mode that captured ending is still the current run.
void TofdPPModes::WorkOnMode(const Ending& ending) {
    engine_.WorkOn([this, run = ending.run] { return run_ == run; });
}

// Ends as usual but reports false, so callers can hand a stopped event's answer straight back.
bool TofdPPModes::EndStopped(const Ending& ending, bool unset, bool closePopup) {
    CompleteEnd(ending, unset, closePopup);
    return false;
}

// Nothing happens if the host window the ending captured is gone. If a handler started another
// mode, run_ differs and that mode keeps its timer, popup and cursors; only the image is redrawn.
// The popup is destroyed only while popupColumn_ is unset.
void TofdPPModes::CompleteEnd(const Ending& ending, bool unset, bool closePopup) {
    if (!host_.Standing(ending.window)) return;
    if (run_ == ending.run) {
        host_.StopTimer();
        // A recovery's column shown by the handler (a snapshot restored) is its own window.
        if (closePopup && popupColumn_ < 0 && host_.PopupExists()) host_.DestroyPopup();
        if (unset) UnsetCursors();
        End();
    }
    host_.RedrawImage();
}

// Times are interpolated over the scan's rows and are -1 on a linearized image; heights use a
// linear depth scale over the 400 view rows when linearized, else DepthAtRow. For example
// StartTime 2, TimeSpan 40 and 512 rows give row 511 a time of 2 + 40·511/511 = 42.
bool TofdPPModes::FireHeight() {
    const bool lin = engine_.Linearized();
    auto time = [&](std::int32_t r) -> float {
        if (r < 0 || lin) return -1.0f;
        return static_cast<float>(engine_.StartTime() + engine_.TimeSpan() * r / (engine_.Rows() - 1));
    };
    auto height = [&](std::int32_t r) -> float {
        if (r < 0) return -1.0f;
        if (lin) return static_cast<float>(engine_.DepthTop() + (engine_.DepthBottom() - engine_.DepthTop()) * r / 399);
        return static_cast<float>(engine_.DepthAtRow(r));
    };
    return RaiseInMode([&] { return host_.NewHeightMeas(L(cc_), time(r1_), height(r1_), time(r2_), height(r2_)); });
}

// Past the image's left or right edge the column pins to the first or last visible column and a 50
// ms timer scrolls; scrolling right is always allowed, left only while the view is not at column 0
// (start column) or the reference column lies left of the view (end column). Inside the image the
// timer stops and the column follows x.
void TofdPPModes::PickEdgeScroll(int x, std::int32_t& column, bool start) {
    const std::int32_t f = engine_.FirstColumn();
    if (x < 15 || x > 414) {
        direction_ = x < 15 ? -1 : 1;
        column = start ? f : f + 399;
        const bool may = x > 414 || (start ? f > 0 : cc_ < f);
        if (!host_.TimerRunning() && may) host_.StartTimer(50);
    } else {
        host_.StopTimer();
        column = Column(x);
    }
}

// A false answer from an event raised in mode returns false at once, skipping the final redraw.
bool TofdPPModes::MouseMove(int x, int y) {
    const std::int32_t f = engine_.FirstColumn();
    switch (mode_) {
        case TofdMode::Idle:
            return true;
        // The popup column follows the pointer and each move reports its position.
        case TofdMode::Recovery:
        case TofdMode::Gain:
            popupColumn_ = Column(x);
            host_.ShowColumn(popupColumn_);
            if (!RaiseInMode([&] { return host_.NewAScanPos(L(popupColumn_)); })) return false;
            break;
        case TofdMode::Height:
        case TofdMode::Lateral:
        case TofdMode::Straighten:
        case TofdMode::ZeroLine:
            // Step 0 follows the reference column; in step 1 moves drive r1_ and in step 2 r2_
            // (ZeroLine has no step 2 row); steps 3 and 4 move the start and end columns with edge
            // scrolling.
            if (step_ == 0) {
                cc_ = Column(x);
                host_.ShowColumn(cc_);
            } else if (step_ <= 2 && !(mode_ == TofdMode::ZeroLine && step_ == 2)) {
                (step_ == 1 ? r1_ : r2_) = Row(y);
                host_.MarkRows(r1_, mode_ == TofdMode::ZeroLine ? -1 : r2_);
            } else if (step_ == 3) {
                PickEdgeScroll(x, lc1_, true);
            } else if (step_ == 4) {
                PickEdgeScroll(x, lc2_, false);
            }
            host_.RedrawImage();
            // The move's last step.
            return mode_ != TofdMode::Height || FireHeight();
        case TofdMode::Arc:
            // Before the anchor click the arc is drawn leftward from the pointer; after it,
            // rightward from the view column.
            if (step_ == 0) {
                DrawArcCursor(x - 15, Row(y), false);
                mx_ = x;
                my_ = y;
                host_.ShowColumn(Column(x));
                if (!RaiseInMode([&] { return host_.NewLengthMeas(L(Column(x)), -1.0f); })) return false;
            } else {
                int viewColumn = x - 15;
                // Off the image the end pins to x 414, view column 399, and a 100 ms timer
                // scrolls; leftward only while the anchor ac_ lies left of the view.
                if (x >= 415 || x <= 14) {
                    mx_ = 414;
                    my_ = y;
                    viewColumn = 399;
                    direction_ = x >= 415 ? 1 : -1;
                    if (!host_.TimerRunning() && (direction_ > 0 || ac_ < f)) host_.StartTimer(100);
                } else {
                    mx_ = x;
                    my_ = y;
                    host_.StopTimer();
                }
                DrawArcCursor(viewColumn, Row(y), true);
                host_.ShowColumn(f + mx_ - 15);
                if (!RaiseInMode([&] { return host_.NewLengthMeas(L(ac_), L(f + mx_ - 15)); })) return false;
            }
            break;
        case TofdMode::Straight:
            if (step_ == 0) {
                // Step 0 keeps y relative to the image top rather than a scan row; RecordLength
                // later gets this value as both rows.
                r1_ = y - 21;
            } else if (step_ == 1) {
                lc1_ = Column(x);
                if (!RaiseInMode([&] { return host_.NewLengthMeas(L(lc1_), -1.0f); })) return false;
            } else {
                // Same edge handling as the arc: the end pins to the last visible column, and
                // leftward scrolling is offered only while lc1_ is left of the view.
                if (x >= 415 || x <= 14) {
                    lc2_ = f + 399;
                    direction_ = x >= 415 ? 1 : -1;
                    if (!host_.TimerRunning() && (direction_ > 0 || lc1_ < f)) host_.StartTimer(100);
                } else {
                    lc2_ = Column(x);
                    host_.StopTimer();
                }
                if (!RaiseInMode([&] { return host_.NewLengthMeas(L(lc1_), L(lc2_)); })) return false;
            }
            break;
    }
    host_.RedrawImage();
    return true;
}

// Each click fixes the current step's value and moves on; the last click records or picks.
bool TofdPPModes::LeftUp(int x, int y) {
    const std::int32_t f = engine_.FirstColumn(), top = engine_.TopRow();
    // A last click ends its mode whatever a handler of its events did (CompleteEnd); it
    // stops at an event only when what its next steps work on is gone.
    switch (mode_) {
        case TofdMode::Idle:
            return true;
        case TofdMode::Recovery:
            End();
            return true;
        // The mode ends before asking, and the handler may change gain through the reference; a
        // value outside -6 to 6 is not applied and the popup column is just shown again.
        case TofdMode::Gain: {
            if (!engine_.HasData(popupColumn_)) return true;
            End();
            float gain = engine_.GainChange();
            // A mode the handler started takes the A-scan window over, and stays.
            if (!RaiseInMode([&] { return host_.GainChangeRequest(gain); })) return false;
            if (gain >= -6 && gain <= 6) {
                (void)engine_.SetGain(gain);
                host_.ShowColumn(popupColumn_);
                host_.RedrawImage();
                return engine_.Raise([this] { return host_.GainChangeEvent(); });  // the click's last step
            }
            host_.ShowColumn(popupColumn_);
            return true;
        }
        case TofdMode::Height:
            // Clicks one and two fix r1_ and r2_; the third records, but equal rows or a refused
            // record leave the mode running for another try.
            if (step_ < 2) {
                (step_ == 0 ? r1_ : r2_) = Row(y);
                ++step_;
                host_.RedrawImage();
                return true;
            }
            if (r2_ == r1_ || !engine_.RecordHeight(cc_, r1_, r2_)) return true;
            {
                // Taken before End so the ending carries this mode's run.
                const Ending ending = Ends();
                const std::uint64_t record = engine_.LastMeasurementId();
                UnsetCursors();
                End();
                host_.RedrawImage();
                return Recorded(ending, record, true, true);
            }
        case TofdMode::Arc:
            // The first click anchors the arc and confines the pointer from the anchor rightward
            // to 430, past the image's right edge at 414, so edge scrolling can start.
            if (step_ == 0) {
                step_ = 1;
                ac_ = Column(x);
                ar_ = Row(y);
                DrawArcCursor(x - 15, ar_, true);
                host_.RedrawImage();
                Confine({x, std::max(21, engine_.LateralRow() - top + 21), 430, 421});
                return true;
            }
            // A zero-length arc is ignored and the mode goes on.
            if (f + mx_ - 15 == ac_) return true;
            {
                const Ending ending = Ends();
                host_.StopTimer();
                // The end point is the arc's current column and the row under the pointer, each
                // row turned into a sample index.
                const bool recorded = engine_.RecordLength(ac_, engine_.SampleOfRow(ar_), f + mx_ - 15,
                                                           engine_.SampleOfRow(top + my_ - 21));
                End();
                host_.RedrawImage();
                if (host_.PopupExists()) host_.DestroyPopup();
                return Recorded(ending, recorded ? engine_.LastMeasurementId() : 0, false, true);
            }
        case TofdMode::Straight:
            // Three clicks: start column, end column (then confined to its right), and a
            // confirming click that records unless both columns are equal.
            if (step_ == 0) {
                lc1_ = Column(x);
                step_ = 1;
                host_.RedrawImage();
                return true;
            }
            if (step_ == 1) {
                lc2_ = Column(x);
                step_ = 2;
                host_.RedrawImage();
                Confine({x, std::max(21, engine_.LateralRow() - top + 21), 430, 421});
                return true;
            }
            if (lc1_ == lc2_) return true;
            {
                const Ending ending = Ends();
                host_.StopTimer();
                const bool recorded = engine_.RecordLength(lc1_, r1_, lc2_, r1_);
                UnsetCursors();
                End();
                host_.RedrawImage();
                return Recorded(ending, recorded ? engine_.LastMeasurementId() : 0, true, false);
            }
        case TofdMode::Lateral:
        case TofdMode::Straighten:
            switch (step_) {
                case 0:
                    if (!engine_.HasData(cc_)) return true;
                    r1_ = Row(y);
                    step_ = 1;
                    host_.RedrawImage();
                    return true;
                case 1: {
                    r2_ = Row(y);
                    step_ = 2;
                    Rect r = confinement_;
                    r.top = y;
                    Confine(r);
                    host_.RedrawImage();
                    return true;
                }
                // A lateral band needs two different rows, a straighten band at least 15; rows are
                // ordered and the pointer is confined to the band from the left edge (0 when
                // scrolled, so edge scrolling works) to the reference column, placed at its right.
                case 2: {
                    if (mode_ == TofdMode::Lateral ? r2_ == r1_ : std::abs(r2_ - r1_) < 15) return true;
                    if (r2_ < r1_) std::swap(r1_, r2_);
                    step_ = 3;
                    // The start column lies left of the reference column.
                    Confine({f > 0 ? 0 : 15, r1_ - top + 21, cc_ - f + 15, r2_ - top + 22});
                    host_.PlaceCursor(confinement_.right - 1, (confinement_.top + confinement_.bottom) / 2);
                    return true;
                }
                // If the reference column is off the view to the right, the view scrolls to put it
                // 200 columns in: reference 1000 with first column 500 scrolls by 300, leaving it
                // at x 215. The end column is then confined right of the reference, up to 430
                // while columns remain beyond the view.
                case 3: {
                    if (cc_ - f > 399) {
                        (void)engine_.ScrollColumns(cc_ - 200 - f);
                        host_.ScaleMoved();
                        host_.RedrawImage();
                    }
                    const std::int32_t nf = engine_.FirstColumn();
                    step_ = 4;
                    Confine({cc_ - nf + 16, r1_ - top + 21, nf + 400 < engine_.Columns() ? 430 : 415, r2_ - top + 22});
                    host_.PlaceCursor(confinement_.left, (confinement_.top + confinement_.bottom) / 2);
                    return true;
                }
                // The fifth click runs the pick on the band from lc1_ to lc2_ and rows r1_ to r2_,
                // with engine work tied to this run.
                default: {
                    const Ending ending = Ends();
                    const TofdWindow window{lc1_, r1_, lc2_, r2_};
                    const std::int32_t reference = cc_;
                    host_.StopTimer();
                    engine_.ResetPopupBand();
                    WorkOnMode(ending);
                    if (mode_ == TofdMode::Lateral) {
                        const TofdPPEngine::LateralPicked picked = engine_.LateralPick(window, reference);
                        // A stopped pick ends at once; finding nothing aligned raises
                        // CannotLateral, and a false answer there stops too.
                        if (picked == TofdPPEngine::LateralPicked::Stopped) return EndStopped(ending, true, true);
                        if (picked == TofdPPEngine::LateralPicked::NothingAligned &&
                            !engine_.Raise([this] { return host_.CannotLateral(); }))
                            return EndStopped(ending, true, true);
                        engine_.WorkDone();
                        CompleteEnd(ending, true, true);
                        // Last, so that a host acting on it finds the pick over.
                        return picked != TofdPPEngine::LateralPicked::Removed || engine_.AnnounceLatWave();
                    }
                    // Straighten closes the popup and ends the mode before picking; a Refused
                    // result raises CannotStraighten after the end completes.
                    if (host_.PopupExists()) host_.DestroyPopup();
                    End();
                    const TofdPPEngine::Step picked = engine_.StraightenPick(window, reference);
                    if (picked == TofdPPEngine::Step::Stopped) return EndStopped(ending, true, true);
                    engine_.WorkDone();
                    CompleteEnd(ending, true, true);
                    // The pick's last step.
                    return picked != TofdPPEngine::Step::Refused ||
                           engine_.Raise([this] { return host_.CannotStraighten(); });
                }
            }
        // The first click fixes r1_; the second picks the zero line at its row, stopping when the
        // pick returns nothing or NewZeroLine answers false, and then tells the host whether
        // length can now be measured.
        case TofdMode::ZeroLine:
            if (step_ == 0) {
                r1_ = Row(y);
                step_ = 1;
                host_.RedrawImage();
                return true;
            }
        {
            const Ending ending = Ends();
            WorkOnMode(ending);
            const std::optional<std::int16_t> picked = engine_.PickZeroLine(Row(y));
            if (!picked || !engine_.Raise([&] { return host_.NewZeroLine(*picked); }))
                return EndStopped(ending, true, true);
            if (host_.PopupExists()) host_.DestroyPopup();
            if (!engine_.Raise([this] { return host_.CanMeasureLength(engine_.CanMeasure()); }))
                return EndStopped(ending, true, true);
            engine_.WorkDone();
            CompleteEnd(ending, true, true);
            return true;
        }
    }
    return true;
}

// Each mode cancels with its own unset and closePopup flags: Arc keeps its cursors, Recovery and
// Gain close their popup themselves, and ZeroLine clears only cc_ and r1_ and raises no event.
void TofdPPModes::RightUp(int, int) {
    // The mode ends whatever a handler of its events changed (CompleteEnd); a mode the
    // handler started is its own.
    const Ending ending = Ends();
    switch (mode_) {
        case TofdMode::Idle:
            return;
        case TofdMode::Recovery:
        case TofdMode::Gain:
            popupColumn_ = -1;
            host_.RedrawImage();
            if (host_.PopupExists()) host_.DestroyPopup();
            (void)engine_.Raise([this] { return host_.AScanClosed(); });
            return CompleteEnd(ending, false, false);
        case TofdMode::Height:
            UnsetCursors();
            (void)engine_.Raise([this] { return host_.MeasFinished(); });
            return CompleteEnd(ending, true, true);
        case TofdMode::Arc:
            host_.StopTimer();
            if (host_.PopupExists()) host_.DestroyPopup();
            (void)engine_.Raise([this] { return host_.MeasFinished(); });
            return CompleteEnd(ending, false, true);
        case TofdMode::Straight:
            host_.StopTimer();
            UnsetCursors();
            (void)engine_.Raise([this] { return host_.MeasFinished(); });
            return CompleteEnd(ending, true, false);
        case TofdMode::Lateral:
        case TofdMode::Straighten:
            host_.StopTimer();
            UnsetCursors();
            engine_.ResetPopupBand();
            (void)engine_.Raise([this] { return host_.MeasFinished(); });
            return CompleteEnd(ending, true, true);
        case TofdMode::ZeroLine:
            if (host_.PopupExists()) host_.DestroyPopup();
            cc_ = r1_ = -1;
            return CompleteEnd(ending, false, true);
    }
}

// Scrolls five columns in direction_ per tick; when the engine cannot scroll further nothing else
// happens, and a false event answer in FollowScroll skips the redraw.
void TofdPPModes::Tick() {
    const std::int32_t d = 5 * direction_;
    if (!engine_.ScrollColumns(d)) return;
    host_.ScaleMoved();
    if (!FollowScroll(d)) return;
    host_.RedrawImage();
}

// The moving end pins to the first or last visible column, the confinement's bound follows the
// fixed column (0 or 430 once that column is off the view), and the timer stops once scrolling
// back brings the fixed column into view.
bool TofdPPModes::FollowScroll(std::int32_t d) {
    const std::int32_t f = engine_.FirstColumn(), top = engine_.TopRow(), n = engine_.Columns();
    auto visible = [&](std::int32_t c) { return c >= f && c < f + 400; };
    if (mode_ == TofdMode::Arc && step_ == 1) {
        if (visible(ac_) && d < 0) host_.StopTimer();
        Confine({ac_ < f ? 0 : ac_ - f + 15, std::max(21, engine_.LateralRow() - top + 21), 430, 421});
        mx_ = 414;
        host_.ShowColumn(f + 399);
        return RaiseInMode([&] { return host_.NewLengthMeas(L(ac_), L(f + 399)); });
    } else if (mode_ == TofdMode::Straight && step_ == 2) {
        if (visible(lc1_) && d < 0) host_.StopTimer();
        Confine({lc1_ < f ? 0 : lc1_ - f + 15, 21, 430, 421});
        lc2_ = f + 399;
        return RaiseInMode([&] { return host_.NewLengthMeas(L(lc1_), L(lc2_)); });
    } else if ((mode_ == TofdMode::Lateral || mode_ == TofdMode::Straighten) && step_ == 3) {
        lc1_ = f;
        if (visible(cc_) && d > 0) host_.StopTimer();
        Confine({f == 0 ? 15 : 0, r1_ - top + 21, cc_ - f < 400 ? cc_ - f + 15 : 430, r2_ - top + 22});
    } else if ((mode_ == TofdMode::Lateral || mode_ == TofdMode::Straighten) && step_ == 4) {
        lc2_ = f + 399;
        // With the reference left of the view the whole width stays open; otherwise the end column
        // may not pass to its left.
        if (cc_ < f) {
            Confine({f == 0 ? 15 : 0, r1_ - top + 21, 430, r2_ - top + 22});
        } else {
            if (d < 0) host_.StopTimer();
            Confine({cc_ - f + 16, r1_ - top + 21, f + 400 < n ? 430 : 415, r2_ - top + 22});
        }
    }
    return true;
}

// Horizontal and vertical segments fill their span directly. Others step one pixel at a time along
// the longer axis and round the other coordinate from the line equation; from (0,0) to (6,2) that
// gives y 0,0,1,1,1,2,2. Points outside the mask are skipped, and once a segment that had entered
// the mask leaves it, drawing stops.
void TofdPPModes::MaskLine(int x0, int y0, int x1, int y1) {
    auto set = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kMask || y >= kMask) return false;
        mask_[static_cast<std::size_t>(y) * kMask + x] = 1;
        return true;
    };
    if (x0 == x1 || y0 == y1) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) set(x, y);
        return;
    }
    // Stepping along the longer axis leaves no gaps, and the slope never divides by zero since
    // equal ends on either axis were handled above.
    const bool alongX = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const float m = alongX ? static_cast<float>(y1 - y0) / static_cast<float>(x1 - x0)
                           : static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
    const float c = alongX ? static_cast<float>(y0) - m * static_cast<float>(x0)
                           : static_cast<float>(x0) - m * static_cast<float>(y0);
    const int from = alongX ? x0 : y0, to = alongX ? x1 : y1, stepBy = to > from ? 1 : -1;
    bool any = false;
    for (int t = from;; t += stepBy) {
        const int other = RoundHalfAway(m * static_cast<float>(t) + c);
        const bool in = alongX ? set(t, other) : set(other, t);
        if (in) any = true;
        else if (any) return;
        if (t == to) return;
    }
}

// Paints the travel-time arc of a point at view column a and scan row row, going right or left
// from a. Each column offset dx gives a leg of sqrt(dx² + base²/4 + d²), divided by half the
// velocity scaled by 0.001 for both legs, shifted by probe delay less display delay, and mapped
// onto rows by (Rows − 1)/TimeSpan. arcBox_ records the painted extent.
void TofdPPModes::DrawArcCursor(int a, std::int32_t row, bool right) {
    // With Ctrl held the mouse is freed while drawing and the saved confinement reapplied at the
    // end.
    const bool freed = host_.CtrlDown();
    if (freed) host_.FreeMouse();
    std::fill(mask_.begin(), mask_.end(), std::uint8_t{0});
    const std::int32_t top = engine_.TopRow();
    const double d = engine_.DepthAtRow(row);
    const double base = engine_.Base();
    const double q = base * base * 0.25 + d * d;
    const double k = engine_.Layout().viewLength / 399.0;
    const double s = engine_.USVelocity() * 0.0005;
    const double t = engine_.TimeSpan();
    const int y = row - top;
    // A nine-pixel vertical tick marks the anchor.
    MaskLine(a, y - 4, a, y + 4);
    arcBox_ = right ? Rect{a, y - 4, 400, 0} : Rect{0, y - 4, a + 1, 0};
    std::optional<int> last;
    int px = a, py = y;
    for (int i = right ? a + 1 : a - 1; right ? i <= 398 : i >= 0; i += right ? 1 : -1) {
        // A zero, negative or NaN velocity or time span draws no arc, which keeps the division by
        // s and t away.
        if (!(s > 0) || !(t > 0)) break;
        const double dx = (i - a) * k;
        const int r = RoundHalfAway((std::sqrt(dx * dx + q) / s + engine_.ProbeDelay() - engine_.Header().displayDelay) *
                                    (engine_.Rows() - 1) / t) - top;
        MaskLine(px, py, i, r);
        last = r;
        // The arc stops at the first column whose row leaves the view, and that column closes the
        // box on that side.
        if (r > 399 || r < 0) {
            (right ? arcBox_.right : arcBox_.left) = i;
            break;
        }
        px = i;
        py = r;
    }
    // The box reaches one row below the last row reached, or five below the anchor when no column
    // was drawn, capped at 400.
    arcBox_.bottom = std::min(400, 1 + last.value_or(y + 4));
    if (freed) host_.Confine(confinement_, false);
}

}  // namespace controls::scanimage
