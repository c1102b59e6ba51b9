/*
 * Calls each member of an automation object in every invoke kind its member table lists, with
 * argument lists built from hostile values and plausible baselines, and records as faults only the
 * calls that end in an exception other than an automation error. Any object a call hands back, or
 * leaves in an argument it was given, whose member table is new is queued in found_ and swept
 * after the first object, one instance per table. The calls share currentCall and callStarted with
 * the guards: fatal-signal handlers and a watchdog thread that prints the call under way, plus a
 * timer that dismisses popups and modal dialogs the calls open.
 */
#include "tests/hostsweep/Sweeper.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <thread>
#include <typeinfo>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "platform/com/AutomationError.h"
#include "testsupport/host/HostileArguments.h"

namespace hostsweep {

using testsupport::HostileArguments;

namespace {

using platform::InvokeKind;
using platform::Variant;
using Member = platform::MemberTable::MemberInfo;

// The loops walk the kinds in this order, and each kind is also the index of its declared
// parameter count in member.params.
constexpr InvokeKind kKinds[] = {InvokeKind::Method, InvokeKind::PropertyGet, InvokeKind::PropertyPut,
                                 InvokeKind::PropertyPutRef};
constexpr auto kCallLimit = std::chrono::seconds(60);
// Faults are counted per member and kind, not per argument list; past three, only the count
// reaches FaultReport.
constexpr std::size_t kFaultsShownPerMember = 3;

// The call under way, for the crash handler and the watchdog: written before each call.
char currentCall[2048] = "no call yet";
// Written before and zeroed after each Invoke, so the watchdog only times calls that are running.
std::atomic<std::int64_t> callStarted{0};  // steady-clock ticks; 0 between calls

const char* KindName(InvokeKind kind) {
    switch (kind) {
        case InvokeKind::Method: return "method";
        case InvokeKind::PropertyGet: return "get";
        case InvokeKind::PropertyPut: return "put";
        case InvokeKind::PropertyPutRef: return "putref";
    }
    return "?";
}

// Prints, for example, "host sweep: hang during Obj.Gain put(...)"; strnlen bounds the read to the
// buffer even while a call text is being written.
void SayCurrentCall(const char* what) {
    // Only async-signal-safe calls: this runs in a signal handler too.
    const char* lead = "\nhost sweep: ";
    (void)!write(2, lead, std::strlen(lead));
    (void)!write(2, what, std::strlen(what));
    const char* during = " during ";
    (void)!write(2, during, std::strlen(during));
    (void)!write(2, currentCall, strnlen(currentCall, sizeof currentCall));
    (void)!write(2, "\n", 1);
}

// Restoring the default action and raising again lets the process still end by the same signal
// once the call has been named.
void OnFatalSignal(int sig) {
    SayCurrentCall(sig == SIGABRT ? "abort" : "fatal signal");
    signal(sig, SIG_DFL);
    raise(sig);
}

// Negative picks name baselines: -1 is baseline 0 and -2 is baseline 1, shown in parentheses;
// picks {3, -2} with count 2 read "<value 3>, (<baseline 1>)".
std::string ArgumentText(const std::vector<int>& picks, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ", ";
        const int p = picks[i];
        text += p >= 0 ? HostileArguments::Values()[static_cast<std::size_t>(p)].what
                       : "(" + HostileArguments::Baselines()[static_cast<std::size_t>(-1 - p)].what + ")";
    }
    return text;
}

}  // namespace

struct Sweeper::Guards {
    Guards() {
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) signal(sig, OnFatalSignal);
        // Polls every 20 ms, so a modal loop a member opens ends soon and Invoke can return.
        closer.setInterval(20);
        // Dialogs and menus a member opens modally are dismissed, as a user would.
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        closer.start();
        // Polls every 200 ms, so a hung call aborts between 60 and about 60.2 seconds after it
        // began.
        watchdog = std::thread([this] {
            while (!stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const std::int64_t started = callStarted.load();
                const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
                // callStarted holds raw steady_clock ticks, so they are turned back into a
                // steady_clock duration before the comparison.
                if (started != 0 && std::chrono::steady_clock::duration(now - started) > kCallLimit) {
                    SayCurrentCall("hang");
                    std::abort();
                }
            }
        });
    }
    // The thread has to be joined before the handlers are reset; it stops within one 200 ms sleep.
    ~Guards() {
        stop = true;
        watchdog.join();
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) signal(sig, SIG_DFL);
    }
    QTimer closer;
    std::atomic<bool> stop{false};
    std::thread watchdog;
};

