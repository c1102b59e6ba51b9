// The DGS setup form on a real channel, as the dual-channel build wires it: the
// channel's DGS button runs the form, whose lists the channel's display part fills.
#include <gtest/gtest.h>

#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "display/DisplayTestSupport.h"
#include "engine/ChannelPolicy.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/com/Variant.h"
#include "platform/fs/SystemFolders.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"

namespace dialogs {
namespace {

using instrument::Module;

struct DGSSetupOnChannelTest : testing::Test {
    DGSSetupOnChannelTest() {
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        platform::fs::SetLibraryFolder(temp.Path());
        testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
        engine::ChannelPolicy policy = engine::DualChannelPolicy();
        policy.newDGSDialog = [] { return std::make_unique<DGSSetupView>(); };
        channel = std::make_shared<engine::Kovra>(policy);
        channel->Initialize(platform::Variant("MyHost\\Tesvin\\Channel1"), platform::Variant::Missing(),
                            platform::Variant::Missing());
        channel->ChannelID(0);
        channel->AScan(ascan);
        // What the instrument window gives the channels when it loads.
        Module().MeasToolButton = std::make_shared<display::RecordingButton>();
        Module().DBMMButton = std::make_shared<display::RecordingButton>();
        Module().DGSStepChoice = 2;
    }
    ~DGSSetupOnChannelTest() override {
        channel.reset();
        platform::fs::SetLibraryFolder({});
        Module() = {};
    }

    testsupport::TempRegistry registry;
    testsupport::TempFolder temp;
    testsupport::RegisterTrace trace{800, 576};
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
    std::shared_ptr<engine::Kovra> channel;
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
};

TEST_F(DGSSetupOnChannelTest, ProbeAndReflectorFromTheListsGiveACurveThatApplyKeeps) {
    channel->Gain()->SetValue(30);
    answers.Add([&](QDialog& d) {
        auto& view = dynamic_cast<DGSSetupView&>(d);
        ASSERT_EQ(view.ProbeList().count(), 3);
        EXPECT_EQ(view.ProbeList().itemText(0), "B2S");
        EXPECT_EQ(view.ProbeList().currentText(), "B2S") << "no stored probe: the first";
        EXPECT_GT(view.DiameterList().count(), 0) << "the display part lists the probe's reflectors";
        view.ProbeList().SetListIndex(1);
        EXPECT_EQ(channel->DGSProbName(), "B4S       ");
        view.DiameterList().SetListIndex(3);
        EXPECT_EQ(view.windowTitle(), "DGS Setup: B4S / " + view.DiameterList().currentText());
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommBackEcho));
        EXPECT_EQ(view.Logic().CurrentState(), dialogs::DGSSetup::State::CurveCreated);
        EXPECT_EQ(view.Logic().Gain().Value(), channel->Gain()->Value());
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommApplay));
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    channel->RunDGSSetup();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(channel->DGSMode());
    EXPECT_TRUE(Module().DGSActive);
    EXPECT_FALSE(Module().HotKeysBlocked);
}

}  // namespace
}  // namespace dialogs
