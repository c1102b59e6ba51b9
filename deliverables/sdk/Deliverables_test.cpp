// The deliverable libraries as a host sees them: self-registration, creation by
// ProgID, both A-scan builds in one process, unregistration.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/AScanControlIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/InstrumentIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/com/server/ServerExports.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/PictureBox.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/registry/Registry.h"
#include "platform/sound/Beep.h"
#include "singlechannel/SolvanIds.h"
#include "testsupport/HostPanel.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WidgetInput.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::com;

const fs::path kVistel = ORVEX_VISTEL_LIBRARY;
const fs::path kMonela = ORVEX_MONELA_LIBRARY;
const fs::path kDravon = ORVEX_DRAVON_LIBRARY;
const fs::path kPolyva = ORVEX_POLYVA_LIBRARY;
const fs::path kSolvan = ORVEX_SOLVAN_LIBRARY;
const fs::path kLadrin = ORVEX_LADRIN_LIBRARY;

// The instrument windows on screen: the top-level widgets shown.
std::vector<QWidget*> ShownWindows() {
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.push_back(w);
    return shown;
}

QPushButton* ButtonOf(QWidget& window, const QString& caption) {
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

class DeliverablesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterServer(kVistel), hresult::Ok);
        ASSERT_EQ(RegisterServer(kMonela), hresult::Ok);
        ASSERT_EQ(RegisterServer(kDravon), hresult::Ok);
        ASSERT_EQ(RegisterServer(kPolyva), hresult::Ok);
        ASSERT_EQ(RegisterServer(kSolvan), hresult::Ok);
        // The menu and FFT read-out the instrument windows host.
        ASSERT_EQ(RegisterServer(kLadrin), hresult::Ok);
    }

    // Each child process writes the store hundreds of times, each write synced.
    testsupport::TempRegistry registry_{testsupport::TempFolder::Medium::Memory};
};

TEST_F(DeliverablesTest, AHostCreatesTheControlByProgIdAndCallsItByNumber) {
    DispatchPtr ctl = CreateObject(vistel::kVistelProgId);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->Get(vistel::id::Range).ToSingle(), 100.0f);
    ctl->Put(vistel::id::Range, 250.0f);
    EXPECT_EQ(ctl->GetByName("Range").ToSingle(), 250.0f);
    try {
        ctl->Get(69);
        ADD_FAILURE() << "69 is not assigned";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), err::MemberNotSupported);
    }

    void* library = dlopen(kVistel.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    auto canUnload = reinterpret_cast<ServerFn>(dlsym(library, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), hresult::False);
    ctl.reset();
    EXPECT_EQ(canUnload(), hresult::Ok);
    dlclose(library);
}

// Each library keeps its own board: a second-board signature is the Monela's only,
// which shows in the PRF divider written when the window opens at run time.
TEST_F(DeliverablesTest, BothBuildsLiveInOneProcessWithTheirOwnBoards) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    bus->SetDefaultRead(0x243, 0xB9);
    AmbientSite site(UserMode::Run);
    QWidget form;
    struct Case {
        const char* progId;
        std::size_t dividerWrites;
    };
    for (const Case& c : {Case{vistel::kVistelProgId, 0}, Case{vistel::kMonelaProgId, 2}}) {
        SCOPED_TRACE(c.progId);
        auto ctl = std::dynamic_pointer_cast<Control>(CreateObject(c.progId));
        ASSERT_NE(ctl, nullptr);
        ctl->SetSite(&site);
        bus->ClearLog();
        ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
        EXPECT_EQ(bus->Writes(0x246, 0x247).size(), c.dividerWrites);
        ctl->DestroyControlWindow();
    }
}

TEST_F(DeliverablesTest, UnregisteredClassesCannotBeCreated) {
    ASSERT_EQ(UnregisterServer(kMonela), hresult::Ok);
    try {
        CreateObject(vistel::kMonelaProgId);
        ADD_FAILURE() << "created after unregistering";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), kCannotCreateObject);
    }
    EXPECT_NE(CreateObject(vistel::kVistelProgId), nullptr);
}

