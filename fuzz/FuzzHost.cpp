#include "fuzz/FuzzHost.h"
#include "fuzz/IdleClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <thread>
#include <typeinfo>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/weld/QuarnIds.h"
#include "instrument/InstrumentIds.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/server/CreateObject.h"
#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"
#include "platform/fs/SystemFolders.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "singlechannel/SolvanIds.h"
#include "platform/registry/Registry.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/host/HostObjects.h"

namespace fuzz {

namespace {

using platform::Args;
using platform::DispatchPtr;
using platform::DispId;
using platform::InvokeKind;
using platform::Variant;
using Arena = testsupport::HostileArguments::Arena;

// By ProgIDs(): the controls, then each instrument followed by its notifier.
enum Kind : int {
    kVistel, kMonela, kPolyva, kMenu, kFFTPanel, kFMap, kTofd, kFMapPP, kTofdPP, kQuarn,
    kDravon, kDravonNotify, kSolvan, kSolvanNotify, kKinds
};
constexpr bool IsControl(int kind) { return kind >= 0 && kind < kDravon; }
constexpr std::size_t kMostObjects = 48;
constexpr std::size_t kMostSteps = 40;
constexpr int kMostArguments = 4;
// The host's clock: its timers' delays and the times it runs its event loop come in
// steps of this many milliseconds. What counts is the order of what fires; at the steps
// it had before (four and five) a typical input spent a third of its time waiting.
constexpr int kMsPerStep = 2;

// Members a handler calls back by name: stops and starts, the channel and view settings,
// a second initialisation, the instruments' windows and the controls' modes.
const char* const kCallBacks[] = {
    "StopOperation", "StartOperation", "StopScan", "StartScan", "ChannelsCount", "SingleChannel", "DisplayMode",
    "Range", "HidePRWindow", "ShowSmallWindow", "ShowMediumWindow", "ShowLargeWindow", "StartVisualFFT",
    "StartGainChange", "StopGainChange", "StartROI", "StopROI", "AddMeasure", "Straighten", "UndoStraightening",
    "RemoveLateral", "Flip", "AddSnapshot", "RestoreSnapshot", "SetGate", "StartMeasurement", "RecoverAScan",
    "RestoreAScan", "MultiMode", "Freeze", "Unfreeze", "ActiveChannel", "CurrentChannel", "PrintResults",
    "StartFiltering", "ClearAll", "MenuNo", "Gain", "InitializeFromRegistry", "ParameterOpen", "CreateDGSCurve",
    "DGSMode", "ChangeDGS2DAC", "SetAScan", "Linearize", "SetZeroLine", "Initialize", "Value", "CalibrateZero"};
constexpr std::size_t kCallBackCount = sizeof kCallBacks / sizeof kCallBacks[0];

const int kKeys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left,   Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
                     Qt::Key_Escape, Qt::Key_Return,   Qt::Key_Space,  Qt::Key_Plus,  Qt::Key_Minus,  Qt::Key_F1,
                     Qt::Key_Tab,    Qt::Key_Delete,   Qt::Key_Home,   Qt::Key_End};

std::string scanFolder;
std::vector<std::string> serverLibraries;
// ORVEX_HOST_FUZZ_HOLDS=1: every call holds its object, for a run that looks past what a
// release under a call does.
// ORVEX_HOST_FUZZ_TRACE=1: each call, event, handler action and user input on stderr, for
// triage; ORVEX_HOST_FUZZ_WIDGETS=1: the widgets a user input chose among.
const bool tracing = [] {
    const char* v = std::getenv("ORVEX_HOST_FUZZ_TRACE");
    return v && *v == '1';
}();
const bool holdsAlways = [] {
    const char* v = std::getenv("ORVEX_HOST_FUZZ_HOLDS");
    return v && *v == '1';
}();

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The files an input's members read and write: its own copies of the readers' seeds,
// so that a save over one changes neither the sources nor the next input.
struct InputFiles {
    std::vector<std::string> maps, tofds, welds, parameters;
};
InputFiles inputFiles;

void CopyInputFiles(const std::filesystem::path& to) {
    const auto copy = [&](const char* sub) {
        std::filesystem::create_directories(to / sub);
        std::filesystem::copy(std::filesystem::path(scanFolder) / sub, to / sub,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        return FilesIn(to / sub);
    };
    inputFiles = {copy("map_scan"), copy("tofd_scan"), copy("weld_scan"), copy("parameter_file")};
}

// The scans the project's writers made; the others are readers' findings.
bool SoundScan(const std::string& file) {
    const std::string ext = std::filesystem::path(file).extension().string();
    return ext == ".fmp" || ext == ".tfd" || ext == ".qrn";
}

const std::vector<std::string>& ParameterFiles() { return inputFiles.parameters; }

const std::vector<std::string>& ScansFor(int kind) {
    static const std::vector<std::string> none;
    switch (kind) {
        case kFMapPP: return inputFiles.maps;
        case kTofdPP: return inputFiles.tofds;
        case kQuarn: return inputFiles.welds;
        default: return none;
    }
}

// The threads that run as the process's own (std::thread workers); Qt names its own.
int WorkerThreads() {
    std::string self;
    std::ifstream("/proc/self/comm") >> self;
    int n = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string comm;
        std::ifstream(task.path() / "comm") >> comm;
        if (comm == self) ++n;
    }
    return n;
}

std::vector<QWidget*> ShownTopLevels() {
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.push_back(w);
    return shown;
}

// The servers' registration, made once a process (registering is slow) for every input's
// store to copy. The folder's name goes to the environment, so that the child of an input
// that ends the program (and libFuzzer's fork-mode workers) copy it instead of
// registering again.
constexpr const char* kRegisteredVariable = "ORVEX_HOST_FUZZ_REGISTERED";

const std::filesystem::path& RegisteredStore() {
    static const std::filesystem::path store = [] {
        if (const char* made = std::getenv(kRegisteredVariable);
            made != nullptr && *made != '\0' && std::filesystem::is_directory(made))
            return std::filesystem::path(made);
        static testsupport::TempFolder registered;
        platform::registry::SetStoreFolder(registered.Path());
        if (const std::string failed = testsupport::RegisterServers(serverLibraries); !failed.empty()) {
            std::fprintf(stderr, "host fuzz: cannot register %s\n", failed.c_str());
            std::abort();
        }
        setenv(kRegisteredVariable, registered.Path().c_str(), 1);
        return registered.Path();
    }();
    return store;
}

// The host whose input runs, for a fault found outside its own steps.
const FuzzHost* running = nullptr;

platform::com::AmbientSite& RunSite() {
    static platform::com::AmbientSite site(platform::com::UserMode::Run);
    return site;
}

}  // namespace

struct FuzzHost::Board {
    testsupport::TempRegistry registry;  // first: the store folder a registration needs
    std::shared_ptr<platform::board::VirtualBoard> board =
        std::make_shared<platform::board::VirtualBoard>(platform::board::BoardConfig{.channels = 2});
    platform::portio::ScopedPortBus bus{board};

    Board() {
        // Each input starts from a store of its own holding the servers' registration,
        // made once and copied.
        const auto store = registry.Folder() / "store";
        std::filesystem::copy(RegisteredStore(), store, std::filesystem::copy_options::recursive |
                                                            std::filesystem::copy_options::overwrite_existing);
        platform::registry::SetStoreFolder(store);
        const auto root = registry.Folder();
        for (const char* sub : {"C", "system", "temp"}) std::filesystem::create_directories(root / sub);
        platform::fs::SetDriveRoot('C', root / "C");
        platform::fs::SetSystemFolder(root / "system");
        platform::fs::SetTempFolder(root / "temp");
        CopyInputFiles(root / "files");
    }
    ~Board() {
        platform::fs::SetDriveRoot('C', {});
        platform::fs::SetSystemFolder({});
        platform::fs::SetTempFolder({});
    }
    std::uint64_t Shots() const {
        std::uint64_t shots = 0;
        for (int c = 0; c < board->ChannelCount(); ++c) shots += board->Acquisition(c).shots;
        return shots;
    }
};

