/*
 * Drives PolyvaDouble through its dispatch interface as a host would, by Put, Get, Call, Invoke
 * and CallByName, and checks its answers, its call log and the events it raises. Each test builds
 * its own double, with two channels unless a count is given. Curve records live in a local byte
 * buffer lent through platform::LentMemory. Event handlers are connected before the calls and
 * answer by-reference arguments as a host would.
 */
#include "testsupport/PolyvaDouble.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/LentMemory.h"

namespace {

// Alias for the static helper, so expected log lines read as Logged(id, "...").
constexpr auto Logged = &testsupport::PolyvaDouble::Logged;

using platform::Args;
using platform::Array;
using platform::AutomationError;
using platform::DispId;
using platform::Variant;
using platform::VarType;
using testsupport::PolyvaDouble;
namespace id = polyva::id;

// Returns the automation error number the call raises, or 0 when it returns normally; other
// exceptions pass through and fail the test.
int ErrorOf(auto&& call) {
    try {
        call();
    } catch (const AutomationError& e) {
        return e.Number();
    }
    return 0;
}

TEST(PolyvaDouble, LogsEveryCallWithKindAndArguments) {
    PolyvaDouble ctl;
    std::int16_t index = 1;
    // The index goes by reference, and the log keeps its resolved value 1.
    ctl.Put(id::Range, Variant::Ref(index), 250.0f);
    ctl.Put(id::GateAVisible, Variant::Ref(index), true);
    (void)ctl.Get(id::PRF, Variant::Ref(index));
    ctl.Call(id::Freeze, Variant::Ref(index));

    // The float prints as 250 and the bool as True in the log texts.
    EXPECT_EQ(ctl.Texts(),
              (std::vector<std::string>{Logged(id::Range, "put 1, 250"), Logged(id::GateAVisible, "put 1, True"),
                                        Logged(id::PRF, "get 1"), Logged(id::Freeze, "call 1")}));
    EXPECT_EQ(ctl.Ids(), (std::vector<DispId>{id::Range, id::GateAVisible, id::PRF, id::Freeze}));
    ASSERT_EQ(ctl.Calls(id::Range).size(), 1u);
    // args[1] is the put value that follows the index.
    EXPECT_EQ(ctl.Calls(id::Range)[0].args[1].ToSingle(), 250.0f);
    ctl.ClearLog();
    EXPECT_TRUE(ctl.Log().empty());
}

TEST(PolyvaDouble, KeepsValuesPerChannel) {
    PolyvaDouble ctl;
    ctl.Put(id::PRF, std::int16_t{0}, std::int16_t{500});
    ctl.Put(id::PRF, std::int16_t{1}, std::int16_t{1000});
    ctl.Put(id::Averaging, std::int16_t{1}, std::int16_t{4});
    ctl.Put(id::DisplayMode, std::int16_t{0}, std::int16_t{3});
    ctl.Put(id::DisplayMode, std::int16_t{0}, std::int16_t{7});  // outside 0..4: ignored
    EXPECT_EQ(ctl.Get(id::PRF, std::int16_t{0}).ToInt16(), 500);
    EXPECT_EQ(ctl.Get(id::PRF, std::int16_t{1}).ToInt16(), 1000);
    // Channel 0's averaging was never set and keeps the default 1.
    EXPECT_EQ(ctl.Get(id::Averaging, std::int16_t{0}).ToInt16(), 1);
    EXPECT_EQ(ctl.Get(id::Averaging, std::int16_t{1}).ToInt16(), 4);
    EXPECT_EQ(ctl.Get(id::DisplayMode, std::int16_t{0}).ToInt16(), 3);
    // Channel 1 keeps display mode 0, because each put changes only the channel its index names.
    EXPECT_EQ(ctl.Get(id::DisplayMode, std::int16_t{1}).ToInt16(), 0);
}

TEST(PolyvaDouble, BadChannelIndexRaisesOnlyOnTimeBaseAndDisplayMode) {
    struct Case {
        DispId id;
        platform::InvokeKind kind;
        int error;
    };
    using K = platform::InvokeKind;
    const Case cases[] = {
        {id::Range, K::PropertyPut, platform::err::InvalidChannelIndex},
        {id::ProbeDelay, K::PropertyPut, platform::err::InvalidChannelIndex},
        {id::USVelocity, K::PropertyPut, platform::err::InvalidChannelIndex},
        {id::DisplayDelay, K::PropertyPut, platform::err::InvalidChannelIndex},
        {id::DisplayMode, K::PropertyPut, platform::err::InvalidChannelIndex},
        {id::DisplayMode, K::PropertyGet, platform::err::InvalidChannelIndex},
        {id::GateAStart, K::PropertyPut, 0},
        {id::PRF, K::PropertyPut, 0},
        {id::PRF, K::PropertyGet, 0},
        {id::DBMM, K::PropertyPut, 0},
        {id::Reject, K::PropertyPut, 0},
    };
    // With one channel, index 1 is out of range in every case.
    PolyvaDouble ctl(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Args args{Variant(std::int16_t{1})};
        // Puts carry a value after the index; gets carry only the index.
        if (c.kind == K::PropertyPut) args.push_back(Variant(std::int16_t{1}));
        EXPECT_EQ(ErrorOf([&] { ctl.Invoke(c.id, c.kind, args); }), c.error);
    }
    // Members that ignore a bad index answer defaults: PRF 0, averaging 1 and GetMeasurement flag
    // 5.
    EXPECT_EQ(ctl.Get(id::PRF, std::int16_t{5}).ToInt16(), 0);
    EXPECT_EQ(ctl.Get(id::Averaging, std::int16_t{5}).ToInt16(), 1);
    float result = 0;
    std::int32_t flag = 0;
    ctl.Call(id::GetMeasurement, std::int16_t{3}, std::int16_t{0}, Variant::Ref(result), Variant::Ref(flag));
    EXPECT_EQ(flag, 5);
}

TEST(PolyvaDouble, MembersTheControlLacksRaise438) {
    PolyvaDouble ctl;
    // None of these names is in the dispatch table, so CallByName raises Member Not Supported.
    for (const char* name : {"GetAveragedAScan", "RangeMCS", "TOFDDirection", "TOFDOn", "LineDC"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf([&] { ctl.CallByName(name, std::int16_t{0}); }), platform::err::MemberNotSupported);
    }
    // Name lookup does not depend on letter case.
    EXPECT_EQ(ctl.GetIdOfName("usvelocity"), id::USVelocity);
}

TEST(PolyvaDouble, TraceCopiesStopAtTheCallersCapacity) {
    PolyvaDouble ctl;
    std::vector<std::int16_t> tofd(1600);
    // Values wrap at 1024, so element 1599 holds 575.
    for (std::size_t i = 0; i < tofd.size(); ++i) tofd[i] = static_cast<std::int16_t>(i % 1024);
    ctl.SetTrace(0, tofd);

    Array small(VarType::Int16, 400);
    // Outside TOFD mode at most 400 points come back, whatever the trace holds.
    EXPECT_EQ(ctl.Call(id::GetAScanPoints, std::int16_t{0}, Variant::Ref(small)).ToInt16(), 400);  // not in TOFD mode

    ctl.Put(id::TOFDMode, std::int16_t{0}, true);
    Array big(VarType::Int16, 1600);
    EXPECT_EQ(ctl.Call(id::GetAScanPoints, std::int16_t{0}, Variant::Ref(big)).ToInt16(), 1600);
    EXPECT_EQ(big.Get(1599).ToInt16(), 1599 % 1024);
    Array tiny(VarType::Int16, 300);
    // The caller's 300-element array caps the copy below the 1600-point TOFD limit.
    EXPECT_EQ(ctl.Call(id::GetAScanPoints, std::int16_t{0}, Variant::Ref(tiny)).ToInt16(), 300);

    ctl.Put(id::DisplayMode, std::int16_t{0}, std::int16_t{4});
    // After display mode 4 the call answers no points.
    EXPECT_EQ(ctl.Call(id::GetAScanPoints, std::int16_t{0}, Variant::Ref(big)).ToInt16(), 0);

    // The spectrum follows the same rule.
    ctl.SetSpectrum(0, std::vector<std::int16_t>(1024, 7), std::vector<std::int16_t>(500, 3));
    Array spectrum(VarType::Int16, 100);
    Array signal(VarType::Int16, 1000);
    // The spectrum fills all 100 of its elements; the return value counts the signal, capped at
    // 300 although the source holds 500 and the array 1000.
    EXPECT_EQ(ctl.Call(id::GetFFT, std::int16_t{0}, Variant::Ref(spectrum), Variant::Ref(signal)).ToInt16(), 300);
    EXPECT_EQ(spectrum.Get(99).ToInt16(), 7);
    // Element 300 lies past the copied signal and keeps its initial 0.
    EXPECT_EQ(signal.Get(300).ToInt16(), 0);
}

TEST(PolyvaDouble, FreezeKeepsTheTraceUntilUnFreeze) {
    PolyvaDouble ctl;
    ctl.SetTrace(1, {1, 2, 3});
    ctl.Call(id::Freeze, std::int16_t{1});
    // Changing the live trace after Freeze does not reach the snapshot.
    ctl.SetTrace(1, {9, 9, 9});
    Array out(VarType::Int16, 400);
    EXPECT_EQ(ctl.Call(id::GetAScanPoints, std::int16_t{1}, Variant::Ref(out)).ToInt16(), 3);
    EXPECT_EQ(out.Get(2).ToInt16(), 3);
    Array replaced = Array::Of(VarType::Int16, {std::int16_t{4}, std::int16_t{5}});
    ctl.Call(id::SetAScanPoints, std::int16_t{1}, Variant::Ref(replaced), std::int16_t{5});  // count beyond the array
    // The count of 5 is clamped to the two elements the array holds.
    EXPECT_EQ(ctl.FrozenTrace(1), (std::vector<std::int16_t>{4, 5}));
    ctl.Call(id::UnFreeze, std::int16_t{1});
    EXPECT_FALSE(ctl.Frozen(1));
    EXPECT_EQ(ctl.Call(id::GetAScanPoints, std::int16_t{1}, Variant::Ref(out)).ToInt16(), 3);
    // After UnFreeze the live trace {9, 9, 9} comes back.
    EXPECT_EQ(out.Get(0).ToInt16(), 9);
}

TEST(PolyvaDouble, DBMMRaisesItsEventsInsideTheCall) {
    PolyvaDouble ctl;
    unsigned char host[40 * 12] = {};
    // A 480-byte host buffer, room for 40 records, lent writable so the double can write the curve
    // into it.
    const platform::LentMemory lent{std::as_writable_bytes(std::span<unsigned char>(host))};
    std::vector<std::string> seen;
    ctl.Events()->Connect([&](DispId event, Args& a) {
        seen.push_back(std::to_string(event) + ":" + a[0].ToText() + "," + a[1].ToText());
        if (event == polyva::event::DBMMChange)
            a[2].Assign(lent.Argument());
        // The cancelled event's second argument is the by-reference gain that the double gives
        // every remaining point.
        if (event == polyva::event::DBMMCancelled) a[1].Assign(12.5f);
    });

    ctl.Put(id::DBMM, std::int16_t{1}, 0.05f);
    EXPECT_EQ(ctl.Get(id::DBMM, std::int16_t{1}).ToSingle(), 0.05f);
    float firstGain = 0;
    // Offset 8 of the first record is its gain, -0.05 after a 0.05 dB/mm put.
    std::memcpy(&firstGain, host + 8, 4);
    EXPECT_EQ(firstGain, -0.05f);

    ctl.Call(id::DelDACPoint, std::int16_t{1});  // cancels the dB/mm curve and asks for the gain
    EXPECT_EQ(ctl.Get(id::DBMM, std::int16_t{1}).ToSingle(), 0.0f);
    // One of the 40 flat points was removed.
    ASSERT_EQ(ctl.Curve(1, 0).size(), 39u);
    EXPECT_EQ(ctl.Curve(1, 0)[0].gain, 12.5f);

    // Below the 0.0009 threshold the put clears the curve and raises DBMMChange with 0 points.
    ctl.Put(id::DBMM, std::int16_t{1}, 0.0005f);
    // Events appear in raise order with index and second argument; the cancelled event shows gain
    // 0 because its text is taken before the handler assigns 12.5.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:1,40", "2:1,0", "1:1,0"}));
}

TEST(PolyvaDouble, CurveMileStonesReadTheCallersRecords) {
    PolyvaDouble ctl;
    int raised = 0;
    ctl.Events()->Connect([&](DispId event, Args&) { raised += event == polyva::event::DBMMChange; });
    unsigned char records[40 * 12] = {};
    const float time = 3.5f, gain = 20.0f, dbmmGain = -0.2f;
    const std::int16_t amp = 300;
    std::memcpy(records, &time, 4);
    std::memcpy(records + 4, &amp, 2);
    std::memcpy(records + 8, &gain, 4);
    const platform::LentMemory lent{std::as_bytes(std::span<const unsigned char>(records))};
    // One record on curve 0: a count below 40 is read as plain milestones and raises nothing.
    ctl.Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{0}, std::int16_t{1}, lent.Argument());
    EXPECT_EQ(ctl.Curve(0, 0), (std::vector<PolyvaDouble::CurvePoint>{{3.5f, 300, 20.0f}}));
    EXPECT_EQ(raised, 0);

    std::memcpy(records + 8, &dbmmGain, 4);  // 40 records, negative first gain: a dB/mm curve
    // A full 40-record curve whose first gain is -0.2 becomes a dB/mm curve of 0.2 and raises
    // DBMMChange once.
    ctl.Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{0}, std::int16_t{40}, lent.Argument());
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(ctl.Get(id::DBMM, std::int16_t{0}).ToSingle(), 0.2f);
}

TEST(PolyvaDouble, IsFFTPossibleAnswersAsSet) {
    PolyvaDouble ctl;
    // FFT counts as possible until SetFFTPossible(false).
    EXPECT_TRUE(ctl.Call(id::IsFFTPossible, std::int16_t{0}).ToBool());
    ctl.SetFFTPossible(false);
    EXPECT_FALSE(ctl.Call(id::IsFFTPossible, std::int16_t{0}).ToBool());
}

}  // namespace
