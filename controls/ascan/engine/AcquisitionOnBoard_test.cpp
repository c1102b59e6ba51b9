// The acquisition end to end on the virtual board, in real time.
#include "controls/ascan/engine/Acquisition.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/base/Rounding.h"
#include "platform/board/VirtualBoard.h"
#include "platform/portio/EmptyBus.h"
#include "platform/portio/PortIO.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::ascan {
namespace {

using namespace std::chrono_literals;
using platform::board::BoardConfig;
using platform::board::DigitizerModel;
using platform::board::ShotMode;
using platform::board::VirtualBoard;
using platform::portio::ScopedPortBus;
using testing_support::ScopedTempRegistry;

// WriteGain's two registers are 12 and 13 ports above this base.
constexpr std::uint16_t kPulserBase = 800;

// Receiver gain as the instrument library writes it (low range, up to 60 dB).
void WriteGain(int db) {
    // Worked for 20 dB: 20 / 2.4 × 2.5 + 55 = 75.83, written as 76, and 20 / 1.71 × 5 + 45 =
    // 103.48, written as 103. The board reads these back as 20 dB of gain, as the test checks.
    platform::portio::Outp(kPulserBase + 12, platform::RoundHalfAway(db / 2.4 * 2.5 + 55));
    platform::portio::Outp(kPulserBase + 13, platform::RoundHalfAway(db / 1.71 * 5 + 45));
}

// Waits for frames through the ready handler, as a window would.
class FrameWaiter {
public:
    // The handler runs on the worker after each shot, so the count is kept under this object's
    // mutex and each frame wakes Next.
    explicit FrameWaiter(Acquisition& acq) : acq_(acq) {
        acq_.Frames().SetReadyHandler([this] {
            std::lock_guard lock(mutex_);
            ++frames_;
            cv_.notify_all();
        });
    }
    // Clears the handler so a later shot cannot call into this object after it is destroyed.
    ~FrameWaiter() { acq_.Frames().SetReadyHandler(nullptr); }

    // The latest frame once `count` more have arrived; null on a timeout.
    std::shared_ptr<const AScanFrame> Next(int count = 1) {
        std::unique_lock lock(mutex_);
        // The target counts from the frames already seen, so Next(2) waits for two new frames
        // whatever arrived before.
        const int target = frames_ + count;
        // The predicate handles spurious wake-ups; after 5 s the caller gets null and its ASSERT
        // fails instead of hanging.
        if (!cv_.wait_for(lock, 5s, [&] { return frames_ >= target; })) return nullptr;
        // This may be newer than the target frame if more frames arrived before the lock was taken
        // back.
        return acq_.Frames().Latest();
    }

private:
    Acquisition& acq_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int frames_ = 0;  // guarded by mutex_
};

// The column of the first highest point in [from, to), counted from the frame's start; to must not
// exceed the point count.
std::size_t PeakColumn(const AScanFrame& frame, std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::max_element(frame.points.begin() + from, frame.points.begin() + to) -
                                    frame.points.begin());
}

class AcquisitionOnBoardTest : public testing::Test {
protected:
    // Routes the port functions to a one-channel board with one scene on channel 0, until the next
    // Install or the end of the fixture.
    std::shared_ptr<VirtualBoard> Install(DigitizerModel model) {
        auto board = std::make_shared<VirtualBoard>(BoardConfig{.model = model, .channels = 1});
        platform::board::Scene scene;
        // 25 and 5920 match the 25 mm where the tests look for the echo and the velocity they set.
        scene.block = {25.0, 5920.0, 0.0, {}};
        EXPECT_TRUE(board->SetScene(0, scene));
        bus_.reset();  // scopes nest: the previous one must go first
        bus_ = std::make_unique<ScopedPortBus>(board);
        return board;
    }

    ScopedTempRegistry registry_;
    std::unique_ptr<ScopedPortBus> bus_;
};

TEST_F(AcquisitionOnBoardTest, NothingStartsWithoutABoard) {
    // An empty bus answers the probe with no board.
    bus_ = std::make_unique<ScopedPortBus>(std::make_shared<platform::portio::EmptyBus>());
    Acquisition acq;
    // Initialize is still true: it turns false only when a handler lets the owner go.
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    acq.StartOperation();
    EXPECT_FALSE(acq.BoardPresent());
    EXPECT_FALSE(acq.IsRunning());
}

