// Every control's window creation, as a host makes it (created by ProgID, sited at run
// time, its stored state loaded), from its defaults and from stored states that differ
// from them one property at a time. Every event a creation raises is ended there by the
// host's handler in each way: the creation fails as a failed creation does, and the
// control stays sound. Each ending runs in a child process.
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/weld/QuarnIds.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/com/server/CreateObject.h"
#include "platform/outside/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/InChild.h"
#include "testsupport/TempRegistry.h"
#include "tests/hostsweep/Sweeper.h"

namespace {

using platform::DispId;
using namespace platform::com;

enum class End { DestroyWindow, ReleaseControl, DeleteForm };
constexpr End kEnds[] = {End::DestroyWindow, End::ReleaseControl, End::DeleteForm};

const char* NameOf(End end) {
    switch (end) {
        case End::DestroyWindow: return "the handler destroys the window";
        case End::ReleaseControl: return "the handler releases the control";
        case End::DeleteForm: return "the handler deletes the host's form";
    }
    return "";
}

// A stored state: its name and the properties it holds.
struct State {
    std::string name;
    PropertyBag bag;
};

std::shared_ptr<Control> Make(const char* progId, const PropertyBag& bag) {
    auto control = std::dynamic_pointer_cast<Control>(CreateObject(progId));
    if (control) control->Load(bag);
    return control;
}

// The control's defaults, then each property changed alone: a number halved (5 for a
// zero), another count, the other Boolean.
std::vector<State> StoredStates(const char* progId) {
    PropertyBag defaults;
    Make(progId, defaults)->Save(defaults);
    std::vector<State> states{{"the defaults", defaults}};
    for (const std::string& key : defaults.Keys()) {
        PropertyValue value = *defaults.Find(key);
        if (auto* f = std::get_if<float>(&value)) *f = *f == 0.0f ? 5.0f : *f / 2;
        else if (auto* s = std::get_if<std::int16_t>(&value)) ++*s;
        else if (auto* l = std::get_if<std::int32_t>(&value)) ++*l;
        else if (auto* b = std::get_if<bool>(&value)) *b = !*b;
        else continue;
        State changed{"stored " + key + " changed", defaults};
        changed.bag.Set(key, value);
        states.push_back(std::move(changed));
    }
    return states;
}

// The events the creation of a window raises from `state`.
std::vector<DispId> EventsOfCreation(const char* progId, const PropertyBag& state) {
    AmbientSite site(UserMode::Run);
    QWidget form;
    auto control = Make(progId, state);
    control->SetSite(&site);
    std::vector<DispId> heard;
    control->Events()->Connect([&](DispId id, platform::Args&) { heard.push_back(id); });
    control->CreateControlWindow(&form);
    control->DestroyControlWindow();
    control->SetSite(nullptr);
    return heard;
}

// The host ends the window at `event` of its creation: no window, none of the creation's
// widgets anywhere, and a control the host kept makes its next window.
std::string FaultsOfEndedCreation(const char* progId, const PropertyBag& state, DispId event, End end) {
    std::string faults;
    auto fault = [&](const std::string& what) { faults += what + "\n"; };
    const auto before = QApplication::topLevelWidgets();
    AmbientSite site(UserMode::Run);
    auto form = std::make_unique<QWidget>();
    auto control = Make(progId, state);
    const std::weak_ptr<Control> weak = control;
    control->SetSite(&site);
    bool ended = false;
    const auto cookie = control->Events()->Connect([&](DispId id, platform::Args&) {
        if (id != event || std::exchange(ended, true)) return;
        switch (end) {
            case End::DestroyWindow: control->DestroyControlWindow(); break;
            case End::ReleaseControl: control.reset(); break;
            case End::DeleteForm: form.reset(); break;
        }
    });
    Control* const host = control.get();  // the host's call holds nothing
    const QPointer<QWidget> window = host->CreateControlWindow(form.get());
    if (!ended) fault("the event was not raised");
    if (!window.isNull()) fault("a window from a failed creation");
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w != form.get()) fault("a stray top-level widget: " + w->objectName().toStdString());
    if (end == End::ReleaseControl) {
        if (!weak.expired()) fault("the released control stays");
        return faults;
    }
    if (control->HasWindow()) fault("the control keeps a window");
    control->Events()->Disconnect(cookie);
    if (!form) form = std::make_unique<QWidget>();
    if (control->CreateControlWindow(form.get()) == nullptr) fault("the next window is not made");
    control->DestroyControlWindow();
    control->SetSite(nullptr);
    return faults;
}

