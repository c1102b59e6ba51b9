/*
 * Runs the popup with real Qt widgets. It checks that the window and plot buffers follow the
 * parent's lifetime, that moving the band brings back the gate instead of the markers, and that
 * double-click notices depend on the style, the button and the module-wide notify window.
 */
#include "controls/scanimage/kit/CAScanWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {
namespace {

// Counts the popups' double-click notices it receives.
struct NoticeCounter : QWidget {
    int notices = 0;
    bool event(QEvent* e) override {
        if (e->type() == kAScanWndDblClkEvent) ++notices;
        return QWidget::event(e);
    }
};

void DoubleClick(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    // A synthetic double click at (10, 10) is sent straight to the widget, so no event loop is
    // needed.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(CAScanWndTest, WindowComesAndGoesWhileTheObjectStays) {
    auto host = std::make_unique<QWidget>();
    CAScanWnd popup;
    popup.SetROIGate(20, 40, 50, false);
    popup.DrawAScan(std::vector<std::uint16_t>{511, 511});
    // The plot has no buffers before Create, so the presented image is empty.
    EXPECT_EQ(popup.Presented().width, 0) << "nothing is drawn without a window";

    ASSERT_TRUE(popup.Create(host.get(), 5, 7, {}, false, true));
    ASSERT_NE(popup.Window(), nullptr);
    EXPECT_EQ(popup.Window()->geometry(), QRect(5, 7, 200, 160));
    EXPECT_EQ(platform::ui::ControlId(*popup.Window()), 4662);
    popup.SetROIGate(20, 40, 50, false);
    popup.DrawAScan(std::vector<std::uint16_t>{511, 511});
    // Samples of 511 put the trace on row 0. Pixel (30, 75) lies on the gate line of start 20,
    // width 40 at 50 %.
    EXPECT_EQ(popup.Presented().At(100, 0), AScanPlot::kGreen);
    EXPECT_EQ(popup.Presented().At(30, 75), AScanPlot::kRed);

    // Deleting the host deletes the child view, and its destroy callback frees the plot's buffers.
    host.reset();
    EXPECT_EQ(popup.Window(), nullptr) << "the parent took the window down";
    EXPECT_FALSE(popup.Plot().IsCreated());

    QWidget other;
    ASSERT_TRUE(popup.Create(&other, 0, 0, {}, false, false));
    // The gate set before the window existed is cleared by the new Create.
    EXPECT_EQ(popup.Plot().GateStart(), -1) << "a new window starts clean";
    popup.DestroyWindow();
    EXPECT_EQ(popup.Window(), nullptr);
}

// Moving the band shows the trace with its gate again: the marker lines go, the gate
// comes back and the band stands at its new place.
TEST(CAScanWndTest, MovingTheBandRedrawsTheGateInsteadOfTheMarkers) {
    QWidget host;
    CAScanWnd popup;
    popup.SetBandWidth(20);
    ASSERT_TRUE(popup.Create(&host, 0, 0, {}, false, true));
    popup.SetROIGate(20, 40, 50, false);
    popup.DrawAScan(std::vector<std::uint16_t>{0, 0});
    // Position 200 gives a marker at column 100; -1 is out of range and draws none.
    popup.SetMarkers(200, -1);
    ASSERT_EQ(popup.Presented().At(100, 40), AScanPlot::kRaised);
    // While markers are shown, the gate line at (30, 75) is absent.
    ASSERT_EQ(popup.Presented().At(30, 75), AScanPlot::kBlack);

    popup.SetBandStart(150);
    const platform::gfx::IndexedImage shown = popup.Presented();
    EXPECT_EQ(shown.At(100, 40), AScanPlot::kBlack) << "the marker line is gone";
    EXPECT_EQ(shown.At(30, 75), AScanPlot::kRed) << "the gate is back";
    // With width 20 the band now covers columns 150..169, so black there reads as 0 + 128.
    EXPECT_EQ(shown.At(160, 40), AScanPlot::kBlack + AScanPlot::kBandShift) << "the band moved";
    // The band first stood at the initial start 0 (columns 0..19); column 10 is plain again.
    EXPECT_EQ(shown.At(10, 40), AScanPlot::kBlack);
}

TEST(CAScanWndTest, DoubleClickNotifiesTheModuleWindowInTheScanImageStyleOnly) {
    QWidget host;
    CAScanWnd scan;
    CAScanWnd weld(AScanWndStyle::Weld());
    ASSERT_TRUE(scan.Create(&host, 0, 0, {}, true, true));
    ASSERT_TRUE(weld.Create(&host, 0, 0, {}, true));

    SetAScanNotifyWindow(nullptr);
    DoubleClick(scan.Window());  // nobody to tell: nothing happens

    auto tofd = std::make_unique<NoticeCounter>();
    SetAScanNotifyWindow(tofd.get());
    DoubleClick(scan.Window());
    DoubleClick(weld.Window());
    // Two double clicks arrive, but only the scan-image popup's sends a notice.
    EXPECT_EQ(tofd->notices, 1);

    tofd.reset();
    // The QPointer cleared itself when the counter was deleted.
    EXPECT_EQ(AScanNotifyWindow(), nullptr);
    DoubleClick(scan.Window());  // the window is gone: nothing happens
}

TEST(CAScanWndTest, OnlyALeftDoubleClickNotifies) {
    QWidget host;
    CAScanWnd scan;
    ASSERT_TRUE(scan.Create(&host, 0, 0, {}, true, true));
    NoticeCounter tofd;
    SetAScanNotifyWindow(&tofd);
    struct Case {
        const char* name;
        Qt::MouseButton button;
        int notices;
    };
    // Right and middle double clicks send nothing; only the left sends one notice.
    for (const Case c : {Case{"right", Qt::RightButton, 0}, {"middle", Qt::MiddleButton, 0}, {"left", Qt::LeftButton, 1}}) {
        SCOPED_TRACE(c.name);
        tofd.notices = 0;
        DoubleClick(scan.Window(), c.button);
        EXPECT_EQ(tofd.notices, c.notices);
    }
    // The module-wide target is reset so it does not outlive this test's local counter.
    SetAScanNotifyWindow(nullptr);
}

}  // namespace
}  // namespace controls::scanimage::kit
