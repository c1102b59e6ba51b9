// Test stand-ins for the instrument windows' tests: a form surface of real platform
// widgets, a multichannel control that also answers the window's members, channels
// that log their registry calls, a hot-key notifier the test presses and the
// measuring tools' forms.
//   WindowFixture f;  auto w = f.LoadLarge();
//   f.notifier->Press(7);   EXPECT_EQ(f.menu->Prop("MenuNo").ToInt16(), 1);
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/ascan/ids/VistelIds.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "platform/clock/Clock.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/ParamControl.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/HotKeyNotifierDouble.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/PolyvaDouble.h"
#include "window/FormButton.h"
#include "window/FormPictureBox.h"
#include "window/KovraPRSurface.h"
#include "window/MeasuringTools.h"
#include "window/SmallKovraPR.h"

namespace window::test {

using Log = std::vector<std::string>;

// A value box whose focus the test sees without a shown window.
class FocusBox : public platform::ui::PictureBox {
public:
    // Every box of a surface is given the address of the same FocusBox* slot, so at most one box
    // counts as focused and each SetFocus takes focus from whichever box held it.
    explicit FocusBox(FocusBox** focused) : focused_(focused) {}
    void SetFocus() override {
        // Refocusing the box that already has focus raises neither LostFocus nor GotFocus.
        if (*focused_ == this) return;
        // LostFocus fires on the old box while the slot still points at it, and only then does the
        // slot move and GotFocus fire on the new box.
        if (*focused_) (*focused_)->LostFocus.Emit();
        *focused_ = this;
        GotFocus.Emit();
    }

private:
    // Not owned: it points at the surface's focused field, which has to outlive the box.
    FocusBox** focused_;
};

// The multichannel control with the members the windows use besides the channel's.
class WindowAScan : public testsupport::PolyvaDouble {
public:
    // What GetMeasurement writes back into its output arguments; a test sets these before the
    // window reads them.
    struct Measurement {
        float value = 0;
        std::int32_t flag = 5;
    };
    // Only members named in InvokeMember's table are logged here; any other member goes to
    // PolyvaDouble and leaves no entry.
    std::vector<std::string> calls;  // the window's members: "MultiMode put -1", "SetMultiLayout 2,1,2,1", ...
    // A gate never set reads false, and reading it adds it to the map with false.
    std::map<int, bool> logic;  // by gate
    Measurement measurement;
    float highestFFT = 0;
    // Returned by every ActiveChannel call, a put included; a put is logged with its argument but
    // leaves this value as it was.
    std::int16_t activeChannel = 0;  // the channel picked in the control

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    // The logged entries that begin with name, in call order; CallsTo("MultiMode") yields
    // "MultiMode put -1", and an empty name yields every entry.
    std::vector<std::string> CallsTo(const std::string& name) const;
};

// The single-channel control as the windows call it: its members by number, no channel
// index, logged as "<name> <put|get|> <args>"; answers the lamps and the measurement.
class MonelaDouble : public platform::Dispatch {
public:
    // Every call lands here, including members outside the name table, which are logged by number
    // as "#" and the id.
    std::vector<std::string> calls;
    // Read with operator[], so an unset gate reads false and is then added to the map.
    std::map<int, bool> logic;  // by gate
    WindowAScan::Measurement measurement;
    float highestFFT = 0;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    // Any lookup by name fails, so the window can only reach this control through member ids.
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    platform::ConnectionPoint* Events() override { return &events_; }
    // Prefix match as in WindowAScan::CallsTo; "Gain" would return both GainValue and GainString
    // entries.
    std::vector<std::string> CallsTo(const std::string& name) const;

private:
    platform::ConnectionPoint events_;
};

// A channel engine whose persistence is logged instead of stored.
class LoggedChannel : public engine::Kovra {
public:
    // The log is borrowed and may be shared by several channels; each entry starts with the
    // channel's name, as "A:SaveToRegistry" for a channel named "A".
    LoggedChannel(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    bool firing = false;
    std::string openError;  // ParameterOpen fails with this text when not empty
    std::string saveError;  // ParameterSave likewise
    std::string printError;  // PrintResults likewise
    std::filesystem::path printsPdf;  // PrintResults writes a page here when set, as without a printer
    bool controlLacksMembers = false;  // AScan meets a control member that is not built
    bool keepsNoControl = false;       // AScan is only logged
    bool registryLoadFails = false;    // InitializeFromRegistry raises 5
    // Each hook is taken out with std::exchange before it runs, so it fires at most once per
    // setting.
    std::function<void()> onAngle;     // runs once, at the next read of Angle, and may throw
    std::function<void()> whilePrinting;  // runs once, inside the next PrintResults
    std::function<void()> onFiringLevel;  // runs once, after the next firing level is set

    bool storesSettings = false;  // SaveToRegistry also writes the store, as the engine does
    void SaveToRegistry() override {
        // The entry is written before the engine's store, so a failing store still leaves the call
        // in the log.
        log_->push_back(name_ + ":SaveToRegistry");
        if (storesSettings) engine::Kovra::SaveToRegistry();
    }
    void InitializeFromRegistry(Object&) override {
        log_->push_back(name_ + ":InitializeFromRegistry");
        // The call is logged before it fails, so a test sees the attempt either way.
        if (registryLoadFails) throw platform::AutomationError(platform::err::InvalidCall);
    }
    void AScan(Object control) override {
        // A null control is logged as "AScan(Nothing)" and never raises MemberNotSupported; with
        // keepsNoControl set, no control, null or not, reaches the engine.
        log_->push_back(name_ + (control ? ":AScan" : ":AScan(Nothing)"));
        if (control && controlLacksMembers) throw platform::AutomationError(platform::err::MemberNotSupported);
        if (keepsNoControl) return;
        engine::Kovra::AScan(std::move(control));
    }
    void Fire(bool state) override {
        // Recorded before the engine acts, so firing holds the last requested state even if the
        // engine's Fire throws.
        firing = state;
        engine::Kovra::Fire(state);
    }
    void ParameterOpen() override {
        log_->push_back(name_ + ":ParameterOpen");
        // With openError set, the call is logged and then fails with FileNotFound carrying that
        // text.
        if (!openError.empty()) throw platform::AutomationError(platform::err::FileNotFound, openError);
    }
    void ParameterSave() override {
        log_->push_back(name_ + ":ParameterSave");
        if (!saveError.empty()) throw platform::AutomationError(platform::err::PathFileAccess, saveError);
    }
    void ChangeDGS2DAC() override { log_->push_back(name_ + ":ChangeDGS2DAC"); }
    Setting Angle() override {
        // onAngle is emptied before the hook runs, so a hook that reads Angle again gets the
        // engine's value without rerunning itself; if the hook throws, the engine's angle is never
        // read.
        if (auto hook = std::exchange(onAngle, nullptr)) hook();
        return engine::Kovra::Angle();
    }
    void FiringLevel(std::int16_t level) override {
        // The engine takes the level first, so the hook sees the new level already set.
        engine::Kovra::FiringLevel(level);
        if (auto hook = std::exchange(onFiringLevel, nullptr)) hook();
    }
    using engine::Kovra::FiringLevel;
    void PrintResults() override {
        // Steps run in order (log, hook, printError, PDF), so the hook runs and the call is logged
        // even when printError makes the print fail.
        log_->push_back(name_ + ":PrintResults");
        if (auto hook = std::exchange(whilePrinting, nullptr)) hook();
        if (!printError.empty()) throw platform::AutomationError(platform::err::PathFileAccess, printError);
        // The page is opened at printsPdf and ended at once; an EndDoc that reports false turns
        // into a PathFileAccess error with the text "no PDF".
        if (!printsPdf.empty() && !platform::print::OpenPdfPage(printsPdf)->EndDoc())
            throw platform::AutomationError(platform::err::PathFileAccess, "no PDF");
    }

private:
    std::string name_;
    Log* log_;
};

using NotifierDouble = testsupport::HotKeyNotifierDouble;


// The instrument window's form over unshown platform widgets; what it was told is kept.
class SurfaceDouble : public KovraPRSurface {
public:
    // Takes the control, menu and FFT objects from the test and builds every widget of its own.
    SurfaceDouble(platform::DispatchPtr ascan, std::shared_ptr<testsupport::ObjectDouble> menu,
                  std::shared_ptr<testsupport::ObjectDouble> fft);

