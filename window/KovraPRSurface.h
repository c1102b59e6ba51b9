// What the instrument window's logic needs of its form: the controls by name, their
// focus, the two timers, the layout moves of the multi view and a status line. The Qt
// form implements it; tests give real platform widgets and doubles.
//   surface.Button(FormButtonId::CmdTbs)->PutByName("Enabled", false);
//   surface.SetTimer(FormTimer::Timer1, true);
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/views/OwnerDoor.h"
#include "platform/base/Signal.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/DeleteLater.h"
#include "platform/ui/KeyCodes.h"

class QWidget;

namespace platform::outside {
class IParamControl;
}
namespace platform::ui {
class LabelControl;
class PictureSurface;
}  // namespace platform::ui
namespace instrument {
class VOXTRA;
class WindowButton;
}  // namespace instrument

namespace window {

// The window's buttons, option buttons included; each is an automation object with
// Caption, Enabled and Visible and the click event window_member::kClickEvent.
enum class FormButtonId {
    CmdExit, CmdFreeze, CmdMenuLeft, CmdMenuRight, CmdSave, CmdOpen, CmdPrint, CmdTbs, CmdDGS,
    CmdAmp, cmdDBMM, CmdDelta, optChannel1, optChannel2, optChannelBoth, optCH1M, optCH2M, CmdTBSM,
    Count
};
inline constexpr int kFormButtonCount = static_cast<int>(FormButtonId::Count);

enum class FormTimer { Timer1, Timer2 };

// The controls beside the panel slots that offer a help pop-up on a right-button release.
enum class HelpSpot { LblAlarm, AlarmA, AlarmB, Measure, MeasureCaption };

struct PanelSlot {
    platform::outside::IParamControl* button = nullptr;
    platform::ui::LabelControl* label = nullptr;
    platform::ui::PictureSurface* value = nullptr;
};

class KovraPRSurface {
public:
    virtual ~KovraPRSurface() = default;

    // Slot n = 1..5.
    virtual PanelSlot Slot(int n) = 0;
    virtual bool ValueHasFocus(int n) const = 0;
    // The shift keys held down as the last input event left them.
    virtual platform::ui::KeyShift HeldKeys() const = 0;
    // Null when the control could not be created; the window then says so.
    virtual platform::DispatchPtr AScanControl() = 0;
    virtual platform::DispatchPtr Menu() = 0;
    virtual platform::DispatchPtr FFTPanel() = 0;
    virtual platform::DispatchPtr SaveOpen() = 0;
    virtual platform::DispatchPtr Button(FormButtonId id) = 0;
    virtual std::shared_ptr<instrument::WindowButton> ShownButton(FormButtonId id) = 0;
    // Picture boxes: as automation objects (for the channel) and as surfaces.
    virtual platform::DispatchPtr MeasureBox() = 0;
    virtual platform::DispatchPtr AScanPictureBox() = 0;
    virtual platform::ui::PictureSurface& MeasureCaption() = 0;
    virtual platform::ui::PictureSurface& Alarm(int gate) = 0;  // 0: A, 1: B
    // Moves the hidden frozen-trace picture to the A-scan control's left and top.
    virtual void PlaceAScanPicture() = 0;

    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetTimer(FormTimer timer, bool on) = 0;
    virtual bool TimerOn(FormTimer timer) const = 0;
    virtual bool PrinterInstalled() const = 0;
    // A line in the window about what could not start or what failed; it stays until the
    // user's next action, which may also take it away with ClearStatus.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ClearStatus() {}

    // The layouts of zoom and multi view: every visible control but the A-scan control
    // is hidden and later shown again; the multi view shrinks the window around the
    // control and places its three buttons beside it.
    virtual void HideOtherControls() = 0;
    virtual void ShowHiddenControls() = 0;
    virtual void EnterMultiLayout() = 0;
    virtual void LeaveMultiLayout() = 0;
    // The zoom: the control maximises the form and covers all of it, so the form lets
    // both grow until the zoom ends and then takes back its own size and place.
    virtual void EnterZoomLayout() = 0;
    virtual void LeaveZoomLayout() = 0;
    virtual void Centre() = 0;
    // The form's outer place in twips, and its input, as the channel's DGS setup moves
    // and disables it around its dialog; its small dialogs are anchored to its corner.
    struct Place {
        float left = 0, top = 0, width = 0, height = 0;
    };
    virtual Place FormPlace() const = 0;
    virtual void MoveForm(float left, float top) = 0;
    virtual bool FormEnabled() const = 0;
    virtual void SetFormEnabled(bool enabled) = 0;
    virtual void BringToFront() = 0;
    virtual void ShowForm() = 0;   // modeless
    virtual void CloseForm() = 0;
    // The firing-level dialog over `channel`, modeless; `unloaded` runs once when it goes.
    virtual void ShowFiringLevel(std::shared_ptr<instrument::VOXTRA> channel, std::function<void()> unloaded,
                                 dialogs::OwnerDoor door) = 0;
    // The dB/mm dialog, modal; the library-wide variables hand it the control and channel.
    virtual void RunDBMM() = 0;

    // Ends the form once its window no longer needs it: closed now, deleted once control
    // is back in the event loop, since a form may be ended from inside one of its own
    // controls' events (its Close button's click). The only way a form goes.
    void Dispose() {
        CloseForm();
        platform::ui::DeleteLater(this);
    }

    // Help: right-button releases on the buttons and the read-out beside the panel (the
    // panel slots raise their own MouseUp), and the window the pop-ups belong to.
    platform::Signal<FormButtonId> ButtonRightUp;
    platform::Signal<HelpSpot> SpotRightUp;
    virtual QWidget* HelpOwner() { return nullptr; }
};

}  // namespace window
