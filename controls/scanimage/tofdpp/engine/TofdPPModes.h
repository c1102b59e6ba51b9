// The interaction modes of the TOFD post-processing control: A-scan recovery, height
// and length measurements (with the arc cursor), the window picks of lateral-wave
// removal and straightening, the gain-change click and the zero-line pick.
//   TofdPPModes modes(engine, host);  modes.StartHeight();
//   modes.MouseMove(120, 90);  modes.LeftUp(120, 90);  ...  modes.RightUp(0, 0);
#pragma once

#include <array>
#include <utility>
#include <cstdint>
#include <vector>

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

// What the modes ask of their control: the popup, the cursor, the timer, drawing and
// the events. Coordinates are the control's client pixels.
class TofdPPModeHost {
public:
    virtual ~TofdPPModeHost() = default;
    virtual bool PopupExists() const = 0;
    virtual void DestroyPopup() = 0;
    virtual void ShowColumn(std::int32_t column) = 0;
    virtual void MarkRows(std::int32_t a, std::int32_t b) = 0;
    // Holds the cursor in `client`; `centre`: a mode's start, which puts the cursor at
    // the rectangle's middle.
    virtual void Confine(const platform::gfx::Rect& client, bool centre) = 0;
    virtual void FreeMouse() = 0;
    virtual void PlaceCursor(int x, int y) = 0;
    virtual void StartTimer(int milliseconds) = 0;
    virtual void StopTimer() = 0;
    virtual bool TimerRunning() const = 0;
    virtual void RedrawImage() = 0;
    virtual void ScaleMoved() {}
    // The Ctrl key: the arc cursor is computed with the cursor free.
    virtual bool CtrlDown() const { return false; }

    // The event members answer whether the control, its window and its scan are still the
    // ones the mode raised them for; the modes raise each through the engine's Raise, and a
    // step of the user's input also stops once a handler started a mode of its own.
    [[nodiscard]] virtual bool AScanClosed() { return true; }
    [[nodiscard]] virtual bool NewAScanPos(float) { return true; }
    [[nodiscard]] virtual bool NewHeightMeas(float, float, float, float, float) { return true; }
    [[nodiscard]] virtual bool MeasFinished() { return true; }
    [[nodiscard]] virtual bool NewLengthMeas(float, float) { return true; }
    [[nodiscard]] virtual bool NewZeroLine(std::int16_t) { return true; }
    [[nodiscard]] virtual bool CannotLateral() { return true; }
    [[nodiscard]] virtual bool CannotStraighten() { return true; }
    // The host may change the gain; the control applies it when it is −6..6 dB.
    [[nodiscard]] virtual bool GainChangeRequest(float& gain) = 0;
    [[nodiscard]] virtual bool GainChangeEvent() { return true; }
    [[nodiscard]] virtual bool CanMeasureLength(bool) { return true; }
    // The control's window generation, and whether the control is still the host's with
    // the window of that generation (as the engine's events have them).
    virtual std::uint64_t WindowLife() const { return 0; }
    virtual bool Standing(std::uint64_t /*window*/) const { return true; }
};

enum class TofdMode { Idle = -1, Recovery = 0, Height = 1, Arc = 2, Straight = 3, Lateral = 4, Straighten = 5,
                      Gain = 6, ZeroLine = 7 };


class TofdPPModes {
public:
    TofdPPModes(TofdPPEngine& engine, TofdPPModeHost& host);

    TofdMode Mode() const { return mode_; }
    // Counts the modes started and dropped: a caller compares it around an event to tell
    // a mode the handler started.
    std::uint64_t Run() const { return run_; }
    int Step() const { return step_; }
    std::int32_t PopupColumn() const { return popupColumn_; }
    void SetPopupColumn(std::int32_t c) { popupColumn_ = c; }
    const platform::gfx::Rect& Confinement() const { return confinement_; }

    // Starting a mode: the popup was opened by the caller when the mode has one.
    void StartRecovery();
    void StartHeight();
    void StartLength();
    void StartPick(TofdMode mode);  // Lateral or Straighten
    void StartGain();
    void StartZeroLine();
    void UnsetCursors();  // a step of the control's own
    // Ends whatever mode runs without events: a control going away.
    void Abandon();
    // What a control window starts with: idle, no popup column, the cursors unset and
    // an empty arc cursor.
    void Reset();

