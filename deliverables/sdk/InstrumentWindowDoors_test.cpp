// Both instruments' windows as a user drives them while a host acts inside the events
// the user's input raises: the host lets the instrument go, initialises it again or
// closes its window. The input goes on with the window and the channels it started with,
// and they go when it returns. The library's own listeners to a host's control hold the
// channel in the same way.
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/InstrumentIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/server/CreateObject.h"
#include "platform/com/server/ServerExports.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SystemFolders.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/FileDialog.h"
#include "platform/outside/Quillop.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/text/LanguageLibrary.h"
#include "platform/ui/ModalDialog.h"
#include "singlechannel/SolvanIds.h"
#include "testsupport/Caught.h"
#include "testsupport/InChild.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WidgetInput.h"

namespace {

using namespace platform;
using namespace platform::com;

using testsupport::Caught;

struct Build {
    const char* name;
    const char* progId;
    bool dual;
    std::function<void(Dispatch&)> initialize;
};

const Build kDual{"dual channel", "Dravon.Instrument", true, [](Dispatch& inst) {
                      Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
                      Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
                      inst.Call(instrument_id::Initialize, "K", Variant::Ref(pulser), Variant::Ref(adc));
                  }};
const Build kSingle{"single channel", solvan::kInstrumentProgId, false,
                    [](Dispatch& inst) { inst.Call(solvan_id::Initialize, std::string("K")); }};

enum class Action { Release, Initialize };

// The C library's allocator in the child processes started meanwhile: freed blocks are
// filled and none is kept aside for reuse, so that code going on over a freed object
// reads the fill and fails where it would otherwise read stale values.
class ScopedFreedMemoryFill {
public:
    ScopedFreedMemoryFill() {
        if (const char* old = std::getenv(kName)) old_ = old;
        setenv(kName, "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165", 1);
    }
    ~ScopedFreedMemoryFill() {
        if (old_) {
            setenv(kName, old_->c_str(), 1);
        } else {
            unsetenv(kName);
        }
    }
    ScopedFreedMemoryFill(const ScopedFreedMemoryFill&) = delete;
    ScopedFreedMemoryFill& operator=(const ScopedFreedMemoryFill&) = delete;

private:
    static constexpr const char* kName = "GLIBC_TUNABLES";
    std::optional<std::string> old_;
};

const char* Named(Action action) { return action == Action::Release ? "released" : "initialised again"; }

// The large window's buttons in the form's order: Close, Freeze, <, >, Save, Open, Print,
// t-B, DGS, V, dB/mm, delta, CH 1, CH 2, CH 1+2.
enum Button { kClose = 0, kSave = 4, kOpen = 5, kPrint = 6, kChannel2 = 13 };

class InstrumentWindowDoors : public testing::Test {
protected:
    void SetUp() override {
        for (const char* library : {ORVEX_DRAVON_LIBRARY, ORVEX_SOLVAN_LIBRARY, ORVEX_MONELA_LIBRARY,
                                    ORVEX_POLYVA_LIBRARY, ORVEX_LADRIN_LIBRARY})
            ASSERT_EQ(RegisterServer(library), hresult::Ok);
        // The results folder on drive C: a report without a printer goes there.
        std::filesystem::create_directories(temp_.Path() / "system" / "Tolq");
        fs::SetSystemFolder(temp_.Path() / "system");
        fs::SetDriveRoot('C', temp_.Path());
    }

    // The instrument with its large window open; `window` and `buttons` are its form's.
    struct Opened {
        DispatchPtr inst;
        QPointer<QWidget> window;
        std::vector<QPointer<QPushButton>> buttons;
    };
    static Opened OpenLarge(const Build& build) {
        Opened o;
        o.inst = CreateObject(build.progId);
        build.initialize(*o.inst);
        o.inst->CallByName("ShowLargeWindow");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) o.window = w;
        if (o.window)
            for (QPushButton* b : o.window->findChildren<QPushButton*>()) o.buttons.emplace_back(b);
        return o;
    }

