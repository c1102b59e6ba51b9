// A host whose every step the input chooses. It makes objects of every ProgID as a host
// makes them (the controls sited in a plain, a fixed-layout or a group-box form, both
// instruments on the virtual boards with their notifiers), connects a sink to every event
// of every object, including the settings the instruments hand back, and then runs the
// input's steps: a member by dispatch number with arguments in and out of range; what
// the handler does inside an event (answer its by-reference arguments; then nothing,
// release, end or hide the window or the form, call a member back); a timer that does
// the same inside whatever loop runs then; the window system's close and hide; keys and
// clicks on a control's window.
// Finish() lets everything go and checks what must then be over; a fault aborts.
//   FuzzHost host(data, size);  host.Run();  host.Finish();
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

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
    };
    static Totals& Sum();
    static const std::vector<const char*>& ProgIds();
    // Folders of the scans a load reads: the seed corpora of the scan readers.
    static void SetScanFolder(std::string folder);
    // The deliverables' libraries, registered in each input's own registry store.
    static void SetServers(std::vector<std::string> libraries);

    FuzzHost(const std::uint8_t* data, std::size_t size);
    ~FuzzHost();
    FuzzHost(const FuzzHost&) = delete;
    FuzzHost& operator=(const FuzzHost&) = delete;

    void Run();
    void Finish();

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
        Count
    };
    struct Plan {
        Act act = Act::Nothing;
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

    std::uint8_t Byte();
    std::uint16_t Word();
    Plan ReadPlan();
    void MakeObjects();
    void MakeControl(int kind, int formKind);
    void MakeInstrument(int kind);
    void Adopt(std::size_t index);
    void Collect(const platform::Variant& value, const std::string& from);
    void OnEvent(std::size_t who, platform::DispId id, platform::Args& args);
    void Answer(const Plan& plan, platform::Args& args);
    void Do(const Plan& plan, std::size_t who);
    void CallMember();
    void CallBack(Hosted& h, const Plan& plan);
    void InitializeAgain(Hosted& h);
    void LoadScan(Hosted& h, std::uint8_t which);
    void WindowSystem();
    void Input();
    void RunEvents(int ms);
    std::shared_ptr<platform::com::Control> ControlOf(const Hosted& h) const;
    platform::Variant Argument(std::uint8_t pick, testsupport::HostileArguments::Arena& arena);
    void Invoke(Hosted& h, platform::DispId id, platform::InvokeKind kind, platform::Args& args, const std::string& what);
    [[noreturn]] void Fault(const std::string& what) const;

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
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
