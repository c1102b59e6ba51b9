// The double-click zoom in host windows of each kind; ctest's controls_ascan_zoom_wm runs
// it again under a window manager.
#include "controls/ascan/CVistelCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <utility>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/com/control/AmbientSite.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/ZoomHosts.h"
#include "testsupport/ZoomKeys.h"

namespace controls::ascan {
namespace {

// The scales follow the zoomed size: the end of gate A's bar (column 281, row 139 of the
// 400 × 210 picture) is found where the zoom stretched it.
void ExpectTheGateEndAtItsZoomedPlace(QWidget& control) {
    auto hover = [&](double x, double y) {
        const QPointF at(x * control.width() / 400.0, y * control.height() / 210.0);
        QMouseEvent move(QEvent::MouseMove, at, control.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&control, &move);
        return control.cursor().shape();
    };
    EXPECT_NE(hover(60, 60), Qt::SizeHorCursor);
    EXPECT_EQ(hover(281, 139), Qt::SizeHorCursor) << "the gate's end where the picture shows it";
}

TEST(CVistelCtrlZoomTest, TheZoomFillsAndGivesBackInAnyHostWindow) {
    testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    for (const auto kind : testsupport::kZoomHosts) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
        ctl->SetSite(&site);
        ctl->Put(vistel::id::GateAVisible, true);  // columns 120..279, bar row 139
        testsupport::ZoomHost host(kind, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
        ASSERT_NE(host.Control(), nullptr);
        testsupport::ExpectZoomFillsAndGivesBack(host.Window(), *host.Control(), {60, 60}, [&] {
            ASSERT_TRUE(ctl->IsZoomed());
            ExpectTheGateEndAtItsZoomedPlace(*host.Control());
        });
        EXPECT_FALSE(ctl->IsZoomed());
        ctl->DestroyControlWindow();
    }
}

// Double clicks faster than the window manager answers end as the last one asked.
TEST(CVistelCtrlZoomTest, QuickZoomsEndAsAskedInAnyHostWindow) {
    testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    for (const auto kind : {testsupport::ZoomHostKind::Plain, testsupport::ZoomHostKind::FixedLayout}) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
        ctl->SetSite(&site);
        testsupport::ZoomHost host(kind, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
        ASSERT_NE(host.Control(), nullptr);
        testsupport::ExpectQuickZoomsEndAsAsked(host.Window(), *host.Control());
        ctl->DestroyControlWindow();
    }
}

// The user minimises the window through the window manager right after a zoom out: the
// zoom leaves it minimised. ctest's controls_ascan_zoom_wm runs it under a window manager,
// where another client asks for the minimise.
TEST(CVistelCtrlZoomTest, AUsersMinimiseOrMoveAfterTheZoomOutStandsInAnyHostWindow) {
    testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    for (const auto kind : {testsupport::ZoomHostKind::Plain, testsupport::ZoomHostKind::FixedLayout}) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
        ctl->SetSite(&site);
        testsupport::ZoomHost host(kind, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
        ASSERT_NE(host.Control(), nullptr);
        testsupport::ExpectUsersChangeAfterTheZoomOutStands(
            host.Window(), *host.Control(), testsupport::MinimiseAsAUserDoes,
            [](QWidget& w) { return w.isMinimized(); }, testsupport::WaitForTheScreen);
        QPoint moved;
        testsupport::ExpectUsersChangeAfterTheZoomOutStands(
            host.Window(), *host.Control(),
            [&](QWidget& w) {
                moved = w.frameGeometry().topLeft() + QPoint(40, 30);
                return testsupport::MoveAsAUserDoes(w, 40, 30);
            },
            [&](QWidget& w) { return w.frameGeometry().topLeft() == moved; }, testsupport::WaitForTheScreen);
        ctl->DestroyControlWindow();
    }
}

// A host with shortcuts of its own on a letter and an arrow: zoomed, the control takes
// every key before them, and the arrow steps the zoom. ctest's controls_ascan_zoom_wm runs it
// again under a window manager.
TEST(CVistelCtrlZoomTest, TheZoomedControlTakesTheHostsShortcutKeysInAnyHostWindow) {
    testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
    ctl->SetSite(&site);
    std::vector<int> zoomKeys;
    const auto events = ctl->Events()->Connect([&](platform::DispId id, platform::Args& args) {
        if (id == vistel::event::ZoomKey) zoomKeys.push_back(args[0].Value().ToInt16());
    });
    testsupport::ZoomHost host(testsupport::ZoomHostKind::Plain, [&](QWidget& parent) { return ctl->CreateControlWindow(&parent); });
    ASSERT_NE(host.Control(), nullptr);
    testsupport::ExpectZoomedKeysBeforeTheHostsShortcuts(host.Window(), *host.Control(), [&] { return std::exchange(zoomKeys, {}); });
    ctl->Events()->Disconnect(events);
    ctl->DestroyControlWindow();
}

}  // namespace
}  // namespace controls::ascan