    // A language library for the host's codes, given to the instrument: the report then
    // lets the window's pending messages run while it prints.
    void GiveLanguage(Dispatch& inst) {
        std::ofstream(temp_.Path() / "system" / "Tolq" / "Zv002701.dll") << "LANGUAGE-LIBRARY 1\n311 \"X\"\n";
        std::ofstream(temp_.Path() / "host.dll") << "LANGUAGE-LIBRARY 1\n98 \"00\"\n99 \"01\"\n";
        const auto module = static_cast<std::int32_t>(text::LoadLanguageLibrary(temp_.Path() / "host.dll"));
        inst.PutByName("MultilanguageID", module);
    }

    // The delta-s tool opened from the window's measuring-tool button over the current
    // channel, which reads the path difference between its two gates; null when it did
    // not open.
    static QPointer<QDialog> OpenDeltaS(Opened& o) {
        for (const char* gate : {"ASwitch", "BSwitch"}) o.inst->GetByName(gate).ToObject()->PutByName("Value", 1.0f);
        o.inst->GetByName("MeasValue").ToObject()->PutByName("Value", 14.0f);
        QPushButton* delta = nullptr;
        for (QPushButton* b : o.window->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("\u0394")) delta = b;
        if (!delta) return nullptr;
        {
            ui::ScopedDialogAnswers answers;
            answers.Add([](QDialog& menu) { ui::ClickControl(menu, 3); });
            delta->click();
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tool = qobject_cast<QDialog*>(w); tool && tool != o.window && tool->isVisible()) return tool;
        return nullptr;
    }

    // Faults of the end: the window the input's host left must still go by its own close.
    static std::string WindowEnds(QPointer<QWidget>& window) {
        if (!window || !window->isVisible()) return "";
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
        return testsupport::RunEventsUntil([&] { return !window || !window->isVisible(); }) ? "" : " the window stays open;";
    }

    std::shared_ptr<portio::RecordingBus> bus_ = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope_{bus_};
    // Each child process writes the store hundreds of times, each write synced.
    testsupport::TempRegistry registry_{testsupport::TempFolder::Medium::Memory};
    testsupport::TempFolder temp_;
};

// The window's Print with a language library: while the report runs the window's
// messages, the user closes the window (its Close button, Esc, the window system's
// close) or a host's timer hides it, alone or with a release of the instrument.
TEST_F(InstrumentWindowDoors, AWindowClosedWhileItsOwnPrintRunsLivesUntilThePrintReturns) {
    struct Way {
        const char* name;
        std::function<void(Opened&)> close;
    };
    const Way ways[] = {
        {"Close button", [](Opened& o) { o.buttons[kClose]->click(); }},
        {"Esc", [](Opened& o) { testsupport::WidgetInput(*o.window).KeyStroke(Qt::Key_Escape); }},
        {"window system's close",
         [](Opened& o) {
             QCloseEvent close;
             QCoreApplication::sendEvent(o.window->windowHandle(), &close);
             testsupport::RunEventsUntil([&] { return !o.window || !o.window->isVisible(); });
         }},
        {"host's HidePRWindow", [](Opened& o) { o.inst->CallByName("HidePRWindow"); }},
        {"host's HidePRWindow and release",
         [](Opened& o) {
             o.inst->CallByName("HidePRWindow");
             o.inst.reset();
         }},
    };
    for (const Build* build : {&kDual, &kSingle}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(build->name) + ", " + way.name);
            EXPECT_IN_CHILD(Caught([&] {
                Opened o = OpenLarge(*build);
                if (!o.window || o.buttons.size() <= kPrint) return std::string("no window");
                GiveLanguage(*o.inst);
                bool printing = true, closedInside = false;
                QTimer::singleShot(0, [&] {
                    closedInside = printing;
                    way.close(o);
                });
                o.buttons[kPrint]->click();
                printing = false;
                std::string faults;
                if (!closedInside) faults += " the close did not come inside the print;";
                testsupport::RunEventsUntil([&] { return !o.window || !o.window->isVisible(); });
                if (o.window && o.window->isVisible()) faults += " the window stays open;";
                return faults;
            }));
        }
    }
}