// The reach door's file dialogs: an open offers one of the parameter files, a save a name
// in the working folder; now and then the user cancels.
class FuzzHost::FileDialogs : public platform::outside::ScopedFileDialogRecorder {
public:
    explicit FileDialogs(FuzzHost& host) : host_(host) {}
    std::string Run(const platform::outside::FileDialogRequest& request) override {
        ++Sum().fileDialogs;
        const std::uint8_t b = host_.Tail();
        if (b % 4 == 0) return {};
        if (request.kind == platform::outside::FileDialogKind::Open) {
            const auto& files = ParameterFiles();
            return files.empty() ? std::string() : files[b / 4u % files.size()];
        }
        return (std::filesystem::current_path() / ("saved-" + std::to_string(b % 3) + request.extension)).string();
    }

private:
    FuzzHost& host_;
};

// The instruments' built-in texts name the library "Zv002700.dll" in the language folder
// of the system folder: with it, the report handles the window's messages as it prints.
void FuzzHost::LoadLanguageLibrary() {
    if (!language_) return;
    const auto folder = board_->registry.Folder() / "system" / "Tolq";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Zv002700.dll") << "LANGUAGE-LIBRARY 1\n218 \"Gain (dB) = \"\n226 \"Damping = \"\n";
}

bool FuzzHost::Tracing() { return tracing; }

void FuzzHost::CloseByWindowSystem(QWidget& window) {
    if (!window.windowHandle()) return;
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

FuzzHost::Totals& FuzzHost::Sum() {
    static Totals totals{.madePerKind = std::vector<std::size_t>(kKinds),
                         .inputsByKind = std::vector<std::size_t>(UserInputKindNames().size()),
                         .dialogCloses = std::vector<std::size_t>(DialogCloseNames().size()),
                         .endsByWay = std::vector<std::size_t>(kEndWays)};
    return totals;
}

const std::vector<const char*>& FuzzHost::ProgIds() {
    static const std::vector<const char*> ids = {
        vistel::kVistelProgId,     vistel::kMonelaProgId,    polyva::kPolyvaProgId,  ladrin::kMenuControlProgId,
        ladrin::kFFTPanelProgId,   tervask::fmap::kProgId,   tervask::tofd::kProgId, tervask::fmappp::kProgId,
        tervask::tofdpp::kProgId,  quarn::kProgId,           "Dravon.Instrument",    "Dravon.PRNotify",
        solvan::kInstrumentProgId, solvan::kPRNotifyProgId};
    return ids;
}

const std::vector<const char*>& FuzzHost::EndWayNames() {
    static const std::vector<const char*> names = {"the host keeps every reference",
                                                   "the host lets go as its main returns",
                                                   "a static holder keeps a control past the application"};
    return names;
}

void FuzzHost::SetScanFolder(std::string folder) { scanFolder = std::move(folder); }

void FuzzHost::SetServers(std::vector<std::string> libraries) {
    serverLibraries = std::move(libraries);
    (void)RegisteredStore();
}

FuzzHost::FuzzHost(const std::uint8_t* data, std::size_t size)
    : data_(data), size_(size), end_(size), timers_(std::make_unique<QObject>()), closer_(std::make_unique<QObject>()) {
    running = this;
    threadsBefore_ = WorkerThreads();
    reach_ = size >= 2 && data[0] == kReachDoor[0] && data[1] == kReachDoor[1];
    writer_ = reach_ || (size >= 2 && data[0] == kWriterDoor[0] && data[1] == kWriterDoor[1]);
    userDoor_ = writer_ || (size >= 2 && data[0] == kUserDoor[0] && data[1] == kUserDoor[1]);
    if (userDoor_) {
        // The mark, the tail's length, then the host's layout; the tail closes the input.
        at_ = 3;
        tailSize_ = size > 2 ? std::min<std::size_t>(data[2], size - std::min<std::size_t>(size, 3)) : 0;
        end_ = size - tailSize_;
    }
    board_ = std::make_unique<Board>();
    objects_.reserve(kMostObjects);
    objects_.resize(kKinds);
    for (int k = 0; k < kKinds; ++k) objects_[static_cast<std::size_t>(k)].kind = k;
    mask_ = Word();
    if (mask_ % (1u << kKinds) == 0) mask_ = 0xFFFF;
    forms_ = Byte();
    const std::uint8_t flags = Byte();
    holdsDuringCalls_ = (flags & 1) || holdsAlways;
    showWindows_ = (flags >> 1) & 3;
    if (userDoor_) {
        language_ = flags & 8;
        hotKeys_ = !(flags & 16);
        gates_ = flags & 32;
        dacUpdate_ = flags & 64;
        LoadLanguageLibrary();
    }
    if (reach_) fileDialogs_ = std::make_unique<FileDialogs>(*this);
    if (writer_) {
        // A quarter of the inputs end the program too: each end is a process of its own.
        const std::uint8_t end = Byte();
        if ((end & 0xC0) == 0xC0) {
            endWay_ = end % kEndWays;
            endKept_ = (end >> 2) % 16u;
        }
    }
    owners_.assign(static_cast<std::size_t>(board_->board->ChannelCount()), -1);
    ++Sum().runs;

    // A dialog or menu that stays open is dismissed as a user would, after the input's
    // timers had a turn inside it: a quick user, so that an input that opens dialog after
    // dialog spends its time in them, not waiting for the next tick.
    auto* closer = new QTimer(closer_.get());
    closer->setInterval(10);
    if (userDoor_) {
        QObject::connect(closer, &QTimer::timeout, [this] { Dismiss(); });
        auto* nested = new QTimer(timers_.get());
        nested->setInterval(0);
        QObject::connect(nested, &QTimer::timeout, [this] { NestedTimer(); });
        nested->start();
    } else QObject::connect(closer, &QTimer::timeout, [this, seen = QPointer<QWidget>()]() mutable {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            ++acts_;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal == seen) {
            ++acts_;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            else modal->close();
            modal = nullptr;
        }
        seen = modal;
    });
    closer->start();
}

FuzzHost::~FuzzHost() {
    arms_.clear();
    life_.reset();
    for (const auto& [weak, cookie] : extraSinks_)
        if (auto alive = weak.lock())
            if (platform::ConnectionPoint* events = alive->Events()) events->Disconnect(cookie);
    timers_.reset();
    closer_.reset();
    for (auto& h : objects_) h.ref.reset();
    for (auto& f : ownedForms_) delete f.data();
    hotKeyNotifier_.reset();
    fileDialogs_.reset();
    running = nullptr;
}

std::uint8_t FuzzHost::Byte() { return at_ < end_ ? data_[at_++] : 0; }

std::uint16_t FuzzHost::Word() {
    const std::uint16_t lo = Byte();
    return static_cast<std::uint16_t>(lo | (Byte() << 8));
}

FuzzHost::Plan FuzzHost::ReadPlan(std::uint8_t (FuzzHost::*next)()) {
    Plan plan;
    plan.code = (this->*next)();
    plan.act = static_cast<Act>(plan.code % (reach_    ? static_cast<std::uint8_t>(Act::Count)
                                             : writer_ ? kWriterActs
                                                       : kOlderActs));
    const std::uint8_t target = (this->*next)();
    // 0x80 + k names object k in the user's-door layout; the host's own layout keeps its
    // older reading.
    plan.target = target < 0x80 ? kSelf : (userDoor_ ? target - 0x80u : target) % objects_.size();
    plan.member = (this->*next)();
    const int n = (this->*next)() % (kMostArguments + 1);
    for (int i = 0; i < n; ++i) plan.args.push_back((this->*next)());
    return plan;
}

