// A host whose every step the input chooses. It makes objects of every ProgID as a host
// makes them (the controls sited in a plain, a fixed-layout or a group-box form, both
// instruments on the virtual boards with their notifiers), connects a sink to every event
// of every object, including the settings the instruments hand back, and then runs the
// input's steps: a member by dispatch number with arguments in and out of range; what
// the handler does inside an event (answer its by-reference arguments; then nothing,
// release, end or hide the window or the form, call a member back); a timer that does
// the same inside whatever loop runs then; the window system's close and hide; keys and
// clicks on a control's window.
// An input that opens with kUserDoor also drives the user's door (FuzzHostUser.cpp): any
// widget of any shown window clicked, keyed, dragged (a gate found under the pointer) or
// typed into, the F-keys through a hot-key notifier, a language library in some inputs,
// the gates shown and the DAC curve in its update mode in some, a handler on most events and a timer that acts inside every
// nested loop, both drawn from the input's tail; each dialog is closed one of the ways a
// user closes it. The tail is a region of its own at the input's end (its length follows
// the mark), read round and round, so handlers never run out and never eat the steps.
// An input that opens with kWriterDoor is the user's door in the shape a host writer
// gives a program: a panel window of its own whose buttons start the controls' modes
// and strips, shortcuts on the forms and the panel, handlers that may call any member of
// any object from its dispatch table, and the user's clicks and keys coming through the
// window system to the window they activate. A byte after the flags asks for the
// program's end with a control still alive (End(), run in a child process).
// An input that opens with kReachDoor is the writer's with more of a host's ways: paths
// of every scan kind and writable names as arguments, the parameter files' dialogs
// answered, members called with fewer arguments than they take, the notifiers called,
// objects an event hands over adopted, controls made twice or again after their release,
// modal boxes of the host's own inside events, a member entered again from its own
// event, sinks connected and disconnected inside events, repeating timers, event-loop
// turns inside a click, and every member of every object on the panel and in handlers.
// A sound scan loaded with no handler acting inside the load must answer that it loaded.
// After each step the board channels agree with the instrument that owns them.
// Finish() lets everything go and checks what must then be over; a fault aborts.
//   FuzzHost host(data, size);  host.Run();  host.Finish();
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/MemberTable.h"
#include "platform/com/control/Control.h"
#include "testsupport/host/HostileArguments.h"

class QWidget;

namespace fuzz {

class FuzzHost {
public:
    // What every host of the process did, for the figures a replay prints.
    struct Totals {
        std::size_t runs = 0, objects = 0, calls = 0, events = 0, eventsActed = 0, timersActed = 0;
        std::size_t answers = 0;  // by-reference arguments a handler wrote
        std::vector<std::size_t> madePerKind;  // by ProgID
        std::size_t nestedTimerActs = 0;  // timer actions inside a nested loop
        std::size_t boardChecks = 0;      // board channels compared with their owner
        std::vector<std::size_t> inputsByKind;   // by UserInputKindName()
        std::vector<std::size_t> dialogCloses;   // by DialogCloseName()
        std::map<std::string, std::size_t> dialogsByClass = {};  // modal dialogs a user met
        std::size_t userEvents = 0, userEventsActed = 0;        // in the user's-door inputs
        // The writer's door: panel buttons clicked, the host's shortcuts fired, handlers'
        // calls of any member, windows the user gave the input, program ends checked.
        std::size_t panelClicks = 0, shortcuts = 0, anyCalls = 0, activations = 0;
        std::vector<std::size_t> endsByWay;  // by EndWayNames()
        // The reach door's ways, and the scans loaded by kind (map, TOFD, weld).
        std::size_t loaded[3] = {}, loadsChecked = 0, fileDialogs = 0, fewerArguments = 0, notifierCalls = 0,
                    adopted = 0, remade = 0, hostModals = 0, reentries = 0, sinkChanges = 0, secondSinkEvents = 0,
                    repeatingTicks = 0, loopTurns = 0;
    };
    // The first two bytes of an input that drives the user's door too.
    static constexpr std::uint8_t kUserDoor[2] = {0xD5, 0x52};
    // The first two bytes of an input of the host writer's shape (the user's door too).
    static constexpr std::uint8_t kWriterDoor[2] = {0xD5, 0x57};
    // The first two bytes of an input of the writer's shape with more of a host's ways.
    static constexpr std::uint8_t kReachDoor[2] = {0xD5, 0x58};
    // How a program ends with a control still alive.
    enum EndWay : int { kKeepsAll, kReleasesAtEnd, kStaticHolder, kEndWays };
    static const std::vector<const char*>& EndWayNames();
    static const std::vector<const char*>& UserInputKindNames();
    static const std::vector<const char*>& DialogCloseNames();
    static Totals& Sum();
    static const std::vector<const char*>& ProgIds();
    // Folders of the scans a load reads: the seed corpora of the scan readers.
    static void SetScanFolder(std::string folder);
    // The deliverables' libraries, registered here, once a process (or taken from the
    // parent's registration), then copied into each input's own registry store.
    static void SetServers(std::vector<std::string> libraries);