// The delta-s tool's Print with a language library: while the report runs the window's
// messages, the user ends the tool or its window, or a host's timer hides the window or
// lets the instrument go. The tool's print goes on with the window and channel it
// started with; the window still ends by its own close.
TEST_F(InstrumentWindowDoors, AnEndDuringTheDeltaSToolsPrintEndsNothingThePrintUses) {
    enum Tool { kOk = 1, kPrintIt = 2 };
    struct Way {
        const char* name;
        std::function<void(Opened&, QPointer<QDialog>&, const Build&)> act;
    };
    const Way ways[] = {
        {"the tool's OK", [](Opened&, QPointer<QDialog>& tool, const Build&) { ui::ClickControl(*tool, kOk); }},
        {"the tool's window-system close",
         [](Opened&, QPointer<QDialog>& tool, const Build&) {
             QCloseEvent close;
             QCoreApplication::sendEvent(tool->windowHandle(), &close);
         }},
        {"the window's window-system close",
         [](Opened& o, QPointer<QDialog>&, const Build&) {
             QCloseEvent close;
             QCoreApplication::sendEvent(o.window->windowHandle(), &close);
         }},
        {"host's HidePRWindow", [](Opened& o, QPointer<QDialog>&, const Build&) { o.inst->CallByName("HidePRWindow"); }},
        {"host's HidePRWindow and release",
         [](Opened& o, QPointer<QDialog>&, const Build&) {
             o.inst->CallByName("HidePRWindow");
             o.inst.reset();
         }},
        {"host's release", [](Opened& o, QPointer<QDialog>&, const Build&) { o.inst.reset(); }},
        {"host's Initialize again", [](Opened& o, QPointer<QDialog>&, const Build& b) { b.initialize(*o.inst); }},
    };
    ScopedFreedMemoryFill fill;
    for (const Build* build : {&kDual, &kSingle}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(build->name) + ", " + way.name);
            EXPECT_IN_CHILD(Caught([&] {
                Opened o = OpenLarge(*build);
                if (!o.window) return std::string("no window");
                GiveLanguage(*o.inst);
                QPointer<QDialog> tool = OpenDeltaS(o);
                if (!tool) return std::string("no tool");
                bool printing = true, actedInside = false;
                QTimer::singleShot(0, [&] {
                    actedInside = printing;
                    way.act(o, tool, *build);
                });
                ui::ClickControl(*tool, kPrintIt);
                printing = false;
                std::string faults;
                if (!actedInside) faults += " the end did not come inside the print;";
                if (tool && tool->isVisible()) ui::ClickControl(*tool, kOk);
                if (o.inst) o.inst->CallByName("HidePRWindow");
                faults += WindowEnds(o.window);
                return faults;
            }));
        }
    }
}

