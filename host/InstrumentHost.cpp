// orvex-instrument: the whole dual-channel instrument as a host runs it. Creates
// "Dravon.Instrument" by ProgID on the virtual board, initialises both channels and
// shows the instrument window. Without a display it runs offscreen: it writes a PNG
// of the window, steps range, gain, gate A start and the menu page as a user would and
// reads each one back, writes a second PNG, closes the window, opens and hides the small
// window, and prints the notifications it got; a step that did not take, or a
// notification missing, ends the run with 1. With --report it prints the results report
// of the current channel after the first PNG: on the default printer, else as a PDF in
// the results folder under DIR, which stands for drive C:; then it saves the channel's
// parameter file PU000001.PAR in that folder and opens it again, which brings back the
// stored trace frozen; the range step makes it live again before the gain step. With
// --single it runs the single-channel instrument "Solvan.Instrument" on a one-channel
// board instead; its engine owns the windows, and it sends no notification when the
// small window hides.
//   orvex-instrument                                   # a window, where a display exists
//   orvex-instrument --offscreen 3 --png before.png --png-after after.png [--report DIR]
//   orvex-instrument --single --offscreen 3 --png single.png
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "host/DemoBoard.h"
#include "instrument/InstrumentIds.h"
#include "singlechannel/SolvanIds.h"
#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/server/CreateObject.h"
#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"
#include "platform/print/PrinterPage.h"
#include "platform/portio/PortIO.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"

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
};

// The members the host calls, by the numbers of the instrument it runs.
struct Members {
    const char* instrument;
    const char* notify;
    platform::DispId NotifyObject, Initialize, ShowLargeWindow, ShowSmallWindow, HidePRWindow, PrintResults,
        ParameterSave, ParameterOpen, Gain, Range, AStart, MenuNo, IsFreezed;
    std::vector<std::int16_t> notifications;  // Close, then the small window shown and hidden
};

const Members kDual{"Dravon.Instrument", "Dravon.PRNotify", id::NotifyObject, id::Initialize,
                    id::ShowLargeWindow, id::ShowSmallWindow, id::HidePRWindow, id::PrintResults,
                    id::ParameterSave, id::ParameterOpen, id::Gain, id::Range, id::AStart, id::MenuNo,
                    id::IsFreezed, {100, 104}};
const Members kSingle{"Solvan.Instrument", "Solvan.PRNotify", solvan_id::NotifyObject, solvan_id::Initialize,
                      solvan_id::ShowLargeWindow, solvan_id::ShowSmallWindow, solvan_id::HidePRWindow,
                      solvan_id::PrintResults, solvan_id::ParameterSave, solvan_id::ParameterOpen,
                      solvan_id::Gain, solvan_id::Range, solvan_id::AStart, solvan_id::MenuNo,
                      solvan_id::IsFreezed, {100}};

bool HasDisplay() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && std::string_view(qpa) == "offscreen") return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool Parse(int argc, char** argv, Options& o) {
    o.offscreen = !HasDisplay();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--offscreen" && hasValue) {
            o.offscreen = true;
            o.seconds = std::strtod(argv[++i], nullptr);
            if (!(o.seconds > 0 && o.seconds <= 3600)) return false;
        } else if (a == "--png" && hasValue) {
            o.before = argv[++i];
        } else if (a == "--png-after" && hasValue) {
            o.after = argv[++i];
        } else if (a == "--registry" && hasValue) {
            o.registry = argv[++i];
        } else if (a == "--report" && hasValue) {
            o.report = argv[++i];
        } else if (a == "--single") {
            o.single = true;
        } else {
            return false;
        }
    }
    return true;
}

// The instrument window: the library's visible top-level form with a Close button.
QWidget* InstrumentWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->findChild<QPushButton*>()) return w;
    }
    return nullptr;
}

bool Save(QWidget* window, const std::filesystem::path& file) {
    if (!window || !window->grab().save(QString::fromStdString(file.string()), "PNG")) {
        std::cerr << "cannot write " << file.string() << "\n";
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

int Run(const Options& options, QApplication& app) {
    using platform::com::CreateObject;
    const Members& m = options.single ? kSingle : kDual;
    auto inst = CreateObject(m.instrument);
    auto notify = CreateObject(m.notify);
    std::vector<std::int16_t> received;
    notify->Events()->Connect([&](platform::DispId, platform::Args& a) {
        received.push_back(a.at(0).ToInt16());
        std::cout << "notification " << a.at(0).ToInt16() << "\n";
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
    inst->Call(m.ShowLargeWindow);
    if (!options.offscreen) return app.exec();

    int status = 0;
    const int half = static_cast<int>(options.seconds * 500);
    QTimer::singleShot(half, Qt::PreciseTimer, &app, [&] {
        if (!Save(InstrumentWindow(), options.before)) status = 1;
        if (options.report) {
            try {
                inst->Call(m.PrintResults);
                const auto pdf = platform::print::LastPdfFile();
                std::cout << (pdf ? "wrote " + pdf->string() : std::string("printed on the default printer")) << "\n";
            } catch (const platform::AutomationError& e) {
                std::cerr << "the report failed: error " << e.Number() << ": " << e.Text() << "\n";
                status = 1;
            }
            if (!SaveAndReopenParameters(*inst, m)) status = 1;
        }
        try {
            // The range first: a change other than the gain makes a frozen trace live
            // again, so the gain is free to move its 12 dB.
            bool took = Step(*inst, "range", m.Range, -20, "mm");
            took = took && TraceIs(*inst, m, false, "after the range step");
            took = took && Step(*inst, "gain", m.Gain, 12, "dB");
            took = took && Step(*inst, "gate A start", m.AStart, 5, "mm");
            took = took && PageStep(*inst, m, 3, "GATE A");
            if (!took) status = 1;
        } catch (const platform::AutomationError& e) {
            std::cerr << "a step failed: error " << e.Number() << ": " << e.Text() << "\n";
            status = 1;
        }
        QTimer::singleShot(half, Qt::PreciseTimer, &app, [&] {
            QWidget* window = InstrumentWindow();
            if (!Save(window, options.after)) status = 1;
            // Close, as the user does: both channels are saved, then notification 100.
            for (auto* button : window ? window->findChildren<QPushButton*>() : QList<QPushButton*>()) {
                if (button->text() == "&Close") button->click();
            }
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
    if (!Parse(argc, argv, options)) {
        std::cerr << "usage: orvex-instrument [--single] [--offscreen SECONDS] [--png FILE] [--png-after FILE] "
                     "[--registry DIR] [--report DIR]\n";
        return 2;
    }
    if (options.offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (options.registry) platform::registry::SetStoreFolder(*options.registry);
    if (options.report) {
        std::filesystem::create_directories(*options.report);
        platform::fs::SetDriveRoot('C', std::filesystem::absolute(*options.report));
    }
    const auto libraries = options.single ? std::vector<const char*>{ORVEX_SOLVAN_LIBRARY, ORVEX_LADRIN_LIBRARY, ORVEX_MONELA_LIBRARY}
                                          : std::vector<const char*>{ORVEX_DRAVON_LIBRARY, ORVEX_LADRIN_LIBRARY, ORVEX_POLYVA_LIBRARY};
    for (const char* library : libraries) {
        if (std::string_view(library).empty()) continue;
        if (platform::com::RegisterServer(library) != platform::com::hresult::Ok) {
            std::cerr << "cannot register " << library << "\n";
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