    // The user's input; false when the handler of an event on the way stopped the step
    // (the control let go, the window ended, the scan replaced, the record the step
    // stored removed, or a mode of the handler's own started).
    [[nodiscard]] bool MouseMove(int x, int y);
    [[nodiscard]] bool LeftUp(int x, int y);
    void RightUp(int x, int y);
    void Tick();
    // After the view moved by `d` columns in a mode that follows it. False: the handler
    // of its event let the control go, ended the window, replaced the scan or started a
    // mode of its own, and the caller goes no further.
    [[nodiscard]] bool FollowScroll(std::int32_t d);

    // Cursors (image columns and rows; −1 unset).
    std::int32_t CursorColumn() const { return cc_; }
    std::int32_t Row1() const { return r1_; }
    std::int32_t Row2() const { return r2_; }
    std::int32_t LengthColumn1() const { return lc1_; }
    std::int32_t LengthColumn2() const { return lc2_; }
    std::int32_t AnchorColumn() const { return ac_; }
    std::int32_t AnchorRow() const { return ar_; }
    int MouseX() const { return mx_; }
    int MouseY() const { return my_; }

    // The arc cursor: 400 × 400, 1 where the hyperbola of a reflector at the depth of
    // `row` passes, from view column `a` to the right or the left.
    void DrawArcCursor(int a, std::int32_t row, bool right);
    const std::vector<std::uint8_t>& CursorMask() const { return mask_; }
    const platform::gfx::Rect& ArcBox() const { return arcBox_; }

private:
    void End();
    // A mode's end on its way: the run of the mode it ends and the control's window then.
    struct Ending {
        std::uint64_t run = 0, window = 0;
    };
    Ending Ends() const { return {run_, host_.WindowLife()}; }
    // What a mode's end always does, after its events however a handler left it: no
    // timer, the mode's own A-scan window closed (`closePopup`), the cursors unset where
    // the step unsets them (`unset`), idle and the pointer let go. Not when the control
    // or its window went (their end lets the pointer go) or the handler started a mode of
    // its own, or dropped this one, which then holds or frees the pointer itself.
    void CompleteEnd(const Ending& ending, bool unset, bool closePopup);
    // CompleteEnd for a step that stops there: false.
    [[nodiscard]] bool EndStopped(const Ending& ending, bool unset, bool closePopup);
    // A last click's events for the measurement `record` it stored (0: none stored):
    // MeasFinished, then MeasCountChanged unless a handler removed the record; the end
    // completes either way.
    [[nodiscard]] bool Recorded(const Ending& ending, std::uint64_t record, bool unset, bool closePopup);
    // The events of a mode's last click work on the mode: a mode the handler started
    // takes the A-scan window and the pointer over, and the step stops there.
    void WorkOnMode(const Ending& ending);
    // Raises an event of the user's input: the step goes on while its mode runs.
    template <class F>
    [[nodiscard]] bool RaiseInMode(F&& event) {
        const std::uint64_t run = run_;
        return engine_.Raise(std::forward<F>(event)) && run_ == run;
    }
    [[nodiscard]] bool FireHeight();
    void MaskLine(int x0, int y0, int x1, int y1);
    void Confine(const platform::gfx::Rect& r, bool centre = false);
    float L(std::int32_t c) const { return engine_.PositionOf(c); }
    std::int32_t Row(int y) const { return engine_.TopRow() + y - 21; }
    std::int32_t Column(int x) const { return engine_.FirstColumn() + x - 15; }
    void PickEdgeScroll(int x, std::int32_t& column, bool start);

    TofdPPEngine& engine_;
    TofdPPModeHost& host_;
    TofdMode mode_ = TofdMode::Idle;
    int step_ = 0;
    // Counts the modes started and dropped: a mode's end compares it around its events.
    std::uint64_t run_ = 0;
    platform::gfx::Rect confinement_{};
    std::int32_t popupColumn_ = -1;
    std::int32_t cc_ = -1, r1_ = -1, r2_ = -1, lc1_ = -1, lc2_ = -1, ac_ = -1, ar_ = -1;
    int mx_ = 0, my_ = 0;
    int direction_ = 1;
    std::vector<std::uint8_t> mask_;
    platform::gfx::Rect arcBox_{};
};

}  // namespace controls::scanimage