void FuzzHost::Run() {
    // Handlers armed before the first step other than an arming run at creation too.
    for (std::size_t step = 0; step < kMostSteps && at_ < end_; ++step) {
        const std::uint8_t op = Byte() % (reach_ ? 18 : writer_ ? 16 : userDoor_ ? 14 : 10);
        // A loop that runs inside a step is a nested one; the host's own (6) is not.
        struct Stepping {
            int& depth;
            bool on;
            Stepping(int& d, bool o) : depth(d), on(o) { depth += on; }
            ~Stepping() { depth -= on; }
        } stepping(inStep_, op != 6);
        nestedReads_ = 0;
        if (op != 2 && !made_) MakeObjects();
        switch (op) {
            case 0:
            case 1: CallMember(); break;
            case 2: {
                Arm arm;
                arm.object = Byte() % objects_.size();
                const std::uint8_t event = Byte();
                arm.event = event >= 0x40 ? 0 : event % 20 + 1;
                arm.countdown = Byte() % 4;
                arm.plan = ReadPlan();
                arms_.push_back(std::move(arm));
                break;
            }
            case 3: {
                const int delay = (Byte() % 16) * kMsPerStep;
                Plan plan = ReadPlan();
                if (plan.target == kSelf) plan.target = Byte() % objects_.size();
                current_ = "a timer";
                QTimer::singleShot(delay, timers_.get(), [this, plan] {
                    if (finishing_) return;
                    ++Sum().timersActed;
                    Do(plan, kSelf);
                });
                break;
            }
            case 4: WindowSystem(); break;
            case 5: Input(); break;
            case 6: RunEvents((Byte() % 8) * kMsPerStep); break;
            case 7: objects_[Byte() % objects_.size()].ref.reset(); break;
            case 8:
            case 9: {
                Plan plan = ReadPlan();
                if (plan.target == kSelf) plan.target = Byte() % objects_.size();
                current_ = "the host's own step";
                Do(plan, kSelf);
                break;
            }
            case 10:
            case 11: UserInput(); break;
            case 12: HotKey(); break;
            case 13: ButtonClick(); break;
            case 14: PanelClick(); break;
            case 15: ActivateWindow(); break;
            case 16: MakeAgain(); break;
            case 17: RepeatingTimer(); break;
        }
        CheckBoards();
    }
    if (!made_) MakeObjects();
    RunEvents(2 * kMsPerStep);
}

void FuzzHost::MakeObjects() {
    made_ = true;
    for (int k = 0; k < kKinds; ++k) {
        if (!(mask_ & (1u << k))) continue;
        if (IsControl(k)) MakeControl(k, ((forms_ >> (k % 4 * 2)) & 3) % 3, static_cast<std::size_t>(k));
        else if (k == kDravon || k == kSolvan) MakeInstrument(k);
        else if (!(mask_ & (1u << (k - 1)))) MakeInstrument(k);  // a notifier without its instrument
    }
    // The reach door's host holds the hot-key notifier among its objects.
    if (reach_ && hotKeyNotifier_) Collect(Variant(std::static_pointer_cast<platform::Dispatch>(hotKeyNotifier_)), "the hot-key notifier");
    if (writer_) MakePanel();
    QCoreApplication::processEvents();
}

// A control of a kind the host made before: a second one while the first lives, or the
// kind's again once the host let go of it.
void FuzzHost::MakeAgain() {
    const std::uint8_t b = Byte();
    const int kind = b % kDravon;
    std::size_t index = static_cast<std::size_t>(kind);
    if (objects_[index].ref) {
        if (objects_.size() >= kMostObjects) return;
        index = objects_.size();
        objects_.emplace_back().kind = kind;
    } else if (auto alive = objects_[index].weak.lock()) {
        // Whatever still holds the one let go: the host hears no more of it.
        if (platform::ConnectionPoint* events = alive->Events()) events->Disconnect(objects_[index].cookie);
    }
    ++Sum().remade;
    MakeControl(kind, (b >> 4) % 3, index);
}

void FuzzHost::MakeControl(int kind, int formKind, std::size_t index) {
    Hosted& h = objects_[index];
    h.name = ProgIds()[static_cast<std::size_t>(kind)];
    if (index != static_cast<std::size_t>(kind)) h.name += " #" + std::to_string(index);
    current_ = "making " + h.name;
    auto* form = new QWidget;
    form->setWindowTitle(QString::fromStdString(h.name));
    ownedForms_.emplace_back(form);
    QWidget* parent = form;
    QVBoxLayout* layout = nullptr;
    switch (formKind) {
        case 0: form->resize(640, 480); break;
        case 1:  // a caption, the control and a read-out line in a fixed-size layout
            layout = new QVBoxLayout(form);
            layout->setSizeConstraint(QLayout::SetFixedSize);
            layout->addWidget(new QLabel("caption", form));
            break;
        default: {  // the control in a group box between labels
            auto* outer = new QVBoxLayout(form);
            outer->addWidget(new QLabel("above", form), 1);
            auto* box = new QGroupBox("trace", form);
            layout = new QVBoxLayout(box);
            outer->addWidget(box);
            outer->addWidget(new QLabel("below", form), 1);
            parent = box;
            form->resize(640, 480);
            break;
        }
    }
    h.form = form;
    auto control = testsupport::CreateControl(ProgIds()[static_cast<std::size_t>(kind)]);
    if (!control) return;
    ++Sum().objects;
    ++Sum().madePerKind[static_cast<std::size_t>(kind)];
    h.ref = control;
    Adopt(index);
    // A weld made for analysis, as a host's form sets it up at design time (one in two).
    if (reach_ && kind == kQuarn && !(forms_ & 0x80) == !(index & 1)) {
        static platform::com::AmbientSite design(platform::com::UserMode::Design);
        control->SetSite(&design);
        Args put{std::int32_t{1}};
        Invoke(h, quarn::kWorkingMode, InvokeKind::PropertyPut, put, "WorkingMode");
    }
    // The sink is on before the window is made: creation raises events too. The host's
    // one reference is h.ref; the creation holds the control as a host's call does.
    control.reset();
    const QPointer<QWidget> box = parent;
    if (const DispatchPtr held = h.ref) {
        testsupport::SiteControl(*ControlOf(h), RunSite(), *parent);
        if (h.form && box && layout && ControlOf(h) && ControlOf(h)->Window()) layout->addWidget(ControlOf(h)->Window());
        if (h.form && box && layout && formKind == 1) layout->addWidget(new QLabel("read-out line", h.form));
    }
    if (h.form && writer_) AddShortcuts(*h.form, index);
    if (h.form) h.form->show();
    // First states a host gives: a scan set up or loaded.
    if (h.ref) InitializeAgain(h);
}

