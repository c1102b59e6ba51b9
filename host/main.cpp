// orvex-demo: the A-scan control on the virtual board, created by its ProgID as any
// host creates it. Shows a window where a display exists; else runs offscreen for a
// few seconds and writes a PNG of what the window showed.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "host/CommandLine.h"
#include "host/DemoBoard.h"
#include "host/DemoOptions.h"
#include "host/DemoViews.h"
#include "host/DemoWindow.h"
#include "host/HostPaths.h"
#include "host/LiveDemo.h"
#include "host/MapReviewDemo.h"
#include "host/MultiDemo.h"
#include "host/ScanDemo.h"
#include "host/TofdPPDemo.h"
#include "host/WeldDemo.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"

namespace {

using host::DemoOptions;
using host::Presentation;

// True only when the variable exists and is not empty, so DISPLAY= with no value counts as no
// display.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// An explicit offscreen Qt platform wins over any display variable: with DISPLAY=:0 and
// QT_QPA_PLATFORM=offscreen the answer is No; otherwise either an X11 or a Wayland display counts.
host::DisplayAvailable DisplayState() {
    if (Set("QT_QPA_PLATFORM") && std::string_view(std::getenv("QT_QPA_PLATFORM")) == "offscreen")
        return host::DisplayAvailable::No;
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") ? host::DisplayAvailable::Yes : host::DisplayAvailable::No;
}

// Lets the worker shoot while the window keeps painting.
void Wait(int milliseconds) {
    // Spins the event loop in slices of up to 10 ms with 5 ms sleeps between them until the time
    // is up, so the caller blocks without freezing painting or queued signals.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// After the offscreen run's seconds: `before`, then the window's picture, then quit;
// a picture that cannot be written makes `status` 1.
void SaveAndQuitLater(const DemoOptions& options, QApplication& app, host::DemoWindow& window, int& status,
                      std::function<void()> before) {
    // The lambda holds options, app, window and status by reference, so all must outlive
    // app.exec(); the callers' frames do. It fires once on the application's loop after
    // options.seconds, e.g. 2.5 s gives 2500 ms.
    QTimer::singleShot(static_cast<int>(options.seconds * 1000), Qt::PreciseTimer, &app,
                       [&options, &app, &window, &status, before = std::move(before)] {
                           before();
                           if (const auto why = window.SavePicture(options.png)) {
                               std::cerr << "orvex-demo: --png: " << *why << "\n";
                               status = 1;
                           } else {
                               std::cout << "wrote " << std::filesystem::absolute(options.png).string() << "\n";
                           }
                           app.quit();
                       });
}

// Runs the live A-scan control until the window is closed or the offscreen timer quits; the DAC
// and spectrum views record their readout first, blocking through Wait while the window keeps
// painting.
int Run(const DemoOptions& options, QApplication& app, platform::board::VirtualBoard& board) {
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    host::LiveDemo demo(site);
    // A LiveDemo that could not build its control reports why, and nothing is shown.
    if (const auto& why = demo.Failure()) {
        std::cerr << *why << "\n";
        return 1;
    }
    platform::com::Control& control = demo.Control();
    host::DemoWindow& window = demo.Window();
    int status = 0;
    window.show();
    if (options.view == host::DemoView::Dac) {
        window.SetCaption("Virtual board: DAC curve recorded on a flaw at 8, 14 and 20 mm, 0.25 dB/mm");
        window.ShowReadout(host::DemoViews::RecordDac(control, board, Wait));
    } else if (options.view == host::DemoView::Spectrum) {
        window.SetCaption("Virtual board: spectrum of the echoes, 5 MHz probe, 0 .. 10 MHz");
        window.ShowReadout(host::DemoViews::ShowSpectrum(control, Wait));
    }
    if (options.presentation == Presentation::Offscreen) {
        // Offscreen, the readout is refreshed just before the picture so the PNG carries its
        // latest values.
        SaveAndQuitLater(options, app, window, status, [&window] { window.RefreshReadout(); });
    }
    app.exec();
    // Stopped only after the event loop returns, so the board keeps working for as long as the
    // window is up.
    demo.Stop();
    return status;
}

// The multichannel control's grid of four live channels.
int RunMulti(const DemoOptions& options, QApplication& app) {
    using namespace platform::com;
    // Creates the multichannel control by its ProgID; an object that is not a Control is refused.
    auto control = std::dynamic_pointer_cast<Control>(CreateObject(polyva::kPolyvaProgId));
    if (!control) {
        std::cerr << polyva::kPolyvaProgId << " is not a control\n";
        return 1;
    }
    AmbientSite site(UserMode::Run);
    control->SetSite(&site);
    int status = 0;
    {
        // The window lives in this block, so operation is stopped and the control's window
        // destroyed before the site is detached below.
        host::DemoWindow window(control, nullptr, host::DemoWindow::Readout::Fixed);
        if (!window.HasControl()) {
            std::cerr << "the control did not create its window\n";
            return 1;
        }
        // Settings are applied once the control has its window, and operation starts after them.
        host::MultiDemo::Apply(*control);
        control->Call(polyva::id::StartOperation);
        window.SetCaption("Virtual boards: four channels, 25 mm steel, flaws at 6, 10, 14 and 18 mm");
        window.ShowReadout("Multichannel control: 2 x 2 grid, channel 1 master, gate A on each flaw");
        window.show();
        if (options.presentation == Presentation::Offscreen) {
            SaveAndQuitLater(options, app, window, status, [] {});
        }
        app.exec();
        control->Call(polyva::id::StopOperation);
        control->DestroyControlWindow();
    }
    control->SetSite(nullptr);
    return status;
}

}  // namespace

// The option that named the scans' folder, as the user gave it.
const char* ScansOption(const DemoOptions& options) { return options.reviewMap ? "--review-map" : "--scans"; }

// What an offscreen run wrote; nullopt when it failed.
using Written = std::vector<std::filesystem::path>;

// Registers `library`; false, with the program, the option that named the library or the
// registry store, and the reason on the error stream, when that fails.
bool Register(const std::filesystem::path& library, const DemoOptions& options, bool libraryGiven) {
    std::string reason;
    if (platform::com::RegisterServer(library, reason) == platform::com::hresult::Ok) return true;
    // A store file that cannot be written is the store's; anything else the library's.
    const bool store = reason.starts_with("cannot write to ");
    // A store failure names --registry only when the user gave the folder; a library failure names
    // --library only when the user named it, e.g. orvex-demo: --library: cannot register <path>:
    // <reason>.
    const char* option = store ? (options.registry ? "--registry: " : "") : (libraryGiven ? "--library: " : "");
    std::cerr << "orvex-demo: " << option << (store ? reason : "cannot register " + library.string() + ": " + reason) << "\n";
    return false;
}

// The imaging controls record the virtual plate, or the weld control the virtual weld;
// no window is shown. What the run says of its failures goes out with the program's name
// and the option of its folder.
int RecordOffscreen(const char* library, const char* option, const std::filesystem::path& folder, const DemoOptions& options,
                    int argc, char** argv, const std::function<std::optional<Written>(std::ostream& log)>& record) {
    // Set before the QApplication below is built, since Qt chooses its platform when the
    // application is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Every line of the run's log goes out with this prefix, e.g. orvex-demo: --weld: the weld
    // control refused the geometry.
    const std::string said = std::string("orvex-demo: ") + option + ": ";
    if (const auto why = host::PrepareFolder(folder)) {
        std::cerr << said << *why << "\n";
        return 1;
    }
    // The library here is the build's own, so a failure never names --library.
    if (!Register(library, options, false)) return 1;
    QApplication app(argc, argv);
    std::optional<Written> written;
    std::ostringstream log;
    // An automation error thrown by a control becomes one more log line and a failed run, and the
    // lines logged before it are still reported.
    try {
        written = record(log);
    } catch (const platform::AutomationError& e) {
        log << "error " << e.Number() << ": " << e.Text() << "\n";
        written.reset();
    }
    // The log is buffered so each line can take the prefix; it is printed before the outcome is
    // checked, so a failed run still explains itself.
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);) std::cerr << said << line << "\n";
    if (!written) return 1;
    // Files are listed only after a full success, as absolute paths.
    for (const auto& f : *written) std::cout << "wrote " << std::filesystem::absolute(f).string() << "\n";
    return 0;
}

