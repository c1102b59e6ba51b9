#include "dialogs/views/frmDeltaSView.h"

#include <QApplication>
#include <QResizeEvent>
#include <gtest/gtest.h>

#include "dialogs/DialogTestChannels.h"
#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"

namespace dialogs {
namespace {

// The tool's velocity box takes the focus whenever the tool is resized, its first
// showing included, so the step keys reach the velocity at once.
TEST(DeltaSViewTest, AResizePutsTheFocusOnTheVelocity) {
    instrument::Module() = {};
    instrument::Module().UnitText = "mm";
    instrument::Module().UnitFactor = 1;
    instrument::Module().DeltaSChannel = std::make_shared<dialogs::test::DeltaChannel>();
    instrument::Module().DeltaSToolOpen = true;
    auto* tool = new frmDeltaSView(nullptr, [] { return false; });
    QWidget* velocity = &tool->VelocityBox();
    tool->show();
    EXPECT_EQ(tool->focusWidget(), velocity) << "shown";

    QWidget* ok = platform::ui::FindControl(*tool, frmDeltaSView::Command1Ok);
    ok->setFocus();
    ASSERT_EQ(tool->focusWidget(), ok);
    QResizeEvent resize(tool->size(), tool->size());
    QApplication::sendEvent(tool, &resize);
    EXPECT_EQ(tool->focusWidget(), velocity) << "resized";

    platform::ui::ClickControl(*tool, frmDeltaSView::Command1Ok);
    QApplication::processEvents();
    instrument::Module() = {};
}

// A report that fails from the tool's Print button says why and leaves the tool open.
TEST(DeltaSViewTest, AFailedPrintSaysWhy) {
    instrument::Module() = {};
    instrument::Module().UnitText = "mm";
    instrument::Module().UnitFactor = 1;
    auto channel = std::make_shared<dialogs::test::DeltaChannel>();
    channel->printFails = true;
    instrument::Module().DeltaSChannel = channel;
    instrument::Module().DeltaSToolOpen = true;
    auto* tool = new frmDeltaSView(nullptr, [] { return true; });
    tool->show();
    platform::ui::ScopedMessageBoxRecorder boxes;
    platform::ui::ClickControl(*tool, frmDeltaSView::Command2Print);
    EXPECT_EQ(channel->printed, 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Print failed: Path/File access error");
    EXPECT_TRUE(instrument::Module().DeltaSToolOpen);
    platform::ui::ClickControl(*tool, frmDeltaSView::Command1Ok);
    QApplication::processEvents();
    instrument::Module() = {};
}

}  // namespace
}  // namespace dialogs