Sweeper::Sweeper() : guards_(std::make_unique<Guards>()) {}

// Releasing the kept objects first, then settling while the closer still runs, lets events from
// their teardown run and dismisses any dialog they open.
Sweeper::~Sweeper() {
    found_.clear();
    keep_.clear();
    Settle();
}

// The first object serves only to find the member table; SweepTable makes its own objects through
// make.
void Sweeper::Sweep(const std::string& name, const Maker& make) {
    std::vector<std::shared_ptr<void>> keep;
    platform::DispatchPtr first = make(keep);
    const platform::MemberTable* table = first ? platform::MemberTable::Of(*first) : nullptr;
    if (table == nullptr) {
        memberLines_.push_back(name + ": no members");
        return;
    }
    SweepTable(name, *table, make);
    // Objects handed back: swept as they came, on the one instance there is.
    for (std::size_t i = 0; i < found_.size(); ++i) {
        // Copied, since found_ may grow while this entry is swept.
        const Found f = found_[i];
        const platform::MemberTable* t = platform::MemberTable::Of(*f.object);
        if (t == nullptr || swept_.count(t)) continue;
        // This maker returns the same object every time, so mutating members run one after another
        // on that one instance.
        SweepTable(f.name, *t, [f](std::vector<std::shared_ptr<void>>&) { return f.object; });
    }
}