void FuzzHost::MakeInstrument(int kind) {
    Hosted& h = objects_[static_cast<std::size_t>(kind)];
    h.name = ProgIds()[static_cast<std::size_t>(kind)];
    current_ = "making " + h.name;
    try {
        h.ref = platform::com::CreateObject(h.name);
    } catch (const platform::AutomationError&) {
    }
    if (!h.ref) return;
    ++Sum().objects;
    ++Sum().madePerKind[static_cast<std::size_t>(kind)];
    Adopt(static_cast<std::size_t>(kind));
    if (kind == kDravonNotify || kind == kSolvanNotify) return;
    const bool single = kind == kSolvan;
    const int notifyKind = kind + 1;
    if (mask_ & (1u << notifyKind)) MakeInstrument(notifyKind);
    Hosted& notify = objects_[static_cast<std::size_t>(notifyKind)];
    Args put{Variant(notify.ref)};
    // The dual-channel host sets the notifier before Initialize, the single-channel one after.
    if (!single && notify.ref) Invoke(h, instrument_id::NotifyObject, InvokeKind::PropertyPutRef, put, "NotifyObject");
    if (h.ref) InitializeAgain(h);
    if (single && notify.ref && h.ref) {
        Args again{Variant(notify.ref)};
        Invoke(h, solvan_id::NotifyObject, InvokeKind::PropertyPutRef, again, "NotifyObject");
    }
    if (userDoor_ && h.ref && language_) {
        // The built-in texts' codes name the library LoadLanguageLibrary wrote.
        Args none{std::int32_t{0}};
        Invoke(h, single ? solvan_id::MultilanguageID : instrument_id::MultilanguageID, InvokeKind::PropertyPut, none,
               "MultilanguageID");
    }
    if (userDoor_ && h.ref && hotKeys_) GiveHotKeys(h, single);
    // The settings a host watches: their ValueChanged is raised by the user's input too.
    if (userDoor_) {
        for (const char* setting : {"Gain", "Range", "AStart", "AWidth", "AThreshold", "DacPoints", "DisplayDelay", "PRF",
                                    "ASwitch", "BSwitch", "BStart", "BWidth"}) {
            if (!h.ref) break;
            DispId id = 0;
            try {
                id = h.ref->GetIdOfName(setting);
            } catch (const platform::AutomationError&) {
                continue;
            }
            Args none;
            Invoke(h, id, InvokeKind::PropertyGet, none, setting);
        }
    }
    static const char* const kShows[] = {"", "ShowSmallWindow", "ShowMediumWindow", "ShowLargeWindow"};
    if (showWindows_ && h.ref) {
        try {
            const DispId id = h.ref->GetIdOfName(kShows[showWindows_]);
            // The small window takes its place: left, top and the corner rule.
            Args place;
            if (showWindows_ == 1) place = {40.0f, 40.0f, std::int16_t{0}};
            Invoke(h, id, InvokeKind::Method, place, kShows[showWindows_]);
        } catch (const platform::AutomationError&) {
        }
    }
    // After the show: the window takes the DAC mode's buttons as it changes.
    if (userDoor_ && h.ref) SetUp(h);
}

// What a host sets up before its user works: gates A and B on, each with a start and a
// width inside the range (the user drags them); the DAC curve in its update mode (the
// DAC page then offers the dB/mm dialog).
void FuzzHost::SetUp(Hosted& instrument) {
    const std::pair<const char*, float> kGates[] = {{"Range", 100.0f}, {"AStart", 20.0f}, {"AWidth", 25.0f},
                                                    {"BStart", 55.0f}, {"BWidth", 25.0f}, {"ASwitch", 1.0f},
                                                    {"BSwitch", 1.0f}};
    const std::pair<const char*, float> kDac[] = {{"DacMode", 3.0f}};
    std::vector<std::pair<const char*, float>> settings;
    if (gates_) settings.insert(settings.end(), std::begin(kGates), std::end(kGates));
    if (dacUpdate_) settings.insert(settings.end(), std::begin(kDac), std::end(kDac));
    for (const auto& [name, value] : settings) {
        if (!instrument.ref) return;
        current_ = instrument.name + "." + name + ".Value";
        ++Sum().calls;
        try {
            Args none;
            const DispatchPtr setting =
                instrument.ref->Invoke(instrument.ref->GetIdOfName(name), InvokeKind::PropertyGet, none).ToObject();
            if (!setting) continue;
            Args put{Variant(value)};
            setting->Invoke(setting->GetIdOfName("Value"), InvokeKind::PropertyPut, put);
        } catch (const platform::AutomationError&) {
        }
    }
}

void FuzzHost::Adopt(std::size_t index) {
    Hosted& h = objects_[index];
    h.weak = h.ref;
    h.table = platform::MemberTable::Of(*h.ref);
    if (platform::ConnectionPoint* events = h.ref->Events()) h.cookie = events->Connect(SinkOf(index));
}

platform::ConnectionPoint::Sink FuzzHost::SinkOf(std::size_t index) {
    return [this, index](DispId id, Args& args) { OnEvent(index, id, args); };
}

void FuzzHost::Collect(const Variant& value, const std::string& from) {
    if (value.Type() != platform::VarType::Object || objects_.size() >= kMostObjects) return;
    DispatchPtr object = value.ToObject();
    if (!object) return;
    for (const auto& h : objects_)
        if (h.weak.lock() == object) return;
    Hosted found;
    found.name = from;
    found.ref = std::move(object);
    objects_.push_back(std::move(found));
    Adopt(objects_.size() - 1);
    if (reach_) ++Sum().adopted;
}

void FuzzHost::OnEvent(std::size_t who, DispId id, Args& args) {
    ++Sum().events;
    if (userDoor_ && !finishing_) ++Sum().userEvents;
    if (tracing) std::fprintf(stderr, "event %d of %s\n", id, objects_[who].name.c_str());
    if (finishing_) return;
    // The reach door's host keeps what an event hands it.
    if (reach_)
        for (const Variant& a : args) Collect(a, objects_[who].name + " event " + std::to_string(id));
    for (auto& arm : arms_) {
        if (arm.used || arm.object != who || (arm.event != 0 && arm.event != id)) continue;
        if (arm.countdown-- > 0) continue;
        arm.used = true;
        ++Sum().eventsActed;
        if (userDoor_) ++Sum().userEventsActed;
        const Plan plan = arm.plan;  // arms_ may grow no more, but keep the plan apart from it
        Answer(plan, args);
        Do(plan, who);
        return;
    }
    // The user's door: a handler acts on most events, as the tail of the input says, to
    // a depth of three handlers inside handlers.
    if (!userDoor_ || handlerDepth_ >= 3 || tailSize_ == 0 || Tail() < 0x30) return;
    const Plan plan = ReadTailPlan(&FuzzHost::Tail);
    ++handlerDepth_;
    if (Answer(plan, args) > 0 || plan.act != Act::Nothing) {
        ++Sum().eventsActed;
        ++Sum().userEventsActed;
    }
    Do(plan, who);
    --handlerDepth_;
}

// The handler writes the plan's values, in range or not, into the event's by-reference
// arguments, as a host answers a request; a value the argument's type refuses raises in
// the host's own handler, as in the run time.
int FuzzHost::Answer(const Plan& plan, Args& args) {
    int written = 0;
    for (std::size_t i = 0; i < args.size() && i < plan.args.size(); ++i) {
        if (!args[i].IsByRef()) continue;
        Arena arena;
        try {
            args[i].Assign(Argument(plan.args[i], arena));
            ++Sum().answers;
            ++written;
            ++acts_;
        } catch (const platform::AutomationError&) {
        }
    }
    return written;
}

std::shared_ptr<platform::com::Control> FuzzHost::ControlOf(const Hosted& h) const {
    return std::dynamic_pointer_cast<platform::com::Control>(h.ref);
}

