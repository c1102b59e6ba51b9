// The instrument windows and the zero-calibration dialog as the instrument session
// drives them, and the factory through which a build supplies them. The forms
// implement these; tests use doubles.
//   auto window = factory.NewSmallWindow();   // nullptr: the build has no such window
//   window->AttachVoxtra(channels);   window->Move(0, 0);   window->Show();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Signal.h"

namespace instrument {

class VOXTRA;

using ChannelList = std::vector<std::shared_ptr<VOXTRA>>;

class PRWindow {
public:
    virtual ~PRWindow() = default;
    // Hands the window the channels (all of them); an empty entry raises
    // AutomationError 91 (object not set).
    virtual void AttachVoxtra(const ChannelList& channels) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Show() = 0;  // modeless
    // Runs the window's unload handler and closes it.
    virtual void Unload() = 0;
};

// KovraPR: the parameter panel over one channel at a time. A handler may unload the
// window and drop the session's reference while an event runs, so the window keeps
// itself alive until its own raise returns.
class LargePRWindow : public PRWindow {
public:
    // Saves the settings of every channel to the registry.
    virtual void BeforeUnload() = 0;

    // The Close button, after the window saved every channel; the window stays open.
    platform::Signal<> UnloadRequest;
    // The special button CmdTbs was clicked, or its hot key raised IPressed.
    platform::Signal<> SpecialClick;
    platform::Signal<> IPressed;
    // The two-channel view's button, after the window saved every channel.
    platform::Signal<> IPressedD;
};

// SmallKovraPR: the A-scan alone, without a close button.
class SmallPRWindow : public PRWindow {
public:
    virtual void Move(float left, float top) = 0;  // twips
    // StopOperation of the window's A-scan control.
    virtual void StopOperation() = 0;

    // The window system asked to close the window (another program, the session's end,
    // a window manager that ignores the missing close box). The window stays as it is:
    // its owner closes it as HidePRWindow does, so that no board fires behind a hidden
    // window. Without a handler the close is refused.
    platform::Signal<> CloseRequest;
};

// frmZeroCalib.
class ZeroCalibDialog {
public:
    virtual ~ZeroCalibDialog() = default;
    virtual void AttachVoxtra(const ChannelList& channels) = 0;
    // Returns when the user leaves the dialog.
    virtual void ShowModal() = 0;
};

// Each New... answers nullptr while the build has no such window.
class PRWindowFactory {
public:
    virtual ~PRWindowFactory() = default;
    virtual std::shared_ptr<LargePRWindow> NewLargeWindow() = 0;
    virtual std::shared_ptr<SmallPRWindow> NewSmallWindow() = 0;
    virtual std::shared_ptr<ZeroCalibDialog> NewZeroCalibDialog() = 0;
};

}  // namespace instrument
