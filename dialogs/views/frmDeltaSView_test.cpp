#include "dialogs/views/frmDeltaSView.h"

#include <functional>

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "dialogs/DialogTestChannels.h"
#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/WidgetInput.h"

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
    auto* tool = new frmDeltaSView(nullptr, {});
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
    auto* tool = new frmDeltaSView(nullptr, {});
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

// Esc with the focus in any of the tool's controls, and the window system's close, end
// the tool as OK does, at once: the hand-over cleared and the owner enabled before the
// tool waits for its deletion.
TEST(DeltaSViewTest, EveryWayTheToolClosesEndsItAsOKDoes) {
    struct Case {
        const char* name;
        std::function<void(frmDeltaSView&)> close;
    };
    const auto esc = [](QWidget& w) { testsupport::WidgetInput(w).Key(Qt::Key_Escape); };
    const Case cases[] = {
        {"OK", [](frmDeltaSView& t) { platform::ui::ClickControl(t, frmDeltaSView::Command1Ok); }},
        {"Esc in the velocity box", [&](frmDeltaSView& t) { esc(t.VelocityBox()); }},
        {"Esc on the step button",
         [&](frmDeltaSView& t) {
             // ParamControl has no meta object of its own: found by its class, not by findChild.
             for (QWidget* w : t.findChildren<QWidget*>())
                 if (dynamic_cast<platform::outside::ParamControl*>(w)) return esc(*w);
             FAIL() << "no step button";
         }},
        {"Esc on OK", [&](frmDeltaSView& t) { esc(*platform::ui::FindControl(t, frmDeltaSView::Command1Ok)); }},
        {"Esc on Print", [&](frmDeltaSView& t) { esc(*platform::ui::FindControl(t, frmDeltaSView::Command2Print)); }},
        {"the window system's close", [](frmDeltaSView& t) { t.windowHandle()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& module = instrument::Module();
        module = {};
        module.UnitText = "mm";
        module.UnitFactor = 1;
        module.DeltaSChannel = std::make_shared<dialogs::test::DeltaChannel>();
        module.DeltaSToolOpen = true;
        QWidget owner;
        owner.show();
        QPointer<frmDeltaSView> tool = new frmDeltaSView(&owner, {});
        tool->show();
        ASSERT_FALSE(owner.isEnabled());
        c.close(*tool);
        ASSERT_FALSE(tool.isNull());
        EXPECT_FALSE(tool->isVisible());
        EXPECT_FALSE(module.DeltaSToolOpen);
        EXPECT_EQ(module.DeltaSChannel, nullptr);
        EXPECT_TRUE(owner.isEnabled());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tool.isNull()) << "deleted, so that the next opening starts anew";
        delete tool.data();
    }
    instrument::Module() = {};
}

}  // namespace
}  // namespace dialogs
