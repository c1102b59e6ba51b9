// orvex-instrument: the whole dual-channel instrument as a host runs it. Creates
// "Dravon.Instrument" by ProgID on the virtual board, initialises both channels and
// shows the instrument window, with the hot-key notifier installed. With a display the
// window is the user's; Close (or a close by the window system) ends the program with 0.
// It has no t-B-scan: to notifications 101 and 103 the window's message line says so.
// --close-after SECONDS raises the gain by 12 dB after that time and then closes the
// window by its Close button or, with --close-by window-system, as a window manager does.
// Without a display it runs offscreen: it writes a PNG of the window, steps range, gain
// and gate A start, selects the RECEIVER page and presses F7 (the next menu page) as a
// user would, reading each one back, writes a second PNG, closes the window, opens and
// hides the small window, and prints the notifications it got; a step that did not
// take, or a notification missing, ends the run with 1. With --report it presses Print
// after the first PNG: the report goes to the default printer, else to a PDF in the
// results folder under DIR, which stands for drive C:, and the window says where; then
// it saves the channel's parameter file PU000001.PAR in that folder and opens it again,
// which brings back the stored trace frozen; the range step makes it live again before
// the gain step. With --single it runs the single-channel instrument
// "Solvan.Instrument" on a one-channel board instead; its engine owns the windows, and
// it sends no notification when the small window hides.
//   orvex-instrument                                   # a window, where a display exists
//   orvex-instrument --close-after 2 --close-by window-system --registry DIR
//   orvex-instrument --offscreen 3 --png before.png --png-after after.png [--report DIR]
//   orvex-instrument --single --offscreen 3 --png single.png
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWidget>

#include "host/CommandLine.h"
#include "host/DemoBoard.h"
#include "host/HostPaths.h"
#include "host/HostWrites.h"
#include "instrument/InstrumentIds.h"
#include "singlechannel/SolvanIds.h"
#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/server/CreateObject.h"
#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/Quillop.h"
#include "platform/print/PrinterPage.h"
#include "platform/portio/PortIO.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowSystemClose.h"

namespace {

namespace id = instrument_id;
using platform::Variant;

struct Options {
    bool offscreen = false;
    double seconds = 3;
    std::filesystem::path before = "instrument-before.png";
    std::filesystem::path after = "instrument-after.png";
    std::optional<std::filesystem::path> registry;
    std::optional<std::filesystem::path> report;  // drive C: for the results report
    bool single = false;                          // the single-channel instrument
    // With a display: after this many seconds raise the gain by 12 dB, then close the
    // window by its Close button or, with closeByWindowSystem, as the window system does.
    std::optional<double> closeAfter;
    bool closeByWindowSystem = false;
};

// The members the host calls, by the numbers of the instrument it runs.
struct Members {
    const char* instrument;
    const char* notify;
    platform::DispId NotifyObject, Initialize, ShowLargeWindow, ShowSmallWindow, HidePRWindow, PrintResults,
        ParameterSave, ParameterOpen, Gain, Range, AStart, MenuNo, IsFreezed, HotKeyManager;
    std::vector<std::int16_t> notifications;  // Close, then the small window shown and hidden
};

const Members kDual{"Dravon.Instrument", "Dravon.PRNotify", id::NotifyObject, id::Initialize,
                    id::ShowLargeWindow, id::ShowSmallWindow, id::HidePRWindow, id::PrintResults,
                    id::ParameterSave, id::ParameterOpen, id::Gain, id::Range, id::AStart, id::MenuNo,
                    id::IsFreezed, id::HotKeyManager, {100, 104}};
const Members kSingle{"Solvan.Instrument", "Solvan.PRNotify", solvan_id::NotifyObject, solvan_id::Initialize,
                      solvan_id::ShowLargeWindow, solvan_id::ShowSmallWindow, solvan_id::HidePRWindow,
                      solvan_id::PrintResults, solvan_id::ParameterSave, solvan_id::ParameterOpen,
                      solvan_id::Gain, solvan_id::Range, solvan_id::AStart, solvan_id::MenuNo,
                      solvan_id::IsFreezed, solvan_id::HotKeyManager, {100}};

bool HasDisplay() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && std::string_view(qpa) == "offscreen") return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

