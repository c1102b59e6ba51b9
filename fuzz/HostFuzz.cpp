// A host that tries every order over every object a host creates by ProgID: the input
// chooses the calls, what the host's handlers do inside each event, its timers, the
// window system's closes and the user's keys and clicks (see FuzzHost.h). Only automation
// errors may come back, and no exception leaves an event's handler through Qt's event
// loop; after the host lets everything go nothing may still run or show. An input that
// asks for the program's end runs again in a child process (ORVEX_HOST_FUZZ_END names
// it) that ends as its host says; a child that does not end within its time, or ends
// any other way than exit 0, is a finding.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

#include <csignal>
#include <execinfo.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include "fuzz/FuzzHost.h"
#include "fuzz/IdleClock.h"
#include "platform/clock/Clock.h"
#include "platform/clock/SystemClock.h"
#include "platform/outside/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/host/HostObjects.h"

extern "C" char** environ;
// The sanitizers' own stack printer, where the target has one.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

constexpr auto kMostPerInput = std::chrono::seconds(60);
// A child's whole run, and its end alone; both well inside libFuzzer's -timeout.
constexpr auto kMostForAChild = std::chrono::seconds(25);
constexpr auto kMostForAnEnd = std::chrono::seconds(10);
constexpr int kEndHung = 86;  // a child's exit code: its end did not finish

// The system's clock, except that a pause the code takes for the hardware (the boards'
// 20 ms settling after a strobe, a beep's length) returns at once: the virtual board has
// settled, and an instrument's set-up would otherwise spend most of an input asleep.
class NoPauseClock final : public platform::clock::Clock {
public:
    std::uint32_t TickCount() override { return system_.TickCount(); }
    std::int64_t PerformanceCounter() override { return system_.PerformanceCounter(); }
    std::int64_t PerformanceFrequency() override { return system_.PerformanceFrequency(); }
    void SleepMs(std::uint32_t) override {}
    bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
                   const std::function<bool()>& ready) override {
        return system_.WaitUntil(cv, lock, ms, ready);
    }

private:
    platform::clock::SystemClock system_;
};

// Every event goes through here: an exception that leaves a handler is a finding where
// it leaves it, before Qt's event loop carries it anywhere.
class HostApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        const int type = event->type();
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            fuzz::FuzzHost::EscapedEvent(receiver->metaObject()->className(), type,
                                         std::string("an exception (") + typeid(e).name() + ": " + e.what() + ")");
        } catch (...) {
            fuzz::FuzzHost::EscapedEvent(receiver->metaObject()->className(), type, "an exception of no standard type");
        }
    }
};

// A member that names a file by a relative path (a hostile number as the file's name)
// writes it in the working folder: each input works in this one, emptied after it,
// so no run leaves files beside the corpus or the sources.
const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-host-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("host fuzz: no working folder");
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::atomic<std::int64_t> inputStarted{0};
std::atomic<std::int64_t> endStarted{0};  // in a child, when its end began
bool child = false;
pthread_t mainThread;

// The watchdogs count real time: the process's clock steps over idle waits.
std::int64_t Now() { return fuzz::idle::RealNow().count(); }

bool Past(const std::atomic<std::int64_t>& since, std::chrono::nanoseconds most) {
    const std::int64_t started = since.load();
    return started != 0 && std::chrono::nanoseconds(Now() - started) > most;
}

// In a child whose end does not finish: where its main thread stands.
void PrintHungEnd(int) {
    static const char message[] = "\nhost fuzz: the program does not end; its main thread stands here:\n";
    (void)!write(2, message, sizeof message - 1);
    if (__sanitizer_print_stack_trace != nullptr) {
        __sanitizer_print_stack_trace();
    } else {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
    }
    _exit(kEndHung);
}

// The child: this input again, then the program's end as its host says.
[[noreturn]] void RunEnd(const char* input) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::current_path(WorkFolder());
    inputStarted = Now();
    fuzz::FuzzHost host(bytes.data(), bytes.size());
    host.Run();
    inputStarted = 0;
    endStarted = Now();
    host.End();
}

