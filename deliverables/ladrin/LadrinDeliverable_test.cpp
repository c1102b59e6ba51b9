// The Ladrin library as a host sees it: self-registration, both controls created by
// ProgID and driven by dispatch number, their events, unregistration.
#include <filesystem>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/menu/LadrinIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"
#include "testsupport/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::com;

// The library path is taken from the ORVEX_LADRIN_LIBRARY macro.
const fs::path kLadrin = ORVEX_LADRIN_LIBRARY;

class LadrinDeliverableTest : public testing::Test {
protected:
    // Registers the library before each test. A failed registration skips the test body.
    void SetUp() override { ASSERT_EQ(RegisterServer(kLadrin), hresult::Ok); }

    // The temporary registry is built before SetUp runs, so the registration lands in it.
    testsupport::TempRegistry registry_;
};

TEST_F(LadrinDeliverableTest, AHostCreatesBothControlsByProgIdAndDrivesThemByNumber) {
    // Both controls are sited in run mode and get their windows under the same form widget.
    AmbientSite site(UserMode::Run);
    QWidget form;

    auto menu = std::dynamic_pointer_cast<Control>(CreateObject(ladrin::kMenuControlProgId));
    ASSERT_NE(menu, nullptr);
    menu->SetSite(&site);
    ASSERT_NE(menu->CreateControlWindow(&form), nullptr);
    std::vector<DispId> menuEvents;
    menu->Events()->Connect([&](DispId id, Args&) { menuEvents.push_back(id); });
    // Setting MenuNo to 6 raises exactly one event, MenuChanged, and an unset MultilinID reads 0
    // by name.
    menu->Put(ladrin::menu::MenuNo, std::int16_t{6});
    EXPECT_EQ(menu->Get(ladrin::menu::MenuNo).ToInt16(), 6);
    EXPECT_EQ(menu->GetByName("MultilinID").ToInt32(), 0);
    EXPECT_EQ(menuEvents, std::vector<DispId>{static_cast<DispId>(ladrin::MenuEvent::MenuChanged)});
    EXPECT_EQ(menu->GetExtent(), (Extent{400, 29}));

    auto panel = std::dynamic_pointer_cast<Control>(CreateObject(ladrin::kFFTPanelProgId));
    ASSERT_NE(panel, nullptr);
    panel->SetSite(&site);
    ASSERT_NE(panel->CreateControlWindow(&form), nullptr);
    std::vector<DispId> panelEvents;
    panel->Events()->Connect([&](DispId id, Args&) { panelEvents.push_back(id); });
    // A new measure followed by its results raises only EndMeasure.
    panel->Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, 4.5f, -2.0f);
    panel->Call(ladrin::fft::SetFFTResults, std::int16_t{0}, 5.0f, -1.0f);
    EXPECT_EQ(panelEvents, std::vector<DispId>{static_cast<DispId>(ladrin::FFTEvent::EndMeasure)});
    EXPECT_EQ(panel->GetExtent(), (Extent{400, 38}));

    // An unknown dispatch number must throw MemberNotSupported rather than being ignored.
    try {
        panel->Call(0x60030003);
        ADD_FAILURE() << "0x60030003 is not a member";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), err::MemberNotSupported);
    }
}

TEST_F(LadrinDeliverableTest, UnregisteredControlsCannotBeCreated) {
    // Unregistering removes both ProgIDs, so creating either one afterwards must throw
    // kCannotCreateObject.
    ASSERT_EQ(UnregisterServer(kLadrin), hresult::Ok);
    for (const char* progId : {ladrin::kMenuControlProgId, ladrin::kFFTPanelProgId}) {
        SCOPED_TRACE(progId);
        try {
            CreateObject(progId);
            ADD_FAILURE() << "created after unregistering";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.Number(), kCannotCreateObject);
        }
    }
}

}  // namespace