constexpr host::CommandLine::Usage kUsage{
    "orvex-instrument",
    "usage: orvex-instrument [--single] [--offscreen SECONDS] [--png FILE] [--png-after FILE] [--registry DIR] "
    "[--report DIR] [--close-after SECONDS [--close-by button|window-system]]\n",
    "  Runs the dual-channel instrument on the virtual board: its window where a display\n"
    "  exists, else an offscreen run that steps range, gain, gate A and the menu page and\n"
    "  reads each back.\n"
    "  --single               the single-channel instrument instead\n"
    "  --offscreen SECONDS    run without a window for SECONDS (the default where no display\n"
    "                         exists, for 3 s)\n"
    "  --png FILE             the offscreen picture before the steps (default instrument-before.png)\n"
    "  --png-after FILE       the offscreen picture after them (default instrument-after.png)\n"
    "  --registry DIR         the registry store (default the per-user store)\n"
    "  --report DIR           DIR stands for drive C:, which holds the results folder; an\n"
    "                         offscreen run also prints the results report and saves and\n"
    "                         reopens the parameter file there\n"
    "  --close-after SECONDS  with a display: raise the gain by 12 dB after SECONDS, then\n"
    "                         close the window\n"
    "  --close-by HOW         by its Close button (button, the default) or as the window\n"
    "                         system closes it (window-system)\n"};

// Why the options of `line` are refused; empty when they are taken into `o`.
std::string Take(const host::CommandLine& line, Options& o) {
    o.offscreen = !HasDisplay();
    bool closeByGiven = false;
    for (const auto& [a, value] : line.options) {
        if (a == "--single") {
            o.single = true;
        } else if (a == "--offscreen") {
            const auto seconds = host::ParseSeconds(value, 3600);
            if (!seconds) return "--offscreen takes seconds above 0 and at most 3600, not \"" + std::string(value) + "\"";
            o.offscreen = true;
            o.seconds = *seconds;
        } else if (a == "--close-after") {
            o.closeAfter = host::ParseSeconds(value, 3600);
            if (!o.closeAfter)
                return "--close-after takes seconds above 0 and at most 3600, not \"" + std::string(value) + "\"";
        } else if (a == "--close-by") {
            if (value != "button" && value != "window-system")
                return "--close-by takes button or window-system, not \"" + std::string(value) + "\"";
            o.closeByWindowSystem = value == "window-system";
            closeByGiven = true;
        } else if (value.empty()) {
            return std::string(a) + " needs a value, not an empty path";
        } else if (a == "--png") {
            o.before = value;
        } else if (a == "--png-after") {
            o.after = value;
        } else if (a == "--registry") {
            o.registry = value;
        } else {
            o.report = value;
        }
    }
    if (o.offscreen && o.closeAfter) return "--close-after is for a run with a display";
    if (closeByGiven && !o.closeAfter) return "--close-by is for --close-after: add --close-after SECONDS";
    return {};
}

// The command line, taken into `o` unless it asks for help or is refused.
host::CommandLine Parse(int argc, char** argv, Options& o) {
    using Takes = host::CommandLine::Takes;
    static constexpr host::CommandLine::Option kOptions[] = {
        {"--single", Takes::Nothing},     {"--offscreen", Takes::Number}, {"--png", Takes::Text},
        {"--png-after", Takes::Text},     {"--registry", Takes::Text},    {"--report", Takes::Text},
        {"--close-after", Takes::Number}, {"--close-by", Takes::Text}};
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    host::CommandLine line = host::CommandLine::Read(args, kOptions);
    if (!line.help && line.error.empty()) line.error = Take(line, o);
    return line;
}

// Why a folder or file the run would write cannot be used, naming the option; nullopt when
// each can. Checked before anything is written, the registry store included.
std::optional<std::string> CheckPaths(const Options& o) {
    if (o.registry) {
        if (auto why = host::CheckStoreFolder(*o.registry)) return why;
    } else if (auto why = host::CheckFolder(platform::registry::StoreFolder())) {
        return why;
    }
    if (o.report) {
        if (auto why = host::CheckFolder(*o.report)) return "--report: " + *why;
        if (auto why = host::CheckFolder(host::ResultsFolder(*o.report))) return "--report: " + *why;
    } else if (auto why = host::CheckResultsFolder(platform::fs::DriveRoot('C').value_or(""))) {
        // The window makes the results folder in drive C:, the home folder, when it opens.
        return why;
    }
    if (!o.offscreen) return std::nullopt;
    if (auto why = host::CheckFile(o.before)) return "--png: " + *why;
    if (auto why = host::CheckFile(o.after)) return "--png-after: " + *why;
    return std::nullopt;
}

