// A host that tries every order over every object a host creates by ProgID: the input
// chooses the calls, what the host's handlers do inside each event, its timers, the
// window system's closes and the user's keys and clicks (see FuzzHost.h). Only automation
// errors may come back; after the host lets everything go nothing may still run or show.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <QApplication>

#include "fuzz/FuzzHost.h"
#include "platform/outside/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/host/HostObjects.h"

namespace {

constexpr auto kMostPerInput = std::chrono::seconds(60);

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
    for (std::size_t k = 0; k < t.inputsByKind.size(); ++k)
        std::printf("host:   user input %s: %zu\n", fuzz::FuzzHost::UserInputKindNames()[k], t.inputsByKind[k]);
    for (std::size_t k = 0; k < t.dialogCloses.size(); ++k)
        std::printf("host:   dialog step %s: %zu\n", fuzz::FuzzHost::DialogCloseNames()[k], t.dialogCloses[k]);
    for (const auto& [name, n] : t.dialogsByClass) std::printf("host:   dialog %s met %zu times\n", name.c_str(), n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: the deliverables' libraries hold Qt objects past static destruction.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    fuzz::FuzzHost::SetServers(testsupport::ServerLibraries());
    fuzz::FuzzHost::SetScanFolder(ORVEX_FUZZ_CORPUS_DIR);
    // Dialogs for files are cancelled; message boxes answer with their first button.
    static platform::outside::ScopedFileDialogRecorder files;
    static platform::ui::ScopedMessageBoxRecorder boxes;
    static std::thread watchdog([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::int64_t started = inputStarted.load();
            const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            if (started != 0 && std::chrono::steady_clock::duration(now - started) > kMostPerInput) {
                std::fprintf(stderr, "\nhost fuzz: an input runs past a minute\n");
                std::abort();
            }
        }
    });
    watchdog.detach();
    // Made before the handler is registered, so they outlive it.
    (void)fuzz::FuzzHost::Sum();
    (void)fuzz::FuzzHost::ProgIds();
    (void)WorkFolder();
    std::atexit([] {
        PrintTotals();
        std::error_code ignored;
        std::filesystem::remove_all(WorkFolder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    inputStarted = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(WorkFolder());
    {
        fuzz::FuzzHost host(data, size);
        host.Run();
        host.Finish();
    }
    std::filesystem::current_path(home);
    for (const auto& left : std::filesystem::directory_iterator(WorkFolder())) std::filesystem::remove_all(left.path());
    inputStarted = 0;
    return 0;
}