void FuzzHost::Do(const Plan& plan, std::size_t who) {
    const std::size_t index = plan.target == kSelf ? who : plan.target;
    if (index >= objects_.size()) return;
    Hosted& h = objects_[index];
    if (tracing) std::fprintf(stderr, "act %d on %s\n", static_cast<int>(plan.act), h.name.c_str());
    if (plan.act != Act::Nothing) ++acts_;
    switch (plan.act) {
        case Act::Nothing: break;
        case Act::ReleaseThis: h.ref.reset(); break;
        case Act::ReleaseAll:
            for (auto& o : objects_) o.ref.reset();
            break;
        case Act::DestroyWindow:
            if (auto c = ControlOf(h)) c->DestroyControlWindow();
            break;
        case Act::HideWindow:
            if (auto c = ControlOf(h); c && c->Window()) c->Window()->hide();
            break;
        case Act::DeleteForm: delete h.form.data(); break;
        case Act::HideForm:
            if (h.form) h.form->hide();
            break;
        case Act::CallBack:
            if (reach_) CallReach(h, plan);
            else CallBack(h, plan);
            break;
        case Act::CallAny: CallAny(h, plan); break;
        case Act::HostModal: HostModal(h, plan); break;
        case Act::ReEnter: ReEnter(plan); break;
        case Act::Sinks: Sinks(index, plan); break;
        case Act::InitializeAgain: InitializeAgain(h); break;
        case Act::LoadScan: LoadScan(h, plan.member); break;
        case Act::HidePRWindow: {
            Plan hide = plan;
            hide.member = 8;  // HidePRWindow
            CallBack(h, hide);
            break;
        }
        case Act::CloseTopLevels:
            for (const QPointer<QWidget> w : ShownTopLevels()) {
                if (!w) continue;
                if (plan.member & 1) w->hide();
                else CloseByWindowSystem(*w);
            }
            break;
        case Act::Count: break;
    }
}

Variant FuzzHost::Argument(std::uint8_t pick, Arena& arena) {
    const auto& hostile = testsupport::HostileArguments::Values();
    if (pick < 0x60) return hostile[pick % hostile.size()].make(arena);
    // The writer's host names its windows: the panel, or a form.
    if (writer_ && pick >= 0xF8) {
        QWidget* window = (pick & 7) == 0 || ownedForms_.empty() ? panel_.data() : ownedForms_[(pick & 7) % ownedForms_.size()].data();
        return std::int32_t{platform::ui::WindowHandle(window)};
    }
    const int p = pick - 0x60;
    switch (p % 16) {
        case 0: return std::int16_t{0};
        case 1: return std::int16_t{1};
        case 2: return std::int16_t{2};
        case 3: return std::int16_t{3};
        case 4: return std::int16_t{4};
        case 5: return 10.0f;
        case 6: return 50.0f;
        case 7: return 200.0f;
        case 8: return true;
        case 9: return false;
        case 10: {
            if (reach_) return ReachPath(static_cast<std::size_t>(p / 16), ".qrn");
            const auto& scans = ScansFor(p & 1 ? kFMapPP : kQuarn);
            return scans.empty() ? Variant(std::string("scan")) : Variant(scans[static_cast<std::size_t>(p / 16) % scans.size()]);
        }
        case 11: return Variant::Ref(arena.shorts.emplace_back(std::int16_t{1}));
        case 12: return Variant::Ref(arena.arrays.emplace_back(platform::VarType::Int16, 400));
        case 13: return Variant::Ref(arena.arrays.emplace_back(platform::VarType::Single, 10));
        case 14: return std::int32_t{0};
        default: {
            // Another of the host's objects, as a host binds one to another.
            const DispatchPtr& other = objects_[static_cast<std::size_t>(p / 16) % objects_.size()].ref;
            return other ? Variant(other) : Variant(nullptr);
        }
    }
}

std::optional<Variant> FuzzHost::Invoke(Hosted& h, DispId id, InvokeKind kind, Args& args, const std::string& what) {
    if (!h.ref) return std::nullopt;
    current_ = h.name + "." + what;
    ++Sum().calls;
    if (tracing) std::fprintf(stderr, "call %s (%zu arguments)\n", current_.c_str(), args.size());
    // A host that holds its reference for the call, or one that calls through what its
    // handlers may let go.
    const DispatchPtr held = holdsDuringCalls_ ? h.ref : nullptr;
    platform::Dispatch* object = h.ref.get();
    const std::string from = h.name + "." + what;
    // An Initialize with the host's own arguments may move a board to bases nobody knows.
    if ((h.kind == kDravon || h.kind == kSolvan) && what == "Initialize") owners_.assign(owners_.size(), -1);
    // The windows the dual-channel instrument opens outlive its release.
    std::vector<QWidget*> before;
    if (h.kind == kDravon) before = ShownTopLevels();
    const std::size_t index = static_cast<std::size_t>(&h - objects_.data());
    calling_.push_back({index, id, kind, static_cast<int>(args.size()), what});
    struct Pop {
        std::vector<Running>& calling;
        ~Pop() { calling.pop_back(); }
    } pop{calling_};
    try {
        Variant result = object->Invoke(id, kind, args);
        if (h.kind == kDravon)
            for (QWidget* w : ShownTopLevels())
                if (std::find(before.begin(), before.end(), w) == before.end()) instrumentWindows_.emplace_back(w);
        Collect(result, from);
        return result;
    } catch (const platform::AutomationError&) {
    } catch (const std::exception& e) {
        Fault(std::string("an exception other than an automation error (") + typeid(e).name() + ": " + e.what() + ")");
    } catch (...) {
        Fault("an exception of no standard type");
    }
    return std::nullopt;
}

void FuzzHost::CallMember() {
    Hosted& h = objects_[Byte() % objects_.size()];
    const std::uint16_t memberPick = Word();
    const std::uint8_t kindPick = Byte();
    if (!h.ref || !h.table) return;
    const auto members = h.table->Members();
    if (members.empty()) return;
    const auto& m = members[memberPick % members.size()];
    std::vector<InvokeKind> kinds;
    for (int k = 0; k < 4; ++k)
        if (m.params[static_cast<std::size_t>(k)] >= 0) kinds.push_back(static_cast<InvokeKind>(k));
    if (kinds.empty()) return;
    const InvokeKind kind = kinds[kindPick % kinds.size()];
    const bool put = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
    const int n = m.params[static_cast<std::size_t>(kind)] + (put ? 1 : 0);
    Arena arena;
    Args args;
    for (int i = 0; i < n; ++i) args.push_back(Argument(Byte(), arena));
    Invoke(h, m.id, kind, args, m.name);
}

void FuzzHost::CallBack(Hosted& h, const Plan& plan) {
    if (!h.ref || !h.table) return;
    for (std::size_t i = 0; i < kCallBackCount; ++i) {
        const char* name = kCallBacks[(plan.member + i) % kCallBackCount];
        DispId id = 0;
        try {
            id = h.ref->GetIdOfName(name);
        } catch (const platform::AutomationError&) {
            continue;
        }
        for (const auto& m : h.table->Members()) {
            if (m.id != id) continue;
            const bool put = m.params[static_cast<std::size_t>(InvokeKind::PropertyPut)] >= 0;
            const InvokeKind kind = m.params[0] >= 0 ? InvokeKind::Method : put ? InvokeKind::PropertyPut : InvokeKind::PropertyGet;
            const int n = m.params[static_cast<std::size_t>(kind)] + (kind == InvokeKind::PropertyPut ? 1 : 0);
            Arena arena;
            Args args;
            for (int a = 0; a < n; ++a)
                args.push_back(Argument(plan.args.empty() ? std::uint8_t{0x61} : plan.args[static_cast<std::size_t>(a) % plan.args.size()], arena));
            Invoke(h, id, kind, args, name);
            return;
        }
    }
}