// The instrument window: the library's visible top-level form with a Close button.
QWidget* InstrumentWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->findChild<QPushButton*>()) return w;
    }
    return nullptr;
}

QPushButton* ButtonNamed(QWidget& window, const char* text) {
    for (auto* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(text)) return button;
    }
    return nullptr;
}

// The report by the window's Print button. Without a printer it goes to a PDF in the
// results folder and the window's message line says where; both are checked.
bool PrintFromTheWindow(QWidget* window) {
    QPushButton* print = window ? ButtonNamed(*window, "&Print") : nullptr;
    if (!print || !print->isEnabled()) {
        std::cerr << "the Print button cannot be pressed\n";
        return false;
    }
    const auto before = platform::print::LastPdfFile();
    print->click();
    const auto pdf = platform::print::LastPdfFile();
    if (platform::print::PrinterInstalled()) {
        std::cout << "printed on the default printer\n";
        return true;
    }
    const auto* line = window->findChild<QLabel*>(QStringLiteral("status"));
    const std::string said = line && line->isVisible() ? line->text().toStdString() : std::string();
    if (constexpr std::string_view failed = "Print failed: "; said.starts_with(failed)) {
        std::cerr << "orvex-instrument: --report: " << said.substr(failed.size()) << "\n";
        return false;
    }
    if (!pdf || pdf == before || !std::filesystem::is_regular_file(*pdf) || said.find(pdf->string()) == std::string::npos) {
        std::cerr << "Print did not write the report where the window says: \"" << said << "\"\n";
        return false;
    }
    std::cout << "wrote " << pdf->string() << "\nthe window says: " << said << "\n";
    return true;
}

bool Save(QWidget* window, const std::filesystem::path& file, const char* option) {
    if (!window) {
        std::cerr << "orvex-instrument: no instrument window to picture\n";
        return false;
    }
    if (const auto why = host::WritePicture(*window, file)) {
        std::cerr << "orvex-instrument: " << option << ": " << *why << "\n";
        return false;
    }
    std::cout << "wrote " << std::filesystem::absolute(file).string() << "\n";
    return true;
}

constexpr platform::DispId kValue = 0;  // a setting object's value

float ValueOf(platform::Dispatch& inst, platform::DispId setting) {
    return inst.Get(setting).ToObject()->Get(kValue).ToSingle();
}

// A setting of the current channel changed by `delta`, as the panel buttons do, and read
// back: false, and why, when the value did not take.
bool Step(platform::Dispatch& inst, const char* name, platform::DispId setting, float delta, const char* unit) {
    const float before = ValueOf(inst, setting);
    inst.Get(setting).ToObject()->Put(kValue, before + delta);
    const float after = ValueOf(inst, setting);
    if (std::abs(after - (before + delta)) > 1e-3f) {
        std::cerr << "the " << name << " step did not take: " << after << " " << unit << ", expected "
                  << before + delta << " " << unit << "\n";
        return false;
    }
    std::cout << name << ": " << before << " " << unit << " -> " << after << " " << unit << "\n";
    return true;
}

bool PageStep(platform::Dispatch& inst, const Members& m, std::int16_t page, const char* pageName) {
    inst.Put(m.MenuNo, page);
    const std::int16_t after = inst.Get(m.MenuNo).ToInt16();
    if (after != page) {
        std::cerr << "the menu page step did not take: page " << after << ", expected " << page << "\n";
        return false;
    }
    std::cout << "menu page: " << after << " (" << pageName << ")\n";
    return true;
}

// Whether the current channel's trace is as `frozen` says; prints what it is either way.
bool TraceIs(platform::Dispatch& inst, const Members& m, bool frozen, const char* when) {
    const bool is = inst.Get(m.IsFreezed).ToBool();
    if (is != frozen) {
        std::cerr << "the trace " << when << " is " << (is ? "frozen" : "live") << ", expected "
                  << (frozen ? "frozen" : "live") << "\n";
        return false;
    }
    std::cout << "trace " << when << ": " << (is ? "frozen" : "live") << "\n";
    return true;
}

