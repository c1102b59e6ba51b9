/*
 * Tests the control's DAC and dB-per-mm curves through its dispatch interface, as a host drives
 * them with Put, Get, Call and event handlers. The fixture builds a windowless control at run time
 * and records each raised event id in raised_, passing it on to onEvent_ when one is set. Records
 * lays points out as host records, and LentMemory turns them into the lent argument that
 * SetCurveMileStones, AddDACPoint and DBMMChange's answer expect. Hosted adds a shown form, so the
 * last test can compare the drawn frames of two controls byte for byte.
 */
#include "controls/ascan/CVistelCtrl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/ascan/screen/FFTMarkTestSupport.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/AmbientSite.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;
namespace event = vistel::event;
using platform::Args;
using platform::Array;
using platform::DispId;
using platform::LentMemory;
using platform::Variant;
using platform::VarType;
using platform::com::AmbientSite;
using platform::com::UserMode;

// Host-side DAC records as a host lays them out.
std::vector<std::byte> Records(std::initializer_list<DACPoint> points) {
    // Point i is written at offset i * DACPoint::kBytes in list order, so two points fill 2 *
    // kBytes bytes, the least SetCurveMileStones accepts for a count of 2.
    std::vector<std::byte> bytes(points.size() * DACPoint::kBytes);
    std::size_t i = 0;
    for (const DACPoint& p : points) p.WriteTo(bytes.data() + DACPoint::kBytes * i++);
    return bytes;
}

// A control at run time without a window; each event goes to `onEvent`.
class CVistelCtrlCurvesTest : public testing::Test {
protected:
    // The site is set before events are connected, and onEvent_ is checked because most tests
    // leave it unset.
    CVistelCtrlCurvesTest() {
        ctl_->SetSite(&site_);
        events_ = ctl_->Events()->Connect([this](DispId id, Args& args) {
            raised_.push_back(id);
            if (onEvent_) onEvent_(id, args);
        });
    }
    // GetDACArray copies min(out.size(), curve size) columns, so 400 columns are read; the tests
    // look at columns 0 and 399.
    std::vector<std::int16_t> DacArray() {
        Array out(VarType::Int16, 400);
        ctl_->Call(id::GetDACArray, Variant::Ref(out));
        std::vector<std::int16_t> v;
        for (int i = 0; i < 400; ++i) v.push_back(out.Get(i).ToInt16());
        return v;
    }

    testing_support::ScopedTempRegistry registry_;
    AmbientSite site_{UserMode::Run};
    // Declared after registry_ and site_, so the control is destroyed before them.
    std::shared_ptr<CVistelCtrl> ctl_ = CVistelCtrl::Create(BoardKind::Vistel);
    std::vector<DispId> raised_;
    std::function<void(DispId, Args&)> onEvent_;
    platform::ConnectionPoint::Cookie events_ = 0;
};

TEST_F(CVistelCtrlCurvesTest, DbmmHandsTheHostItsFortyPointsInsideTheCall) {
    // Exactly 40 records: CopyToHost writes nothing into a span shorter than 40 * kBytes.
    std::array<std::byte, 40 * DACPoint::kBytes> host{};
    const LentMemory lent{std::span<std::byte>(host)};
    std::vector<std::int16_t> counts;
    onEvent_ = [&](DispId id, Args& args) {
        if (id != event::DBMMChange) return;
        counts.push_back(args[0].ToInt16());
        // The lent address goes into args[1], the RefAddress that RaiseDbmmChange reads back; only
        // the 40-point call is answered, because a count of 0 copies nothing.
        if (args[0].ToInt16() == 40) args[1].Assign(lent.Argument());
    };
    // 0.001 is above the on threshold, so SetDBMM stores it and BuildDACCurve regenerates the
    // points, raising DBMMChange(40) exactly once.
    ctl_->Put(id::DBMM, 0.001f);
    ASSERT_EQ(counts, std::vector<std::int16_t>{40});
    EXPECT_FLOAT_EQ(ctl_->Get(id::DBMM).ToSingle(), 0.001f);
    const DACPoint first = DACPoint::ReadFrom(host.data());
    const DACPoint last = DACPoint::ReadFrom(host.data() + 39 * DACPoint::kBytes);
    EXPECT_EQ(first.amplitude, 511);
    EXPECT_FLOAT_EQ(first.gain, -0.001f);
    EXPECT_GT(last.time, first.time);
    EXPECT_EQ(ctl_->DACPoints().size(), 40u);
    EXPECT_EQ(DacArray()[0], 511);

    counts.clear();
    // 0.0009 is not above the threshold, so SetDBMM clears the points and count, then raises
    // DBMMChange(0) last.
    ctl_->Put(id::DBMM, 0.0009f);
    EXPECT_EQ(counts, std::vector<std::int16_t>{0}) << "0.0009 ends recording";
    EXPECT_EQ(ctl_->Get(id::DBMM).ToSingle(), 0.0f);
    EXPECT_TRUE(ctl_->DACPoints().empty());
}

