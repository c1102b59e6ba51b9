/*
 * Drives the pointer modes of the map view. Enter sets the mode at stage 0 and confines the mouse
 * to the image. Pointer moves update the cursor columns and rows for the mode and stage, and raise
 * the host's position and measurement events. Left releases step Height and Length through stages
 * 0, 1 and 2, storing the measure on the third release; other modes end on a left release. A right
 * release cancels any mode. Where an event answers Gone, the handler stops. The Ending taken
 * before a mode ends lets CompleteEnd close only the pop-up that mode had open.
 */
#include "controls/scanimage/mappp/engine/FMapPPModes.h"

#include <algorithm>

namespace controls::scanimage {

namespace {

// MouseMove maps x 15 to column First() and y 21 to row 0, so the image spans columns First() to
// First()+399.
constexpr platform::gfx::Rect kImageRect{15, 21, 415, 421};

}  // namespace

void FMapPPModes::Enter(MapMode mode) {
    // runs_ counts every entry into a mode.
    ++runs_;
    mode_ = mode;
    stage_ = 0;
    Confine(kImageRect, true);
}

void FMapPPModes::Confine(const platform::gfx::Rect& client, bool centre) {
    confinement_ = client;
    host_.ConfineMouse(client, centre);
}

void FMapPPModes::ResetCursors() {
    // -1 marks a cursor as unset. LeftUp checks for it on the height column to handle a click with
    // no move before it.
    heightColumn_ = row1_ = row2_ = lengthColumn1_ = lengthColumn2_ = -1;
}

void FMapPPModes::StartAutoScroll() {
    // A running scroll keeps its timer, so a second start does nothing.
    if (autoScroll_ != 0) return;
    autoScroll_ = 1;
    host_.StartTimer();
}

void FMapPPModes::StopAutoScroll() {
    autoScroll_ = 0;
    host_.StopTimer();
}

bool FMapPPModes::FollowScroll(std::int32_t delta) {
    // Only stage 2 of Length follows a scroll. The answer is false only when the host's length
    // event returns something other than GoOn.
    if (mode_ != MapMode::Length || stage_ != 2) return true;
    const std::int32_t s = First();
    // Once the first end has scrolled off to the left, the pointer may go to x 0. Otherwise the
    // left edge sits at that end's screen x; for example, with s 100 and the first end at column
    // 130, the edge is 45.
    if (lengthColumn1_ < s) {
        Confine({0, 21, 430, 421}, false);
    } else {
        Confine({lengthColumn1_ - s + 15, 21, 430, 421}, false);
        if (delta < 0) StopAutoScroll();  // the first end is back in view
    }
    // The second end follows the last visible column.
    lengthColumn2_ = s + 399;
    const MapScale sc = engine_.Scale();
    return host_.NewLengthMeas(sc.Position(lengthColumn1_), sc.Position(lengthColumn2_)) == AfterEvent::GoOn;
}

void FMapPPModes::MouseMove(int x, int y) {
    if (!engine_.IsLoaded()) return;
    // The column is clamped to the scan. For example, with First() 50, x 15 gives 50, and x 10
    // gives 45.
    const std::int32_t column = std::clamp(First() + x - 15, 0, engine_.Columns() - 1);
    const MapScale sc = engine_.Scale();
    switch (mode_) {
        case MapMode::Idle: return;
        case MapMode::Recovery:
        case MapMode::Gain:
        case MapMode::Roi:
            ascanColumn_ = column;
            host_.ShowAScan(column);
            if (host_.NewAScanPos(sc.Position(column)) == AfterEvent::GoOn) host_.RedrawView();
            return;
        case MapMode::Height:
            if (stage_ == 0) {
                heightColumn_ = column;
                if (host_.PopupOpen()) host_.ShowAScan(column);
            } else if (stage_ == 1) {
                row1_ = y - 21;
            } else {
                row2_ = y - 21;
            }
            host_.RedrawView();
            // The move's last step.
            if (host_.NewHeightMeas(sc.Position(heightColumn_), row1_ < 0 ? -1.0f : sc.Height(row1_),
                                    row2_ < 0 ? -1.0f : sc.Height(row2_)) != AfterEvent::GoOn)
                return;
            return;
        case MapMode::Length:
            if (stage_ == 0) {
                row1_ = y - 21;
                // In stage 0 the row is sent as a width, (420 - y) * regionWidth / 399. So y 420
                // gives 0 and y 21 gives the full regionWidth.
                if (host_.NewLengthMeas(-1.0f, static_cast<float>(static_cast<float>(420 - y) * engine_.Header().regionWidth / 399)) ==
                    AfterEvent::GoOn)
                    host_.RedrawView();
                return;
            }
            if (stage_ == 1) {
                lengthColumn1_ = column;
                if (host_.NewLengthMeas(sc.Position(lengthColumn1_), -1.0f) == AfterEvent::GoOn) host_.RedrawView();
                return;
            }
            // Past the right edge, scrolling starts to the right. Past the left edge it starts
            // only when the first end is already off screen.
            if (x >= 415) {
                direction_ = 1;
                lengthColumn2_ = First() + 399;
                StartAutoScroll();
            } else if (x <= 14) {
                direction_ = -1;
                lengthColumn2_ = First() + 399;
                if (lengthColumn1_ < First()) StartAutoScroll();
            } else {
                lengthColumn2_ = column;
                // Back over the image, the scroll stops.
                if (autoScroll_ != 0) StopAutoScroll();
            }
            host_.RedrawView();
            // The move's last step.
            if (host_.NewLengthMeas(sc.Position(lengthColumn1_), sc.Position(lengthColumn2_)) != AfterEvent::GoOn) return;
            return;
    }
}

void FMapPPModes::CompleteMeasure(const MeasRecord& record, bool closePopup) {
    // With the list full the measurement ends as a cancelled one: nothing stored. The
    // mode ends, and the measure is stored and drawn, before its events; a height's
    // pop-up closes after them.
    const Ending ending = Ends();
    std::uint64_t id = 0;
    // With the list full nothing is stored and id stays 0, so HoldsMeasure(id) cannot match.
    const bool stored = engine_.AddMeasure(record, &id);
    ResetCursors();
    // The mouse is freed and the mode is Idle before any event is raised.
    End();
    host_.Relayout();
    host_.RedrawView();
    AfterEvent after = host_.MeasFinished();
    // The count's event tells of the measure stored, not of one the handler removed.
    if (after == AfterEvent::GoOn && stored && engine_.HoldsMeasure(id)) after = host_.MeasCountChanged();
    if (after == AfterEvent::Gone) return;
    CompleteEnd(ending, closePopup);
}

void FMapPPModes::CompleteEnd(const Ending& ending, bool closePopup) {
    // Only the pop-up that was open when the mode ended is closed, and only if it is still the one
    // open.
    if (closePopup && ending.popup != 0 && host_.PopupId() == ending.popup) host_.ClosePopupAndLabel();
    host_.RedrawView();
}

void FMapPPModes::LeftUp(int x, int y) {
    // Without a scan or a mode, a release does nothing.
    if (!engine_.IsLoaded() || mode_ == MapMode::Idle) return;
    switch (mode_) {
        case MapMode::Idle: return;
        case MapMode::Recovery:
            mode_ = MapMode::Idle;
            host_.FreeMouse();
            return;
        case MapMode::Height:
            if (stage_ == 0) {
                // A click with no move before it (Enter) measures where it is.
                if (heightColumn_ < 0) heightColumn_ = std::clamp(First() + x - 15, 0, engine_.Columns() - 1);
                row1_ = y - 21;
                stage_ = 1;
                host_.RedrawView();
            } else if (stage_ == 1) {
                stage_ = 2;
                row2_ = y - 21;
                host_.RedrawView();
            } else if (row2_ != row1_) {
                MeasRecord m;
                m.kind = m.col1 = m.col2 = heightColumn_;
                // Rows are stored in order, so a drag from row 80 to row 30 stores 30 and 80.
                m.row1 = std::min(row1_, row2_);
                m.row2 = std::max(row1_, row2_);
                CompleteMeasure(m, true);
            }
            return;
        case MapMode::Length:
            if (stage_ == 0) {
                // A row set by the moves in stage 0 is kept; the click supplies one only when no
                // move did.
                if (row1_ < 0) row1_ = y - 21;
                lengthColumn1_ = First() + x - 15;
                stage_ = 1;
                host_.RedrawView();
            } else if (stage_ == 1) {
                stage_ = 2;
                lengthColumn2_ = First() + x - 15;
                host_.RedrawView();
                // The second end cannot move left of the first.
                Confine({x, 21, 430, 421}, false);
            } else if (lengthColumn2_ != lengthColumn1_) {
                if (autoScroll_ != 0) StopAutoScroll();
                MeasRecord m;
                m.kind = kLengthKind;
                m.col1 = lengthColumn1_;
                m.col2 = lengthColumn2_;
                m.row1 = m.row2 = row1_;
                CompleteMeasure(m, false);
            }
            return;
        case MapMode::Gain:
            mode_ = MapMode::Idle;
            host_.FreeMouse();
            if (!host_.GainRequest()) return;  // the click's last step
            return;
        case MapMode::Roi:
            mode_ = MapMode::Idle;
            host_.FreeMouse();
            if (!host_.RoiDialog()) return;  // the click's last step
            return;
    }
}

void FMapPPModes::RightUp() {
    // The mode ends, and lets the pointer go, before its event whatever the handler does;
    // the pop-up and the view follow the event as the right click's steps come, and the
    // end completes (CompleteEnd) whatever the handler changed.
    const Ending ending = Ends();
    AfterEvent after = AfterEvent::GoOn;
    bool closePopup = false;
    switch (mode_) {
        case MapMode::Idle: return;
        case MapMode::Recovery:
        case MapMode::Gain:
        case MapMode::Roi:
            // -1 clears the A-scan column the mode was showing.
            ascanColumn_ = -1;
            End();
            host_.RedrawView();
            after = host_.CloseRecovery();
            break;
        case MapMode::Height:
            ResetCursors();
            End();
            after = host_.MeasFinished();
            // Only a Height cancel closes the pop-up.
            closePopup = true;
            break;
        case MapMode::Length:
            if (autoScroll_ != 0) StopAutoScroll();
            ResetCursors();
            End();
            after = host_.MeasFinished();
            break;
    }
    // Gone means the work CompleteEnd would touch no longer exists.
    if (after == AfterEvent::Gone) return;
    CompleteEnd(ending, closePopup);
}

void FMapPPModes::End() {
    host_.FreeMouse();
    mode_ = MapMode::Idle;
}

}  // namespace controls::scanimage