// A member of the target's dispatch table, as the plan picks it: its index the plan's
// member byte, the way it is called the act's high bits, the arguments the plan's.
void FuzzHost::CallAny(Hosted& h, const Plan& plan) {
    if (reach_ && h.ref && !h.table) return CallNotifier(h, plan);
    if (!h.ref || !h.table) return;
    const auto members = h.table->Members();
    if (members.empty()) return;
    const auto& m = members[plan.member % members.size()];
    std::vector<InvokeKind> kinds;
    for (int k = 0; k < 4; ++k)
        if (m.params[static_cast<std::size_t>(k)] >= 0) kinds.push_back(static_cast<InvokeKind>(k));
    if (kinds.empty()) return;
    const InvokeKind kind = kinds[static_cast<std::size_t>(plan.code >> 5) % kinds.size()];
    const bool put = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
    int n = m.params[static_cast<std::size_t>(kind)] + (put ? 1 : 0);
    // The reach door's host now and then passes fewer arguments than the member takes.
    if (reach_ && Fewer(plan) && n > 0) {
        n -= 1 + plan.args.size() / 2 % n;
        ++Sum().fewerArguments;
    }
    Arena arena;
    Args args;
    for (int a = 0; a < n; ++a)
        args.push_back(Argument(plan.args.empty() ? std::uint8_t{0x61} : plan.args[static_cast<std::size_t>(a) % plan.args.size()], arena));
    ++Sum().anyCalls;
    Invoke(h, m.id, kind, args, m.name);
}

// The reach door's plans with an odd count of arguments, the first a high byte, call
// with one argument short (the padding a method gets, a put refused).
bool FuzzHost::Fewer(const Plan& plan) { return plan.args.size() % 2 == 1 && (plan.args.front() & 0x80); }

// A method or put of the target by its place among them, with the values a host passes:
// small numbers, paths, arrays, its windows and objects; a name to save to is a writable
// one, a scan to load one of the target's kind; now and then an argument short.
void FuzzHost::CallReach(Hosted& h, const Plan& plan) {
    if (!h.ref) return;
    if (!h.table) return CallNotifier(h, plan);
    std::vector<std::pair<const platform::MemberTable::MemberInfo*, InvokeKind>> calls;
    const auto members = h.table->Members();
    for (const auto& m : members) {
        if (m.params[static_cast<std::size_t>(InvokeKind::Method)] >= 0) calls.emplace_back(&m, InvokeKind::Method);
        else if (m.params[static_cast<std::size_t>(InvokeKind::PropertyPut)] >= 0) calls.emplace_back(&m, InvokeKind::PropertyPut);
    }
    if (calls.empty()) return;
    const auto [m, kind] = calls[(plan.member | (plan.code & 0xE0) << 3) % calls.size()];
    if (m->name == "LoadFromFile" && ScansFor(h.kind).size() > 0) return LoadScan(h, plan.args.empty() ? 0 : plan.args[0]);
    Arena arena;
    Args args;
    ArgumentsFor(h, *m, kind, plan, Fewer(plan), arena, args);
    Invoke(h, m->id, kind, args, m->name + " from a handler");
}

void FuzzHost::ArgumentsFor(const Hosted& h, const platform::MemberTable::MemberInfo& m, InvokeKind kind, const Plan& plan,
                            bool fewer, Arena& arena, Args& args) {
    int n = m.params[static_cast<std::size_t>(kind)] + (kind == InvokeKind::PropertyPut ? 1 : 0);
    if (fewer && n > 0) {
        --n;
        ++Sum().fewerArguments;
    }
    const bool names = m.name.find("File") != std::string::npos;
    for (int a = 0; a < n; ++a) {
        const std::uint8_t b = plan.args.empty() ? std::uint8_t{0} : plan.args[static_cast<std::size_t>(a) % plan.args.size()];
        if (names && a == 0) args.push_back(ReachPath(b, h.kind == kFMapPP ? ".fmp" : h.kind == kTofdPP ? ".tfd" : ".qrn"));
        else if (b >= 0xF8) args.push_back(Argument(b, arena));  // a window of the host's
        else args.push_back(Argument(static_cast<std::uint8_t>(0x60 + b % 16), arena));
    }
}

// A path a member reads or writes: a scan of any kind, else a name in the working folder.
Variant FuzzHost::ReachPath(std::size_t n, const std::string& extension) {
    static constexpr int kKindsOfScan[] = {kFMapPP, kTofdPP, kQuarn};
    if (n % 4 == 3) return (std::filesystem::current_path() / ("saved-" + std::to_string(n / 4 % 2) + extension)).string();
    const auto& scans = ScansFor(kKindsOfScan[n % 4]);
    return scans.empty() ? Variant(std::string("scan")) : Variant(scans[n / 4 % scans.size()]);
}

// An object with no member table (a notifier): a member by number or name, which it refuses.
void FuzzHost::CallNotifier(Hosted& h, const Plan& plan) {
    if (!h.ref) return;
    ++Sum().notifierCalls;
    current_ = h.name + " asked for a member";
    try {
        (void)h.ref->GetIdOfName(plan.member & 1 ? "Notify" : "Notification");
    } catch (const platform::AutomationError&) {
    }
    Arena arena;
    Args args;
    for (const std::uint8_t b : plan.args) args.push_back(Argument(b, arena));
    Invoke(h, static_cast<DispId>(plan.member % 8), static_cast<InvokeKind>(plan.code >> 6), args, "member " + std::to_string(plan.member % 8));
}

// The host asks its user something, modally, inside the event; the dialog closer answers.
void FuzzHost::HostModal(Hosted& h, const Plan& plan) {
    ++Sum().hostModals;
    const std::string was = current_;
    current_ = "the host's own modal box during " + was;
    QWidget* parent = plan.member & 2 ? (h.form ? h.form.data() : panel_.data()) : nullptr;
    QPointer<QDialog> box;
    if (plan.member & 1) {
        box = new QMessageBox(QMessageBox::Question, "host question", "Go on?", QMessageBox::Yes | QMessageBox::No, parent);
    } else {
        box = new QDialog(parent);
        box->setWindowTitle("host box");
        auto* ok = new QPushButton("OK", box);
        QObject::connect(ok, &QPushButton::clicked, box.data(), &QDialog::accept);
    }
    box->exec();
    delete box.data();
    current_ = was;
}

// The member whose event runs (the innermost running), called again.
void FuzzHost::ReEnter(const Plan& plan) {
    if (calling_.empty()) return;
    const Running r = calling_.back();
    if (r.object >= objects_.size()) return;
    Hosted& h = objects_[r.object];
    ++Sum().reentries;
    Arena arena;
    Args args;
    const int n = r.arguments - (Fewer(plan) && r.arguments > 0 ? 1 : 0);
    for (int a = 0; a < n; ++a)
        args.push_back(Argument(static_cast<std::uint8_t>(0x60 + (plan.args.empty() ? 1 : plan.args[static_cast<std::size_t>(a) % plan.args.size()] % 16)), arena));
    Invoke(h, r.id, r.kind, args, r.name + " again from its own event");
}

// Inside an event: a second sink connected (it lets go of itself at one of its next
// events), the host's own sink disconnected and connected again, or a second one
// disconnected.
void FuzzHost::Sinks(std::size_t index, const Plan& plan) {
    if (index >= objects_.size()) return;
    const DispatchPtr object = objects_[index].weak.lock();
    platform::ConnectionPoint* events = object ? object->Events() : nullptr;
    if (!events) return;
    ++Sum().sinkChanges;
    switch (plan.member % 3) {
        case 0: {
            auto cookie = std::make_shared<platform::ConnectionPoint::Cookie>(0);
            *cookie = events->Connect([life = std::weak_ptr<int>(life_), weak = std::weak_ptr<platform::Dispatch>(object), cookie,
                                       left = plan.member / 3 % 4](DispId, Args&) mutable {
                if (life.expired()) return;
                ++Sum().secondSinkEvents;
                if (left-- > 0) return;
                if (auto alive = weak.lock())
                    if (platform::ConnectionPoint* e = alive->Events()) e->Disconnect(*cookie);
            });
            extraSinks_.emplace_back(object, *cookie);
            break;
        }
        case 1:
            events->Disconnect(objects_[index].cookie);
            objects_[index].cookie = events->Connect(SinkOf(index));
            break;
        default:
            for (const auto& [weak, cookie] : extraSinks_)
                if (weak.lock() == object) {
                    events->Disconnect(cookie);
                    break;
                }
            break;
    }
}

