// The instrument window: one channel at a time bound to its parameter panel, menu,
// read-out and buttons, or (dual build) both channels side by side; hot keys, timers and
// the A-scan control's events. The form is a KovraPRSurface; this class is the logic.
//   auto w = KovraPR::Create(std::make_unique<KovraPRView>());
//   w->AttachVoxtra(channels);   // loads: channel 1 attached and firing, menu page 0
//   w->Show();   ...   w->BeforeUnload();  w->Unload();
// The single-channel build's window (Build::Single) holds one engine, attached once as
// it loads; the engine owns the window, and the Close button only raises UnloadRequest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/PRWindows.h"
#include "platform/base/Signal.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "window/AScanNumbers.h"
#include "window/InputDoor.h"
#include "window/KovraPRSurface.h"
#include "window/MeasuringTools.h"
#include "window/PRFGuard.h"

namespace window {

class KovraPR : public instrument::LargePRWindow, public platform::Dispatch {
public:
    // The results folders the load creates, as the system names them.
    static constexpr const char* kResultsFolder = "C:\\ORVEX 2007 Results";
    static constexpr const char* kPulserFolder = "C:\\ORVEX 2007 Results\\Tesvin Pulser Receiver";
    static constexpr const char* kDesignCaption = "ORVEX 2007";
    static constexpr const char* kSingleDesignCaption = "ORVEX Pulser / Receiver (Kovra)";
    // The pulser board's identity port and the answer of a board that is present.
    static constexpr int kBoardIdOffset = 11;
    static constexpr std::uint16_t kBoardAnswer = 0xAF;

    enum class Build { Dual, Single };

    explicit KovraPR(std::unique_ptr<KovraPRSurface> surface, Build build = Build::Dual);
    static std::shared_ptr<KovraPR> Create(std::unique_ptr<KovraPRSurface> surface, Build build = Build::Dual);
    ~KovraPR() override;

    // The window's own shared pointer, through the one its automation face keeps.
    std::shared_ptr<KovraPR> shared_from_this() {
        return std::static_pointer_cast<KovraPR>(platform::Dispatch::shared_from_this());
    }
    std::weak_ptr<KovraPR> weak_from_this() {
        return std::static_pointer_cast<KovraPR>(platform::Dispatch::weak_from_this().lock());
    }

    // LargePRWindow. AttachVoxtra keeps the first two channels (single build: the one
    // engine) and loads the window.
    void AttachVoxtra(const instrument::ChannelList& channels) override;
    void SetCaption(const std::string& caption) override;
    void Show() override;
    void Unload() override;
    void BeforeUnload() override;

    // The forms of the measuring-tool button; without them the button says it has none.
    void SetMeasuringTools(std::shared_ptr<MeasuringTools> tools) { tools_ = std::move(tools); }

    void IniSurface();
    void Auto_Meas();
    void UpdateMeasureToolFlags();

    // The timers' ticks and the hot-key notifier's key (the form's timers call these).
    void Timer1Tick();
    void Timer2Tick();
    void HotKeyPressed(std::int32_t keyIndex);
    // The form's size or state changed.
    void Resized();

    // Clicks (the form's buttons reach these through their click events).
    void Click(FormButtonId id);

    // The A-scan control's and the FFT panel's events.
    void OnAScanEvent(platform::DispId event, platform::Args& args);
    void OnFFTPanelEvent(platform::DispId event, platform::Args& args);

    std::int16_t ChannelIndex() const noexcept { return channelIndex_; }
    bool Zoomed() const noexcept { return zoomed_; }
    bool MultiView() const noexcept { return multiView_; }
    bool Loaded() const noexcept { return loaded_; }
    Build WindowBuild() const noexcept { return build_; }
    std::int16_t GuardHold() const noexcept { return guard_.Hold(); }
    std::int16_t PendingHotKeyAction() const noexcept { return pendingAction_; }
    const std::string& LastReadoutText() const noexcept { return lastReadout_; }
    KovraPRSurface& Surface() noexcept { return *surface_; }

    // Every input and timer of the window, wrapped: see InputDoor.
    template <class F>
    auto Door(F handler) {
        return InputDoor(weak_from_this(), std::move(handler));
    }
    // Runs one input holding the window and its channels (the single-channel build's
    // engine too, which the window otherwise does not own). An input that unloaded the
    // window stops at its next step that needs the window loaded: that step's error goes
    // with it.
    void Enter(const std::function<void()>& input);

    // The window as the channel sees it: "Caption", "CmdDGS", "SaveOpen", "IniSurface",
    // and the form's "Enabled", "Left", "Top", "Width", "Height" (twips) and "ZOrder".
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

private:
    using ChannelPtr = std::shared_ptr<instrument::VOXTRA>;