// The instrument library registers its four public classes; hosts create two of them.
TEST_F(DeliverablesTest, TheInstrumentLibraryCreatesOnlyItsCreatableClasses) {
    struct Case {
        const char* progId;
        bool creatable;
    };
    for (const Case c : {Case{"Dravon.Instrument", true}, Case{"Dravon.PRNotify", true},
                         Case{"Dravon.PRProperty", false}, Case{"Dravon.DACData", false}}) {
        SCOPED_TRACE(c.progId);
        try {
            EXPECT_NE(CreateObject(c.progId), nullptr);
            EXPECT_TRUE(c.creatable);
        } catch (const AutomationError& e) {
            EXPECT_FALSE(c.creatable);
            EXPECT_EQ(e.Number(), kCannotCreateObject);
        }
    }
}

TEST_F(DeliverablesTest, TheMultichannelControlIsCreatedByProgIdAndChecksItsChannelIndex) {
    DispatchPtr ctl = CreateObject(polyva::kPolyvaProgId);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->Get(polyva::id::ChannelsCount).ToInt16(), 2);
    EXPECT_EQ(ctl->Get(polyva::id::Range, std::int16_t{1}).ToSingle(), 100.0f);
    try {
        ctl->Get(polyva::id::Range, std::int16_t{2});
        ADD_FAILURE() << "channel 2 does not exist";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.HResult(), 0x800A017Du);
        EXPECT_EQ(e.Text(), "Invalid Channel Index");
    }
}

// The one table by which channels and windows reach either A-scan control names each
// member where both real controls place it, and nothing a control lacks.
TEST_F(DeliverablesTest, BothAScanControlsPlaceEachMemberOfTheTableAtItsNumber) {
    struct Case {
        const char* progId;
        ascanids::Control kind;
    };
    for (const Case& c : {Case{vistel::kVistelProgId, ascanids::Control::Single},
                          Case{polyva::kPolyvaProgId, ascanids::Control::Multichannel}}) {
        DispatchPtr ctl = CreateObject(c.progId);
        ASSERT_NE(ctl, nullptr);
        for (const ascanids::MemberRow& row : ascanids::kMembers) {
            SCOPED_TRACE(std::string(c.progId) + " " + std::string(row.name));
            const DispId expected = ascanids::NumberOf(c.kind, row.member).id;
            DispId placed = 0;
            try {
                placed = ctl->GetIdOfName(row.name);
            } catch (const AutomationError& e) {
                EXPECT_EQ(e.Number(), err::MemberNotSupported);
            }
            EXPECT_EQ(placed, expected);
        }
    }
}

// The instrument drives the real multichannel control by its published numbers: the
// channel's display settings reach the control's channel when the host hands it over.
TEST_F(DeliverablesTest, TheInstrumentDrivesTheMultichannelControl) {
    QWidget form;
    AmbientSite site(UserMode::Run);
    auto ctl = std::dynamic_pointer_cast<Control>(CreateObject(polyva::kPolyvaProgId));
    ASSERT_NE(ctl, nullptr);
    ctl->SetSite(&site);
    ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);

    DispatchPtr inst = CreateObject("Dravon.Instrument");
    ASSERT_NE(inst, nullptr);
    Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{832}});
    Array adc = Array::Of(VarType::Int16, {std::int16_t{0x240}, std::int16_t{0x340}});
    ASSERT_EQ(inst->Call(instrument_id::Initialize, Variant("MyHost"), Variant::Ref(pulser), Variant::Ref(adc)).ToInt16(), 0);
    inst->PutRef(instrument_id::AScan, ctl);
    DispatchPtr range = inst->Get(instrument_id::Range).ToObject();
    ASSERT_NE(range, nullptr);
    const float value = range->GetByName("Value").ToSingle();
    EXPECT_EQ(ctl->Get(polyva::id::Range, std::int16_t{0}).ToSingle(), value);
    range->PutByName("Value", value + 50.0f);
    EXPECT_EQ(ctl->Get(polyva::id::Range, std::int16_t{0}).ToSingle(), range->GetByName("Value").ToSingle());
    inst->PutRef(instrument_id::AScan, DispatchPtr());
    ctl->DestroyControlWindow();
    ctl->SetSite(nullptr);
}

