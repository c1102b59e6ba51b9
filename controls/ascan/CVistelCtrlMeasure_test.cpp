#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/portio/EmptyBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;

using platform::Array;
using platform::Variant;
using platform::VarType;
using platform::com::AmbientSite;
using platform::com::UserMode;

constexpr float kUntouched = -7.0f;
constexpr std::int32_t kFlagUntouched = 99;

// An office-mode control at run time with its window: the host feeds the traces.
class CVistelCtrlMeasureTest : public testing::Test {
protected:
    CVistelCtrlMeasureTest() {
        ctl_->SetSite(&site_);
        site_.SetUserMode(UserMode::Design);
        ctl_->Put(id::OfficeMode, true);
        site_.SetUserMode(UserMode::Run);
        EXPECT_NE(ctl_->CreateControlWindow(&form_), nullptr);
    }
    ~CVistelCtrlMeasureTest() override { ctl_->DestroyControlWindow(); }

    // 400 points at 0 with one echo of `amplitude` at point 200.
    void FeedEcho(std::int16_t amplitude) {
        Array points(VarType::Int16, 400);
        points.Set(200, amplitude);
        ctl_->Call(id::SetAScanPoints, Variant::Ref(points), std::int16_t{400});
    }

    struct Measured {
        float result = kUntouched;
        std::int32_t flag = kFlagUntouched;
    };
    Measured Measure(std::int16_t code) {
        Measured m;
        ctl_->Call(id::GetMeasurement, code, Variant::Ref(m.result), Variant::Ref(m.flag));
        return m;
    }

    // The palette index at (x, y) of the picture the window shows now.
    int ShownIndex(int x, int y) {
        QApplication::processEvents();
        const auto frame = ctl_->ShownFrame();
        if (!frame || !frame->picture) return -1;
        return frame->picture->image.At(x, y);
    }

    // Pixels in the marker's colour in the picture the window shows now.
    int MarkerPixels() {
        QApplication::processEvents();
        const auto frame = ctl_->ShownFrame();
        if (!frame || !frame->picture) return -1;
        const auto& bits = frame->picture->image.bits;
        return static_cast<int>(std::count(bits.begin(), bits.end(), 5));
    }

    platform::portio::ScopedPortBus bus_{std::make_shared<platform::portio::EmptyBus>()};
    testing_support::ScopedTempRegistry registry_;
    AmbientSite site_{UserMode::Run};
    QWidget form_;
    std::shared_ptr<CVistelCtrl> ctl_ = CVistelCtrl::Create(BoardKind::Vistel);
};

TEST_F(CVistelCtrlMeasureTest, MeasuresTheHostsTraceByCode) {
    ctl_->Put(id::GateAVisible, true);  // gate A: 30..70 mm, 30 %
    FeedEcho(400);
    struct Case {
        std::int16_t code;
        std::int32_t flag;
        float result;
    };
    const Case cases[] = {
        {2, 0, 50.125f},                     // sound path of column 200
        {1, 0, 30.799f},                     // 200 * 100 / (1.6275 * 399) us
        {6, 0, 400 * 100.0f / 511},          // % of the screen height
        {5, 0, 20 * std::log10(400 / 153.0f)},  // against the 30 % level
        {8, 6, kUntouched},                  // gate B is off
        {13, 6, kUntouched},                 // so is every two-gate code
        {20, 4, kUntouched},
        {0, kFlagUntouched, kUntouched},     // the read-out only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        const Measured m = Measure(c.code);
        EXPECT_EQ(m.flag, c.flag);
        EXPECT_NEAR(m.result, c.result, 0.001f);
    }
}

TEST_F(CVistelCtrlMeasureTest, NoTraceNoMeasurement) {
    ctl_->Put(id::GateAVisible, true);
    const Measured m = Measure(2);
    EXPECT_EQ(m.flag, 5);
    EXPECT_EQ(m.result, kUntouched);
}