void Sweeper::SweepTable(const std::string& name, const platform::MemberTable& table, const Maker& make) {
    // Marked before any call, so objects of this same table handed back by its own members are not
    // queued by Collect.
    swept_.insert(&table);
    std::vector<std::shared_ptr<void>> keep;
    platform::DispatchPtr object;
    for (const Member& member : table.Members()) {
        std::string kinds;
        bool takesArguments = false;
        for (InvokeKind kind : kKinds) {
            const int p = member.params[static_cast<std::size_t>(kind)];
            if (p < 0) continue;
            // Builds text such as "get 0, put 0" from the kinds present; a negative count means
            // the member lacks that kind.
            kinds += std::string(kinds.empty() ? "" : ", ") + KindName(kind) + " " + std::to_string(p);
            // A put always carries the value, so a property with a put counts as taking arguments
            // even when its count is 0.
            takesArguments = takesArguments || p > 0 || kind == InvokeKind::PropertyPut ||
                             kind == InvokeKind::PropertyPutRef;
        }
        const auto skip = skips_.find(member.name);
        if (skip != skips_.end()) {
            memberLines_.push_back(name + "." + member.name + " (" + kinds + "): skipped, " + skip->second);
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        // A fresh object for each member but after reads only, which leave it as it was.
        const bool onlyGets = member.params[0] < 0 && member.params[2] < 0 && member.params[3] < 0;
        if (!object) {
            // Releases what the previous object needed before making the next one.
            keep.clear();
            object = make(keep);
        }
        const std::size_t foundBefore = found_.size();
        for (InvokeKind kind : kKinds)
            if (member.params[static_cast<std::size_t>(kind)] >= 0) SweepKind(name, *object, member, kind);
        Settle();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        // Gives, for example, "Obj.Gain (get 0, put 0)", with " 730 ms" appended when the member's
        // calls took over 500 ms.
        if (takesArguments || ms > std::chrono::milliseconds(500))
            memberLines_.push_back(name + "." + member.name + " (" + kinds + ")" +
                                   (ms > std::chrono::milliseconds(500) ? " " + std::to_string(ms.count()) + " ms" : ""));
        // The object goes with this member's calls unless it handed back objects for a
        // sweep of their own, which may need it.
        if (found_.size() != foundBefore) {
            // keep_ holds the object and what it needs until the Sweeper is destroyed, after the
            // found objects have been swept.
            keep_.insert(keep_.end(), keep.begin(), keep.end());
            keep_.push_back(object);
        }
        if (!onlyGets) object.reset();
    }
}

void Sweeper::SweepKind(const std::string& name, platform::Dispatch& object, const Member& member, InvokeKind kind) {
    const int params = member.params[static_cast<std::size_t>(kind)];
    const bool put = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
    // A put sends one value past its declared parameters: a put with 0 parameters gets n = 1.
    const std::size_t n = static_cast<std::size_t>(params) + (put ? 1 : 0);
    const int hostile = static_cast<int>(HostileArguments::Values().size());
    const int baselines = static_cast<int>(HostileArguments::Baselines().size());
    // Every pick starts at -1, baseline 0, so the short calls pass baseline 0 in each position
    // they fill.
    std::vector<int> picks(n, -1);
    // With H hostile values and B baselines, a method with 2 parameters gets 2 short calls, then
    // 2·B·H one-hostile calls, then H all-hostile calls.
    if (n == 0) {
        Call(name, object, member, kind, picks, 0);
        return;
    }
    // Fewer arguments than declared: the rest arrive missing.
    if (!put)
        for (std::size_t count = 0; count < n; ++count) Call(name, object, member, kind, picks, count);
    // One hostile position at a time among plausible others.
    for (int b = 0; b < baselines; ++b) {
        for (std::size_t i = 0; i < n; ++i) {
            for (int h = 0; h < hostile; ++h) {
                // Refilled on each pass, since the previous pass left a hostile value in some
                // other position.
                std::fill(picks.begin(), picks.end(), -1 - b);
                picks[i] = h;
                Call(name, object, member, kind, picks, n);
            }
        }
    }
    // Every position hostile alike.
    for (int h = 0; h < hostile; ++h) {
        std::fill(picks.begin(), picks.end(), h);
        Call(name, object, member, kind, picks, n);
    }
}

// The arena owns the storage of the arguments made for this call and lives until the call and the
// collection of its arguments are done.
void Sweeper::Call(const std::string& name, platform::Dispatch& object, const Member& member, InvokeKind kind,
                   const std::vector<int>& picks, std::size_t count) {
    HostileArguments::Arena arena;
    platform::Args args;
    for (std::size_t i = 0; i < count; ++i) {
        const int p = picks[i];
        args.push_back(p >= 0 ? HostileArguments::Values()[static_cast<std::size_t>(p)].make(arena)
                              : HostileArguments::Baselines()[static_cast<std::size_t>(-1 - p)].make(arena));
    }
    const std::string call = name + "." + member.name + " " + KindName(kind) + "(" + ArgumentText(picks, count) + ")";
    // Copied into the fixed buffer the signal handler and watchdog read; a text longer than 2047
    // characters is cut.
    std::snprintf(currentCall, sizeof currentCall, "%s", call.c_str());
    ++calls_;
    std::string fault;
    callStarted = std::chrono::steady_clock::now().time_since_epoch().count();
    try {
        Variant result = object.Invoke(member.id, kind, args);
        // Zeroed as soon as Invoke returns, so collecting results does not count toward the time
        // limit.
        callStarted = 0;
        Collect(name, member.name, result);
        // Objects and variants made for arguments are offered to Collect too, so any object a call
        // left in them is swept.
        for (const auto& o : arena.objects) Collect(name, member.name, Variant(o));
        for (const auto& v : arena.variants) Collect(name, member.name, v);
    } catch (const platform::AutomationError&) {
    } catch (const std::exception& e) {
        // Records the exception's dynamic type name, which is implementation-defined, followed by
        // its message.
        fault = std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        fault = "an exception of no standard type";
    }
    // Zeroed here too for calls that threw before the reset in the try block.
    callStarted = 0;
    if (fault.empty()) return;
    const std::string key = name + "." + member.name + " " + KindName(kind);
    if (++faultsPerMember_[key] <= kFaultsShownPerMember) faults_.push_back(call + ": " + fault);
}

// Queues at most one object per member table, skipping tables already swept or queued, named after
// the member that gave it, such as "Obj.Child".
void Sweeper::Collect(const std::string& parent, const std::string& member, const Variant& value) {
    if (value.Type() != platform::VarType::Object) return;
    platform::DispatchPtr object = value.ToObject();
    if (!object) return;
    const platform::MemberTable* table = platform::MemberTable::Of(*object);
    if (table == nullptr || swept_.count(table)) return;
    for (const Found& f : found_)
        if (platform::MemberTable::Of(*f.object) == table) return;
    found_.push_back({parent + "." + member, object});
}

// Events run before painting so pending layouts land, and again after it for whatever the painting
// queued.
void Sweeper::Settle() {
    QCoreApplication::processEvents();
    // Painting shows what the calls left behind.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) (void)w->grab();
    QCoreApplication::processEvents();
}

// With seven faults under one key, three lines appear above and then "key: 7 faults in all".
std::string Sweeper::FaultReport() const {
    std::ostringstream out;
    for (const auto& f : faults_) out << f << "\n";
    for (const auto& [key, n] : faultsPerMember_)
        if (n > kFaultsShownPerMember) out << key << ": " << n << " faults in all\n";
    return out.str();
}

std::string Sweeper::MemberReport() const {
    std::ostringstream out;
    for (const auto& line : memberLines_) out << line << "\n";
    return out.str();
}

}  // namespace hostsweep