// The user's choice of CH 2 attaches channel 2 and loads its stored settings; inside that
// channel's Gain event the host lets the instrument go, or hides the window.
TEST_F(InstrumentWindowDoors, AHostsHandlerInsideTheChannelChoicesLoadEndsNothingTheChoiceUses) {
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "window hidden" : "released");
        EXPECT_IN_CHILD(Caught([&] {
            Opened o = OpenLarge(kDual);
            if (!o.window || o.buttons.size() <= kChannel2) return std::string("no window");
            o.inst->PutByName("CurrentChannel", std::int16_t{1});
            DispatchPtr gain = o.inst->GetByName("Gain").ToObject();
            // A setting only the channel holds shows it alive.
            const std::weak_ptr<Dispatch> channel2 = o.inst->GetByName("Range").ToObject();
            o.inst->PutByName("CurrentChannel", std::int16_t{0});
            int acted = 0;
            bool aliveInside = false;
            gain->Events()->Connect([&](DispId e, Args&) {
                if (e != 1 || acted++) return;  // ValueChanged
                if (hide) {
                    o.inst->CallByName("HidePRWindow");
                } else {
                    o.inst.reset();
                }
                gain.reset();
                aliveInside = !channel2.expired();
            });
            o.buttons[kChannel2]->click();
            std::string faults;
            if (acted == 0) faults += " the handler never ran;";
            if (!aliveInside) faults += " channel 2 went inside the choice;";
            faults += WindowEnds(o.window);
            if (!hide && !channel2.expired()) faults += " channel 2 outlived its window;";
            return faults;
        }));
    }
}

// The window's Open button (and its hot key F11) loads a parameter file whose gain
// differs: the host lets the instrument go, or initialises it again, in Gain's event.
TEST_F(InstrumentWindowDoors, AHostsHandlerInsideTheOpenButtonsLoadEndsNothingTheLoadUses) {
    for (const Build* build : {&kDual, &kSingle}) {
        for (const bool hotKey : {false, true}) {
            for (const Action action : {Action::Release, Action::Initialize}) {
                SCOPED_TRACE(std::string(build->name) + (hotKey ? ", F11, " : ", Open button, ") + Named(action));
                EXPECT_IN_CHILD(Caught([&] {
                    auto notifier = outside::MakeSharedWidget<outside::Quillop>(nullptr);
                    Opened o;
                    if (hotKey) {
                        // The hot keys the window binds as it loads.
                        o.inst = CreateObject(build->progId);
                        build->initialize(*o.inst);
                        o.inst->PutRefByName("HotKeyManager", DispatchPtr(notifier));
                        o.inst.reset();
                    }
                    o = OpenLarge(*build);
                    if (!o.window || o.buttons.size() <= kOpen) return std::string("no window");
                    if (hotKey) o.inst->PutRefByName("HotKeyManager", DispatchPtr(notifier));
                    const std::string file = (temp_.Path() / "P1.PAR").string();
                    outside::ScopedFileDialogRecorder dialogs;
                    dialogs.Answer(file);
                    o.buttons[kSave]->click();
                    DispatchPtr gain = o.inst->GetByName("Gain").ToObject();
                    gain->PutByName("Value", gain->GetByName("Value").ToSingle() + 6.0f);
                    const std::weak_ptr<Dispatch> channel = o.inst->GetByName("Range").ToObject();
                    int acted = 0;
                    bool aliveInside = false;
                    gain->Events()->Connect([&](DispId e, Args&) {
                        if (e != 1 || acted++) return;
                        if (action == Action::Release) {
                            o.inst.reset();
                        } else {
                            build->initialize(*o.inst);
                        }
                        gain.reset();
                        aliveInside = !channel.expired();
                    });
                    dialogs.Answer(file);
                    if (hotKey) {
                        (void)notifier->Events()->Raise(outside::Quillop::kEventHotKeyPressed, std::int16_t{11});
                    } else {
                        o.buttons[kOpen]->click();
                    }
                    std::string faults;
                    if (acted == 0) faults += " the handler never ran;";
                    if (!aliveInside) faults += " the channel went inside the load;";
                    if (action == Action::Initialize) o.inst->CallByName("HidePRWindow");
                    faults += WindowEnds(o.window);
                    if (!channel.expired()) faults += " the channel outlived its window;";
                    return faults;
                }));
            }
        }
    }
}