    FuzzHost(const std::uint8_t* data, std::size_t size);
    ~FuzzHost();
    FuzzHost(const FuzzHost&) = delete;
    FuzzHost& operator=(const FuzzHost&) = delete;

    void Run();
    void Finish();
    // The way this input's program ends, or -1: no end asked for.
    int EndAsked() const { return endWay_; }
    // The program's end after Run(), in a process of its own: the host lets go as
    // EndAsked() says, the application goes, then the process; it exits 0 when all of that ends.
    [[noreturn]] void End();
    // An exception that left an event's handler through Qt's event loop.
    [[noreturn]] static void EscapedEvent(const char* receiver, int eventType, const std::string& exception);

private:
    enum class Act : std::uint8_t {
        Nothing,
        ReleaseThis,
        ReleaseAll,
        DestroyWindow,
        HideWindow,
        DeleteForm,
        HideForm,
        CallBack,
        InitializeAgain,
        LoadScan,
        HidePRWindow,
        CloseTopLevels,
        CallAny,  // any member of the target's dispatch table (the writer's door only)
        // The reach door's only:
        HostModal,  // a modal box of the host's own
        ReEnter,    // the member whose event runs, called again
        Sinks,      // a second sink connected, or a sink disconnected, inside the event
        Count
    };
    // The doors before the writer's read the acts before CallAny; the writer's those to it.
    static constexpr std::uint8_t kOlderActs = static_cast<std::uint8_t>(Act::CallAny);
    static constexpr std::uint8_t kWriterActs = kOlderActs + 1;
    struct Plan {
        Act act = Act::Nothing;
        std::uint8_t code = 0;  // the byte the act was read from
        std::size_t target = 0;  // the object acted on; kSelf: the one that raised
        std::uint8_t member = 0;
        std::vector<std::uint8_t> args;
    };
    struct Arm {
        std::size_t object = 0;
        platform::DispId event = 0;  // 0: any
        int countdown = 0;
        bool used = false;
        Plan plan;
    };
    struct Hosted {
        int kind = -1;  // into ProgIds(); -1 for an object a member handed back
        std::string name;
        platform::DispatchPtr ref;  // the host's reference; null once it let go
        std::weak_ptr<platform::Dispatch> weak;
        const platform::MemberTable* table = nullptr;
        QPointer<QWidget> form;
        platform::ConnectionPoint::Cookie cookie = 0;
    };
    static constexpr std::size_t kSelf = static_cast<std::size_t>(-1);
    static bool Tracing();  // ORVEX_HOST_FUZZ_TRACE=1
    static void CloseByWindowSystem(QWidget& window);

