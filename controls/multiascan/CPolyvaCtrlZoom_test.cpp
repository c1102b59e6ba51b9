// The single view's double-click zoom in host windows of each kind; ctest's
// controls_multiascan_zoom_wm runs it again under a window manager.
#include "controls/multiascan/CPolyvaCtrl.h"

#include <memory>

#include <utility>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "testsupport/ZoomHosts.h"
#include "testsupport/ZoomKeys.h"

namespace controls::multiascan {
namespace {

TEST(CPolyvaCtrlZoomTest, TheZoomFillsAndGivesBackInAnyHostWindow) {
    auto bus = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope(bus);
    platform::clock::ScopedClock clockScope(std::make_shared<platform::clock::FakeClock>());
    controls::ascan::testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    for (const auto kind : testsupport::kZoomHosts) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        auto ctl = CPolyvaCtrl::Create();
        ctl->SetSite(&site);
        testsupport::ZoomHost host(kind, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
        ASSERT_NE(host.Control(), nullptr);
        testsupport::ExpectZoomFillsAndGivesBack(host.Window(), *host.Control(), {200, 100},
                                                 [&] { ASSERT_TRUE(ctl->IsZoomed()); });
        EXPECT_FALSE(ctl->IsZoomed());
        ctl->DestroyControlWindow();
    }
}

// Double clicks faster than the window manager answers end as the last one asked.
TEST(CPolyvaCtrlZoomTest, QuickZoomsEndAsAskedInAnyHostWindow) {
    auto bus = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope(bus);
    platform::clock::ScopedClock clockScope(std::make_shared<platform::clock::FakeClock>());
    controls::ascan::testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    for (const auto kind : {testsupport::ZoomHostKind::Plain, testsupport::ZoomHostKind::FixedLayout}) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        auto ctl = CPolyvaCtrl::Create();
        ctl->SetSite(&site);
        testsupport::ZoomHost host(kind, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
        ASSERT_NE(host.Control(), nullptr);
        testsupport::ExpectQuickZoomsEndAsAsked(host.Window(), *host.Control());
        ctl->DestroyControlWindow();
    }
}

// A host with shortcuts of its own on a letter and an arrow: zoomed, the control takes
// every key before them, and the arrow steps the zoom. ctest's controls_multiascan_zoom_wm runs it
// again under a window manager.
TEST(CPolyvaCtrlZoomTest, TheZoomedControlTakesTheHostsShortcutKeysInAnyHostWindow) {
    auto bus = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope(bus);
    platform::clock::ScopedClock clockScope(std::make_shared<platform::clock::FakeClock>());
    controls::ascan::testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    auto ctl = CPolyvaCtrl::Create();
    ctl->SetSite(&site);
    std::vector<int> zoomKeys;
    const auto events = ctl->Events()->Connect([&](platform::DispId id, platform::Args& args) {
        if (id == polyva::event::ZoomKey) zoomKeys.push_back(args[0].Value().ToInt16());
    });
    testsupport::ZoomHost host(testsupport::ZoomHostKind::Plain, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
    ASSERT_NE(host.Control(), nullptr);
    testsupport::ExpectZoomedKeysBeforeTheHostsShortcuts(host.Window(), *host.Control(), [&] { return std::exchange(zoomKeys, {}); });
    ctl->Events()->Disconnect(events);
    ctl->DestroyControlWindow();
}

}  // namespace
}  // namespace controls::multiascan