// The instrument's boards: the multichannel build (the signature the A-scan control
// recognises) with the second channel 32 ports on, where the host's port bases put it,
// and the steel block under each channel's probe.
constexpr std::int16_t kPulserBases[] = {800, 832};
constexpr std::int16_t kADCBases[] = {576, 608};

std::shared_ptr<platform::board::VirtualBoard> InstallBoards(bool single) {
    auto board = std::make_shared<platform::board::VirtualBoard>(platform::board::BoardConfig{
        .model = platform::board::DigitizerModel::Second,
        .channels = single ? 1 : 2,
        .channelOffset = static_cast<std::uint16_t>(kADCBases[1] - kADCBases[0]),
        .pulserBase = static_cast<std::uint16_t>(kPulserBases[0]),
        .adcBase = static_cast<std::uint16_t>(kADCBases[0])});
    for (int channel = 0; channel < board->ChannelCount(); ++channel) {
        if (!board->SetScene(channel, host::DemoBoard::SteelBlock())) return nullptr;
    }
    platform::portio::SetPortBus(board);
    return board;
}

// The current channel's parameter file saved in the results folder and opened again,
// both file dialogs answered with that file. Opening it must show no message: a box
// there means the file came back damaged or in other units.
bool SaveAndReopenParameters(platform::Dispatch& inst, const Members& m) {
    const auto file = platform::fs::MapWindowsPath("C:\\ORVEX 2007 Results\\Tesvin Pulser Receiver\\PU000001.PAR");
    // No file from an earlier run may stand in for this one.
    std::error_code ec;
    if (file) std::filesystem::remove(*file, ec);
    if (file && !ec) std::filesystem::create_directories(file->parent_path(), ec);
    if (!file || ec) {
        std::cerr << "cannot make the results folder\n";
        return false;
    }
    platform::outside::ScopedFileDialogRecorder dialogs;
    dialogs.Answer(file->string());
    dialogs.Answer(file->string());
    platform::ui::ScopedMessageBoxRecorder boxes;
    try {
        inst.Call(m.ParameterSave);
        if (!std::filesystem::is_regular_file(*file)) {
            std::cerr << "cannot find the parameter file " << file->string() << "\n";
            return false;
        }
        std::cout << "wrote " << file->string() << "\n";
        inst.Call(m.ParameterOpen);
    } catch (const platform::AutomationError& e) {
        if (e.Text().starts_with("cannot write to "))
            std::cerr << "orvex-instrument: --report: " << e.Text() << "\n";
        else
            std::cerr << "the parameter file failed: error " << e.Number() << ": " << e.Text() << "\n";
        return false;
    }
    if (dialogs.Requests().size() != 2 || !boxes.Shown().empty()) {
        std::cerr << "the parameter file did not open again"
                  << (boxes.Shown().empty() ? std::string() : ": " + boxes.Shown().front().text) << "\n";
        return false;
    }
    std::cout << "opened " << file->string() << "\n";
    // A parameter file brings back the trace it stored, frozen at the stored gain.
    return TraceIs(inst, m, true, "after the open");
}

constexpr std::int16_t kClosed = 100;           // the notification of Close
constexpr std::int16_t kTBScan = 101;           // the t-B-scan of the channel shown
constexpr std::int16_t kTwoChannelTBScan = 103;  // the t-B-scan of the two-channel view

// A host shows its t-B-scan on these; this program has none. It says so on the window's
// message line, as the window says its own words, and leaves the window as the user had it.
void SayThereIsNoTBScan() {
    QWidget* window = InstrumentWindow();
    if (!window) return;
    QStatusTipEvent tip(QStringLiteral("There is no t-B-scan in this program."));
    QApplication::sendEvent(window, &tip);
    const auto* line = window->findChild<QLabel*>(QStringLiteral("status"));
    std::cout << "the window says: " << (line && line->isVisible() ? line->text().toStdString() : std::string()) << "\n";
}