// The single-channel library beside the dual one: created by ProgID, simulating its
// board, a setting driven through the object it hands out.
TEST_F(DeliverablesTest, TheSingleChannelInstrumentDrivesASettingByItsOwnNumbers) {
    auto bus = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus scope(bus);
    DispatchPtr inst = CreateObject(solvan::kInstrumentProgId);
    ASSERT_NE(inst, nullptr);
    EXPECT_NE(CreateObject(solvan::kPRNotifyProgId), nullptr);
    EXPECT_EQ(inst->Call(solvan_id::Initialize, std::string("K")).ToInt16(), -32768);
    EXPECT_EQ(inst->Get(solvan_id::InstrumentName).ToText(), "Tesvin (Simulation)");
    DispatchPtr gain = inst->Get(solvan_id::Gain).ToObject();
    ASSERT_NE(gain, nullptr);
    gain->Put(0, 30.0f);
    EXPECT_FLOAT_EQ(inst->Get(solvan_id::Gain).ToObject()->Get(0).ToSingle(), 30.0f);
    EXPECT_EQ(inst->Get(solvan_id::RegKeyName).ToText(), "K\\Tesvin");
    try {
        CreateObject("Solvan.PRProperty");
        ADD_FAILURE() << "PRProperty was created";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), kCannotCreateObject);
    }
}

// Each build's refusal sound is its own: the single-channel library's two tones do not
// reach the dual-channel library, whose warning is silent, in the same process.
TEST_F(DeliverablesTest, EachBuildKeepsItsOwnWarningSound) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    constexpr DispId kParamControl = 0x68030010;
    constexpr DispId kSetMenus = 0x60030019;
    // The gain at its top, stepped up once more from its panel button on page 0.
    auto refuseAStep = [](const DispatchPtr& inst, DispId gainId, DispId menuNoId) {
        DispatchPtr gain = inst->Get(gainId).ToObject();
        auto button = std::make_shared<outside::ParamControl>();
        gain->PutRef(kParamControl, DispatchPtr(button));
        gain->Call(kSetMenus, Array::Of(VarType::Int16, {std::int16_t{0}}));
        inst->Put(menuNoId, std::int16_t{0});
        gain->Put(0, 120.0f);
        sound::ScopedBeepRecorder beeps;
        button->StepUp.Emit();
        EXPECT_EQ(gain->Get(0).ToSingle(), 120.0f);
        return beeps.Tones().size();
    };
    DispatchPtr solvan = CreateObject(solvan::kInstrumentProgId);
    solvan->Call(solvan_id::Initialize, std::string("K"));
    EXPECT_EQ(refuseAStep(solvan, solvan_id::Gain, solvan_id::MenuNo), 2u) << "the single-channel build's two tones";

    DispatchPtr dravon = CreateObject("Dravon.Instrument");
    Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
    Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
    dravon->Call(instrument_id::Initialize, "D", Variant::Ref(pulser), Variant::Ref(adc));
    EXPECT_EQ(refuseAStep(dravon, instrument_id::Gain, instrument_id::MenuNo), 0u) << "silent, with Solvan alive";
    EXPECT_EQ(refuseAStep(solvan, solvan_id::Gain, solvan_id::MenuNo), 2u);
}

// A second Initialize makes new channels while the large window still shows the old
// ones: the window still closes both ways, and the host hears of the Close button.
TEST_F(DeliverablesTest, ASecondInitializeLeavesTheOpenWindowClosable) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    for (const bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "Close button" : "HidePRWindow");
        std::vector<std::int16_t> notifications;
        DispatchPtr notify = CreateObject("Dravon.PRNotify");
        notify->Events()->Connect([&](DispId, Args& a) { notifications.push_back(a[0].ToInt16()); });
        DispatchPtr inst = CreateObject("Dravon.Instrument");
        inst->PutRef(instrument_id::NotifyObject, notify);
        Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
        Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
        auto initialize = [&] { inst->Call(instrument_id::Initialize, "K", Variant::Ref(pulser), Variant::Ref(adc)); };
        initialize();
        inst->Call(instrument_id::ShowLargeWindow);
        initialize();
        ASSERT_EQ(ShownWindows().size(), 1u);
        QWidget& window = *ShownWindows().front();

        if (byCloseButton) {
            QPushButton* close = ButtonOf(window, "&Close");
            ASSERT_NE(close, nullptr);
            close->click();
            EXPECT_EQ(notifications, (std::vector<std::int16_t>{100}));
        } else {
            EXPECT_NO_THROW(inst->Call(instrument_id::HidePRWindow));
            EXPECT_TRUE(notifications.empty());
        }
        EXPECT_TRUE(ShownWindows().empty());
    }
}

