// The DGS setup on the virtual board's 25 mm steel block, over the real multichannel
// control: the back-wall step takes the gain at which the operator set the back-wall
// echo, and says so instead when the echo is not on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "display/DisplayTestSupport.h"
#include "display/KovraDig.h"
#include "engine/ChannelPolicy.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/Variant.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/fs/SystemFolders.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"

namespace dialogs {
namespace {

using instrument::Module;
using platform::Variant;

// Builds the whole chain for each test: the board's scene on channel 0, the control created on the
// site and given a window in form, then the channel bound to that control and firing. The
// destructor undoes it in reverse order.
class DGSSetupOnBoardTest : public testing::Test {
protected:
    DGSSetupOnBoardTest() {
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        platform::fs::SetLibraryFolder(temp.Path());
        testsupport::WriteRealisticDGSSet(temp.Path() / "DGS");
        platform::board::Scene scene;
        // The scene's result is only reported with EXPECT, because a fatal assertion cannot return
        // out of a constructor.
        scene.block = {25.0, 5920.0, 0.01, {{12.0, 0.5}}};
        scene.probe = {5.0, 0.0};
        EXPECT_TRUE(board->SetScene(0, scene));
        ascan = controls::multiascan::CPolyvaCtrl::Create();
        ascan->SetSite(&site);
        ascan->CreateControlWindow(&form);
        engine::ChannelPolicy policy = engine::DualChannelPolicy();
        policy.newDGSDialog = [] { return std::make_unique<DGSSetupView>(); };
        channel = std::make_shared<engine::Kovra>(policy);
        channel->Initialize(Variant("MyHost\\Tesvin\\Channel1"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
        channel->ChannelID(0);
        channel->AScan(ascan);
        // What the instrument window gives the channels when it loads.
        Module().MeasToolButton = std::make_shared<display::RecordingButton>();
        Module().DBMMButton = std::make_shared<display::RecordingButton>();
        Module().DGSStepChoice = 2;
        // Operation starts and the channel fires here, so each test finds traces already arriving.
        // The destructor stops operation first.
        ascan->Call(polyva::id::StartOperation);
        channel->Fire(true);
    }
    ~DGSSetupOnBoardTest() override {
        // Operation stops before the channel is released and before the control's window is
        // destroyed, so the control never outlives its window while still operating.
        ascan->Call(polyva::id::StopOperation);
        channel.reset();
        ascan->DestroyControlWindow();
        platform::fs::SetLibraryFolder({});
        Module() = {};
    }

    // The highest point of the shown trace past the initial pulse, once it satisfies
    // `settled` (shots with the new settings take a moment); -1 when none did.
    std::int16_t PeakWhen(const std::function<bool(std::int16_t)>& settled) {
        // Polls for at most ten seconds. Each round processes Qt events so the control's updates
        // are delivered, then sleeps 10 ms before the next read.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            QApplication::processEvents();
            std::vector<std::int16_t> trace;
            // Only a trace longer than 20 samples is read. Skipping the first 20 as the initial
            // pulse still leaves max_element at least one sample.
            if (channel->Digital()->GetAScanTrace(trace) > 20) {
                const std::int16_t peak = *std::max_element(trace.begin() + 20, trace.end());
                if (settled(peak)) return peak;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // -1 fails every caller's check: ASSERT_GE(…, 511) and ASSERT_GE(…, 0) both reject it, and
        // so does the ASSERT_GT(peak, 300) in the last step.
        return -1;
    }

    testsupport::TempRegistry registry;
    testsupport::TempFolder temp;
    // The bus is built from board, so board must be declared above it. Members are destroyed in
    // reverse order, so the bus goes before the board it uses.
    std::shared_ptr<platform::board::VirtualBoard> board = std::make_shared<platform::board::VirtualBoard>();
    platform::portio::ScopedPortBus bus{board};
    platform::com::AmbientSite site{platform::com::UserMode::Run};
    QWidget form;
    std::shared_ptr<controls::multiascan::CPolyvaCtrl> ascan;
    std::shared_ptr<engine::Kovra> channel;
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
};

TEST_F(DGSSetupOnBoardTest, TheBackWallStepTakesTheEchoOnTheScreenAndRefusesOneAboveItOrNone) {
    // The channel starts at 40 dB, the gain the first, refused press is made at.
    channel->Gain()->SetValue(40);
    answers.Add([&](QDialog& d) {
        auto& view = dynamic_cast<DGSSetupView&>(d);
        view.ProbeList().SetListIndex(1);    // B4S: 10 mm, 4 MHz, a 200 mm screen
        view.DiameterList().SetListIndex(9);  // 2 mm: 28 dB below the back wall in the near field
        ASSERT_EQ(view.DiameterList().currentText(), "2 mm");

        // The press waits for a trace that reaches 511, which the test's message takes as the back
        // wall above the screen. The press must then be refused, keeping both the gain and the
        // Editing state.
        ASSERT_GE(PeakWhen([](std::int16_t p) { return p >= 511; }), 511) << "40 dB: the back wall above the screen";
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommBackEcho));
        EXPECT_EQ(channel->Gain()->Value(), 40) << "refused: the gain stays";
        EXPECT_EQ(view.Logic().CurrentState(), DGSSetup::State::Editing);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Shown()[0].text.find("above the top of the screen"), std::string::npos);

        // The gain is set through the setup's own property, not the channel's; the next check
        // shows the channel follows it to 0.
        view.Logic().Gain().SetValue(0);
        ASSERT_GE(PeakWhen([](std::int16_t p) { return p < 51; }), 0) << "0 dB: no echo worth the name";
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommBackEcho));
        EXPECT_EQ(channel->Gain()->Value(), 0);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_NE(boxes.Shown()[1].text.find("no reference echo"), std::string::npos);

        view.Logic().Gain().SetValue(30);  // the back wall near the curve's 80 %
        // Waits for a peak strictly between the two refused ranges, and requires more than 300 so
        // the accepted press is taken on a real echo.
        const std::int16_t peak = PeakWhen([](std::int16_t p) { return p > 51 && p < 511; });
        ASSERT_GT(peak, 300);
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommBackEcho));
        EXPECT_EQ(view.Logic().CurrentState(), DGSSetup::State::CurveCreated);
        EXPECT_EQ(channel->Gain()->Value(), 58) << "30 dB and the table's 28 dB";
        // Still two boxes: the accepted press shows none.
        EXPECT_EQ(boxes.Shown().size(), 2u);
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    channel->RunDGSSetup();
    // Exactly one dialog must have been answered; the answer closes it with Close.
    ASSERT_EQ(answers.Shown().size(), 1u);
}

}  // namespace
}  // namespace dialogs
