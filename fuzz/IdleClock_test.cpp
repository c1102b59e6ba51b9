#include "fuzz/IdleClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QTimer>
#include <QWaitCondition>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using fuzz::idle::RealNow;

// Far longer than any of these waits takes even on a busy machine, far shorter than the
// steps: a wait that counted its deadline on the stepped clock would last the steps.
constexpr auto kRealMost = 20s;
constexpr auto kStep = 120s;

class IdleClock : public testing::Test {
protected:
    static void SetUpTestSuite() { fuzz::idle::Install(); }
};

TEST_F(IdleClock, ATimerWaitIsSteppedOverAndTheClockShowsIt) {
    const auto real = RealNow();
    const auto steady = std::chrono::steady_clock::now();
    QEventLoop loop;
    bool fired = false;
    QTimer::singleShot(kStep, Qt::PreciseTimer, &loop, [&] {
        fired = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(fired);
    EXPECT_GE(std::chrono::steady_clock::now() - steady, kStep);
    EXPECT_LT(RealNow() - real, kRealMost);

    const auto before = std::chrono::steady_clock::now();
    fuzz::idle::Pass(kStep);  // the harness's own pause
    EXPECT_GE(std::chrono::steady_clock::now() - before, kStep);
}

TEST_F(IdleClock, ATimedWaitOnAnotherClockUserLastsWhatItAskedFor) {
    fuzz::idle::Pass(kStep);
    // The standard library's wait on the steady clock.
    {
        std::mutex mutex;
        std::condition_variable cv;
        std::unique_lock lock(mutex);
        const auto real = RealNow();
        EXPECT_EQ(cv.wait_for(lock, 20ms), std::cv_status::timeout);
        EXPECT_GE(RealNow() - real, 20ms);
        EXPECT_LT(RealNow() - real, kRealMost);
    }
    // Qt's, on a condition made for the monotonic clock.
    {
        QMutex mutex;
        QWaitCondition condition;
        QMutexLocker lock(&mutex);
        const auto real = RealNow();
        EXPECT_FALSE(condition.wait(&mutex, QDeadlineTimer(20)));
        EXPECT_GE(RealNow() - real, 20ms);
        EXPECT_LT(RealNow() - real, kRealMost);
    }
}

}  // namespace