// With a dB/mm curve on, a geometry setter rebuilds its points for the host before the
// timebase moves (the range alone retimes first), so the host hears DBMMChange first.
TEST_F(CVistelCtrlCurvesTest, GeometryRebuildsTheDbmmPointsBeforeTheTimebaseMoves) {
    ctl_->Put(id::DBMM, 0.5f);
    struct Case {
        const char* what;
        DispId property;
        Variant value;
        float highest;  // MHz after the change
        std::vector<DispId> order;
    };
    const Case cases[] = {
        {"velocity 1000 m/s: 200 µs", id::USVelocity, 1000.0f, 5.0f, {event::DBMMChange, event::HighestFFTChanged}},
        {"range 250 mm: 500 µs", id::Range, 250.0f, 2.5f, {event::HighestFFTChanged, event::DBMMChange}},
        {"through-transmission: 250 µs", id::TTMode, true, 5.0f, {event::DBMMChange, event::HighestFFTChanged}},
    };
    // The cases run in turn on one control, so each starts from the geometry the previous one
    // left, with dB/mm still on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raised_.clear();
        ctl_->Put(c.property, c.value);
        EXPECT_FLOAT_EQ(ctl_->HighestFFTFreq(), c.highest);
        std::vector<DispId> order;
        // Only these two events are kept, so other events the setters raise cannot break the order
        // check.
        for (DispId e : raised_)
            if (e == event::DBMMChange || e == event::HighestFFTChanged) order.push_back(e);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(CVistelCtrlCurvesTest, DeletingDuringDbmmTakesTheGainTheHostAnswers) {
    struct Case {
        const char* what;
        bool answers;
        float gain;
    };
    // Both cases share one control; the Put of 0.5 at the top of each regenerates the full 40
    // points, so each delete leaves 39.
    for (const Case& c : {Case{"host answers 12.5 dB", true, 12.5f}, Case{"host does not answer", false, -0.5f}}) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::DBMM, 0.5f);
        raised_.clear();
        onEvent_ = [&](DispId id, Args& args) {
            // The answer replaces the gain reference; DelDACPoint applies it to every remaining
            // point only if the list still equals its snapshot. Without an answer the front
            // point's gain stays, here -0.5.
            if (id == event::DBMMCancelled && c.answers) args[0].Assign(12.5f);
        };
        ctl_->Call(id::DelDACPoint);
        EXPECT_EQ(raised_, std::vector<DispId>{event::DBMMCancelled});
        EXPECT_EQ(ctl_->Get(id::DBMM).ToSingle(), 0.0f);
        ASSERT_EQ(ctl_->DACPoints().size(), 39u);
        for (const DACPoint& p : ctl_->DACPoints()) EXPECT_EQ(p.gain, c.gain);
        // Cleared so the next case's Put does not run this case's handler.
        onEvent_ = nullptr;
    }
}