    PanelSlot Slot(int n) override;
    // n counts from 1, as in Slot: value box 1 is values[0], so n must lie in 1..5.
    bool ValueHasFocus(int n) const override { return focused == values[static_cast<std::size_t>(n - 1)].get(); }
    platform::ui::KeyShift HeldKeys() const override { return heldKeys; }
    platform::DispatchPtr AScanControl() override { return ascan; }
    platform::DispatchPtr Menu() override { return menu; }
    platform::DispatchPtr FFTPanel() override { return fft; }
    platform::DispatchPtr SaveOpen() override { return saveOpen; }
    // Button, ShownButton and Btn all hand out the same FormButton, so what the window does
    // through one is seen through the others.
    platform::DispatchPtr Button(FormButtonId id) override { return buttons[static_cast<std::size_t>(id)]; }
    std::shared_ptr<instrument::WindowButton> ShownButton(FormButtonId id) override {
        return buttons[static_cast<std::size_t>(id)];
    }
    platform::DispatchPtr MeasureBox() override { return measure; }
    platform::DispatchPtr AScanPictureBox() override { return picAScan; }
    platform::ui::PictureSurface& MeasureCaption() override { return *caption; }
    // gate indexes the two lamps from 0, unlike the 1-based n of Slot.
    platform::ui::PictureSurface& Alarm(int gate) override { return *alarms[static_cast<std::size_t>(gate)]; }
    void PlaceAScanPicture() override { log.push_back("PlaceAScanPicture"); }
    void SetCaption(const std::string& text) override { windowCaption = text; }
    std::string Caption() const override { return windowCaption; }
    // Switching a timer on starts its interval on the process clock anew, also while it
    // runs, as the form's timers do.
    void SetTimer(FormTimer timer, bool on) override {
        // The timer's enum value indexes timers, started and kIntervals, so Timer1 has to be 0 and
        // Timer2 1.
        const auto i = static_cast<std::size_t>(timer);
        timers[i] = on;
        if (on) started[i] = platform::clock::CurrentClock()->TickCount();
    }
    bool TimerOn(FormTimer timer) const override { return timers[static_cast<int>(timer)]; }
    // On, and its interval (Timer1 100 ms, Timer2 50 ms) passed since it was switched on.
    bool TimerDue(FormTimer timer) const {
        const auto i = static_cast<std::size_t>(timer);
        constexpr std::uint32_t kIntervals[] = {100, 50};
        // Unsigned subtraction keeps this right across the tick count's wrap: started at
        // 4294967290 and read at 10 gives 16, so Timer2 is not due yet (16 < 50).
        return timers[i] && platform::clock::CurrentClock()->TickCount() - started[i] >= kIntervals[i];
    }
    bool PrinterInstalled() const override { return printer; }
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    void HideOtherControls() override { log.push_back("HideOtherControls"); }
    void ShowHiddenControls() override { log.push_back("ShowHiddenControls"); }
    void EnterMultiLayout() override { log.push_back("EnterMultiLayout"); }
    void LeaveMultiLayout() override { log.push_back("LeaveMultiLayout"); }
    void EnterZoomLayout() override { log.push_back("EnterZoomLayout"); }
    void LeaveZoomLayout() override { log.push_back("LeaveZoomLayout"); }
    void Centre() override {}
    Place FormPlace() const override { return place; }
    // Only left and top change; the size part of place stays as it was.
    void MoveForm(float left, float top) override {
        place.left = left;
        place.top = top;
    }
    bool FormEnabled() const override { return enabled; }
    void SetFormEnabled(bool on) override { enabled = on; }
    void BringToFront() override { log.push_back("BringToFront"); }
    void ShowForm() override { log.push_back("ShowForm"); }
    void CloseForm() override { log.push_back("CloseForm"); }
    // The dialog is only recorded: firingChannel keeps the channel, and a test calls
    // firingUnloaded to act out the dialog going away; the owner door is unused.
    void ShowFiringLevel(std::shared_ptr<instrument::VOXTRA> channel, std::function<void()> unloaded,
                         dialogs::OwnerDoor) override {
        log.push_back("ShowFiringLevel");
        firingChannel = std::move(channel);
        firingUnloaded = std::move(unloaded);
    }
    void RunDBMM() override {
        // The hook runs before the entry is written, so anything it logs comes before "RunDBMM".
        if (onDBMM) onDBMM();
        log.push_back("RunDBMM");
    }

