// Channels on the virtual board: what a shot shows of the simulated block.
#include "controls/multiascan/CChannel.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/board/VirtualBoard.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::multiascan {
namespace {

using controls::ascan::testing_support::PassGate;

// Two boards, the second 0x100 higher: a 5 MHz probe on 25 mm steel with a flaw.
class CChannelOnBoardTest : public testing::Test {
protected:
    CChannelOnBoardTest() {
        platform::board::Scene scene;
        scene.block = {25.0, 5920.0, 0.01, {{12.0, 0.5}}};
        scene.probe = {5.0, 0.0};
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(board_->SetScene(i, scene));
    }

    std::shared_ptr<platform::board::VirtualBoard> board_ = std::make_shared<platform::board::VirtualBoard>(
        platform::board::BoardConfig{.model = platform::board::DigitizerModel::Second, .channels = 2, .channelOffset = 0x100});
    platform::portio::ScopedPortBus busScope_{board_};
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock clockScope_{clock_};
    controls::ascan::testing_support::ScopedTempRegistry registry_;
};

TEST_F(CChannelOnBoardTest, SlaveBoardShootsAndShowsTheEchoes) {
    CChannel channel;
    channel.SetOwner(nullptr, 1);
    channel.InitChannel(0x100);
    ASSERT_TRUE(channel.BoardPresent());
    channel.SetMaster(false);
    channel.SetUSVelocity(5920.0f);
    channel.SetRange(50.0f);
    PassGate gate(clock_, 1);
    channel.StartAcquisition();
    gate.WaitForPasses(1);
    std::vector<std::uint16_t> trace(400);
    ASSERT_EQ(channel.TraceSnapshot(trace), 400u);
    // The back wall at 25 mm: mid-window, a little early on the screen, as the board's
    // first groups (the remainder) take one sample more than the later ones.
    const auto peak = std::max_element(trace.begin() + 150, trace.end());
    EXPECT_NEAR(peak - trace.begin(), 196, 6);
    EXPECT_GT(*peak, 200);
    EXPECT_EQ(board_->Acquisition(1).shots, 1u);
    gate.Open();
    channel.StopAcquisition();
}

TEST_F(CChannelOnBoardTest, SpectrumPeaksAtTheProbesFrequency) {
    CChannel channel;
    channel.InitChannel(0);
    channel.SetMaster(true);
    channel.SetUSVelocity(5920.0f);
    channel.SetRange(50.0f);
    channel.SetDisplayMode(4);
    ASSERT_TRUE(channel.IsFFTPossible());
    PassGate gate(clock_, 1);
    channel.StartAcquisition();
    gate.WaitForPasses(1);
    std::vector<std::int16_t> fft(1024), signal(400);
    ASSERT_GT(channel.GetFFT(fft, signal), 0);
    const auto peak = std::max_element(fft.begin() + 10, fft.end()) - fft.begin();
    // 1024 bins up to HighestFFTFreq (10 MHz at the 40 MHz spectrum rate).
    EXPECT_NEAR(peak * channel.HighestFFTFreq() / 1024.0, 5.0, 0.5);
    gate.Open();
    channel.StopAcquisition();
}

}  // namespace
}  // namespace controls::multiascan