int RecordScans(const std::filesystem::path& folder, const DemoOptions& options, int argc, char** argv) {
    return RecordOffscreen(ORVEX_TERVASK_LIBRARY, ScansOption(options), folder, options, argc, argv,
                           [&folder, &options](std::ostream& log) -> std::optional<Written> {
        const host::ScanDemo::Files files = host::ScanDemo::FilesIn(folder);
        if (!host::ScanDemo::Record(files, log)) return std::nullopt;
        Written written{files.map, files.tofd, files.mapPng, files.tofdPng};
        if (!options.reviewMap) return written;
        const host::MapReviewDemo::Files review = host::MapReviewDemo::FilesIn(folder);
        if (!host::MapReviewDemo::Review(review, std::cout, log)) return std::nullopt;
        written.insert(written.end(), {review.viewPng, review.fullPng});
        return written;
    });
}

int RecordWeld(const std::filesystem::path& folder, const DemoOptions& options, int argc, char** argv) {
    return RecordOffscreen(ORVEX_QUARN_LIBRARY, "--weld", folder, options, argc, argv,
                           [&folder](std::ostream& log) -> std::optional<Written> {
        const host::WeldDemo::Files files = host::WeldDemo::FilesIn(folder);
        if (!host::WeldDemo::Record(files, log)) return std::nullopt;
        return Written{files.scan, files.png, files.snapshotPng};
    });
}