TEST_F(CVistelCtrlMeasureTest, GetLogicAnswersTheGateAlarms) {
    ctl_->Put(id::GateAVisible, true);
    FeedEcho(400);
    struct Case {
        std::int16_t gate, mode;
        bool alarm;
    };
    const Case cases[] = {
        {0, 1, true}, {0, 2, false},  // gate A sees the echo
        {1, 1, false}, {1, 2, true},  // gate B is off: no crossing
        {2, 1, false}, {0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gate " << c.gate << ", mode " << c.mode);
        EXPECT_EQ(ctl_->Call(id::GetLogic, c.gate, c.mode).ToBool(), c.alarm);
    }
    FeedEcho(100);  // below the threshold
    EXPECT_FALSE(ctl_->Call(id::GetLogic, std::int16_t{0}, std::int16_t{1}).ToBool());
}

TEST_F(CVistelCtrlMeasureTest, SetGatesReachesTheGatesButNotTheProperties) {
    FeedEcho(400);
    // Gate B on at 40..70 mm, 30 %; gate A left alone.
    ctl_->Call(id::SetGates, std::int16_t{2}, false, std::int16_t{0}, 0.0f, 0.0f, true, std::int16_t{30}, 40.0f, 30.0f);
    const Measured m = Measure(8);
    EXPECT_EQ(m.flag, 0);
    EXPECT_NEAR(m.result, 50.125f, 0.001f);
    EXPECT_EQ(Measure(2).flag, 6) << "gate A stays off";
    EXPECT_EQ(ctl_->Get(id::GateBStart).ToSingle(), 60.0f);
    EXPECT_FALSE(ctl_->Get(id::GateBVisible).ToBool());
}

// The echo rises from 0 at point 199 to 400 at point 200, crossing the 30 % line
// (row 139) at column 199: the marker sits there on the still trace.
TEST_F(CVistelCtrlMeasureTest, ANewHostTraceClearsTheMarkers) {
    ctl_->Put(id::GateAVisible, true);
    FeedEcho(400);
    ASSERT_EQ(Measure(2).flag, 0);
    ASSERT_GT(MarkerPixels(), 0);
    FeedEcho(300);
    EXPECT_EQ(MarkerPixels(), 0) << "the old trace's marker is gone";
    ASSERT_EQ(Measure(2).flag, 0);
    EXPECT_GT(MarkerPixels(), 0) << "measuring marks the new trace";
}

TEST_F(CVistelCtrlMeasureTest, MarkersShowOnTheStillTraceUntilMeasOff) {
    ctl_->Put(id::GateAVisible, true);
    FeedEcho(400);
    EXPECT_NE(ShownIndex(199, 139), 5);
    ASSERT_EQ(Measure(2).flag, 0);
    EXPECT_EQ(ShownIndex(199, 139), 5);
    EXPECT_EQ(ShownIndex(199, 136), 5) << "top of the diamond";
    ctl_->Call(id::MeasOff);
    EXPECT_NE(ShownIndex(199, 139), 5);
    ASSERT_EQ(Measure(8).flag, 6);
    EXPECT_NE(ShownIndex(199, 139), 5) << "a failed measurement clears the markers";
}

TEST_F(CVistelCtrlMeasureTest, FindAllCopiesNoMoreThanTheHostsArrayHolds) {
    ctl_->Put(id::GateAVisible, true);
    FeedEcho(400);
    for (const std::int32_t capacity : {16, 3}) {
        SCOPED_TRACE(capacity);
        Array results(VarType::Single, capacity);
        for (std::int32_t i = 0; i < capacity; ++i) results.Set(i, kUntouched);
        EXPECT_EQ(ctl_->Call(id::FindAll, std::int16_t{0}, false, std::int16_t{0}, Variant::Ref(results)).ToInt32(), 1);
        EXPECT_NEAR(results.Get(0).ToSingle(), 30.799f, 0.001f);
        EXPECT_NEAR(results.Get(1).ToSingle(), 20 * std::log10(400 / 255.0f), 0.001f);
        EXPECT_EQ(results.Get(capacity - 1).ToSingle(), 0.0f) << "no second echo";
    }
    Array results(VarType::Single, 16);
    results.Set(0, kUntouched);
    EXPECT_EQ(ctl_->Call(id::FindAll, std::int16_t{1}, false, std::int16_t{0}, Variant::Ref(results)).ToInt32(), 0);
    EXPECT_EQ(results.Get(0).ToSingle(), kUntouched) << "gate B is off: nothing written";
}

// A DAC curve rising from 100 at column 0 to 300 at column 399 stands at 200 under the
// echo of 400 at column 200: 6 dB above it, whether measured or listed.
TEST_F(CVistelCtrlMeasureTest, FindAllAgainstTheCurveAgreesWithTheMeasurement) {
    std::array<std::byte, 2 * DACPoint::kBytes> records{};
    DACPoint{0.0f, 100, 0.0f}.WriteTo(records.data());
    DACPoint{61.44f, 300, 0.0f}.WriteTo(records.data() + DACPoint::kBytes);  // the end of 100 mm
    const platform::LentMemory lent{std::span<const std::byte>(records)};
    ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{2}, lent.Argument());
    ctl_->Put(id::DACMode, std::int32_t{1});
    ctl_->Put(id::GateAVisible, true);
    FeedEcho(400);
    const Measured measured = Measure(18);
    ASSERT_EQ(measured.flag, 0);
    EXPECT_NEAR(measured.result, 20 * std::log10(400 / 200.0f), 0.001f);

    struct Case {
        std::int16_t curveMode;
        bool normalise;
        float db;
    };
    const float halfScreen = 20 * std::log10(400 / 255.0f);
    for (const Case c : {Case{1, true, measured.result}, Case{0, true, halfScreen}, Case{1, false, halfScreen}}) {
        SCOPED_TRACE(testing::Message() << "CurveMode " << c.curveMode << ", normalised " << c.normalise);
        ctl_->Put(id::CurveMode, c.curveMode);
        Array results(VarType::Single, 16);
        ASSERT_EQ(ctl_->Call(id::FindAll, std::int16_t{0}, c.normalise, std::int16_t{0}, Variant::Ref(results)).ToInt32(),
                  1);
        EXPECT_NEAR(results.Get(1).ToSingle(), c.db, 0.001f);
    }
}