// The zoomed single-channel control's arrow key steps the gain through the window; the
// host lets the instrument go, or initialises it again, in Gain's event.
TEST_F(InstrumentWindowDoors, AHostsHandlerInsideTheZoomedControlsKeyEndsNothingTheKeyUses) {
    for (const Action action : {Action::Release, Action::Initialize}) {
        SCOPED_TRACE(Named(action));
        EXPECT_IN_CHILD(Caught([&] {
            Opened o = OpenLarge(kSingle);
            if (!o.window) return std::string("no window");
            // The trace lies at the form's top left, under the channel row's place.
            QWidget* trace = o.window->childAt(100, 100);
            if (!trace) return std::string("no trace");
            DispatchPtr gain = o.inst->GetByName("Gain").ToObject();
            const std::weak_ptr<Dispatch> channel = o.inst->GetByName("Range").ToObject();
            int acted = 0;
            bool aliveInside = false;
            gain->Events()->Connect([&](DispId e, Args&) {
                if (e != 1 || acted++) return;
                if (action == Action::Release) {
                    o.inst.reset();
                } else {
                    kSingle.initialize(*o.inst);
                }
                gain.reset();
                aliveInside = !channel.expired();
            });
            testsupport::WidgetInput(*trace).Mouse(QEvent::MouseButtonDblClick, QPointF(50, 50), Qt::LeftButton);
            QPointer<QWidget> zoomed = trace;
            if (!zoomed) return std::string("the trace went with the zoom");
            testsupport::WidgetInput(*zoomed).KeyStroke(Qt::Key_Up);
            std::string faults;
            if (acted == 0) faults += " the handler never ran;";
            if (!aliveInside) faults += " the engine went inside the key;";
            if (action == Action::Initialize) o.inst->CallByName("HidePRWindow");
            faults += WindowEnds(o.window);
            if (!channel.expired()) faults += " the engine outlived its window;";
            return faults;
        }));
    }
}

// A host's dB/mm value put on the A-scan control it attached raises the control's
// DBMMChange; the channel's answer sets its DAC point count, and the host lets the
// instrument go, or initialises it again, in that setting's event.
TEST_F(InstrumentWindowDoors, AHostsHandlerInsideTheChannelsAnswerToItsControlEndsNothingTheAnswerUses) {
    struct Case {
        const Build* build;
        const char* ascanProgId;
        std::function<void(Dispatch&)> putDBMM;
    };
    const Case cases[] = {
        {&kDual, polyva::kPolyvaProgId, [](Dispatch& c) { c.Put(polyva::id::DBMM, std::int16_t{0}, 2.0f); }},
        {&kSingle, vistel::kMonelaProgId, [](Dispatch& c) { c.Put(vistel::id::DBMM, 2.0f); }},
    };
    // Freed memory filled in the child, so that a read of the freed channel fails at once.
    ScopedFreedMemoryFill fill;
    for (const Case& c : cases) {
        for (const Action action : {Action::Release, Action::Initialize}) {
            SCOPED_TRACE(std::string(c.build->name) + ", " + Named(action));
            EXPECT_IN_CHILD(Caught([&] {
                DispatchPtr inst = CreateObject(c.build->progId);
                c.build->initialize(*inst);
                DispatchPtr ascan = CreateObject(c.ascanProgId);
                inst->PutRefByName("AScan", ascan);
                DispatchPtr points = inst->GetByName("DacPoints").ToObject();
                const std::weak_ptr<Dispatch> channel = inst->GetByName("Range").ToObject();
                int acted = 0;
                bool aliveInside = false;
                points->Events()->Connect([&](DispId e, Args&) {
                    if (e != 1 || acted++) return;
                    if (action == Action::Release) {
                        inst.reset();
                    } else {
                        c.build->initialize(*inst);
                    }
                    points.reset();
                    aliveInside = !channel.expired();
                });
                c.putDBMM(*ascan);
                std::string faults;
                if (acted == 0) faults += " the handler never ran;";
                if (!aliveInside) faults += " the channel went inside the answer;";
                if (action == Action::Release) ascan.reset();
                if (!channel.expired()) faults += " the channel outlived the answer;";
                return faults;
            }));
        }
    }
}

}  // namespace