TEST_F(CVistelCtrlCurvesTest, MileStonesLoadCurvesAndRefuseOutsideTheLists) {
    // Two points at 10 and 20 µs on 100 mm of 5920 m/s steel: columns 118 and 236.
    ctl_->Put(id::USVelocity, 5920.0f);
    const auto two = Records({{10.0f, 400, 20.0f}, {20.0f, 200, 20.0f}});
    const LentMemory lentTwo{std::span<const std::byte>(two)};
    // Count 2 passes the 0..kMaxPoints and size checks; the list is no saved dB/mm list, so dB/mm
    // is zeroed and curve 0 rebuilt.
    ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{2}, lentTwo.Argument());
    const std::vector<std::int16_t> loaded = DacArray();
    EXPECT_EQ(loaded[0], 400);
    EXPECT_EQ(loaded[399], 200);

    // 41 zeroed records satisfy the size check for every case below, so each refusal comes from
    // the curve or count bounds alone, before Load.
    const std::vector<std::byte> many(41 * DACPoint::kBytes);
    const LentMemory lentMany{std::span<const std::byte>(many)};
    struct Case {
        const char* what;
        std::int16_t curve, count;
    };
    for (const Case& c : {Case{"curve 3", 3, 2}, Case{"curve -1", -1, 2}, Case{"41 points", 0, 41},
                          Case{"negative count", 0, -1}}) {
        SCOPED_TRACE(c.what);
        ctl_->Call(id::SetCurveMileStones, c.curve, c.count, lentMany.Argument());
        EXPECT_EQ(ctl_->DACPoints().size(), 2u);
        EXPECT_EQ(DacArray(), loaded);
    }

    // A stored dB-per-mm list comes back as its attenuation, its amplitudes regenerated.
    std::vector<std::byte> stored(40 * DACPoint::kBytes);
    // SavedDbmm recognises this list, so SetCurveMileStones hands 0.5 to SetDBMM, which
    // regenerates the 40 points and overwrites the loaded amplitude of 7.
    for (int i = 0; i < 40; ++i) DACPoint{i * 1.0f, 7, -0.5f}.WriteTo(stored.data() + i * DACPoint::kBytes);
    const LentMemory lentStored{std::span<const std::byte>(stored)};
    ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{40}, lentStored.Argument());
    EXPECT_FLOAT_EQ(ctl_->Get(id::DBMM).ToSingle(), 0.5f);
    EXPECT_EQ(ctl_->DACPoints()[0].amplitude, 511);

    // ClearCurvePoints zeroes the point count and dB/mm, and the shot-side count under the lock.
    ctl_->Call(id::ClearCurvePoints);
    EXPECT_TRUE(ctl_->DACPoints().empty());
    EXPECT_EQ(ctl_->Get(id::DBMM).ToSingle(), 0.0f);
}

// A window made again starts with no DAC points, and draws no DAC curve.
TEST_F(CVistelCtrlCurvesTest, AWindowMadeAgainDrawsNoDacCurve) {
    QWidget form;
    // Pending events are processed first, so the repaint has produced ShownFrame before DAC ink is
    // counted.
    auto dacPixels = [&] {
        QApplication::processEvents();
        return testing_support::InkPixels(ctl_->ShownFrame(), ink::kDac);
    };
    ASSERT_NE(ctl_->CreateControlWindow(&form), nullptr);
    ctl_->Put(id::DACMode, 1);
    const auto two = Records({{10.0f, 400, 20.0f}, {20.0f, 200, 20.0f}});
    const LentMemory lentTwo{std::span<const std::byte>(two)};
    ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{2}, lentTwo.Argument());
    ASSERT_GT(dacPixels(), 300);
    // The second window is made on the same control and form, after the curve was drawn in the
    // first.
    ctl_->DestroyControlWindow();
    ASSERT_NE(ctl_->CreateControlWindow(&form), nullptr);
    EXPECT_TRUE(ctl_->DACPoints().empty());
    EXPECT_EQ(dacPixels(), 0);
    ctl_->DestroyControlWindow();
}

TEST_F(CVistelCtrlCurvesTest, AddDACPointNeedsARunningAcquisition) {
    // DAC mode and a visible gate A are set, but the acquisition was never started, so
    // dac_.AddPoint refuses and AddDACPoint returns false before writing to the host records.
    ctl_->Put(id::DACMode, 3);
    ctl_->Put(id::GateAVisible, true);
    std::array<std::byte, 40 * DACPoint::kBytes> host{};
    const LentMemory lent{std::span<std::byte>(host)};
    EXPECT_FALSE(ctl_->Call(id::AddDACPoint, 20.0f, lent.Argument()).ToBool());
    EXPECT_TRUE(ctl_->DACPoints().empty());
}

TEST_F(CVistelCtrlCurvesTest, CurveVisibleIsStoredOnlyForTheThreeCurves) {
    // Index 3 is outside 0..2: the setter returns without storing, and the getter answers false.
    ctl_->Put(id::CurveVisible, std::int16_t{2}, true);
    ctl_->Put(id::CurveVisible, std::int16_t{3}, true);
    EXPECT_TRUE(ctl_->Get(id::CurveVisible, std::int16_t{2}).ToBool());
    EXPECT_FALSE(ctl_->Get(id::CurveVisible, std::int16_t{3}).ToBool());
}

namespace handler_calls {

// A control in its shown form drawing the DAC curve, each of its events answered by `onEvent`.
struct Hosted {
    // The form is shown so the window paints; DAC mode 1 makes the DAC curve drawn.
    Hosted() {
        ctl->SetSite(&site);
        events = ctl->Events()->Connect([this](DispId id, Args& args) {
            if (onEvent) onEvent(id, args);
        });
        ctl->CreateControlWindow(&form);
        form.show();
        ctl->Put(id::DACMode, 1);
    }
    // The destructor body runs before the members are destroyed, so the control window goes while
    // form still exists.
    ~Hosted() { ctl->DestroyControlWindow(); }
    std::vector<std::int16_t> DacArray() {
        Array out(VarType::Int16, 400);
        ctl->Call(id::GetDACArray, Variant::Ref(out));
        std::vector<std::int16_t> v;
        for (int i = 0; i < 400; ++i) v.push_back(out.Get(i).ToInt16());
        return v;
    }
    std::vector<std::uint8_t> Pixels() {
        QApplication::processEvents();
        const auto frame = ctl->ShownFrame();
        // Raw image bytes allow an exact comparison; empty when no frame or picture exists yet.
        return frame && frame->picture ? frame->picture->image.bits : std::vector<std::uint8_t>{};
    }

