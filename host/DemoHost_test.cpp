// The demo end to end in one process: the library registered, the control created by
// its ProgID on the demo board, set up and started as the demo does it.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "host/ControlSetup.h"
#include "host/DemoBoard.h"
#include "host/DemoWindow.h"
#include "host/LiveDemo.h"
#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/ZoomHosts.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Array;
using platform::Variant;
using platform::VarType;

// Screen column of a sound path on the demo's screen.
double ColumnOf(double mm) { return mm * 399.0 / ControlSetup::kRangeMm; }

class DemoHostTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::com::RegisterServer(ORVEX_VISTEL_LIBRARY), platform::com::hresult::Ok);
        ASSERT_TRUE(DemoBoard::Install());
        control_ =
            std::dynamic_pointer_cast<platform::com::Control>(platform::com::CreateObject(vistel::kVistelProgId));
        ASSERT_TRUE(control_);
        control_->SetSite(&site_);
    }
    void TearDown() override {
        if (control_) {
            control_->DestroyControlWindow();
            control_->SetSite(nullptr);
            control_.reset();
        }
        DemoBoard::Remove();
    }

    // The displayed trace once the worker has drawn the screen's echoes; empty on a timeout.
    std::vector<int> LiveTrace() {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents();
            Array points(VarType::Int16, 400);
            const int n = control_->Call(vistel::id::GetAScanPoints, Variant::Ref(points)).ToInt16();
            std::vector<int> trace;
            for (int i = 0; i < n; ++i) trace.push_back(points.Get(i).ToInt16());
            if (n == 400 && *std::max_element(trace.begin() + 50, trace.end()) > 100) return trace;
            std::this_thread::sleep_for(20ms);
        }
        return {};
    }

    testsupport::TempRegistry registry_;
    const fs::path& folder_ = registry_.Folder();
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::shared_ptr<platform::com::Control> control_;
};

TEST_F(DemoHostTest, TheLiveTraceShowsTheFlawAndTheBackWallWhereTheScreenPutsThem) {
    DemoWindow window(control_);
    ASSERT_TRUE(window.HasControl());
    ControlSetup::Apply(*control_);
    control_->Call(vistel::id::StartOperation);

    const std::vector<int> trace = LiveTrace();
    ASSERT_EQ(trace.size(), 400u) << "no live trace";
    auto peakIn = [&](double fromMm, double toMm) {
        const auto first = trace.begin() + static_cast<int>(ColumnOf(fromMm));
        const auto last = trace.begin() + static_cast<int>(ColumnOf(toMm));
        return std::max_element(first, last);
    };
    const auto flaw = peakIn(ControlSetup::kGateAStartMm, ControlSetup::kGateAStartMm + ControlSetup::kGateAWidthMm);
    const auto wall = peakIn(ControlSetup::kGateBStartMm, ControlSetup::kGateBStartMm + ControlSetup::kGateBWidthMm);
    EXPECT_NEAR(flaw - trace.begin(), ColumnOf(DemoBoard::kFlawDepthMm), 2.0);
    EXPECT_NEAR(wall - trace.begin(), ColumnOf(DemoBoard::kThicknessMm), 2.0);
    // Both over their gate's threshold (rectified 511 is full screen); the flaw the smaller.
    EXPECT_GT(*flaw, ControlSetup::kGateAThreshold * 511 / 100);
    EXPECT_GT(*wall, ControlSetup::kGateBThreshold * 511 / 100);
    EXPECT_LT(*flaw, *wall);
    control_->Call(vistel::id::StopOperation);
}

// The demo's live view answers GateMouseMove as a host does: a user's drag of gate A's
// bar moves it.
TEST_F(DemoHostTest, AGateTheUserDragsMoves) {
    LiveDemo demo(site_);
    ASSERT_EQ(demo.Failure(), std::nullopt);
    platform::com::Control& control = demo.Control();
    demo.Window().show();
    QApplication::processEvents();
    QWidget* w = control.Window();
    auto mouse = [&](QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // Down the middle of gate A until the cursor shows its bar.
    const int column = static_cast<int>(ColumnOf(ControlSetup::kGateAStartMm + ControlSetup::kGateAWidthMm / 2));
    int row = 0;
    for (; row < 200 && w->cursor().shape() != Qt::SizeAllCursor; ++row) mouse(QEvent::MouseMove, {column, row});
    ASSERT_EQ(w->cursor().shape(), Qt::SizeAllCursor) << "no bar on column " << column;
    const QPoint bar(column, row - 1);
    mouse(QEvent::MouseButtonPress, bar);
    mouse(QEvent::MouseMove, bar + QPoint(20, 0));
    mouse(QEvent::MouseButtonRelease, bar + QPoint(20, 0));
    EXPECT_NEAR(control.Get(vistel::id::GateAStart).ToSingle(), ControlSetup::kGateAStartMm + 20 * ControlSetup::kRangeMm / 399, 0.2)
        << "twenty columns on";
    EXPECT_NEAR(control.Get(vistel::id::GateAWidth).ToSingle(), ControlSetup::kGateAWidthMm, 0.2);
    EXPECT_NEAR(control.Get(vistel::id::GateAThreshold).ToInt16(), ControlSetup::kGateAThreshold, 1);
    demo.Stop();
}

TEST_F(DemoHostTest, ThePictureIsTheWindowAsShown) {
    DemoWindow window(control_);
    ASSERT_TRUE(window.HasControl());
    window.show();
    QApplication::processEvents();
    const fs::path png = folder_ / "shot" / "demo.png";
    EXPECT_EQ(window.SavePicture(png), "cannot write to " + png.string() + ": No such file or directory");
    fs::create_directories(png.parent_path());
    ASSERT_EQ(window.SavePicture(png), std::nullopt);
    const QImage image(QString::fromStdString(png.string()));
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
}

// The live A-scan window as the demo shows it (a caption, the trace and the read-out line
// at a fixed size): a double click zooms the trace over the whole maximised window, a
// second one gives the window back. ctest's host_zoom_wm runs it under a window manager.
TEST_F(DemoHostTest, TheLiveWindowZoomsInAnyHostWindowAndComesBack) {
    DemoWindow window(control_);
    ASSERT_TRUE(window.HasControl());
    ControlSetup::Apply(*control_);
    control_->Call(vistel::id::StartOperation);
    window.show();
    if (QGuiApplication::platformName() == "xcb")
        (void)testsupport::RunEventsUntil([&] { return window.frameGeometry() != window.geometry(); });
    QWidget* trace = control_->Window();
    ASSERT_NE(trace, nullptr);
    testsupport::ExpectZoomFillsAndGivesBack(window, *trace, {60, 60});
    control_->Call(vistel::id::StopOperation);
}

}  // namespace
}  // namespace host