TEST_F(AcquisitionOnBoardTest, BackWallSitsWhereRangeAndVelocityPutItAndFollowsTheGain) {
    for (auto [kind, model] : {std::pair{BoardKind::Vistel, DigitizerModel::First},
                               std::pair{BoardKind::Monela, DigitizerModel::Second}}) {
        SCOPED_TRACE(kind == BoardKind::Vistel ? "first board" : "second board");
        auto board = Install(model);
        Acquisition acq{BoardModel(kind)};
        EXPECT_TRUE(acq.Initialize(RunMode::Run));
        ASSERT_TRUE(acq.BoardPresent());
        ASSERT_EQ(acq.SetUSVelocity(5920.0f), SetResult::Applied);  // 100 mm of steel: 40 MHz
        EXPECT_TRUE(acq.Retime());
        WriteGain(20);
        ASSERT_DOUBLE_EQ(board->FrontEndSettings(0).gainDb, 20.0);

        FrameWaiter frames(acq);
        acq.StartOperation();
        ASSERT_TRUE(acq.IsRunning());
        const auto at20 = frames.Next(2);
        ASSERT_TRUE(at20);
        ASSERT_EQ(at20->points.size(), 400u);
        // 25 mm of a 100 mm screen: column 25 * 399 / 100 = 99.75. The initial pulse
        // fills the first columns and the second back-wall echo sits at 200.
        const std::size_t column = PeakColumn(*at20, 50, 150);
        // One column either way allows for rounding of the echo's position.
        EXPECT_NEAR(static_cast<double>(column), 99.75, 1.0);
        const double low = at20->points[column];

        WriteGain(26);
        // The first of these two frames may come from a shot begun before the new gain; the second
        // begins after it.
        const auto at26 = frames.Next(2);
        ASSERT_TRUE(at26);
        const double high = at26->points[PeakColumn(*at26, 50, 150)];
        EXPECT_LT(high, 1022.0);
        // 6 dB more gain multiplies the amplitude by 10^(6/20) ≈ 1.995. The check above keeps the
        // peak under 1022, so both readings in the ratio lie below that value.
        EXPECT_NEAR(high / low, 1.995, 0.1) << low << " -> " << high;
        acq.StopOperation();
    }
}

TEST_F(AcquisitionOnBoardTest, TofdModeRestartsWithTheFinerTrace) {
    Install(DigitizerModel::First);
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    ASSERT_EQ(acq.SetUSVelocity(5920.0f), SetResult::Applied);
    EXPECT_TRUE(acq.Retime());
    ASSERT_EQ(acq.SetRange(200.0f), SetResult::Applied);  // 2702 samples at 40 MHz
    EXPECT_TRUE(acq.Retime());
    FrameWaiter frames(acq);
    acq.StartOperation();
    ASSERT_TRUE(frames.Next());
    // Switching restarts the running worker, so the next line finds it running.
    EXPECT_TRUE(acq.SetTOFDMode(true));
    EXPECT_TRUE(acq.IsRunning());
    // The first of two frames may still be from a shot before the switch.
    const auto frame = frames.Next(2);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->points.size(), 1600u);
    EXPECT_EQ(frame->size, TraceSize::Tofd);
    // 25 mm of 200 mm over 1600 points.
    EXPECT_NEAR(static_cast<double>(PeakColumn(*frame, 100, 300)), 25.0 / 200.0 * 1599.0, 4.0);
}

TEST_F(AcquisitionOnBoardTest, StopEndsTheWorkerPromptlyWhenTheBoardNeverFinishes) {
    auto board = Install(DigitizerModel::First);
    // No shot ever finishes, so every shot stays in its status poll until it times out.
    board->SetShotMode(ShotMode::NeverCompletes);
    Acquisition acq;
    EXPECT_TRUE(acq.Initialize(RunMode::Run));
    FrameWaiter frames(acq);
    acq.StartOperation();
    std::this_thread::sleep_for(60ms);  // inside the status poll of the first shot
    const auto begin = std::chrono::steady_clock::now();
    acq.StopOperation();
    // Stop must end the worker well inside 500 ms, even in the middle of the poll.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 500ms);
    EXPECT_FALSE(acq.IsRunning());
    EXPECT_FALSE(acq.Frames().Latest()) << "no shot completed";
    // The board counts at least one shot started, though no frame followed it.
    EXPECT_GE(board->Acquisition(0).shots, 1u);

    // And again after the poll has given up and the worker pauses between shots.
    acq.StartOperation();
    std::this_thread::sleep_for(150ms);
    const auto again = std::chrono::steady_clock::now();
    acq.StopOperation();
    EXPECT_LT(std::chrono::steady_clock::now() - again, 500ms);
    // The restart started at least one more shot before the stop.
    EXPECT_GE(board->Acquisition(0).shots, 2u);
}

}  // namespace
}  // namespace controls::ascan