// With a display the window is the user's until Close, which ends the program (0). The
// window system's close goes through Close too, and so does the session's end. With
// --close-after the run raises the gain, then closes the window itself and fails (1)
// when the program does not end by that.
int RunWithDisplay(const Options& options, QApplication& app, platform::Dispatch& inst, const Members& m,
                   const std::vector<std::int16_t>& received) {
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [] {
        if (QWidget* window = InstrumentWindow()) window->close();
    });
    if (!options.closeAfter) return app.exec();
    int status = 0;
    QTimer::singleShot(static_cast<int>(*options.closeAfter * 1000), Qt::PreciseTimer, &app, [&] {
        try {
            if (!Step(inst, "gain", m.Gain, 12, "dB")) status = 1;
        } catch (const platform::AutomationError& e) {
            std::cerr << "the gain step failed: error " << e.Number() << ": " << e.Text() << "\n";
            status = 1;
        }
        QWidget* window = InstrumentWindow();
        if (!window) {
            std::cerr << "no instrument window to close\n";
            app.exit(1);
            return;
        }
        if (options.closeByWindowSystem) {
            if (!platform::ui::AskWindowSystemToClose(*window)) {
                std::cerr << "cannot ask the window system to close the window (not on X11)\n";
                app.exit(1);
                return;
            }
            std::cout << "asked the window system to close the window\n";
        } else {
            QPushButton* close = ButtonNamed(*window, "&Close");
            if (!close) {
                std::cerr << "the window has no Close button\n";
                app.exit(1);
                return;
            }
            close->click();
        }
        QTimer::singleShot(10000, &app, [&app, &received] {
            std::cerr << (received.empty() ? "the window was not closed" : "the program did not end after Close")
                      << "\n";
            app.exit(1);
        });
    });
    const int ended = app.exec();
    return ended != 0 ? ended : status;
}