    std::uint8_t Byte();
    std::uint16_t Word();
    Plan ReadPlan(std::uint8_t (FuzzHost::*next)() = &FuzzHost::Byte);
    void MakeObjects();
    void MakeControl(int kind, int formKind, std::size_t index);
    void MakeAgain();
    void RepeatingTimer();
    void MakeInstrument(int kind);
    void Adopt(std::size_t index);
    platform::ConnectionPoint::Sink SinkOf(std::size_t index);
    void Collect(const platform::Variant& value, const std::string& from);
    void OnEvent(std::size_t who, platform::DispId id, platform::Args& args);
    int Answer(const Plan& plan, platform::Args& args);  // the answers written
    void Do(const Plan& plan, std::size_t who);
    void CallMember();
    void CallBack(Hosted& h, const Plan& plan);
    void CallAny(Hosted& h, const Plan& plan);
    // The reach door's: a method or put by its place in the table, with a host's values.
    void CallReach(Hosted& h, const Plan& plan);
    void CallNotifier(Hosted& h, const Plan& plan);
    void HostModal(Hosted& h, const Plan& plan);
    void ReEnter(const Plan& plan);
    void Sinks(std::size_t index, const Plan& plan);
    platform::Variant ReachPath(std::size_t n, const std::string& extension);
    void ArgumentsFor(const Hosted& h, const platform::MemberTable::MemberInfo& m, platform::InvokeKind kind,
                      const Plan& plan, bool fewer, testsupport::HostileArguments::Arena& arena, platform::Args& args);
    static bool Fewer(const Plan& plan);
    void LoopTurn(std::uint8_t by);
    void InitializeAgain(Hosted& h);
    void LoadScan(Hosted& h, std::uint8_t which);
    void WindowSystem();
    void Input();
    void RunEvents(int ms);
    // The user's door (FuzzHostUser.cpp).
    std::uint8_t Tail();
    std::uint8_t TimerTail();
    std::uint8_t CloseTail();
    Plan ReadTailPlan(std::uint8_t (FuzzHost::*next)());
    void SetUp(Hosted& instrument);
    void ButtonClick();
    void UserInput();
    void HotKey();
    void Dismiss();
    void NestedTimer();
    void LoadLanguageLibrary();
    void GiveHotKeys(Hosted& instrument, bool single);
    // The writer's door (FuzzHostUser.cpp).
    void MakePanel();
    void PanelCall(std::size_t object, platform::DispId id);
    void PanelClick();
    void AddShortcuts(QWidget& window, std::size_t object);
    void ShortcutFired(std::size_t object);
    void Activate(QWidget* window);
    void ActivateWindow();
    void UserMouse(QPointer<QWidget>& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers mods = Qt::NoModifier);
    void UserKey(QPointer<QWidget>& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
    // The board channels' registers against the instrument that owns each.
    void CheckBoards();
    void Owns(int kind, bool initialised);
    std::shared_ptr<platform::com::Control> ControlOf(const Hosted& h) const;
    platform::Variant Argument(std::uint8_t pick, testsupport::HostileArguments::Arena& arena);
    // The member's answer; none when it raised an automation error or the host let go.
    std::optional<platform::Variant> Invoke(Hosted& h, platform::DispId id, platform::InvokeKind kind,
                                            platform::Args& args, const std::string& what);
    [[noreturn]] void Fault(const std::string& what) const;

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;  // the steps end here; the tail follows
    std::size_t tailSize_ = 0;
    std::size_t tailAt_ = 0, timerAt_ = 0, closeAt_ = 0;  // the tail's readers
    int endings_ = 0;         // acts from the tail that ended something
    int tailActs_ = 0;        // acts read from the tail
    bool userDoor_ = false;
    bool writer_ = false;
    int endWay_ = -1;
    std::size_t endKept_ = 0;  // the control a static holder keeps past the application
    bool reach_ = false;
    QPointer<QWidget> panel_;
    // The members running, innermost last, for a handler that enters one again.
    struct Running {
        std::size_t object;
        platform::DispId id;
        platform::InvokeKind kind;
        int arguments;
        std::string name;
    };
    std::vector<Running> calling_;
    // What the host's handlers, timers and dialog closes did: a step whose count stays
    // the same ran with handlers that only read.
    std::size_t acts_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // a second sink hears while it lives
    std::vector<std::pair<std::weak_ptr<platform::Dispatch>, platform::ConnectionPoint::Cookie>> extraSinks_;
    class FileDialogs;
    std::unique_ptr<FileDialogs> fileDialogs_;
    bool gates_ = false;
    bool dacUpdate_ = false;
    bool language_ = false;
    bool hotKeys_ = false;
    int inStep_ = 0;         // >0 while a step of the host runs: a loop then is nested
    int handlerDepth_ = 0;   // handlers acting inside handlers
    std::size_t nestedReads_ = 0;
    int dismissTicks_ = 0;
    QPointer<QWidget> seenModal_;
    std::shared_ptr<platform::Dispatch> hotKeyNotifier_;
    // The owner of each board channel: the instrument whose Initialize on its base last
    // returned, or none once a host's call may have moved it.
    std::vector<int> owners_;
    bool holdsDuringCalls_ = false;
    int showWindows_ = 0;
    std::uint16_t mask_ = 0;
    std::uint8_t forms_ = 0;
    bool made_ = false;
    bool finishing_ = false;
    std::vector<Hosted> objects_;
    std::vector<Arm> arms_;
    std::vector<QPointer<QWidget>> ownedForms_;
    std::vector<QPointer<QWidget>> instrumentWindows_;  // the dual-channel instrument's
    std::unique_ptr<QObject> timers_;  // parent of the input's timers: they go with it
    std::unique_ptr<QObject> closer_;
    std::string current_;  // the step under way, for a fault's message
    int threadsBefore_ = 0;
    struct Board;
    std::unique_ptr<Board> board_;
};

}  // namespace fuzz