// A host's timer that repeats: the same act at each of a few ticks.
void FuzzHost::RepeatingTimer() {
    const int interval = (Byte() % 8) * kMsPerStep;
    int ticks = Byte() % 6 + 2;
    Plan plan = ReadPlan();
    if (plan.target == kSelf) plan.target = Byte() % objects_.size();
    auto* timer = new QTimer(timers_.get());
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, [this, timer, plan, ticks]() mutable {
        if (finishing_) return;
        if (--ticks <= 0) timer->stop();
        ++Sum().repeatingTicks;
        ++Sum().timersActed;
        current_ = "a repeating timer";
        Do(plan, kSelf);
    });
    timer->start();
}

// The event loop turns inside a user's gesture, between its press and its release.
void FuzzHost::LoopTurn(std::uint8_t by) {
    if (!reach_ || by % 4 == 0) return;
    ++Sum().loopTurns;
    const std::string was = current_;
    RunEvents(by % 4 * kMsPerStep);
    current_ = was;
}

void FuzzHost::InitializeAgain(Hosted& h) {
    Args args;
    switch (h.kind) {
        case kVistel:
        case kMonela:
        case kPolyva:
            Invoke(h, h.kind == kPolyva ? polyva::id::StartOperation : vistel::id::StartOperation, InvokeKind::Method,
                   args, "StartOperation");
            break;
        case kFMap:
            args = {std::int16_t{0}, 100.0f, 50.0f, false, std::int16_t{256}};
            Invoke(h, tervask::fmap::kInitialize, InvokeKind::Method, args, "Initialize");
            break;
        case kTofd:
            args = {std::int16_t{0}, 50.0f, 0.0f, 50.0f, std::int16_t{256}, 0.0f, 5920.0f, 1.0f};
            Invoke(h, tervask::tofd::kInitialize, InvokeKind::Method, args, "Initialize");
            break;
        case kQuarn: Invoke(h, quarn::kInitialize, InvokeKind::Method, args, "Initialize"); break;
        case kFMapPP:
        case kTofdPP: LoadScan(h, 0); break;
        case kDravon:
        case kSolvan: {
            if (!h.ref) return;
            current_ = h.name + ".Initialize";
            ++Sum().calls;
            const DispatchPtr held = holdsDuringCalls_ ? h.ref : nullptr;
            platform::Dispatch* object = h.ref.get();
            const auto& b = *board_->board;
            try {
                if (h.kind == kDravon)
                    testsupport::InitializeInstrument(*object, false, "Software\\Fuzz Host",
                                                      {static_cast<std::int16_t>(b.PulserBase(0)), static_cast<std::int16_t>(b.PulserBase(1))},
                                                      {static_cast<std::int16_t>(b.AdcBase(0)), static_cast<std::int16_t>(b.AdcBase(1))});
                else
                    testsupport::InitializeInstrument(*object, true, "Software\\Fuzz Host Single",
                                                      {static_cast<std::int16_t>(b.PulserBase(0))},
                                                      {static_cast<std::int16_t>(b.AdcBase(0))});
                Owns(h.kind, true);
            } catch (const platform::AutomationError&) {
                Owns(h.kind, false);
            } catch (const std::exception& e) {
                Fault(std::string("an exception other than an automation error (") + e.what() + ")");
            }
            break;
        }
        default: break;
    }
}

// A sound scan loaded by the host itself, not inside any member, with nothing of the
// host's acting inside the load (no call, answer, timer act or dialog close: reads
// only) loads: the control's own window there, the weld made for analysis.
void FuzzHost::LoadScan(Hosted& h, std::uint8_t which) {
    const auto& scans = ScansFor(h.kind);
    if (scans.empty()) return;
    const std::string file = scans[which % scans.size()];
    Args args{Variant(file)};
    const DispId id = h.kind == kFMapPP ? tervask::fmappp::kLoadFromFile
                      : h.kind == kTofdPP ? tervask::tofdpp::kLoadFromFile
                                          : quarn::kLoadFromFile;
    const auto control = ControlOf(h);
    bool sure = SoundScan(file) && control && control->Window() && calling_.empty() && handlerDepth_ == 0 &&
                !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
    if (sure && h.kind == kQuarn) {
        Args none;
        const auto mode = Invoke(h, quarn::kWorkingMode, InvokeKind::PropertyGet, none, "WorkingMode");
        sure = mode && mode->ToInt32() == 1;
    }
    // The scan's format as the control reads it: a 2008 scan with the 2008 mode, only.
    if (sure) {
        Args none;
        const DispId mode08 = h.kind == kFMapPP ? tervask::fmappp::kMode08
                              : h.kind == kTofdPP ? tervask::tofdpp::kMode08
                                                  : quarn::kMode08;
        const auto mode = Invoke(h, mode08, InvokeKind::PropertyGet, none, "Mode08");
        sure = mode && mode->ToBool() == (file.find("-2008") != std::string::npos);
    }
    const std::size_t actsBefore = acts_;
    const auto result = Invoke(h, id, InvokeKind::Method, args, "LoadFromFile");
    const bool loaded = result && (h.kind == kTofdPP ? result->ToInt16() >= 0 : result->ToBool());
    if (loaded) ++Sum().loaded[h.kind == kFMapPP ? 0 : h.kind == kTofdPP ? 1 : 2];
    if (!sure || acts_ != actsBefore || !h.ref) return;
    ++Sum().loadsChecked;
    if (!loaded)
        Fault("the sound scan " + std::filesystem::path(file).filename().string() + " did not load (" +
              (result ? "it answered " + std::to_string(result->ToDouble()) : std::string("an automation error")) +
              ") with no handler acting inside the load");
}

void FuzzHost::WindowSystem() {
    const std::uint8_t pick = Byte();
    const auto shown = ShownTopLevels();
    if (shown.empty()) return;
    QWidget* w = shown[(pick >> 1) % shown.size()];
    current_ = "the window system on " + w->windowTitle().toStdString();
    if (pick & 1) w->hide();
    else CloseByWindowSystem(*w);
}

void FuzzHost::Input() {
    const std::uint8_t which = Byte(), what = Byte(), x = Byte(), y = Byte();
    QWidget* window = nullptr;
    if (which & 0x80) {
        const auto shown = ShownTopLevels();
        if (!shown.empty()) window = shown[which % shown.size()];
    } else if (auto c = ControlOf(objects_[which % objects_.size()])) {
        window = c->Window();
    }
    if (!window) return;
    const QPoint at(x * std::max(window->width(), 1) / 256, y * std::max(window->height(), 1) / 256);
    QPointer<QWidget> target = window->childAt(at) ? window->childAt(at) : window;
    const QPoint local = target->mapFrom(window, at);
    current_ = "input to " + window->windowTitle().toStdString();
    const Qt::KeyboardModifiers mods = what & 0x40 ? Qt::ControlModifier : what & 0x20 ? Qt::ShiftModifier : Qt::NoModifier;
    if (what & 0x80) {
        const int key = kKeys[what % (sizeof kKeys / sizeof kKeys[0])];
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &press);
        if (!target) return;
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(target, &release);
        return;
    }
    static const QEvent::Type kTypes[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove,
                                          QEvent::MouseButtonDblClick};
    const QEvent::Type type = kTypes[what % 4];
    const Qt::MouseButton button = what & 0x10 ? Qt::RightButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || (type == QEvent::MouseMove && !(what & 8)) ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(local), target->mapToGlobal(QPointF(local)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, mods);
    QApplication::sendEvent(target, &e);
    // A click is a press and a release.
    if (type == QEvent::MouseButtonPress && (what & 4) && target) {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(local), target->mapToGlobal(QPointF(local)), button,
                       Qt::NoButton, mods);
        QApplication::sendEvent(target, &up);
    }
}

