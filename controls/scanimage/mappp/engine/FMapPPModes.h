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

// What the modes ask of their control: the popup, the cursor, the auto-scroll timer,
// drawing and the events. Coordinates are the control's client pixels.
class FMapPPModeHost {
public:
    virtual ~FMapPPModeHost() = default;
    virtual bool PopupOpen() const = 0;
    virtual void ShowAScan(std::int32_t column) = 0;
    virtual void ClosePopupAndLabel() = 0;
    // The recovery popup and its label go, then the AScanClosed event.
    // The event members answer whether the work goes on: false once a host's handler
    // ended the window or changed the control (another scan, a mode of its own), and
    // the mode then does nothing more.
    [[nodiscard]] virtual bool CloseRecovery() = 0;
    virtual void ConfineMouse(const platform::gfx::Rect& client, bool centre) = 0;
    virtual void FreeMouse() = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual void RedrawView() = 0;
    virtual void Relayout() = 0;
    // The gain and region modes end in the control's request and dialog.
    // Each answers, as the events do, whether the step that asked may go on.
    [[nodiscard]] virtual bool GainRequest() = 0;
    [[nodiscard]] virtual bool RoiDialog() = 0;

    [[nodiscard]] virtual bool NewAScanPos(float position) = 0;
    [[nodiscard]] virtual bool NewHeightMeas(float l, float h1, float h2) = 0;
    [[nodiscard]] virtual bool NewLengthMeas(float l1, float l2) = 0;
    [[nodiscard]] virtual bool MeasFinished() = 0;
    [[nodiscard]] virtual bool MeasCountChanged() = 0;
};

class FMapPPModes {
public:
    FMapPPModes(FMapPPEngine& engine, FMapPPModeHost& host) : engine_(engine), host_(host) {}

    MapMode Mode() const { return mode_; }
    int Stage() const { return stage_; }
    std::int32_t AScanColumn() const { return ascanColumn_; }
    void SetAScanColumn(std::int32_t column) {
        if (column != ascanColumn_) engine_.NoteChange();
        ascanColumn_ = column;
    }
    std::int32_t HeightColumn() const { return heightColumn_; }
    std::int32_t Row1() const { return row1_; }
    std::int32_t Row2() const { return row2_; }
    std::int32_t LengthColumn1() const { return lengthColumn1_; }
    std::int32_t LengthColumn2() const { return lengthColumn2_; }
    const platform::gfx::Rect& Confinement() const { return confinement_; }
    bool AutoScrolling() const { return autoScroll_ != 0; }
    // The columns the timer scrolls by.
    std::int32_t AutoScrollStep() const { return 5 * direction_; }

    // Starts `mode` at its first stage with the cursor held, centred, in the image. The
    // mode's start, its stages and its end count as changes to the engine; the cursors'
    // moves do not.
    void Enter(MapMode mode);
    void SetIdle() {
        if (mode_ != MapMode::Idle) engine_.NoteChange();
        mode_ = MapMode::Idle;
    }
    void ResetCursors();
    void StartAutoScroll();
    void StopAutoScroll();
    // The timer went with the window.
    void DropAutoScroll() { autoScroll_ = 0; }

    void MouseMove(int x, int y);
    void LeftUp(int x, int y);
    void RightUp();
    // After the view moved by `delta` columns: a length measure's second end follows,
    // and its event; false when the event's handler stopped the scroll.
    [[nodiscard]] bool FollowScroll(std::int32_t delta);

private:
    std::int32_t First() const { return engine_.View().ViewStart(); }
    void Confine(const platform::gfx::Rect& client, bool centre);
    // Stores the measure and ends the mode, then raises MeasFinished and, for a stored
    // one, MeasCountChanged; a height's pop-up closes after them.
    void CompleteMeasure(const MeasRecord& record, bool closePopup);
    // Lets the pointer go and leaves the mode.
    void End();

    FMapPPEngine& engine_;
    FMapPPModeHost& host_;
    MapMode mode_ = MapMode::Idle;
    int stage_ = 0;
    std::int32_t heightColumn_ = -1, row1_ = -1, row2_ = -1, lengthColumn1_ = -1, lengthColumn2_ = -1;
    std::int32_t ascanColumn_ = -1;
    platform::gfx::Rect confinement_;
    int autoScroll_ = 0;
    int direction_ = 1;
};

}  // namespace controls::scanimage
