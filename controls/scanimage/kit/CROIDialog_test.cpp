/*
 * Tests the ROI dialog. A table presses each handler directly and checks the gate it leaves. A
 * modal run widens the gate and accepts, checking the shown gate and that the popup is gone.
 * Cancel and Esc both end with kCancel. Under an X11 window manager, the framed dialog must be
 * centred on the screen.
 */
#include "controls/scanimage/kit/CROIDialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "platform/ui/ModalDialog.h"
#include "testsupport/MotifHints.h"
#include "testsupport/ZoomHosts.h"

namespace controls::scanimage::kit {
namespace {

using platform::ui::ClickControl;

// Lets each case compare start, width and threshold in one expectation.
struct Gate {
    int start;
    int width;
    int threshold;
    bool operator==(const Gate&) const = default;
};

TEST(CROIDialogTest, ButtonsMoveWidenAndRaiseTheGateWithinTheirLimits) {
    struct Case {
        const char* what;
        Gate from;
        bool rf;
        void (CROIDialog::*press)();
        int times;
        Gate to;
    };
    const Case cases[] = {
        {"right stops when the gate touches the end",
         {195, 10, 50},
         false,
         &CROIDialog::OnStartRight,
         1,
         {195, 10, 50}},
        {"right", {100, 10, 50}, false, &CROIDialog::OnStartRight, 1, {105, 10, 50}},
        {"left goes negative from a start off the grid", {3, 10, 50}, false, &CROIDialog::OnStartLeft, 1, {-2, 10, 50}},
        {"left stops at 0", {0, 10, 50}, false, &CROIDialog::OnStartLeft, 1, {0, 10, 50}},
        {"width down from full", {0, 200, 50}, false, &CROIDialog::OnWidthDown, 1, {5, 190, 50}},
        {"width up back to full", {5, 190, 50}, false, &CROIDialog::OnWidthUp, 1, {0, 200, 50}},
        {"width up against the end", {100, 100, 50}, false, &CROIDialog::OnWidthUp, 1, {90, 110, 50}},
        {"width up at full does nothing", {0, 200, 50}, false, &CROIDialog::OnWidthUp, 1, {0, 200, 50}},
        {"width down at 10 does nothing", {50, 10, 50}, false, &CROIDialog::OnWidthDown, 1, {50, 10, 50}},
        {"RF threshold down through 0", {0, 10, 5}, true, &CROIDialog::OnThresholdDown, 2, {0, 10, -10}},
        {"RF threshold up through 0", {0, 10, -5}, true, &CROIDialog::OnThresholdUp, 1, {0, 10, 5}},
        {"RF threshold down stops at -95", {0, 10, -95}, true, &CROIDialog::OnThresholdDown, 1, {0, 10, -95}},
        {"rectified threshold down stops at 5", {0, 10, 5}, false, &CROIDialog::OnThresholdDown, 1, {0, 10, 5}},
        {"threshold up stops at 95", {0, 10, 95}, false, &CROIDialog::OnThresholdUp, 1, {0, 10, 95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CROIDialog d;
        d.start = c.from.start;
        d.width = c.from.width;
        d.threshold = c.from.threshold;
        d.rf = c.rf;
        // The handlers run without a dialog, since only the fields they change are checked.
        for (int i = 0; i < c.times; ++i) (d.*c.press)();
        EXPECT_EQ((Gate{d.start, d.width, d.threshold}), c.to);
    }
}

TEST(CROIDialogTest, WidthUpThenOkGivesTheNewGateAndShowsIt) {
    const std::vector<std::uint16_t> ascan(400, 100);
    CROIDialog d;
    d.start = 100;
    d.width = 100;
    d.threshold = 50;
    d.samples = ascan;
    int gateShown = -2;
    platform::ui::ScopedDialogAnswers answers;
    answers.Add([&](QDialog& dialog) {
        // 200 wide: the plot's 160 rows plus 73 button rows give 233.
        EXPECT_EQ(dialog.size(), QSize(200, 233));
        EXPECT_EQ(d.Popup().Plot().GateStart(), 100);
        ASSERT_TRUE(ClickControl(dialog, CROIDialog::kWidthUp));
        // This is read before OK, to show that the press redraws the gate at once: width up from
        // 100/100 gives start 90.
        gateShown = d.Popup().Plot().GateStart();
        ASSERT_TRUE(ClickControl(dialog, CROIDialog::kOk));
    });
    EXPECT_EQ(d.DoModal(), CROIDialog::kOk);
    EXPECT_EQ((Gate{d.start, d.width, d.threshold}), (Gate{90, 110, 50}));
    EXPECT_EQ(gateShown, 90);
    EXPECT_EQ(answers.Shown(), std::vector<std::string>{"ROI"});
    EXPECT_EQ(d.Popup().Window(), nullptr) << "the popup goes with the dialog";
}

TEST(CROIDialogTest, CancelAndEscEndWithCancel) {
    CROIDialog d;
    platform::ui::ScopedDialogAnswers answers;
    answers.Add([](QDialog& dialog) { ASSERT_TRUE(ClickControl(dialog, CROIDialog::kCancel)); });
    // reject stands in for the Esc key.
    answers.Add([](QDialog& dialog) { dialog.reject(); });  // Esc
    EXPECT_EQ(d.DoModal(), CROIDialog::kCancel);
    EXPECT_EQ(d.DoModal(), CROIDialog::kCancel);
}

// The dialog's frame, title bar included, in the middle of the screen: half the screen
// less half the frame. ctest's controls_scanimage_kit_wm runs this under a window
// manager, which frames the dialog only after it is shown.
TEST(CROIDialogTest, TheFrameIsCentredOnTheScreenUnderAWindowManager) {
    // The frame check depends on an X11 window manager.
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    CROIDialog d;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    platform::ui::ScopedDialogAnswers answers;
    answers.Add([&](QDialog& dialog) {
        // The frame size is known only after the window manager has framed the shown dialog.
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return testsupport::Framed(dialog); },
                                                testsupport::kWindowManagerAnswers))
            << "no window manager framed the dialog";
        const QRect frame = testsupport::FrameOf(dialog);
        // Half the screen less half the frame, on each axis.
        const QPoint centred(screen.width() / 2 - frame.width() / 2, screen.height() / 2 - frame.height() / 2);
        (void)testsupport::RunEventsUntil([&] { return testsupport::FrameOf(dialog).topLeft() == centred; });
        EXPECT_EQ(testsupport::FrameOf(dialog).topLeft(), centred) << "frame " << frame.width() << "x" << frame.height();
        // Ending with reject makes DoModal return kCancel.
        dialog.reject();
    });
    EXPECT_EQ(d.DoModal(), CROIDialog::kCancel);
}

}  // namespace
}  // namespace controls::scanimage::kit