    FormButton& Btn(FormButtonId id) { return *buttons[static_cast<std::size_t>(id)]; }

    platform::DispatchPtr ascan;
    platform::DispatchPtr saveOpen;  // none unless a test gives one
    std::shared_ptr<testsupport::ObjectDouble> menu;
    std::shared_ptr<testsupport::ObjectDouble> fft;
    std::array<std::unique_ptr<platform::outside::ParamControl>, 5> paramButtons;
    std::array<std::unique_ptr<platform::ui::Label>, 5> labels;
    std::array<std::unique_ptr<FocusBox>, 5> values;
    // The one slot whose address every FocusBox holds; null until some box takes focus.
    FocusBox* focused = nullptr;
    platform::ui::KeyShift heldKeys = platform::ui::KeyShift::None;
    // One button per FormButtonId, indexed by the id's value; all are made in the constructor.
    std::array<std::shared_ptr<FormButton>, kFormButtonCount> buttons;
    std::shared_ptr<FormPictureBox> measure, picAScan;
    std::unique_ptr<platform::ui::PictureBox> caption;
    std::array<std::unique_ptr<platform::ui::PictureBox>, 2> alarms;
    std::string windowCaption;
    bool timers[2] = {false, false};
    // Tick counts from the process clock at each switch-on; TimerDue measures from them.
    std::uint32_t started[2] = {0, 0};  // tick counts
    bool printer = false;
    Place place{3000, 1500, 9420, 5325};
    bool enabled = true;
    Log status;
    Log log;
    std::shared_ptr<instrument::VOXTRA> firingChannel;
    // Set by ShowFiringLevel; empty until the window opens that dialog.
    std::function<void()> firingUnloaded;  // the firing-level dialog going
    std::function<void()> onDBMM;          // runs while the dB/mm dialog is open
};

// The measuring tools as the window drives them: what ran, with the hot keys away.
struct ToolsDouble : MeasuringTools {
    std::int16_t choice = 0;
    std::function<void()> whileMenuOpen;
    std::function<void()> whileCalibrating;  // may throw: the dialog cannot be shown
    Log log;
    std::shared_ptr<instrument::VOXTRA> curveChannel, calibrationChannel;
    std::vector<std::optional<float>> fed;
    std::function<void(instrument::VOXTRA&)> deltaSPrint;  // the road the window gave the tool
    Door deltaSDoor;                                         // and the door of its inputs
    ScreenPoint panelCaption{412, 87};
    void RunMenu() override {
        log.push_back("menu");
        // The hook runs while the menu counts as open, before the choice is written, so code in
        // whileMenuOpen still sees the previous MeasToolChoice.
        if (whileMenuOpen) whileMenuOpen();
        // The menu's answer is written straight into the module, where the window reads it after
        // RunMenu returns.
        instrument::Module().MeasToolChoice = choice;
    }
    void RunCurveThick(std::shared_ptr<instrument::VOXTRA> channel) override {
        log.push_back("curve");
        curveChannel = std::move(channel);
    }
    // Kept so a test can later call the window's print road and send inputs through its door as
    // the tool would.
    void OpenDeltaS(std::function<void(instrument::VOXTRA&)> print, Door door) override {
        log.push_back("delta-s");
        deltaSPrint = std::move(print);
        deltaSDoor = std::move(door);
    }
    // Each value is appended, an empty one included, so fed shows the full sequence the window
    // sent.
    void DeltaSValue(std::optional<float> value) override { fed.push_back(value); }
    ScreenPoint PanelCaptionOnScreen() override { return panelCaption; }
    void RunAutoCalibration(std::shared_ptr<instrument::VOXTRA> channel) override {
        log.push_back("calibration");
        calibrationChannel = std::move(channel);
        // The channel is stored and "calibration" logged before the hook, so both stay set even
        // when whileCalibrating throws.
        if (whileCalibrating) whileCalibrating();
    }
};

class SmallSurfaceDouble : public SmallKovraPRSurface {
public:
    explicit SmallSurfaceDouble(platform::DispatchPtr control) : ascan(std::move(control)) {}
    platform::DispatchPtr AScanControl() override { return ascan; }
    // Move keeps the width and height, and Resize keeps left and top.
    void Move(float left, float top) override { place = {left, top, place[2], place[3]}; }
    void Resize(float width, float height) override { place = {place[0], place[1], width, height}; }
    float ControlWidth() const override { return controlWidth; }
    float ControlHeight() const override { return controlHeight; }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetTimer(bool on) override { timer = on; }
    bool TimerOn() const override { return timer; }
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    void ShowForm() override {}
    // Closing only sets closed; the surface itself stays usable.
    void CloseForm() override { closed = true; }