// A host's own panel over a setting of either build, the instrument and the setting
// let go inside the setting's event: raised by the value box's up arrow, by the step
// button, or by a touch of the gain locked by the instrument's Enabled.
TEST_F(DeliverablesTest, AHostMayReleaseTheInstrumentAndTheSettingInsideTheSettingsEvent) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    struct Build {
        const char* name;
        std::function<DispatchPtr()> make;
        DispId gain, enabled, menuNo;
    };
    const Build builds[] = {
        {"single channel",
         [] {
             DispatchPtr inst = CreateObject(solvan::kInstrumentProgId);
             inst->Call(solvan_id::Initialize, std::string("K"));
             return inst;
         },
         solvan_id::Gain, solvan_id::Enabled, solvan_id::MenuNo},
        {"dual channel",
         [] {
             DispatchPtr inst = CreateObject("Dravon.Instrument");
             Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
             Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
             inst->Call(instrument_id::Initialize, "K", Variant::Ref(pulser), Variant::Ref(adc));
             return inst;
         },
         instrument_id::Gain, instrument_id::Enabled, instrument_id::MenuNo},
    };
    struct Case {
        const char* name;
        bool byKey;
        bool locked;
    };
    const Case cases[] = {
        {"value box", true, false}, {"step button", false, false}, {"locked: step button", false, true},
        {"locked: value box", true, true}};
    for (const Build& build : builds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(build.name) + ", " + c.name);
            QWidget form;
            testsupport::HostPanel panel(form);
            DispatchPtr inst = build.make();
            DispatchPtr setting = inst->Get(build.gain).ToObject();
            ASSERT_NE(setting, nullptr);
            if (c.locked) inst->Put(build.enabled, false);
            panel.Bind(*setting);
            inst->Put(build.menuNo, std::int16_t{0});
            const std::weak_ptr<Dispatch> watch = setting;
            const std::weak_ptr<Dispatch> instrumentWatch = inst;
            const DispId event = c.locked ? 2 : 1;  // DisabledMessage, ValueChanged
            int raised = 0;
            setting->Events()->Connect([&](DispId e, Args&) {
                if (e != event) return;
                ++raised;
                inst.reset();
                setting.reset();
                panel.button.reset();
            });
            if (c.byKey) {
                testsupport::WidgetInput(*panel.box).Key(Qt::Key_Up);
            } else {  // a press only: the button the host let go is gone before any release
                testsupport::WidgetInput(*panel.button)
                    .Mouse(QEvent::MouseButtonPress, panel.button->PartRect(outside::ParamControl::Part::Up).center(),
                           Qt::LeftButton);
            }
            EXPECT_EQ(raised, 1);
            EXPECT_TRUE(watch.expired());
            EXPECT_TRUE(instrumentWatch.expired());
            testsupport::WidgetInput(*panel.box).Key(Qt::Key_Up);  // bound to nothing now
        }
    }
}

// The whole dual-channel stack: the large window's own panel, the gain stepped by its
// step button or its value box, and the host lets the instrument and the gain go inside
// the gain's ValueChanged. The release leaves the open window open, as a release does;
// it takes input again, and its close still ends it.
TEST_F(DeliverablesTest, AHostMayReleaseTheInstrumentInsideAnEventOfTheLargeWindowsPanel) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "value box" : "step button");
        DispatchPtr inst = CreateObject("Dravon.Instrument");
        Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
        Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
        inst->Call(instrument_id::Initialize, "K", Variant::Ref(pulser), Variant::Ref(adc));
        inst->Call(instrument_id::ShowLargeWindow);
        ASSERT_EQ(ShownWindows().size(), 1u);
        QPointer<QWidget> window = ShownWindows().front();
        DispatchPtr gain = inst->Get(instrument_id::Gain).ToObject();
        const std::weak_ptr<Dispatch> instrumentWatch = inst;
        int raised = 0;
        gain->Events()->Connect([&](DispId e, Args&) {
            if (e != 1) return;
            ++raised;
            inst.reset();
            gain.reset();
        });
        auto press = [byKey](QWidget& input) {
            if (byKey) {
                testsupport::WidgetInput(input).Key(Qt::Key_Up);
            } else {
                auto& button = dynamic_cast<outside::ParamControl&>(input);
                testsupport::WidgetInput(button).Click(button.PartRect(outside::ParamControl::Part::Up).center());
            }
        };
        // The slot that shows the gain is the one whose input raises its event.
        QPointer<QWidget> gainInput;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!(byKey ? dynamic_cast<ui::PictureBox*>(w) != nullptr : dynamic_cast<outside::ParamControl*>(w) != nullptr))
                continue;
            press(*w);
            if (raised != 0) {
                gainInput = w;
                break;
            }
        }
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(instrumentWatch.expired());
        ASSERT_TRUE(window && gainInput);
        press(*gainInput);
        EXPECT_EQ(raised, 2);
        // The release left the window open; the window system's close still ends it and
        // the channels it held.
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !window; }));
    }
}

