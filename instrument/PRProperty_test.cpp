/*
 * Tests PRProperty's own rules: stepping and clamping at the limits, half-to-even rounding at the
 * set decimals, the two rounding ranges of dual precision, list wrapping and value maps, and limit
 * puts. It also checks persistence, both in the registry as point-separated text and in parameter
 * files as raw records. The automation face a host sees through Dispatch is covered too: puts and
 * gets by number, the order and end of events, and which registry handles SaveRegString accepts.
 * Recorder counts ValueChanged, DisabledMessage and warning beeps for one setting. The re-entrancy
 * tests follow settings and their keepers through shared and weak pointers to show what outlives
 * an event.
 */
#include "instrument/PRProperty.h"


#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "instrument/ParamFile.h"
#include "platform/base/RegionalNumbers.h"
#include "testsupport/TempRegistry.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/IParamControl.h"
#include "platform/registry/Registry.h"

namespace instrument {
namespace {

namespace reg = platform::registry;

// Counts warning beeps and events of one setting.
struct Recorder {
    // Connects to both library signals and swaps in a beep hook. The destructor restores the
    // previous hook, while the connections end with the recorder.
    explicit Recorder(PRProperty& p) {
        changed = p.ValueChanged.Connect([this] { ++valueChanged; });
        disabled = p.DisabledMessage.Connect([this] { ++disabledMessages; });
        previousHook = instrument::SetWarningBeepHook([this] { ++beeps; });
    }
    ~Recorder() { instrument::SetWarningBeepHook(previousHook); }
    int valueChanged = 0;
    int disabledMessages = 0;
    int beeps = 0;
    platform::ScopedConnection changed, disabled;
    std::function<void()> previousHook;
};

// The receiver gain as the receiver part sets it up.
void MakeGain(PRProperty& gain, float value) {
    // Decimals 1, limits 0 to 120, and five step sizes; the maximum is put before the value, so a
    // value up to 120 is accepted.
    gain.SetCaptionText("      &Gain");
    gain.SetDecimals(1);
    gain.SetSteps({0.5f, 1, 2, 6, 20});
    gain.SetUnits("dB");
    gain.SetMinValue(0);
    gain.SetMaxValue(120);
    gain.SetValue(value);
    gain.SetStepIndex(0);
}

// A range with two rounding ranges: one decimal below 100, whole numbers from 100 up.
void MakeRange(PRProperty& range) {
    range.SetDecimals(1);
    // The threshold 100 splits the two ranges of the comment above. In the upper range the step
    // index is kept at 3 or more, as the dual-precision tests show.
    range.SetDualPrecision(100, 2, 1, 0);
    range.SetSteps({0.1f, 0.2f, 0.5f, 1, 2});
    range.SetMinValue(0);
    range.SetMaxValue(1000);
    // 99.9 lies just below the threshold, in the one-decimal range.
    range.SetValue(99.9f);
    range.SetStepIndex(0);
}

void MakeList(PRProperty& list, bool wrap) {
    list.SetNumericMode(false);
    list.SetList({"Low", "Mid", "High"});
    list.SetWrapAround(wrap);
}

TEST(PRPropertyTest, GainStepsUpToTheLimitThenOnlyBeeps) {
    PRProperty gain;
    MakeGain(gain, 119.8f);
    Recorder rec(gain);

    // 119.8 + 0.5 = 120.3 is clamped to 120, and OldValue keeps 119.8.
    gain.Increment();
    EXPECT_FLOAT_EQ(gain.Value(), 120.0f);
    EXPECT_FLOAT_EQ(gain.OldValue(), 119.8f);
    EXPECT_EQ(rec.valueChanged, 1);
    EXPECT_EQ(rec.beeps, 0);

    // At the limit, a further step only beeps and raises nothing.
    gain.Increment();
    EXPECT_FLOAT_EQ(gain.Value(), 120.0f);
    EXPECT_EQ(rec.valueChanged, 1);
    EXPECT_EQ(rec.beeps, 1);
}

TEST(PRPropertyTest, SteppingIsNotSnappedToTheStepAndClampsAtTheLowerLimit) {
    PRProperty gain;
    MakeGain(gain, 22.3f);
    gain.SetStepIndex(1);
    // 22.3 + 1 = 23.3: the step is added to the value as it stands, not snapped to a multiple of
    // the step.
    gain.Increment();
    EXPECT_FLOAT_EQ(gain.Value(), 23.3f);
    gain.SetValue(0.4f);
    // 0.4 - 0.5 = -0.1 is clamped to the minimum 0.
    gain.Decrement();
    EXPECT_FLOAT_EQ(gain.Value(), 0.0f);
}

TEST(PRPropertyTest, ValuePutKeepsLimitsAndRoundsHalvesToEven) {
    struct Case {
        float put;
        bool editable;
        float expected;
        int events;
    };
    const Case cases[] = {
        {130, true, 119.8f, 0},                                     // above the limit: ignored
        {-0.1f, true, 119.8f, 0},                                   // below
        {std::numeric_limits<float>::quiet_NaN(), true, 119.8f, 0},  // not a number
        {22.25f, true, 22.2f, 1},                                   // halves to even
        {22.35f, true, 22.4f, 1},                                   // 22.35 as single lies above the half
        {120, true, 120, 1},                                        // the limit itself
        {50, false, 50, 0},                                         // locked: changes silently
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        PRProperty gain;
        MakeGain(gain, 119.8f);
        gain.SetEditable(c.editable);
        Recorder rec(gain);
        gain.SetValue(c.put);
        EXPECT_FLOAT_EQ(gain.Value(), c.expected);
        EXPECT_EQ(rec.valueChanged, c.events);
        // OldValue is checked only for puts that changed the value.
        if (c.expected != 119.8f) {
            EXPECT_FLOAT_EQ(gain.OldValue(), 119.8f);
        }
    }
}

TEST(PRPropertyTest, DualPrecisionRoundsByTheRangeOfThePutValue) {
    struct Case {
        float put;
        float expected;
        std::int16_t stepIndex;
    };
    // 150.26 lies in the upper range, so it is rounded to a whole number and the step index is
    // lifted from 0 to 3. 50.26 keeps one decimal and its step, and 100 itself counts as upper.
    const Case cases[] = {
        {150.26f, 150, 3},  // upper range: whole, step at least the fourth size
        {50.26f, 50.3f, 0},  // lower range: one decimal, step left alone
        {100, 100, 3},       // the threshold belongs to the upper range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        PRProperty range;
        MakeRange(range);
        range.SetValue(c.put);
        EXPECT_FLOAT_EQ(range.Value(), c.expected);
        EXPECT_EQ(range.StepIndex(), c.stepIndex);
    }
}

TEST(PRPropertyTest, DualPrecisionNextStepWrapsAboveTheMinimumInTheUpperRange) {
    PRProperty range;
    MakeRange(range);
    range.SetStepIndex(4);
    // At 99.9, NextStep from the last index 4 wraps to 0; at 150 it wraps to 3, the lowest index
    // the upper range allows.
    range.NextStep();  // below the threshold: back to the first size
    EXPECT_EQ(range.StepIndex(), 0);

    range.SetValue(150);
    range.SetStepIndex(4);
    range.NextStep();
    EXPECT_EQ(range.StepIndex(), 3);
}

TEST(PRPropertyTest, SteppingIntoTheUpperRangeRaisesTheStep) {
    PRProperty range;
    MakeRange(range);
    range.SetStepIndex(2);  // 0.5
    range.SetValue(99.7f);
    range.Increment();  // 100.2 rounds to 100 in the upper range
    EXPECT_FLOAT_EQ(range.Value(), 100);
    // Entering the upper range lifts the step index from 2 to 3.
    EXPECT_EQ(range.StepIndex(), 3);
}

TEST(PRPropertyTest, ListStepsWrapOrBeepAtBothEnds) {
    struct Case {
        bool wrap;
        float start;
        bool up;
        float expected;
        int beeps;
        int events;
    };
    // Three items give indices 0 to 2. With wrap, stepping past an end goes to the other end with
    // an event; without it, the end beeps and nothing changes. Inside the range, a step moves by
    // one.
    const Case cases[] = {
        {true, 2, true, 0, 0, 1},
        {true, 0, false, 2, 0, 1},
        {false, 2, true, 2, 1, 0},
        {false, 0, false, 0, 1, 0},
        {false, 1, true, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " start " << c.start << " up " << c.up);
        PRProperty list;
        MakeList(list, c.wrap);
        list.SetValue(c.start);
        Recorder rec(list);
        c.up ? list.Increment() : list.Decrement();
        EXPECT_FLOAT_EQ(list.Value(), c.expected);
        EXPECT_EQ(rec.beeps, c.beeps);
        EXPECT_EQ(rec.valueChanged, c.events);
    }
}

TEST(PRPropertyTest, ListConfigurationIsIgnoredWhereItDoesNotFit) {
    PRProperty numeric;
    numeric.SetList({"a", "b"});  // numeric mode: no list
    // The ignored list left the maximum at 0 and the step index at -1.
    EXPECT_FLOAT_EQ(numeric.MaxValue(), 0);
    EXPECT_EQ(numeric.StepIndex(), -1);

    PRProperty list;
    MakeList(list, true);
    // A list gets the single step size 1, at index 0, and a maximum equal to its last index, 2.
    EXPECT_EQ(list.StepIndex(), 0);
    EXPECT_FLOAT_EQ(list.MaxValue(), 2);
    list.SetValueMap({0, 5});  // one value short
    list.SetValue(2);
    // The short map is not used, so the value reads the index 2 itself.
    EXPECT_FLOAT_EQ(list.Value(), 2);
    list.SetStepIndex(1);  // outside the step sizes {1}
    EXPECT_EQ(list.StepIndex(), 0);
}

class PRPropertyRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test writes under this key of the temporary registry held by registry_.
        ASSERT_EQ(reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark\\Test\\Receiver",
                                    key_),
                  reg::RegStatus::Success);
    }
    void TearDown() override {
        // The key is closed before registry_, which is declared earlier, goes away.
        key_.Close();
    }
    // The stored bytes of a value, or nullopt when it is missing.
    std::optional<std::string> Stored(const std::string& name) const {
        // Reads up to 64 bytes; the returned string keeps the terminating NUL, which the expected
        // texts spell out.
        std::uint8_t data[64];
        std::uint32_t size = sizeof data;
        reg::ValueType type{};
        if (reg::RegQueryValue(key_, name, &type, data, size) != reg::RegStatus::Success) return std::nullopt;
        EXPECT_EQ(type, reg::ValueType::Sz);
        return std::string(reinterpret_cast<const char*>(data), size);
    }

    testsupport::TempRegistry registry_;
    reg::RegKey key_;
};