    AmbientSite site{UserMode::Run};
    QWidget form;
    std::shared_ptr<CVistelCtrl> ctl = CVistelCtrl::Create(BoardKind::Vistel);
    std::function<void(DispId, Args&)> onEvent;
    platform::ConnectionPoint::Cookie events = 0;
};

}  // namespace handler_calls

// What a host calls inside DBMMChange or DBMMCancelled stands as if it called it just
// after: the control goes on with the curve, the window and the points the handler left.
TEST(CVistelCtrlDbmmHandlerTest, CallsInsideTheCurvesEventsEndAsTheSameCallsAfterThem) {
    testing_support::ScopedTempRegistry registry;
    const auto three = Records({{5.0f, 300, 20.0f}, {10.0f, 200, 20.0f}, {20.0f, 100, 20.0f}});
    const LentMemory lentThree{std::span<const std::byte>(three)};
    using Step = std::function<void(CVistelCtrl&)>;
    struct Case {
        const char* what;
        Step before;   // on both controls
        Step call;     // raises the event
        DispId event;
        int count;     // DBMMChange's point count
        Step inEvent;  // inside the event on one control, after the call on the other
    };
    const Case cases[] = {
        {"recording restarted inside DBMMChange(0)", [](CVistelCtrl& c) { c.Put(id::DBMM, 0.5f); },
         [](CVistelCtrl& c) { c.Put(id::DBMM, 0.0f); }, event::DBMMChange, 0,
         [](CVistelCtrl& c) { c.Put(id::DBMM, 0.05f); }},
        {"range put inside DBMMChange(40)", [](CVistelCtrl&) {}, [](CVistelCtrl& c) { c.Put(id::DBMM, 0.05f); },
         event::DBMMChange, 40, [](CVistelCtrl& c) { c.Put(id::Range, 250.0f); }},
        {"points loaded inside DBMMCancelled", [](CVistelCtrl& c) { c.Put(id::DBMM, 0.5f); },
         [](CVistelCtrl& c) { c.Call(id::DelDACPoint); }, event::DBMMCancelled, 0,
         [&](CVistelCtrl& c) {
             c.Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{3}, lentThree.Argument());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler_calls::Hosted inside, after;
        for (handler_calls::Hosted* h : {&inside, &after}) {
            c.before(*h->ctl);
            // Both controls answer DBMMCancelled with 7.5, so the delete case takes the same gain
            // either way; inside's handler is then replaced by one that also runs inEvent.
            h->onEvent = [](DispId id, Args& args) {
                if (id == event::DBMMCancelled) args[0].Assign(7.5f);
            };
        }
        bool called = false;
        inside.onEvent = [&](DispId id, Args& args) {
            if (id == event::DBMMCancelled) args[0].Assign(7.5f);
            // Runs inEvent once, for the named event and, for DBMMChange, the matching count;
            // called blocks the nested DBMMChange(40) that restarting recording raises.
            if (id != c.event || called || (id == event::DBMMChange && args[0].ToInt16() != c.count)) return;
            called = true;
            c.inEvent(*inside.ctl);
        };
        // The inside control goes first, and the assert proves its handler really ran inEvent.
        c.call(*inside.ctl);
        ASSERT_TRUE(called);
        c.call(*after.ctl);
        c.inEvent(*after.ctl);

        // dB/mm, points, curve columns and pixels must all match between the two controls.
        EXPECT_EQ(inside.ctl->DBMM(), after.ctl->DBMM());
        EXPECT_TRUE(std::ranges::equal(inside.ctl->DACPoints(), after.ctl->DACPoints()));
        EXPECT_EQ(inside.DacArray(), after.DacArray());
        const auto pixels = after.Pixels();
        // A curve must be drawn, so equal pixels cannot come from two blank frames.
        EXPECT_GT(testing_support::InkPixels(after.ctl->ShownFrame(), ink::kDac), 300) << "a curve to compare";
        EXPECT_TRUE(inside.Pixels() == pixels);
    }
}

}  // namespace
}  // namespace controls::ascan