    void Load();
    void CreateResultsFolders();
    void AttachChannel();
    // What a failed save of the channel being let go does: reach the caller before
    // anything is let go, reach it once the channel is let go, or go to the message line.
    // Skip saves nothing (the user chose to close without the settings the store refused,
    // or they were just saved).
    enum class SaveFailure { Raise, RaiseWhenDone, Tell, Skip };
    void DetachChannel(SaveFailure onFailure = SaveFailure::Raise);
    // DetachChannel in the two-channel view: both channels stored as the view shows them.
    void SaveTwoChannelView(SaveFailure onFailure);
    // After a failed save: channel `index` (-1: none, the two-channel view) bound again,
    // on menu page `page`, as the user had the window before the save.
    void BackToChannel(std::int16_t index, std::int16_t page);
    void QueryUnload();
    // The single-channel build's load, attach and unload (KovraPRSingle.cpp).
    void LoadSingle();
    void AttachSingle();
    void QueryUnloadSingle();
    // Closes the delta-s tool this window opened and takes back what it handed over.
    void CloseDeltaSTool();
    // Lets go of every window control the channel holds and of the panel slots.
    void ReleaseControls(instrument::VOXTRA& channel);
    // A member of the A-scan control; ChannelCall puts the channel index first where the
    // control takes one. A member the control lacks (number 0) is not called.
    platform::Variant ControlCall(platform::DispId id, platform::InvokeKind kind, platform::Args args);
    platform::Variant ChannelCall(platform::DispId id, platform::InvokeKind kind, platform::Args args);
    bool Single() const noexcept { return build_ == Build::Single; }
    void ConnectEvents();
    void ConnectSlots();
    // The one way the window connects to an input of its form: through its door.
    template <class... A, class F>
    void Listen(platform::Signal<A...>& input, F handler) {
        slotEvents_.emplace_back(input.Connect(Door(std::move(handler))));
    }
    void Listen(const platform::DispatchPtr& object, platform::ConnectionPoint::Sink sink);
    // The firing-level, dB/mm and measuring-tool buttons reach the channel parts through
    // the library-wide variables, which hold one window's. With several windows open in
    // one process, a loaded window makes its own the module's again before it routes a
    // user action into its channel, and its unload clears only those that are its own.
    void RegisterButtons();
    void TakeButtons();
    void ReleaseButtons();
    void BindHotKeys(bool bind);
    // A modal step takes the window's hot keys away (and, for the file steps, blocks
    // them library-wide); they come back on every way out, a failure's included, while
    // the window is still loaded.
    class HotKeysAway {
    public:
        explicit HotKeysAway(KovraPR& window, bool block = false);
        ~HotKeysAway();
        HotKeysAway(const HotKeysAway&) = delete;
        HotKeysAway& operator=(const HotKeysAway&) = delete;

    private:
        KovraPR& window_;
        bool block_;
    };
    instrument::VOXTRA& Attached() const;  // 9 outside 0..1, 91 when empty
    instrument::VOXTRA* ChannelAt(int index) const;
    // Channel `index` (0 or 1); 91 once an unload let it go, as a handler inside the
    // running input may have done.
    instrument::VOXTRA& Channel(int index) const;
    std::int16_t MenuNo();
    void SetMenuNo(std::int16_t page);
    void SetButton(FormButtonId id, const char* member, bool on);
    bool ButtonEnabled(FormButtonId id);
    bool DGSTableUsable() const;
    void PrintMeasureCaption(const std::string& text);
    void DrawLamp(int gate, bool lit);

    // Channel selection and command buttons (KovraPRActions.cpp).
    void SelectChannel1();
    void SelectChannel2();
    void SelectBoth();
    void MenuStep(int delta);
    // Saves both channels, then raises `event`; when the save fails the user reads why and
    // chooses between going on without the settings (`question`) and staying.
    void SaveBothAndRaise(platform::Signal<>& event, const char* question);
    // The Close button and the window system's close.
    void Close();
    // Modal steps (KovraPRDialogs.cpp).
    void RunParameterFile(bool open);
    // The user learns why a file or print step failed ("Open failed: ..."); the window
    // goes on.
    void SayingWhyItFailed(const char* failed, const std::function<void()>& step);
    // The report of `channel`: on the printer, or without one as a PDF the message line names.
    void PrintReport(instrument::VOXTRA& channel);
    void OpenFiringLevel();
    void RunDBMMDialog();
    // The measuring tools (KovraPRMeasuringTools.cpp).
    void RunMeasuringTools();
    // Measuring tool 2 of the single-channel window: the two-echo calibration over the panel.
    void OpenAutoCalibration(const ChannelPtr& channel);
    // Hot keys (KovraPRHotKeys.cpp).
    void PressSlot(int n);
    void QueueAction(std::int16_t action);
    // Zoom and multi view (KovraPRAScanEvents.cpp).
    void BeforeZoom();
    void ZoomKey(std::int16_t key);
    // Help pop-ups (KovraPRHelp.cpp): slot n's by the menu page, `button` for its HelpRequest.
    void ConnectHelp();
    void SlotHelp(int n, bool button);
    void ShowHelp(std::uint32_t topic);
    // A member not built yet in the channel: noted in the window, not fatal.
    void Tolerating438(const std::function<void()>& call, const char* what);

    struct Disposer {
        void operator()(KovraPRSurface* surface) const { surface->Dispose(); }
    };
    std::unique_ptr<KovraPRSurface, Disposer> surface_;
    Build build_;
    const AScanNumbers& numbers_;
    std::vector<ChannelPtr> channels_{2};
    std::int16_t channelIndex_ = 1;
    bool loaded_ = false;
    bool zoomed_ = false;
    bool multiView_ = false;
    bool settingsLetGo_ = false;  // the user closes without the settings the store refused
    std::int16_t pendingAction_ = 0;
    PRFGuard guard_;
    std::string lastReadout_;
    platform::DispatchPtr quillop_;  // the hot-key notifier while bound
    platform::ConnectionPoint::Cookie quillopCookie_ = 0;
    std::vector<std::pair<platform::DispatchPtr, platform::ConnectionPoint::Cookie>> sinks_;
    std::vector<platform::ScopedConnection> slotEvents_;
    std::shared_ptr<MeasuringTools> tools_;
    struct OwnButtons {
        std::shared_ptr<instrument::WindowButton> measTool, dbmm, firingLevel;
    };
    std::optional<OwnButtons> ownButtons_;  // from load to unload
};

}  // namespace window