// A window the release left open still holds the old channels. A new instrument takes
// the same boards and fires them from its own window; the old window's close then ends
// the old channels, and nothing of that end reaches the boards the new one owns.
TEST_F(DeliverablesTest, AWindowTheReleaseLeftOpenWritesNothingToBoardsANewInstrumentOwns) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    // No overload: the new window's guard leaves its PRF alone.
    for (const std::uint16_t pulser : {800, 1056})
        for (std::uint16_t port = pulser; port <= pulser + 18; ++port) bus->SetDefaultRead(port, 0);
    const auto initialize = [](Dispatch& inst) {
        Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
        Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
        inst.Call(instrument_id::Initialize, "K", Variant::Ref(pulser), Variant::Ref(adc));
    };
    // The user-interface thread's writes to the boards' ports: the acquisition workers
    // of the new window's control read and write the digitizer on their own threads.
    const auto boardWrites = [&bus] {
        std::vector<portio::PortAccess> writes;
        for (const portio::PortAccess& a : bus->Log()) {
            const bool board = (a.port >= 800 && a.port <= 818) || (a.port >= 1056 && a.port <= 1074) ||
                               (a.port >= 576 && a.port <= 583) || (a.port >= 832 && a.port <= 839);
            if (board && a.thread == std::this_thread::get_id() &&
                (a.kind == portio::AccessKind::WriteByte || a.kind == portio::AccessKind::WriteWord))
                writes.push_back(a);
        }
        return writes;
    };
    DispatchPtr old = CreateObject("Dravon.Instrument");
    initialize(*old);
    old->Call(instrument_id::ShowLargeWindow);
    ASSERT_EQ(ShownWindows().size(), 1u);
    QPointer<QWidget> oldWindow = ShownWindows().front();
    old.reset();

    DispatchPtr fresh = CreateObject("Dravon.Instrument");
    initialize(*fresh);
    fresh->Call(instrument_id::ShowLargeWindow);
    ASSERT_TRUE(oldWindow && oldWindow->isVisible());
    ASSERT_EQ(ShownWindows().size(), 2u);
    bus->ClearLog();
    QCloseEvent close;
    QCoreApplication::sendEvent(oldWindow->windowHandle(), &close);
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !oldWindow; }));
    EXPECT_EQ(boardWrites(), std::vector<portio::PortAccess>{});
    fresh->Call(instrument_id::HidePRWindow);
}

// A channel's own rule raises a second setting's event inside the first one's: an RF
// display, put by the host, locks the reject after setting it to 0. The host lets the
// instrument and both settings go in the reject's ValueChanged; the channel finishes
// its rule first.
TEST_F(DeliverablesTest, AHostMayReleaseTheInstrumentInsideAnEventTheChannelsRuleRaises) {
    auto bus = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope(bus);
    QWidget form;
    AmbientSite site(UserMode::Run);
    auto ctl = std::dynamic_pointer_cast<Control>(CreateObject(polyva::kPolyvaProgId));
    ASSERT_NE(ctl, nullptr);
    ctl->SetSite(&site);
    ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
    DispatchPtr inst = CreateObject("Dravon.Instrument");
    Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
    Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
    inst->Call(instrument_id::Initialize, "K", Variant::Ref(pulser), Variant::Ref(adc));
    inst->PutRef(instrument_id::AScan, ctl);
    DispatchPtr display = inst->Get(instrument_id::Display).ToObject();
    DispatchPtr reject = inst->Get(instrument_id::Reject).ToObject();
    const std::weak_ptr<Dispatch> instrumentWatch = inst;
    int raised = 0;
    reject->Events()->Connect([&](DispId e, Args&) {
        if (e != 1) return;
        ++raised;
        inst.reset();
        display.reset();
        reject.reset();
    });
    Dispatch* const shown = display.get();  // the host's call holds no reference of its own
    shown->Put(0, std::int16_t{polyva::RF});
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(instrumentWatch.expired());
    ctl->DestroyControlWindow();
    ctl->SetSite(nullptr);
}

}  // namespace