TEST_F(PRPropertyRegistryTest, ListWithValueMapReadsMappedButStoresTheIndex) {
    PRProperty list;
    MakeList(list, true);
    list.SetValueMap({0, 5, 10});
    // A put on a mapped list takes the index, so 1 reads as 5, and the step to index 2 reads as
    // 10.
    list.SetValue(1);
    list.Increment();
    EXPECT_FLOAT_EQ(list.Value(), 10);
    EXPECT_FLOAT_EQ(list.OldValue(), 5);

    ASSERT_EQ(list.SaveToRegistry(key_, "Freq"), reg::RegStatus::Success);
    // The registry keeps the index 2, not the mapped 10.
    EXPECT_EQ(Stored("Freq"), std::string("2\0", 2));
    EXPECT_EQ(Stored("FreqStep"), std::nullopt);  // lists keep no step
}

TEST_F(PRPropertyRegistryTest, SaveWritesGeneralNumberTextAndTheStepIndex) {
    PRProperty gain;
    MakeGain(gain, 22.5f);
    gain.SetStepIndex(3);
    ASSERT_EQ(gain.SaveToRegistry(key_, "Gain"), reg::RegStatus::Success);
    // The value is stored as general number text, and the step index under the name plus "Step".
    EXPECT_EQ(Stored("Gain"), std::string("22.5\0", 5));
    EXPECT_EQ(Stored("GainStep"), std::string("3\0", 2));

    PRProperty loaded;
    MakeGain(loaded, 0);
    Recorder rec(loaded);
    ASSERT_TRUE(loaded.LoadFromRegistry(key_, "Gain"));
    EXPECT_FLOAT_EQ(loaded.Value(), 22.5f);
    EXPECT_EQ(loaded.StepIndex(), 3);
    EXPECT_EQ(rec.valueChanged, 1);  // a load drives the same reactions as a user change
}

