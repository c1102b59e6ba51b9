// The A-scan control end to end on the virtual board, in real time.
#include "controls/ascan/CVistelCtrl.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/base/Rounding.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/portio/PortIO.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::ascan {
namespace {

using namespace std::chrono_literals;
using platform::board::BoardConfig;
using platform::board::DigitizerModel;
using platform::board::VirtualBoard;

constexpr std::uint16_t kPulserBase = 800;

// Receiver gain as the instrument library writes it (low range, up to 60 dB).
void WriteGain(int db) {
    platform::portio::Outp(kPulserBase + 12, platform::RoundHalfAway(db / 2.4 * 2.5 + 55));
    platform::portio::Outp(kPulserBase + 13, platform::RoundHalfAway(db / 1.71 * 5 + 45));
}

// The topmost row of a trace pixel in columns [from, to), inside the frame.
int TopOfTrace(const IndexedImage& image, int from, int to) {
    for (int y = 1; y < 199; ++y)
        for (int x = from; x < to; ++x)
            if (image.At(x, y) == ink::kTrace) return y;
    return 199;
}

TEST(CVistelCtrlOnBoardTest, TheWindowShowsTheBackWallAndTheGate) {
    testing_support::ScopedTempRegistry registry;
    auto board = std::make_shared<VirtualBoard>(BoardConfig{.model = DigitizerModel::Second, .channels = 1});
    platform::board::Scene scene;
    scene.block = {25.0, 5920.0, 0.0, {}};  // steel
    ASSERT_TRUE(board->SetScene(0, scene));
    platform::portio::ScopedPortBus bus(board);

    QWidget form;
    auto ctl = CVistelCtrl::Create(BoardKind::Monela);
    ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
    ASSERT_TRUE(ctl->BoardPresent());
    ctl->Put(vistel::id::USVelocity, 5920.0f);  // 100 mm of steel on the screen
    ctl->Put(vistel::id::GateAVisible, true);   // gate A, 30..70 mm: columns 120..279 on row 139
    WriteGain(30);
    QApplication::processEvents();
    const std::uint64_t before = ctl->ShownFrame() ? ctl->ShownFrame()->sequence : 0;
    ctl->Call(vistel::id::StartOperation);
    ASSERT_TRUE(ctl->IsRunning());

    std::shared_ptr<const AScanFrame> frame;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        frame = ctl->ShownFrame();
        if (frame && frame->picture && frame->points.size() == 400 && frame->sequence >= before + 3) break;
        std::this_thread::sleep_for(10ms);
    }
    ctl->Call(vistel::id::StopOperation);
    ASSERT_TRUE(frame && frame->picture && frame->points.size() == 400) << "no frame from the worker";
    const IndexedImage& image = frame->picture->image;
    // The back wall at 25 mm is column 99.75; between it and the gate the trace
    // stays near the baseline.
    EXPECT_LT(TopOfTrace(image, 97, 103), 100) << "at " << frame->points[100];
    EXPECT_GT(TopOfTrace(image, 140, 156), 180);
    EXPECT_EQ(image.At(150, 139), ink::kGateA);
    EXPECT_EQ(image.At(279, 139), ink::kGateA);
}

// The spectrum display's shots: a 5 MHz probe peaks at bin 512 of the 10 MHz scale,
// and the window's 1351 samples reach the pop-up as 300 binned points.
TEST(CVistelCtrlOnBoardTest, TheSpectrumPeaksAtTheProbesFrequency) {
    testing_support::ScopedTempRegistry registry;
    auto board = std::make_shared<VirtualBoard>(BoardConfig{.model = DigitizerModel::First, .channels = 1});
    platform::board::Scene scene;
    scene.block = {25.0, 5920.0, 0.0, {{12.0, 0.5}}};
    scene.probe = {5.0, 0.0};
    ASSERT_TRUE(board->SetScene(0, scene));
    platform::portio::ScopedPortBus bus(board);

    QWidget form;
    auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
    ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
    ASSERT_TRUE(ctl->BoardPresent());
    ctl->Put(vistel::id::USVelocity, 5920.0f);
    WriteGain(30);
    ctl->Put(vistel::id::DisplayMode, std::int16_t{vistel::Spectrum});
    ASSERT_EQ(ctl->DisplayMode(), vistel::Spectrum);
    EXPECT_FLOAT_EQ(ctl->HighestFFTFreq(), 10.0f);
    ctl->Call(vistel::id::StartOperation);

    platform::Array fft(platform::VarType::Int16, 1024), signal(platform::VarType::Int16, 300);
    std::int16_t points = 0;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline && points == 0) {
        QApplication::processEvents();
        points = ctl->Call(vistel::id::GetFFT, platform::Variant::Ref(fft), platform::Variant::Ref(signal)).ToInt16();
        std::this_thread::sleep_for(10ms);
    }
    const float peak = ctl->Call(vistel::id::FindFFTMax, 0.5f, 10.0f).ToSingle();
    ctl->Call(vistel::id::StopOperation);
    EXPECT_EQ(points, 300);
    EXPECT_NEAR(peak, 5.0f, 0.3f);
}

// A DAC point from the live echo under gate A lands in the host's list, 12 bytes a
// point, and a second one too close to it is refused.
TEST(CVistelCtrlOnBoardTest, AddDACPointRecordsTheLiveEchoIntoTheHostsList) {
    testing_support::ScopedTempRegistry registry;
    auto board = std::make_shared<VirtualBoard>(BoardConfig{.model = DigitizerModel::First, .channels = 1});
    platform::board::Scene scene;
    scene.block = {25.0, 5920.0, 0.0, {{12.0, 0.5}}};
    ASSERT_TRUE(board->SetScene(0, scene));
    platform::portio::ScopedPortBus bus(board);

    QWidget form;
    auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
    ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
    ctl->Put(vistel::id::USVelocity, 5920.0f);
    ctl->Put(vistel::id::Range, 60.0f);
    ctl->Put(vistel::id::GateAStart, 10.0f);  // over the flaw at 12 mm
    ctl->Put(vistel::id::GateAWidth, 4.0f);
    ctl->Put(vistel::id::GateAThreshold, std::int16_t{10});
    ctl->Put(vistel::id::GateAVisible, true);
    ctl->Put(vistel::id::DACMode, 3);
    WriteGain(30);
    ctl->Call(vistel::id::StartOperation);
    std::this_thread::sleep_for(300ms);

    std::vector<std::byte> host(40 * DACPoint::kBytes, std::byte{0x55});
    const platform::LentMemory lent{std::span<std::byte>(host)};
    const platform::Variant address = lent.Argument();
    const bool first = ctl->Call(vistel::id::AddDACPoint, 20.0f, address).ToBool();
    const bool again = ctl->Call(vistel::id::AddDACPoint, 20.0f, address).ToBool();
    ctl->Call(vistel::id::StopOperation);
    ASSERT_TRUE(first);
    EXPECT_FALSE(again) << "the same echo again lies within the spacing";
    const DACPoint p = DACPoint::ReadFrom(host.data());
    EXPECT_NEAR(p.time, 2 * 12.0 / 5.92, 0.15) << "the flaw's echo time in us";
    EXPECT_GT(p.amplitude, 25);
    EXPECT_LE(p.amplitude, 511);
    EXPECT_EQ(p.gain, 20.0f);
    EXPECT_EQ(host[DACPoint::kBytes], std::byte{0x55}) << "one point copied, nothing more";
}

}  // namespace
}  // namespace controls::ascan