    platform::DispatchPtr ascan;
    std::array<float, 4> place{0, 0, 3000, 2400};  // left, top, width, height
    float controlWidth = 3000, controlHeight = 2400;
    std::string caption = "A-Scan";
    bool timer = false;
    bool closed = false;
    Log status;
};


// --- Definitions (header-only: the module's library takes every .cpp of the folder).

inline platform::Variant WindowAScan::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    namespace pid = polyva::id;
    // The members the window uses besides the channel's; their ids map to the names written into
    // calls.
    static const std::map<platform::DispId, std::string> names = {
        {pid::MultiMode, "MultiMode"},          {pid::SingleChannel, "SingleChannel"},
        {pid::ActiveChannel, "ActiveChannel"},  {pid::MeasUnit, "MeasUnit"},
        {pid::ZoomMeasure, "ZoomMeasure"},      {pid::GainValue, "GainValue"},
        {pid::ZoomValue, "ZoomValue"},          {pid::SetMultiLayout, "SetMultiLayout"},
        {pid::StartOperation, "StartOperation"}, {pid::StopOperation, "StopOperation"},
        {pid::GetLogic, "GetLogic"},            {pid::MeasOff, "MeasOff"},
        {pid::StartVisualFFT, "StartVisualFFT"}, {pid::ChannelOffset, "ChannelOffset"},
        {pid::HighestFFTFreq, "HighestFFTFreq"}, {pid::GetMeasurement, "GetMeasurement"},
    };
    // FreezePeak reads answer false before the table lookup, so they are neither logged nor passed
    // to PolyvaDouble; a FreezePeak put goes on to the base.
    if (id == pid::FreezePeak && kind == platform::InvokeKind::PropertyGet) return platform::Variant(false);
    const auto it = names.find(id);
    // Members outside the table are answered by PolyvaDouble and leave no entry in calls.
    if (it == names.end()) return testsupport::PolyvaDouble::InvokeMember(id, kind, args);
    std::string entry = it->second;
    // A plain method call gets no kind word: SetMultiLayout with 2, 1, 2, 1 logs "SetMultiLayout
    // 2,1,2,1".
    if (kind == platform::InvokeKind::PropertyPut) entry += " put";
    if (kind == platform::InvokeKind::PropertyGet) entry += " get";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Only GetMeasurement's first two arguments are logged; the later ones are its output
        // slots, filled below.
        if (id == pid::GetMeasurement && i >= 2) break;
        entry += (i == 0 ? " " : ",") + args[i].ToText();
    }
    calls.push_back(entry);
    switch (id) {
    // The gate is the second argument here; the table's operator[] makes an unset gate false.
    case pid::GetLogic: return platform::Variant(logic[args.at(1).ToInt16()]);
    case pid::GetMeasurement:
        args.at(2).Assign(measurement.value);
        args.at(3).Assign(measurement.flag);
        return {};
    // Answers a put as well as a get.
    case pid::ActiveChannel: return platform::Variant(activeChannel);
    case pid::HighestFFTFreq: return platform::Variant(highestFFT);
    default: return {};
    }
}