// What is stored keeps the point wherever the user's separator is the comma (under the
// comma-locale test the environment's, elsewhere a pinned one), and reads back equal.
TEST_F(PRPropertyRegistryTest, UnderTheUsersCommaTheRegistryTextKeepsThePoint) {
    std::optional<platform::ScopedUserDecimalSeparator> pin;
    if (platform::UserDecimalSeparator() != ",") pin.emplace(",");
    PRProperty gain;
    MakeGain(gain, 31.5f);
    gain.SetStepIndex(1);
    ASSERT_EQ(gain.SaveToRegistry(key_, "Gain"), reg::RegStatus::Success);
    // The point is kept even though the user's separator is the comma.
    EXPECT_EQ(Stored("Gain"), std::string("31.5\0", 5));
    PRProperty loaded;
    MakeGain(loaded, 0);
    ASSERT_TRUE(loaded.LoadFromRegistry(key_, "Gain"));
    EXPECT_FLOAT_EQ(loaded.Value(), 31.5f);
    EXPECT_EQ(loaded.StepIndex(), 1);
}

TEST_F(PRPropertyRegistryTest, LoadOnAFreshKeyWritesTheCurrentSettingBack) {
    PRProperty gain;
    MakeGain(gain, 0);
    gain.SetStepIndex(2);
    Recorder rec(gain);
    // Nothing is stored under Gain yet, so the load succeeds, writes the current 0 and step 2
    // back, and raises no event.
    ASSERT_TRUE(gain.LoadFromRegistry(key_, "Gain"));
    EXPECT_EQ(Stored("Gain"), std::string("0\0", 2));
    EXPECT_EQ(Stored("GainStep"), std::string("2\0", 2));
    EXPECT_FLOAT_EQ(gain.Value(), 0);
    EXPECT_EQ(gain.StepIndex(), 2);
    EXPECT_EQ(rec.valueChanged, 0);
}