// The TOFD post-processing control works on the recorded TOFD scan (recorded first when
// missing); the demo itself reports the pictures it writes.
int PostProcessTofd(const std::filesystem::path& folder, const DemoOptions& options, int argc, char** argv) {
    return RecordOffscreen(ORVEX_TERVASK_LIBRARY, "--tofdpp", folder, options, argc, argv,
                           [&folder](std::ostream& log) -> std::optional<Written> {
        const host::ScanDemo::Files files = host::ScanDemo::FilesIn(folder);
        // Short-circuit: an existing TOFD scan is reused, and ScanDemo::Record runs only when the
        // file is missing.
        if (!std::filesystem::exists(files.tofd) && !host::ScanDemo::Record(files, log)) return std::nullopt;
        if (!host::TofdPPDemo::Run(host::TofdPPDemo::FilesIn(folder, files.tofd), std::cout, log))
            return std::nullopt;
        // An empty list means success with nothing more to print, since TofdPPDemo reports its own
        // pictures.
        return Written{};
    });
}

// Why a folder or file the run would write cannot be used; nullopt when each can.
// Checked before anything is written, the registry store included.
std::optional<std::string> CheckPaths(const DemoOptions& options) {
    // A registry folder given on the command line is checked as a store folder; otherwise the
    // default store's folder must be usable.
    if (options.registry) {
        if (auto why = host::CheckStoreFolder(*options.registry)) return why;
    } else if (auto why = host::CheckFolder(platform::registry::StoreFolder())) {
        return why;
    }
    for (const auto& [folder, option] : {std::pair{options.scans, ScansOption(options)}, std::pair{options.weld, "--weld"},
                                         std::pair{options.tofdpp, "--tofdpp"}}) {
        if (!folder) continue;
        if (auto why = host::CheckFolder(*folder)) return std::string(option) + ": " + *why;
        return std::nullopt;
    }
    // The picture path matters only when the run is offscreen.
    if (options.presentation == Presentation::Offscreen) {
        if (auto why = host::CheckFile(options.png)) return "--png: " + *why;
    }
    return std::nullopt;
}

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Parse gets the display state and the default library path against which --library is
    // compared.
    const host::DemoParse parse = DemoOptions::Parse(args, DisplayState(), ORVEX_VISTEL_LIBRARY);
    // End returns an exit status when help was asked for or the command line was wrong, and
    // nullopt when the run should go on.
    if (const auto end = host::CommandLine::End(DemoOptions::Usage(), parse.help, parse.error, std::cout, std::cerr))
        return *end;
    const DemoOptions& options = *parse.options;
    // Paths are checked before anything is written or registered, so a bad option leaves no
    // partial output.
    if (const auto why = CheckPaths(options)) {
        std::cerr << "orvex-demo: " << *why << "\n";
        return 1;
    }
    // Redirected before any registration, so every server registered below lands in the chosen
    // store.
    if (options.registry) platform::registry::SetStoreFolder(*options.registry);
    // The recording modes take precedence in this order, --scans, then --weld, then --tofdpp, and
    // each returns without showing a window.
    if (options.scans) return RecordScans(*options.scans, options, argc, argv);
    if (options.weld) return RecordWeld(*options.weld, options, argc, argv);
    if (options.tofdpp) return PostProcessTofd(*options.tofdpp, options, argc, argv);
    // Set before either QApplication below is constructed.
    if (options.presentation == Presentation::Offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    if (options.view == host::DemoView::Multi) {
        // The multichannel view registers its own library and installs its own set of virtual
        // boards instead of the single board.
        if (!Register(ORVEX_POLYVA_LIBRARY, options, false)) return 1;
        if (!host::MultiDemo::Install()) {
            std::cerr << "the virtual boards refused the steel blocks\n";
            return 1;
        }
        // Stays 1 when an automation error escapes RunMulti.
        int status = 1;
        {
            // The QApplication is destroyed at the end of this block, before the boards are
            // removed.
            QApplication app(argc, argv);
            try {
                status = RunMulti(options, app);
            } catch (const platform::AutomationError& e) {
                std::cerr << "error " << e.Number() << ": " << e.Text() << "\n";
            }
        }
        host::DemoBoard::Remove();
        return status;
    }
    // libraryGiven is true only when the library differs from the default, so only then does an
    // error name --library.
    if (!Register(options.library, options, options.library != ORVEX_VISTEL_LIBRARY)) return 1;
    // A null board means the virtual board could not be installed with its steel block.
    const auto board = host::DemoBoard::Install();
    if (!board) {
        std::cerr << "the virtual board refused the steel block\n";
        return 1;
    }
    // As in the multichannel path, the status is 1 unless Run returns, and the application is gone
    // before the board is removed.
    int status = 1;
    {
        QApplication app(argc, argv);
        try {
            status = Run(options, app, *board);
        } catch (const platform::AutomationError& e) {
            std::cerr << "error " << e.Number() << ": " << e.Text() << "\n";
        }
    }
    host::DemoBoard::Remove();
    return status;
}