void FuzzHost::RunEvents(int ms) {
    current_ = "the event loop";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        QCoreApplication::processEvents();
        if (ms > 0) idle::Pass(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

void FuzzHost::Finish() {
    if (!made_) MakeObjects();
    timers_.reset();
    arms_.clear();
    // Every object the host still holds answers a member or raises an automation error.
    for (auto& h : objects_) {
        if (!h.ref || !h.table) continue;
        for (const auto& m : h.table->Members()) {
            if (m.params[static_cast<std::size_t>(InvokeKind::PropertyGet)] != 0) continue;
            Args none;
            Invoke(h, m.id, InvokeKind::PropertyGet, none, m.name + " after the run");
            break;
        }
    }
    CheckBoards();
    finishing_ = true;
    // The host goes: its controls' windows, its references, its forms.
    current_ = "the host letting everything go";
    for (auto& h : objects_)
        if (auto c = ControlOf(h)) c->DestroyControlWindow();
    for (auto& h : objects_) h.ref.reset();
    for (auto& f : ownedForms_) delete f.data();
    ownedForms_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A release leaves the instrument's open window open: the user closes it, once the
    // window system shows it again if it hid it.
    for (const QPointer<QWidget>& w : instrumentWindows_) {
        if (w && !w->isVisible()) w->show();
        if (w) CloseByWindowSystem(*w);
    }
    instrumentWindows_.clear();

    std::string left;
    const auto over = [&] {
        left.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!ShownTopLevels().empty()) left = "a window is still shown: " + ShownTopLevels().front()->windowTitle().toStdString() + " (" + ShownTopLevels().front()->metaObject()->className() + ")";
        else if (QApplication::activeModalWidget()) left = "a modal dialog still runs";
        else if (platform::ui::MouseRestriction()) left = "the pointer is still confined";
        else if (WorkerThreads() > threadsBefore_) left = "a worker thread still runs";
        return left.empty();
    };
    // Turns of the loop a millisecond apart: the workers' ends are seen as they come, not
    // at the next of ten-millisecond steps. A worker ends in real time (a tone plays out).
    current_ = "the event loop";
    const auto end = idle::RealNow() + std::chrono::seconds(5);
    while (!over() && idle::RealNow() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!left.empty()) {
        std::string alive;
        for (const auto& h : objects_)
            if (!h.weak.expired()) alive += " " + h.name;
        Fault(left + " after the host let everything go" + (alive.empty() ? "" : "; still alive:" + alive));
    }
    // Only the channels' worker threads fire the board, and over() saw them end: a turn
    // of the loop (no wait for a shot period) shows a shot that something still starts.
    const std::uint64_t shots = board_->Shots();
    RunEvents(0);
    if (board_->Shots() != shots) Fault("a channel still acquires after the host let everything go");
    // What outlives the host hears no more of it.
    for (auto& h : objects_) {
        if (auto alive = h.weak.lock())
            if (platform::ConnectionPoint* events = alive->Events()) events->Disconnect(h.cookie);
    }
}

void FuzzHost::End() {
    if (!made_) MakeObjects();
    finishing_ = true;  // the host's handlers hear no more
    const int way = endWay_ < 0 ? kReleasesAtEnd : endWay_;
    current_ = std::string("the program's end: ") + EndWayNames()[static_cast<std::size_t>(way)];
    arms_.clear();
    if (way != kKeepsAll) {
        // Released at the process's static destruction, after the application.
        static DispatchPtr kept;
        for (std::size_t i = 0; way == kStaticHolder && !kept && i < objects_.size(); ++i) {
            const Hosted& h = objects_[(endKept_ + i) % objects_.size()];
            if (h.ref && ControlOf(h)) kept = h.ref;
        }
        // The host's main returns: its timers, references and forms go, with no more
        // turns of the event loop.
        timers_.reset();
        closer_.reset();
        for (auto& h : objects_) h.ref.reset();
        for (auto& f : ownedForms_) delete f.data();
        hotKeyNotifier_.reset();
    }
    // Then the application, then the process.
    delete qApp;
    std::exit(0);
}

void FuzzHost::EscapedEvent(const char* receiver, int eventType, const std::string& exception) {
    std::fprintf(stderr, "\nhost fuzz: %s left %s's handler of event %d through Qt's event loop during %s\n",
                 exception.c_str(), receiver, eventType, running ? running->current_.c_str() : "no input");
    std::fflush(stderr);
    std::abort();
}

void FuzzHost::Owns(int kind, bool initialised) {
    const std::size_t channels = kind == kDravon ? 2 : 1;
    for (std::size_t c = 0; c < channels && c < owners_.size(); ++c) owners_[c] = initialised ? kind : -1;
}

// The settings a board channel decodes, each as its owner reports it for the channel it
// names current: the gain (within the half decibel the registers resolve) and the
// three filters. A host's call, a user's input or a timer may have changed them; after
// each step the board holds what its owner says.
void FuzzHost::CheckBoards() {
    if (finishing_ || QApplication::activeModalWidget()) return;
    for (std::size_t c = 0; c < owners_.size(); ++c) {
        const int kind = owners_[c];
        if (kind < 0) continue;
        const DispatchPtr owner = objects_[static_cast<std::size_t>(kind)].ref;
        if (!owner) continue;
        const auto get = [](platform::Dispatch& object, const char* name) {
            Args none;
            return object.Invoke(object.GetIdOfName(name), InvokeKind::PropertyGet, none);
        };
        const auto value = [&](const char* setting) {
            const DispatchPtr object = get(*owner, setting).ToObject();
            if (!object) throw platform::AutomationError(platform::err::ObjectNotSet);
            return get(*object, "Value").ToDouble();
        };
        double gain = 0, bpf = 0, lpf = 0, hpf = 0;
        try {
            const int current = kind == kDravon ? get(*owner, "CurrentChannel").ToInt16() : 0;
            if (current != static_cast<int>(c)) continue;
            gain = value("Gain");
            bpf = value("BPF");
            lpf = value("LPF");
            hpf = value("HPF");
        } catch (const platform::AutomationError&) {
            continue;
        }
        ++Sum().boardChecks;
        const platform::board::FrontEnd fe = board_->board->FrontEndSettings(static_cast<int>(c));
        const auto differs = [](double a, double b, double by) { return !(std::abs(a - b) <= by); };
        std::string what;
        if (differs(fe.gainDb, gain, 0.6)) what = "gain " + std::to_string(fe.gainDb) + " dB, the owner says " + std::to_string(gain);
        else if (differs(fe.bandPassMHz, bpf, 0.01)) what = "band pass " + std::to_string(fe.bandPassMHz) + " MHz, the owner says " + std::to_string(bpf);
        else if (differs(fe.lowPassMHz, lpf, 0.01)) what = "low pass " + std::to_string(fe.lowPassMHz) + " MHz, the owner says " + std::to_string(lpf);
        else if (differs(fe.highPassMHz, hpf, 0.01)) what = "high pass " + std::to_string(fe.highPassMHz) + " MHz, the owner says " + std::to_string(hpf);
        if (!what.empty())
            Fault("board channel " + std::to_string(c) + " disagrees with " + ProgIds()[static_cast<std::size_t>(kind)] + ": " + what);
    }
}

void FuzzHost::Fault(const std::string& what) const {
    std::fprintf(stderr, "\nhost fuzz: %s during %s\n", what.c_str(), current_.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