TEST_F(PRPropertyRegistryTest, LoadRefusesTextsThatAreNoNumbers) {
    struct Case {
        const char* value;
        const char* step;
        int error;
        float expectedValue;
        std::int16_t expectedStep;
    };
    // Each case stores a value text and a step text, then loads them into a gain of 30 with step
    // 0. A value that fails stops the load before the step is read; a step that fails keeps the
    // loaded value. "45,5" and "3,5" are read with the comma as separator, and step 3.5 rounds
    // half to even to 4, while 2.5 rounds to 2. "1E+39" exceeds the single range and reports
    // Overflow, and "-0" loads as 0.
    const Case cases[] = {
        {"abc", "3", platform::err::TypeMismatch, 30, 0},    // value unchanged, step not read
        {"45,5", "3,5", 0, 45.5f, 4},                        // written where "," is the decimal separator
        {"1,234.5", "3", platform::err::TypeMismatch, 30, 0},  // a thousands separator is no number
        {"1E+39", "3", platform::err::Overflow, 30, 0},      // beyond single range
        {"45.5", "x", platform::err::TypeMismatch, 45.5f, 0},
        {" 45.5 ", "2.5", 0, 45.5f, 2},                      // blanks around; step halves to even
        {"-0", "4", 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(RegWriteString(key_, "Gain", c.value), reg::RegStatus::Success);
        ASSERT_EQ(RegWriteString(key_, "GainStep", c.step), reg::RegStatus::Success);
        PRProperty gain;
        MakeGain(gain, 30);
        const LoadResult result = gain.LoadFromRegistry(key_, "Gain");
        // error is 0 when the load succeeded.
        EXPECT_EQ(result.error, c.error);
        EXPECT_FLOAT_EQ(gain.Value(), c.expectedValue);
        EXPECT_EQ(gain.StepIndex(), c.expectedStep);
    }
}

TEST(PRPropertyTest, LimitPutsClampTheValueAndAlwaysRaiseTheEvent) {
    PRProperty p;
    p.SetSteps({1});
    p.SetStepIndex(0);
    p.SetMaxValue(100);
    p.SetValue(60);
    p.SetEditable(false);
    // A locked setting limited to 0 to 100, holding 60; the recorder is made after setup, so only
    // the limit puts are counted.
    Recorder rec(p);

    // A maximum still above the value changes nothing and raises nothing.
    p.SetMaxValue(70);
    EXPECT_FLOAT_EQ(p.Value(), 60);
    EXPECT_EQ(rec.valueChanged, 0);

    p.SetMaxValue(50.04f);  // rounded to Decimals
    EXPECT_FLOAT_EQ(p.MaxValue(), 50);
    // The value above the new maximum is clamped to 50, and the event is raised even though the
    // setting is locked.
    EXPECT_FLOAT_EQ(p.Value(), 50);
    EXPECT_EQ(rec.valueChanged, 1);

    // A minimum above the value lifts it to 55, again with an event.
    p.SetMinValue(55);
    EXPECT_FLOAT_EQ(p.Value(), 55);
    EXPECT_EQ(rec.valueChanged, 2);
}

TEST(PRPropertyTest, SteppingWithoutAValidStepIndexFailsAndChangesNothing) {
    PRProperty p;
    p.SetSteps({1, 2});
    p.SetMaxValue(10);  // step index still -1
    p.SetValue(5);
    Recorder rec(p);
    // Both directions throw SubscriptOutOfRange while the index is -1, before any change or event.
    for (bool up : {true, false}) {
        SCOPED_TRACE(up);
        try {
            up ? p.Increment() : p.Decrement();
            ADD_FAILURE() << "no error";
        } catch (const platform::AutomationError& e) {
            EXPECT_EQ(e.Number(), platform::err::SubscriptOutOfRange);
        }
        EXPECT_FLOAT_EQ(p.Value(), 5);
        EXPECT_EQ(rec.valueChanged, 0);
    }
}

TEST(PRPropertyTest, AHandlerMayPutTheSameSettingAgain) {
    PRProperty gain;
    MakeGain(gain, 10);
    std::vector<float> seen;
    auto c = gain.ValueChanged.Connect([&] {
        seen.push_back(gain.Value());
        if (gain.Value() > 100) gain.SetValue(100);  // an owner's rule that caps the value
    });
    // The handler first sees 110 and puts 100, and the nested event sees 100; that nested put
    // makes 110 the OldValue.
    gain.SetValue(110);
    EXPECT_EQ(seen, (std::vector<float>{110, 100}));
    EXPECT_FLOAT_EQ(gain.Value(), 100);
    EXPECT_FLOAT_EQ(gain.OldValue(), 110);
}

// The keeper's code that changed a setting goes on after its event, and a host's handler
// may let the keeper go there (the instrument released): the event holds it to its end.
TEST(PRPropertyTest, TheEventHoldsTheKeeperWhoseCodeGoesOnAfterIt) {
    struct Case {
        const char* name;
        std::function<void(PRProperty&)> change;
    };
    // Each change raises ValueChanged: a put, a maximum of 5 that clamps the value 10, and a step
    // of 0.5.
    const Case cases[] = {{"value put", [](PRProperty& g) { g.SetValue(20); }},
                          {"maximum below the value", [](PRProperty& g) { g.SetMaxValue(5); }},
                          {"stepped", [](PRProperty& g) { g.Increment(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The keeper is held here and by the setting through SetKeeper. The sink drops the test's
        // reference, and keptInside records whether something else still holds it during the
        // event.
        auto keeper = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = keeper;
        auto gain = std::make_shared<PRProperty>();
        MakeGain(*gain, 10);
        gain->SetKeeper(keeper);
        bool keptInside = false;
        gain->Events()->Connect([&](platform::DispId, platform::Args&) {
            keeper.reset();
            keptInside = !watch.expired();
        });
        c.change(*gain);
        EXPECT_TRUE(keptInside);
        // After the change returns, no reference is left.
        EXPECT_TRUE(watch.expired());
    }
}

// A channel's rule that refuses a value and sets it back raises the event again, nested
// in the first; a rule may also change a second setting. A host that lets both settings
// and the instrument (the only owner of the channel that owns them) go in the first event
// it hears hears nothing more.
TEST(PRPropertyTest, AHostThatLetsGoInTheFirstEventItHearsHearsNothingMore) {
    // The channel owns both settings, and each setting holds the channel as its keeper.
    struct Channel {
        std::shared_ptr<PRProperty> mode = std::make_shared<PRProperty>();
        std::shared_ptr<PRProperty> curve = std::make_shared<PRProperty>();
        std::vector<platform::ScopedConnection> rules;
    };
    enum class By { HostPut, OwnerPut, Step };
    struct Case {
        const char* name;
        By by;
        float put;    // 1 is refused and set back to 3; 2 sets the curve
        float after;  // the mode at the end
    };
    const Case cases[] = {
        {"refused, put by the host", By::HostPut, 1, 3},
        {"refused, put by the channel", By::OwnerPut, 1, 3},
        {"refused, stepped", By::Step, 1, 3},
        {"a second setting's event, put by the host", By::HostPut, 2, 2},
        {"a second setting's event, stepped", By::Step, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = std::make_shared<Channel>();
        for (const auto& setting : {channel->mode, channel->curve}) {
            setting->SetDecimals(0);
            // The only step size is the case's put value, so Increment from 0 reaches it.
            setting->SetSteps({c.put});
            setting->SetStepIndex(0);
            setting->SetMaxValue(4);
            setting->SetKeeper(channel);
        }
        Channel& rules = *channel;
        // The channel's rule: mode 1 is refused by putting 3 back, nested in the first event, and
        // mode 2 puts 1 into the curve, raising the curve's event.
        rules.rules.push_back(rules.mode->ValueChanged.Connect([&rules] {
            if (rules.mode->Value() == 1) rules.mode->SetValue(3);
            if (rules.mode->Value() == 2) rules.curve->SetValue(1);
        }));
        std::shared_ptr<PRProperty> mode = channel->mode;
        std::shared_ptr<PRProperty> curve = channel->curve;
        // From here, the test's instrument pointer is its only reference to the channel, and watch
        // shows when the channel is gone.
        std::shared_ptr<Channel> instrument = std::move(channel);
        const std::weak_ptr<Channel> watch = instrument;
        int heard = 0;
        int afterwards = 0;
        for (const auto& setting : {mode, curve}) {
            // The host's sink on both settings. The first delivery checks that the mode has
            // already reached its final value, then lets go of both settings and the instrument;
            // any later delivery is counted in afterwards.
            setting->Events()->Connect([&](platform::DispId, platform::Args&) {
                if (!instrument) {
                    ++afterwards;
                    return;
                }
                ++heard;
                EXPECT_FLOAT_EQ(mode->Value(), c.after);
                mode.reset();
                curve.reset();
                instrument.reset();
            });
        }
        PRProperty& shown = *mode;  // the user's input holds no reference of the host's
        // The put comes through Dispatch while the host holds the setting, through the owner's
        // setter, or from a step, and the last two hold no host reference.
        switch (c.by) {
            case By::HostPut: {
                const std::shared_ptr<PRProperty> caller = mode;  // as a host holds it while it calls
                caller->Put(PRProperty::kValue, c.put);
                break;
            }
            case By::OwnerPut: shown.SetValue(c.put); break;
            case By::Step: shown.Increment(); break;
        }
        // One delivery, none afterwards, and the channel is destroyed.
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(afterwards, 0);
        EXPECT_TRUE(watch.expired());
    }
}

TEST(PRPropertyTest, FileRecordIsTheRawValueAndInNumericModeTheStep) {
    PRProperty gain;
    MakeGain(gain, 30);
    gain.SetStepIndex(3);
    PRProperty list;
    MakeList(list, true);
    list.SetValueMap({0, 5, 10});
    list.SetValue(2);

    // Positions start at 1 and advance by what each record writes.
    ParamFile file;
    std::int32_t pos = 1;
    gain.WriteToFile(file, pos);
    list.WriteToFile(file, pos);
    // The gain writes its value and step index, and the list only its raw index, not the mapped
    // 10: 10 bytes in all from position 1.
    EXPECT_EQ(pos, 11);
    const std::vector<std::uint8_t> expected = {0x00, 0x00, 0xF0, 0x41, 0x03, 0x00,   // 30.0f, step 3
                                                0x00, 0x00, 0x00, 0x40};              // index 2.0f
    EXPECT_EQ(file.Bytes(), expected);

    PRProperty gainBack;
    MakeGain(gainBack, 0);
    PRProperty listBack;
    MakeList(listBack, true);
    Recorder rec(gainBack);
    pos = 1;
    // Reading back in the same order moves pos to the same end, and the gain's read raises one
    // ValueChanged.
    ASSERT_TRUE(gainBack.ReadFromFile(file, pos));
    ASSERT_TRUE(listBack.ReadFromFile(file, pos));
    EXPECT_EQ(pos, 11);
    EXPECT_FLOAT_EQ(gainBack.Value(), 30);
    EXPECT_EQ(gainBack.StepIndex(), 3);
    EXPECT_FLOAT_EQ(listBack.Value(), 2);
    EXPECT_EQ(rec.valueChanged, 1);
}

TEST(PRPropertyTest, FileRecordCutShortFailsAfterWhatWasWhole) {
    ParamFile file;
    std::int32_t pos = 1;
    file.WriteSingle(pos, 40);
    file.WriteByte(pos, 3);  // half a step index

    PRProperty gain;
    MakeGain(gain, 30);
    pos = 1;
    // The value 40 is read and kept, then the step index runs past the end. The read reports
    // kErrPastEndOfFile, the step stays 0, and pos stops after the value, at 5.
    EXPECT_EQ(gain.ReadFromFile(file, pos).error, kErrPastEndOfFile);
    EXPECT_FLOAT_EQ(gain.Value(), 40);
    EXPECT_EQ(gain.StepIndex(), 0);
    EXPECT_EQ(pos, 5);
}

// --- The automation face, as a host sees a setting it got from the instrument.

class PRPropertyDispatchTest : public PRPropertyRegistryTest {
protected:
    PRPropertyDispatchTest() {
        MakeGain(*gain, 30);
        // Records each event id as a host's sink would, and checks that a setting's events carry
        // no arguments.
        cookie = gain->Events()->Connect([this](platform::DispId id, platform::Args& args) {
            events.push_back(id);
            EXPECT_TRUE(args.empty());
        });
    }
    std::shared_ptr<PRProperty> gain = std::make_shared<PRProperty>();
    // The Dispatch face a host calls; the tests call through it as a host would.
    platform::Dispatch& d = *gain;
    std::vector<platform::DispId> events;
    platform::ConnectionPoint::Cookie cookie = 0;
};

TEST_F(PRPropertyDispatchTest, ValueAndLimitsByNumber) {
    // A put through automation rounds like SetValue, so 22.25 becomes 22.2.
    d.Put(PRProperty::kValue, 22.25);
    EXPECT_FLOAT_EQ(d.Get(PRProperty::kValue).ToSingle(), 22.2f);
    d.Put(PRProperty::kValue, std::string("130"));  // outside the limits: ignored
    EXPECT_FLOAT_EQ(gain->Value(), 22.2f);
    EXPECT_FLOAT_EQ(d.Get(PRProperty::kMaxValue).ToSingle(), 120);
    EXPECT_FLOAT_EQ(d.Get(PRProperty::kMinValue).ToSingle(), 0);
    // The name lookup finds the member written in lower case.
    EXPECT_EQ(d.GetIdOfName("maxvalue"), PRProperty::kMaxValue);
    // Only the accepted put raised an event.
    EXPECT_EQ(events, (std::vector<platform::DispId>{PRProperty::kEventValueChanged}));

    struct Case {
        const char* name;
        std::function<void()> call;
        int error;
    };
    // Each call must throw the listed error and leave the value at 22.2: an unknown id, a put to
    // the read-only MaxValue, text that is no number, and a setting given where a step button is
    // expected.
    const Case cases[] = {
        {"unknown number", [&] { (void)d.Get(0x68030099); }, platform::err::MemberNotSupported},
        {"MaxValue is read-only here", [&] { d.Put(PRProperty::kMaxValue, 50.0f); }, platform::err::MemberNotSupported},
        {"Value not a number", [&] { d.Put(PRProperty::kValue, std::string("abc")); }, platform::err::TypeMismatch},
        {"a setting is no step button",
         [&] { d.PutRef(PRProperty::kParamControl, std::make_shared<PRProperty>()); }, platform::err::TypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const platform::AutomationError& e) {
            EXPECT_EQ(e.Number(), c.error);
        }
    }
    EXPECT_FLOAT_EQ(gain->Value(), 22.2f);
}

TEST_F(PRPropertyDispatchTest, SinkReceivesBothEventsAfterTheLibraryHandlers) {
    // A minimal step button whose StepUp signal the test raises.
    struct Button : platform::outside::IParamControl {
        bool Enabled() const override { return true; }
        void SetEnabled(bool) override {}
        bool StepButton() const override { return true; }
        void SetStepButton(bool) override {}
        void Activate() override {}
    } button;
    std::vector<std::string> order;
    auto own = gain->DisabledMessage.Connect([&] { order.push_back("library"); });
    gain->Events()->Connect([&](platform::DispId, platform::Args&) { order.push_back("host"); });

    gain->SetParamControl(&button);
    // SetMenus through automation takes a 16-bit integer array, here pages 0 and 3.
    d.Call(PRProperty::kSetMenus, platform::Array::Of(platform::VarType::Int16, {std::int16_t{0}, std::int16_t{3}}));
    gain->ActivateMenu(3);
    ASSERT_TRUE(gain->Active());
    // Unlocked, StepUp adds 0.5 to 30; locked, the second StepUp changes nothing and raises
    // DisabledMessage.
    button.StepUp.Emit();
    gain->SetEditable(false);
    button.StepUp.Emit();
    EXPECT_FLOAT_EQ(gain->Value(), 30.5f);
    EXPECT_EQ(events, (std::vector<platform::DispId>{PRProperty::kEventValueChanged, PRProperty::kEventDisabledMessage}));
    // The ValueChanged reached the host; for DisabledMessage the library handler ran first, then
    // the host.
    EXPECT_EQ(order, (std::vector<std::string>{"host", "library", "host"}));

    // After disconnecting by its cookie, the sink hears no more, though the increment still
    // changes the value.
    gain->Events()->Disconnect(cookie);
    gain->SetEditable(true);
    gain->Increment();
    EXPECT_EQ(events.size(), 2u);
}

// The host holds the setting while its put runs; the owner's handler of the change lets
// the setting go there: the host hears nothing more of it, and it goes as the put returns.
TEST_F(PRPropertyDispatchTest, ASettingItsOwnerLetGoInsideAHostsPutRaisesNothingMore) {
    const std::weak_ptr<PRProperty> watch = gain;
    // The owner's handler drops the fixture's reference during the change.
    platform::ScopedConnection owner = gain->ValueChanged.Connect([&] { gain.reset(); });
    {
        const std::shared_ptr<PRProperty> caller = gain;
        caller->Put(PRProperty::kValue, 40.0f);
        // The caller's reference keeps the setting alive until the put returns.
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(watch.expired());
}

TEST_F(PRPropertyDispatchTest, SaveRegStringTakesOnlyAHandleTheRegistryHandedOut) {
    // A handle from the registry's handle table, through which SaveRegString writes the string.
    const auto handle = static_cast<std::int32_t>(reg::RegOpenHandle(key_));
    ASSERT_NE(handle, 0);
    d.Call(PRProperty::kSaveRegString, handle, std::string("Gain"), std::string("30"));
    EXPECT_EQ(Stored("Gain"), std::string("30\0", 3));
    // A second handle, closed at once, to serve as a stale handle.
    const auto closed = static_cast<std::int32_t>(reg::RegOpenHandle(key_));
    ASSERT_EQ(reg::RegCloseHandle(static_cast<std::uint32_t>(closed)), reg::RegStatus::Success);

    struct Case {
        const char* what;
        platform::Variant key;
    };
    // Anything but an open, handed-out handle fails with InvalidCall and writes nothing: an
    // unknown or closed number, zero, the address of a key object, the number as text, or an empty
    // variant.
    const Case cases[] = {
        {"a number never handed out", platform::Variant(handle + 1000)},
        {"a closed handle", platform::Variant(closed)},
        {"zero", platform::Variant(std::int32_t{0})},
        {"the address of an open key", platform::Variant::FromAddress(reinterpret_cast<std::intptr_t>(&key_))},
        {"a text", platform::Variant(std::to_string(handle))},
        {"nothing", platform::Variant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            d.Call(PRProperty::kSaveRegString, c.key, std::string("Other"), std::string("1"));
            ADD_FAILURE() << "no error";
        } catch (const platform::AutomationError& e) {
            EXPECT_EQ(e.Number(), platform::err::InvalidCall);
        }
        EXPECT_EQ(Stored("Other"), std::nullopt);
    }
    try {
        // A name with an embedded NUL fails the same way.
        d.Call(PRProperty::kSaveRegString, handle, std::string("zero\0name", 9), std::string("1"));
        ADD_FAILURE() << "no error";
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::InvalidCall) << "a name no key can hold";
    }

    // A write the store cannot keep fails the call.
    std::ofstream(registry_.Folder() / "plain") << "a file, not a folder";
    // The store folder now lies under a plain file and cannot be created, so writing through the
    // root handle reports PathFileAccess.
    reg::SetStoreFolder(registry_.Folder() / "plain" / "store");
    const auto root = static_cast<std::int32_t>(reg::RegOpenHandle(reg::RegKey::Root(reg::RootKey::LocalMachine)));
    try {
        d.Call(PRProperty::kSaveRegString, root, std::string("Gain"), std::string("30"));
        ADD_FAILURE() << "no error";
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::PathFileAccess);
    }
    // Both handles are still open and close successfully.
    EXPECT_EQ(reg::RegCloseHandle(static_cast<std::uint32_t>(handle)), reg::RegStatus::Success);
    EXPECT_EQ(reg::RegCloseHandle(static_cast<std::uint32_t>(root)), reg::RegStatus::Success);
}

TEST_F(PRPropertyRegistryTest, SavesReportWritesTheStoreCannotKeepAndLoadsGoOn) {
    // As above, a file named plain makes the store folder unwritable.
    std::ofstream(registry_.Folder() / "plain") << "a file, not a folder";
    reg::SetStoreFolder(registry_.Folder() / "plain" / "store");
    const reg::RegKey root = reg::RegKey::Root(reg::RootKey::LocalMachine);
    PRProperty gain;
    MakeGain(gain, 30);
    // SaveToRegistry reports WriteFailed as its status instead of throwing.
    EXPECT_EQ(gain.SaveToRegistry(root, "Gain"), reg::RegStatus::WriteFailed);

    reg::SetStoreFolder(registry_.Folder() / "plain" / "store");  // forgets the unwritten value
    testing::internal::CaptureStderr();
    // Loading a missing name succeeds even though writing the current value back fails; the
    // failure is only reported on stderr, and the value stays 30.
    EXPECT_TRUE(gain.LoadFromRegistry(root, "Missing"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("\"Missing\" could not be written back"));
    EXPECT_FLOAT_EQ(gain.Value(), 30);
}

}  // namespace
}  // namespace instrument