// A hot key pressed in the instrument window, as the keyboard delivers it.
void PressKey(QWidget& window, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// F7 moves the window to the next menu page: the key reaches the window's action only
// through the hot-key notifier the host installed.
bool HotKeyStep(QWidget* window, platform::Dispatch& inst, const Members& m, const char* nextPageName) {
    const std::int16_t before = inst.Get(m.MenuNo).ToInt16();
    if (window) PressKey(*window, Qt::Key_F7);
    const std::int16_t after = inst.Get(m.MenuNo).ToInt16();
    if (after != (before + 1) % 8) {
        std::cerr << "the hot key F7 did not take: menu page " << after << ", expected " << (before + 1) % 8 << "\n";
        return false;
    }
    std::cout << "hot key F7: menu page " << before << " -> " << after << " (" << nextPageName << ")\n";
    return true;
}

int Run(const Options& options, QApplication& app) {
    using platform::com::CreateObject;
    const Members& m = options.single ? kSingle : kDual;
    auto inst = CreateObject(m.instrument);
    auto notify = CreateObject(m.notify);
    std::vector<std::int16_t> received;
    notify->Events()->Connect([&](platform::DispId, platform::Args& a) {
        received.push_back(a.at(0).ToInt16());
        std::cout << "notification " << a.at(0).ToInt16() << "\n";
        if (received.back() == kTBScan || received.back() == kTwoChannelTBScan) SayThereIsNoTBScan();
        // With a display whoever reads the lines sees each as it comes, through a pipe too.
        if (!options.offscreen) std::cout.flush();
        // Close has unloaded the window: with a display, the program ends with it.
        if (!options.offscreen && received.back() == kClosed) QTimer::singleShot(0, &app, [&app] { app.exit(0); });
    });
    const std::string key = "Software\\Orvex Instrument Host";
    if (options.single) {
        // The engine comes with Initialize: the notification object goes to it after.
        inst->Call(m.Initialize, key, kPulserBases[0], kADCBases[0], Variant::Missing());
        inst->PutRef(m.NotifyObject, Variant(notify));
    } else {
        inst->PutRef(m.NotifyObject, Variant(notify));
        platform::Array pulser = platform::Array::Of(platform::VarType::Int16, {kPulserBases[0], kPulserBases[1]});
        platform::Array adc = platform::Array::Of(platform::VarType::Int16, {kADCBases[0], kADCBases[1]});
        inst->Call(m.Initialize, key, Variant::Ref(pulser), Variant::Ref(adc));
    }
    // The hot-key notifier the window's F-keys come through, as a host of these libraries
    // installs it before it shows a window.
    auto hotKeys = platform::outside::MakeSharedWidget<platform::outside::Quillop>(nullptr);
    inst->PutRef(m.HotKeyManager, Variant(platform::DispatchPtr(hotKeys)));
    inst->Call(m.ShowLargeWindow);
    if (!options.offscreen) return RunWithDisplay(options, app, *inst, m, received);

    int status = 0;
    const int half = static_cast<int>(options.seconds * 500);
    QTimer::singleShot(half, Qt::PreciseTimer, &app, [&] {
        if (!Save(InstrumentWindow(), options.before, "--png")) status = 1;
        // A report that could not be written ends what --report does: on a full disk the
        // parameter file beside it would only fail again, and the option's line is said once.
        if (options.report && (!PrintFromTheWindow(InstrumentWindow()) || !SaveAndReopenParameters(*inst, m)))
            status = 1;
        try {
            // The range first: a change other than the gain makes a frozen trace live
            // again, so the gain is free to move its 12 dB.
            bool took = Step(*inst, "range", m.Range, -20, "mm");
            took = took && TraceIs(*inst, m, false, "after the range step");
            took = took && Step(*inst, "gain", m.Gain, 12, "dB");
            took = took && Step(*inst, "gate A start", m.AStart, 5, "mm");
            took = took && PageStep(*inst, m, 2, "RECEIVER");
            took = took && HotKeyStep(InstrumentWindow(), *inst, m, "GATE A");
            if (!took) status = 1;
        } catch (const platform::AutomationError& e) {
            std::cerr << "a step failed: error " << e.Number() << ": " << e.Text() << "\n";
            status = 1;
        }
        QTimer::singleShot(half, Qt::PreciseTimer, &app, [&] {
            QWidget* window = InstrumentWindow();
            if (!Save(window, options.after, "--png-after")) status = 1;
            // Close, as the user does: both channels are saved, then notification 100.
            if (QPushButton* close = window ? ButtonNamed(*window, "&Close") : nullptr) close->click();
            inst->Call(m.HidePRWindow);
            // The small window: live, then hidden again (the dual build: notification 104).
            try {
                inst->Call(m.ShowSmallWindow, 0.0f, 0.0f, Variant::Missing());
                inst->Call(m.HidePRWindow);
            } catch (const platform::AutomationError& e) {
                std::cerr << "small window: error " << e.Number() << ": " << e.Text() << "\n";
                status = 1;
            }
            if (received != m.notifications) {
                std::cerr << "the notifications were not the ones expected:";
                for (const std::int16_t n : m.notifications) std::cerr << " " << n;
                std::cerr << "\n";
                status = 1;
            }
            app.quit();
        });
    });
    app.exec();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const host::CommandLine line = Parse(argc, argv, options);
    if (const auto end = host::CommandLine::End(kUsage, line.help, line.error, std::cout, std::cerr)) return *end;
    if (options.offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (const auto why = CheckPaths(options)) {
        std::cerr << "orvex-instrument: " << *why << "\n";
        return 1;
    }
    if (options.registry) platform::registry::SetStoreFolder(*options.registry);
    if (options.report) {
        if (const auto why = host::PrepareFolder(*options.report)) {
            std::cerr << "orvex-instrument: --report: " << *why << "\n";
            return 1;
        }
        platform::fs::SetDriveRoot('C', std::filesystem::absolute(*options.report));
    }
    const auto libraries = options.single ? std::vector<const char*>{ORVEX_SOLVAN_LIBRARY, ORVEX_LADRIN_LIBRARY, ORVEX_MONELA_LIBRARY}
                                          : std::vector<const char*>{ORVEX_DRAVON_LIBRARY, ORVEX_LADRIN_LIBRARY, ORVEX_POLYVA_LIBRARY};
    for (const char* library : libraries) {
        if (std::string_view(library).empty()) continue;
        std::string reason;
        if (platform::com::RegisterServer(library, reason) != platform::com::hresult::Ok) {
            // A store file that cannot be written is the store's; anything else the library's.
            if (reason.starts_with("cannot write to "))
                std::cerr << "orvex-instrument: " << (options.registry ? "--registry: " : "") << reason << "\n";
            else
                std::cerr << "orvex-instrument: cannot register " << library << ": " << reason << "\n";
            return 1;
        }
    }
    if (!InstallBoards(options.single)) {
        std::cerr << "the virtual board did not start\n";
        return 1;
    }
    int status = 1;
    {
        QApplication app(argc, argv);
        try {
            status = Run(options, app);
        } catch (const platform::AutomationError& e) {
            std::cerr << "error " << e.Number() << ": " << e.Text() << "\n";
        }
    }
    host::DemoBoard::Remove();
    return status;
}