// The parent: the child runs the input and ends; a child not ended in its time is killed.
void CheckEnd(const std::uint8_t* data, std::size_t size, int way) {
    const std::filesystem::path input = WorkFolder() / "end-input", temp = WorkFolder() / "end-temp";
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::filesystem::create_directories(temp);
    // The child's own temporary files go where the parent removes them; it leaks on purpose.
    std::vector<std::string> env;
    const char* asan = std::getenv("ASAN_OPTIONS");
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        if (v.rfind("ORVEX_HOST_FUZZ_END=", 0) != 0 && v.rfind("TMPDIR=", 0) != 0 && v.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("ORVEX_HOST_FUZZ_END=" + input.string());
    env.push_back("TMPDIR=" + temp.string());
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    char name[] = "host-fuzz-end";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) {
        std::perror("host fuzz: no child for the program's end");
        std::abort();
    }
    ++fuzz::FuzzHost::Sum().endsByWay[static_cast<std::size_t>(way)];
    const std::int64_t deadline = Now() + std::chrono::nanoseconds(kMostForAChild).count();
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const char* wayName = fuzz::FuzzHost::EndWayNames()[static_cast<std::size_t>(way)];
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        std::fprintf(stderr, "\nhost fuzz: the program's end (%s) did not come within %lld s\n", wayName,
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kMostForAChild).count()));
        std::abort();
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(temp, ignored);
        std::filesystem::remove(input, ignored);
        return;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kEndHung)
        std::fprintf(stderr, "\nhost fuzz: the program does not end (%s); the child's stack is above\n", wayName);
    else if (WIFEXITED(status))
        std::fprintf(stderr, "\nhost fuzz: the program's end (%s) exits %d\n", wayName, WEXITSTATUS(status));
    else
        std::fprintf(stderr, "\nhost fuzz: the program's end (%s) dies by signal %d\n", wayName,
                     WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::abort();
}