inline platform::Variant MonelaDouble::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    namespace vid = vistel::id;
    static const std::map<platform::DispId, std::string> names = {
        {vid::ColorScheme, "ColorScheme"}, {vid::MeasUnit, "MeasUnit"},       {vid::GetLogic, "GetLogic"},
        {vid::MeasOff, "MeasOff"},         {vid::GetMeasurement, "GetMeasurement"}, {vid::ZoomValue, "ZoomValue"},
        {vid::ZoomMeasure, "ZoomMeasure"}, {vid::GainValue, "GainValue"},     {vid::GainString, "GainString"},
        {vid::OffString, "OffString"},     {vid::MeasString, "MeasString"},   {vid::HighestFFTFreq, "HighestFFTFreq"},
        {vid::FreezePeak, "FreezePeak"},   {vid::SmallScreen, "SmallScreen"}, {vid::StartOperation, "StartOperation"},
        {vid::CalibrateZero, "CalibrateZero"},
    };
    const auto it = names.find(id);
    // A member outside the table is still logged, by number: id 42 gives "#42".
    std::string entry = it == names.end() ? "#" + std::to_string(id) : it->second;
    if (kind == platform::InvokeKind::PropertyPut) entry += " put";
    if (kind == platform::InvokeKind::PropertyGet) entry += " get";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Only GetMeasurement's first argument is logged; arguments 1 and 2 are outputs.
        if (id == vid::GetMeasurement && i >= 1) break;
        entry += (i == 0 ? " " : ",") + args[i].ToText();
    }
    calls.push_back(entry);
    switch (id) {
    // The gate is the first argument here, one place earlier than in WindowAScan.
    case vid::GetLogic: return platform::Variant(logic[args.at(0).ToInt16()]);
    case vid::GetMeasurement:
        args.at(1).Assign(measurement.value);
        args.at(2).Assign(measurement.flag);
        return {};
    case vid::HighestFFTFreq: return platform::Variant(highestFFT);
    // Unlike in WindowAScan, a FreezePeak read is logged before it answers false.
    case vid::FreezePeak: return platform::Variant(false);
    default: return {};
    }
}

