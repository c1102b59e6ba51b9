// The single view's double-click zoom in host windows of each kind; ctest's
// controls_multiascan_zoom_wm runs it again under a window manager.
#include "controls/multiascan/CPolyvaCtrl.h"

#include <memory>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "testsupport/ZoomHosts.h"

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

}  // namespace
}  // namespace controls::multiascan