void PrintTotals() {
    const auto& t = fuzz::FuzzHost::Sum();
    std::size_t kinds = 0;
    for (std::size_t n : t.madePerKind) kinds += n > 0 ? 1 : 0;
    std::printf("host: %zu runs, %zu objects of %zu of %zu ProgIDs made, %zu member calls, %zu events raised, "
                "%zu with a host action, %zu by-reference answers, %zu timer actions\n",
                t.runs, t.objects, kinds, fuzz::FuzzHost::ProgIds().size(), t.calls, t.events, t.eventsActed,
                t.answers, t.timersActed);
    for (std::size_t k = 0; k < t.madePerKind.size(); ++k)
        if (t.madePerKind[k] > 0) std::printf("host:   %s made %zu times\n", fuzz::FuzzHost::ProgIds()[k], t.madePerKind[k]);
    std::printf("host: %zu timer actions inside a nested loop, %zu board channels checked against their owner\n",
                t.nestedTimerActs, t.boardChecks);
    std::printf("host: in the user's-door inputs %zu events raised, %zu with a host action\n", t.userEvents,
                t.userEventsActed);
    std::printf("host: the writer's door: %zu panel clicks, %zu shortcuts fired, %zu calls of any member, "
                "%zu windows activated\n", t.panelClicks, t.shortcuts, t.anyCalls, t.activations);
    std::printf("host: the reach door: scans loaded %zu map, %zu TOFD, %zu weld (%zu loads checked), %zu file dialogs, "
                "%zu calls an argument short, %zu notifier calls, %zu objects adopted from events, %zu controls made again, "
                "%zu host modal boxes, %zu members entered again, %zu sink changes (%zu events to second sinks), "
                "%zu repeating timer ticks, %zu loop turns inside a gesture\n",
                t.loaded[0], t.loaded[1], t.loaded[2], t.loadsChecked, t.fileDialogs, t.fewerArguments, t.notifierCalls,
                t.adopted, t.remade, t.hostModals, t.reentries, t.sinkChanges, t.secondSinkEvents, t.repeatingTicks,
                t.loopTurns);
    for (std::size_t k = 0; k < t.endsByWay.size(); ++k)
        std::printf("host:   program ends, %s: %zu\n", fuzz::FuzzHost::EndWayNames()[k], t.endsByWay[k]);
    for (std::size_t k = 0; k < t.inputsByKind.size(); ++k)
        std::printf("host:   user input %s: %zu\n", fuzz::FuzzHost::UserInputKindNames()[k], t.inputsByKind[k]);
    for (std::size_t k = 0; k < t.dialogCloses.size(); ++k)
        std::printf("host:   dialog step %s: %zu\n", fuzz::FuzzHost::DialogCloseNames()[k], t.dialogCloses[k]);
    for (const auto& [name, n] : t.dialogsByClass) std::printf("host:   dialog %s met %zu times\n", name.c_str(), n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Each input writes its own registry store, scans and settings, and the store syncs
    // every save to the disk: on a busy disk that waiting outweighed the input's work. The
    // files go to a memory file system where there is one (the child inherits it).
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    // Never destroyed: the deliverables' libraries hold Qt objects past static destruction.
    // Destroyed only at a program's end in a child.
    static QApplication* app = new HostApplication(*argc, *argv);
    (void)app;
    // A host's idle waits take no time here: an input's time is its work.
    fuzz::idle::Install();
    const char* end = std::getenv("ORVEX_HOST_FUZZ_END");
    child = end != nullptr && *end != '\0';
    mainThread = pthread_self();
    if (child) std::signal(SIGUSR2, PrintHungEnd);
    platform::clock::SetClock(std::make_shared<NoPauseClock>());
    fuzz::FuzzHost::SetServers(testsupport::ServerLibraries());
    fuzz::FuzzHost::SetScanFolder(ORVEX_FUZZ_CORPUS_DIR);
    // Dialogs for files are cancelled; message boxes answer with their first button.
    static platform::outside::ScopedFileDialogRecorder files;
    static platform::ui::ScopedMessageBoxRecorder boxes;
    static std::thread watchdog([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (Past(inputStarted, kMostPerInput)) {
                std::fprintf(stderr, "\nhost fuzz: an input runs past a minute\n");
                std::abort();
            }
            if (Past(endStarted, kMostForAnEnd)) {
                endStarted = 0;
                pthread_kill(mainThread, SIGUSR2);
            }
        }
    });
    watchdog.detach();
    // Made before the handler is registered, so they outlive it.
    (void)fuzz::FuzzHost::Sum();
    (void)fuzz::FuzzHost::ProgIds();
    (void)fuzz::FuzzHost::EndWayNames();
    (void)WorkFolder();
    std::atexit([] {
        if (!child) PrintTotals();
        // ORVEX_HOST_FUZZ_MUST_LOAD=1 (the replay of the seeds): a scan of each kind loaded.
        const char* mustLoad = std::getenv("ORVEX_HOST_FUZZ_MUST_LOAD");
        const auto& loaded = fuzz::FuzzHost::Sum().loaded;
        if (!child && mustLoad && *mustLoad == '1' && (loaded[0] == 0 || loaded[1] == 0 || loaded[2] == 0)) {
            std::fprintf(stderr, "host fuzz: the inputs loaded no scan of some kind (map %zu, TOFD %zu, weld %zu)\n",
                         loaded[0], loaded[1], loaded[2]);
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(1);
        }
        std::error_code ignored;
        std::filesystem::remove_all(WorkFolder(), ignored);
    });
    if (child) RunEnd(end);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    inputStarted = Now();
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(WorkFolder());
    int endWay = -1;
    {
        fuzz::FuzzHost host(data, size);
        host.Run();
        host.Finish();
        endWay = host.EndAsked();
    }
    if (endWay >= 0) CheckEnd(data, size, endWay);
    std::filesystem::current_path(home);
    for (const auto& left : std::filesystem::directory_iterator(WorkFolder())) std::filesystem::remove_all(left.path());
    inputStarted = 0;
    return 0;
}