// What a host's handler calls inside an event of the creation: every member, swept with
// hostile arguments there, answers or raises an automation error.
std::string FaultsOfCallsInCreation(const char* progId, const PropertyBag& state, DispId event) {
    platform::outside::ScopedFileDialogRecorder files;
    platform::ui::ScopedMessageBoxRecorder boxes;
    AmbientSite site(UserMode::Run);
    auto form = std::make_unique<QWidget>();
    auto control = Make(progId, state);
    control->SetSite(&site);
    std::string faults;
    bool swept = false;
    control->Events()->Connect([&](DispId id, platform::Args&) {
        if (id != event || std::exchange(swept, true)) return;
        hostsweep::Sweeper sweep;
        sweep.Sweep(progId, [&](std::vector<std::shared_ptr<void>>&) -> platform::DispatchPtr { return control; });
        faults = sweep.FaultReport();
    });
    control->CreateControlWindow(form.get());
    if (!swept) faults += "the event was not raised\n";
    control->DestroyControlWindow();
    control->SetSite(nullptr);
    return faults;
}

class HostCreation : public testing::Test {
protected:
    void SetUp() override {
        for (const char* library : {ORVEX_VISTEL_LIBRARY, ORVEX_MONELA_LIBRARY, ORVEX_POLYVA_LIBRARY,
                                    ORVEX_LADRIN_LIBRARY, ORVEX_TERVASK_LIBRARY, ORVEX_QUARN_LIBRARY})
            ASSERT_EQ(RegisterServer(library), hresult::Ok) << library;
    }
    testsupport::TempRegistry registry_;
};

TEST_F(HostCreation, EveryEventACreationRaisesMayEndItsWindow) {
    const char* const progIds[] = {vistel::kVistelProgId,   vistel::kMonelaProgId, polyva::kPolyvaProgId,
                                   ladrin::kMenuControlProgId, ladrin::kFFTPanelProgId, tervask::fmap::kProgId,
                                   tervask::tofd::kProgId,    tervask::fmappp::kProgId, tervask::tofdpp::kProgId,
                                   quarn::kProgId};
    std::map<std::string, std::set<DispId>> raised;
    for (const char* progId : progIds) {
        // The first state to raise each event stands for it.
        std::map<DispId, State> ways;
        for (const State& state : StoredStates(progId))
            for (const DispId event : EventsOfCreation(progId, state.bag)) ways.emplace(event, state);
        for (const auto& [event, state] : ways) {
            raised[progId].insert(event);
            std::cout << progId << ": event " << event << " from " << state.name << "\n";
            {
                SCOPED_TRACE(testing::Message() << progId << ", event " << event << " from " << state.name
                                                << ", the handler calls every member");
                EXPECT_IN_CHILD(FaultsOfCallsInCreation(progId, state.bag, event));
            }
            for (const End end : kEnds) {
                SCOPED_TRACE(testing::Message() << progId << ", event " << event << " from " << state.name << ", "
                                                << NameOf(end));
                EXPECT_IN_CHILD(FaultsOfEndedCreation(progId, state.bag, event, end));
            }
        }
    }
    // The timebase the window's creation selects from a stored state tells its host.
    for (const char* progId : {vistel::kVistelProgId, vistel::kMonelaProgId})
        EXPECT_TRUE(raised[progId].count(vistel::event::HighestFFTChanged)) << progId;
}

}  // namespace