// Below two DAC points there is no curve to measure against, whatever CurveMode says:
// the echoes are listed against half the screen height, never against a curve of no
// points (infinite dB) or one the host has cleared.
TEST_F(CVistelCtrlMeasureTest, FindAllWithoutACurveMeasuresAgainstHalfTheScreen) {
    ctl_->Put(id::DACMode, std::int32_t{1});
    ctl_->Put(id::CurveMode, std::int16_t{1});
    ctl_->Put(id::GateAVisible, true);
    FeedEcho(400);
    std::array<std::byte, 2 * DACPoint::kBytes> records{};
    DACPoint{0.0f, 100, 0.0f}.WriteTo(records.data());
    DACPoint{61.44f, 300, 0.0f}.WriteTo(records.data() + DACPoint::kBytes);
    const platform::LentMemory lent{std::span<const std::byte>(records)};
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no points yet", [] {}},
        {"a curve cleared", [&] {
             ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{2}, lent.Argument());
             ctl_->Call(id::ClearCurvePoints);
         }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        prepare();
        Array results(VarType::Single, 16);
        ASSERT_EQ(ctl_->Call(id::FindAll, std::int16_t{0}, true, std::int16_t{0}, Variant::Ref(results)).ToInt32(), 1);
        EXPECT_NEAR(results.Get(1).ToSingle(), 20 * std::log10(400 / 255.0f), 0.001f);
    }
}

}  // namespace
}  // namespace controls::ascan