inline std::vector<std::string> MonelaDouble::CallsTo(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& c : calls) {
        // rfind from position 0 can only match at the start, so this is a prefix test.
        if (c.rfind(name, 0) == 0) found.push_back(c);
    }
    return found;
}

inline std::vector<std::string> WindowAScan::CallsTo(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& c : calls) {
        if (c.rfind(name, 0) == 0) found.push_back(c);
    }
    return found;
}

inline SurfaceDouble::SurfaceDouble(platform::DispatchPtr a, std::shared_ptr<testsupport::ObjectDouble> m,
                                    std::shared_ptr<testsupport::ObjectDouble> f)
    : ascan(std::move(a)), menu(std::move(m)), fft(std::move(f)) {
    // Each FocusBox gets the address of focused, so all five share one focus; Slot's n 1..5 maps
    // to index 0..4.
    for (std::size_t i = 0; i < 5; ++i) {
        paramButtons[i] = std::make_unique<platform::outside::ParamControl>();
        labels[i] = std::make_unique<platform::ui::Label>();
        values[i] = std::make_unique<FocusBox>(&focused);
        values[i]->resize(113, 22);
    }
    // Each id gets its own FormButton, shared with whoever the window hands it to.
    for (auto& b : buttons) b = std::make_shared<FormButton>();
    measure = std::make_shared<FormPictureBox>();
    picAScan = std::make_shared<FormPictureBox>();
    caption = std::make_unique<platform::ui::PictureBox>();
    caption->resize(137, 25);
    for (auto& lamp : alarms) {
        lamp = std::make_unique<platform::ui::PictureBox>();
        lamp->resize(20, 21);
    }
}

inline PanelSlot SurfaceDouble::Slot(int n) {
    // n counts from 1, so n 1 yields the first button, label and value box; the three widgets stay
    // owned by the surface.
    const auto i = static_cast<std::size_t>(n - 1);
    return {paramButtons[i].get(), labels[i].get(), values[i].get()};
}

}  // namespace window::test
