// The interaction modes of the map post-processing control: A-scan recovery, height
// and length measures (the length one scrolling the view at its edges), and the
// gain and region clicks that hand over to the control's request and dialog.
//   FMapPPModes modes(engine, host);  modes.Enter(MapMode::Height);
//   modes.MouseMove(120, 90);  modes.LeftUp(120, 90);  ...  modes.RightUp();
#pragma once

#include <cstdint>

#include "controls/scanimage/mappp/engine/FMapPPEngine.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

// The interaction modes.
enum class MapMode { Idle = -1, Recovery = 0, Height = 1, Length = 2, Gain = 3, Roi = 4 };

// What a member finds once the host's handler of its event returned.
enum class AfterEvent {
    GoOn,     // whatever else the handler did: the member runs its remaining steps
    Stopped,  // the scan was replaced or let go, or the handler started a mode of its
              // own, which stays; the control and its window stand
    Gone,     // the control was let go or its window ended: nothing more is touched
};

// What the modes ask of their control: the popup, the cursor, the auto-scroll timer,
// drawing and the events. Coordinates are the control's client pixels.
class FMapPPModeHost {
public:
    virtual ~FMapPPModeHost() = default;
    virtual bool PopupOpen() const = 0;
    // The pop-up open now, by the number of its opening; 0 when none is open.
    virtual std::uint64_t PopupId() const = 0;
    virtual void ShowAScan(std::int32_t column) = 0;
    virtual void ClosePopupAndLabel() = 0;
    // The recovery popup and its label go, then the AScanClosed event.
    [[nodiscard]] virtual AfterEvent CloseRecovery() = 0;
    virtual void ConfineMouse(const platform::gfx::Rect& client, bool centre) = 0;
    virtual void FreeMouse() = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual void RedrawView() = 0;
    virtual void Relayout() = 0;
    // The gain and region modes end in the control's request and dialog.
    // Each answers whether the step that asked may go on.
    [[nodiscard]] virtual bool GainRequest() = 0;
    [[nodiscard]] virtual bool RoiDialog() = 0;

    [[nodiscard]] virtual AfterEvent NewAScanPos(float position) = 0;
    [[nodiscard]] virtual AfterEvent NewHeightMeas(float l, float h1, float h2) = 0;
    [[nodiscard]] virtual AfterEvent NewLengthMeas(float l1, float l2) = 0;
    [[nodiscard]] virtual AfterEvent MeasFinished() = 0;
    [[nodiscard]] virtual AfterEvent MeasCountChanged() = 0;
};

class FMapPPModes {
public:
    FMapPPModes(FMapPPEngine& engine, FMapPPModeHost& host) : engine_(engine), host_(host) {}

    MapMode Mode() const { return mode_; }
    int Stage() const { return stage_; }
    std::int32_t AScanColumn() const { return ascanColumn_; }
    void SetAScanColumn(std::int32_t column) { ascanColumn_ = column; }
    std::int32_t HeightColumn() const { return heightColumn_; }
    std::int32_t Row1() const { return row1_; }
    std::int32_t Row2() const { return row2_; }
    std::int32_t LengthColumn1() const { return lengthColumn1_; }
    std::int32_t LengthColumn2() const { return lengthColumn2_; }
    const platform::gfx::Rect& Confinement() const { return confinement_; }
    bool AutoScrolling() const { return autoScroll_ != 0; }
    // The columns the timer scrolls by.
    std::int32_t AutoScrollStep() const { return 5 * direction_; }

    // Starts `mode` at its first stage with the cursor held, centred, in the image.
    void Enter(MapMode mode);
    // Counts the modes started: a member sees whether a handler started one of its own.
    std::uint64_t Runs() const { return runs_; }
    void SetIdle() { mode_ = MapMode::Idle; }
    void ResetCursors();
    void StartAutoScroll();
    void StopAutoScroll();
    // The timer went with the window.
    void DropAutoScroll() { autoScroll_ = 0; }

    void MouseMove(int x, int y);
    void LeftUp(int x, int y);
    void RightUp();
    // After the view moved by `delta` columns: a length measure's second end follows,
    // and its event; false when its scan, its window or the control went in the handler.
    [[nodiscard]] bool FollowScroll(std::int32_t delta);

private:
    std::int32_t First() const { return engine_.View().ViewStart(); }
    void Confine(const platform::gfx::Rect& client, bool centre);
    // Stores the measure and ends the mode, then raises MeasFinished and, for a stored
    // one still held, MeasCountChanged; a height's pop-up closes after them.
    void CompleteMeasure(const MeasRecord& record, bool closePopup);
    // Lets the pointer go and leaves the mode.
    void End();
    // What a user's end found open as it began.
    struct Ending {
        std::uint64_t popup = 0;
    };
    Ending Ends() const { return {host_.PopupId()}; }
    // What a user's end always does once its events are over, whatever their handlers
    // did, while the control and its window stand: the pop-up and label the mode opened
    // close (`closePopup`), unless a handler already closed or replaced them (a mode of
    // its own, a restored column), and the view shows the state as it stands.
    void CompleteEnd(const Ending& ending, bool closePopup);

    FMapPPEngine& engine_;
    FMapPPModeHost& host_;
    MapMode mode_ = MapMode::Idle;
    int stage_ = 0;
    std::int32_t heightColumn_ = -1, row1_ = -1, row2_ = -1, lengthColumn1_ = -1, lengthColumn2_ = -1;
    std::int32_t ascanColumn_ = -1;
    platform::gfx::Rect confinement_;
    int autoScroll_ = 0;
    int direction_ = 1;
    std::uint64_t runs_ = 0;
};

}  // namespace controls::scanimage
