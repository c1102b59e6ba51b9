/*
 * Tests the display part's settings from creation on. It checks their defaults in millimetres and
 * inches, the error raised by calls made before the base address exists, refitting on a unit
 * switch, wrapping lists and language replacement. Every test uses the DisplayTest fixture: `dig`,
 * the control double `ascan`, Create, Attach and UseUnits. ExpectSettings compares a table of
 * values, limits and units against the part's settings.
 */
#include "display/KovraDig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "platform/com/AutomationError.h"
#include "platform/text/LanguageLibrary.h"

namespace display {
namespace {

// Shorthand for the double's formatter of expected log lines, such as Logged(id, "put 0, 0").
constexpr auto Logged = &testsupport::PolyvaDouble::Logged;

// One row to check: the value, its limits and its units. Null units skip the units check.
struct Expected {
    DigSetting setting;
    float value;
    float min;
    float max;
    const char* units;
};

void ExpectSettings(const KovraDig& dig, const std::vector<Expected>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        const auto& s = dig.Setting(c.setting);
        // A missing setting ends the helper at that row, so later rows go unchecked.
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->Value(), c.value);
        EXPECT_FLOAT_EQ(s->MinValue(), c.min);
        EXPECT_FLOAT_EQ(s->MaxValue(), c.max);
        if (c.units) {
            EXPECT_EQ(s->Units(), c.units);
        }
    }
}

TEST_F(DisplayTest, NewPartHasItsDefaultsInMillimetres) {
    EXPECT_EQ(dig.RangeParam(), nullptr);  // nothing before the base address
    int gainRequests = 0;
    // The handler checks the part's state at the moment gain is requested. DacPoints already
    // exists and DacMode not yet, so Create raises the request exactly once, between making those
    // two settings.
    dig.SetMyGain.Connect([&] {
        ++gainRequests;
        EXPECT_NE(dig.DacPoints(), nullptr);
        EXPECT_EQ(dig.DacMode(), nullptr);
    });
    Create();
    EXPECT_EQ(gainRequests, 1);
    EXPECT_EQ(dig.BaseAddress(), 0x300);

    ExpectSettings(dig, {
                            {DigSetting::USVelocity, 3255, 300, 20000, "m/s"},
                            {DigSetting::Range, 100, 0.4f, 11392.5f, "mm"},
                            {DigSetting::DisplayDelay, 0.15f, 0, 400, "\u00B5s"},
                            {DigSetting::Reject, 0, 0, 99, "%"},
                            {DigSetting::Display, 0, 0, 4, nullptr},
                            {DigSetting::LowFFT, 0, 0, 0, "MHz"},
                            {DigSetting::HighFFT, 10, 0.1f, 10, "MHz"},
                            {DigSetting::ProbeDelay, 0, 0, 70, "\u00B5s"},
                            {DigSetting::AStart, 30, 0, 7500, "mm"},
                            {DigSetting::AWidth, 40, 0, 7500, "mm"},
                            {DigSetting::AThreshold, 20, 5, 95, "%"},
                            {DigSetting::ASwitch, 0, 0, 1, nullptr},
                            {DigSetting::BStart, 50, 0, 7500, "mm"},
                            {DigSetting::BWidth, 25, 0, 7500, "mm"},
                            {DigSetting::BThreshold, 40, 5, 95, "%"},
                            {DigSetting::BSwitch, 0, 0, 1, nullptr},
                            {DigSetting::MeasValue, 0, 0, 19, nullptr},
                            {DigSetting::MeasMode, 0, 0, 3, nullptr},
                            {DigSetting::Angle, 0, 0, 90, "\u00B0"},
                            {DigSetting::DacMode, 0, 0, 4, nullptr},
                            {DigSetting::DacPoints, 0, 0, 40, ""},
                            {DigSetting::DacCurve, 0, 0, 8, nullptr},
                            {DigSetting::TransferLoss, 0, 0, 40, "dB"},
                            {DigSetting::MaterialAtten, 0, 0, 200, "dB/m"},
                            {DigSetting::ReferenseAtten, 0, 0, 200, "dB/m"},
                        });
    EXPECT_EQ(dig.RangeParam()->StepIndex(), 3);
    EXPECT_EQ(dig.AStart()->StepIndex(), 4);
    EXPECT_EQ(dig.DisplayDelay()->Decimals(), 2);
    EXPECT_EQ(dig.DacMode()->CaptionText(), "DAC/&TCG/DGS");
    EXPECT_FALSE(dig.TransferLoss()->ShowStepInCaption());
    EXPECT_TRUE(dig.AThreshold()->ShowStepInCaption());
    EXPECT_EQ(dig.m_thickness, 100);
    EXPECT_EQ(dig.m_diameter, 500);
    EXPECT_FALSE(dig.m_curvedObject);
    EXPECT_FALSE(dig.m_finiteThickness);
}

// Before SetBaseAddress no setting exists: what needs one raises 91 and keeps nothing.
TEST_F(DisplayTest, MembersNeedingSettingsRaise91BeforeTheBase) {
    // Each call needs a setting. ErrorOf returns the automation error a call raised, or 0.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"SetAScan", [&] { dig.SetAScan(ascan); }},
        {"RefreshAScan", [&] { dig.RefreshAScan(); }},
        {"ApplyUnitSystem", [&] { dig.ApplyUnitSystem(); }},
        {"SetLanguage", [&] { dig.SetLanguage(0); }},
        {"ApplyCaptions", [&] { dig.ApplyCaptions(); }},
        {"MeasCaption", [&] { (void)dig.MeasCaption(); }},
        {"SetGateLogic", [&] { dig.SetGateLogic(0, 1); }},
        {"SetGatePosition", [&] { dig.SetGatePosition(0, 10, 20); }},
        {"SetEnabled", [&] { dig.SetEnabled(false); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ErrorOf(call), platform::err::ObjectNotSet);
    }
    // The failed SetAScan kept no control and sent it nothing.
    EXPECT_EQ(dig.AScan(), nullptr) << "the control is not kept";
    EXPECT_TRUE(ascan->Log().empty());
    EXPECT_EQ(dig.GateLogic(0), 0);
    Create();
    EXPECT_EQ(ErrorOf([&] { dig.SetAScan(ascan); }), 0);
}

TEST_F(DisplayTest, NewPartHasItsDefaultsInInches) {
    UseUnits(Units::Inches);
    Create();
    ExpectSettings(dig, {
                            {DigSetting::USVelocity, 128.1f, 11.8f, 787.4f, "in/ms"},
                            {DigSetting::Range, 3.937f, 0.016f, 448.35f, "in"},
                            {DigSetting::AStart, 1.181f, 0, 295.276f, "in"},
                            {DigSetting::AWidth, 1.575f, 0, 295.276f, "in"},
                            {DigSetting::BStart, 1.969f, 0, 295.276f, "in"},
                            {DigSetting::BWidth, 0.984f, 0, 295.276f, "in"},
                            {DigSetting::HighFFT, 10, 0.1f, 10, "MHz"},
                        });
    EXPECT_EQ(dig.USVelocityParam()->Decimals(), 1);
    EXPECT_EQ(dig.m_thickness, 4);
    EXPECT_EQ(dig.m_diameter, 16);
}

TEST_F(DisplayTest, RangeShowsNoDecimalsFromOneHundredMillimetresOn) {
    Create();
    auto& range = *dig.RangeParam();
    range.SetStepIndex(0);
    // At step index 0 the range keeps one decimal, so 99.94 becomes 99.9. At 150.4 it drops the
    // decimals, giving 150, and raises the step index to 3.
    range.SetValue(99.94f);
    EXPECT_FLOAT_EQ(range.Value(), 99.9f);
    EXPECT_EQ(range.StepIndex(), 0);
    range.SetValue(150.4f);
    EXPECT_FLOAT_EQ(range.Value(), 150);
    EXPECT_EQ(range.StepIndex(), 3);  // 1 mm steps at least
}

TEST_F(DisplayTest, UnitSwitchRefitsVelocityRangeAndGates) {
    Create();
    // Throws while no control is attached and leaves the units as they were.
    EXPECT_THROW(dig.ApplyUnitSystem(), platform::AutomationError);  // needs the control
    EXPECT_EQ(dig.USVelocityParam()->Units(), "m/s");

    S(DigSetting::USVelocity).SetValue(5000);
    S(DigSetting::AStart).SetValue(2500);
    S(DigSetting::Display).SetValue(1);
    Attach();
    UseUnits(Units::Inches);
    dig.ApplyUnitSystem();
    // Velocity 5000 m/s goes back to the default 128.1 in/ms, within 39.4..354.3 in/ms (1000..9000
    // m/s). AStart 2500 mm is clamped to the new maximum 78.74 in (2000 mm). Range and AWidth keep
    // their numbers in the new unit.
    ExpectSettings(dig, {
                            {DigSetting::USVelocity, 128.1f, 39.4f, 354.3f, "in/ms"},
                            {DigSetting::Range, 100, 0.016f, 448.35f, "in"},
                            {DigSetting::AStart, 78.74f, 0, 78.74f, "in"},
                            {DigSetting::AWidth, 40, 0, 78.74f, "in"},
                        });
    EXPECT_EQ(dig.AStart()->Decimals(), 3);
    EXPECT_FLOAT_EQ(dig.Display()->Value(), 1);  // only the control's display goes to Full
    ASSERT_FALSE(ascan->Log().empty());
    // The setting stays at 1, but the first thing sent to the control resets its DisplayMode with
    // put 0, 0.
    EXPECT_EQ(ascan->Log().front().Text(), Logged(polyva::id::DisplayMode, "put 0, 0"));
    EXPECT_EQ(Calls(41).back(), Logged(polyva::id::USVelocity, "put 0, 128.1"));

    UseUnits(Units::Millimetres);
    dig.ApplyUnitSystem();
    // Back in millimetres the velocity again takes its default 3255. AStart keeps the number
    // 78.74, now in mm, under a maximum of 2000.
    ExpectSettings(dig, {
                            {DigSetting::USVelocity, 3255, 1000, 9000, "m/s"},
                            {DigSetting::AStart, 78.74f, 0, 2000, "mm"},  // kept, not converted
                        });
}

TEST_F(DisplayTest, ListsWrapButTheCurveChoiceStopsAtItsEnds) {
    Create();
    const DigSetting wrapping[] = {DigSetting::Display,     DigSetting::ASwitch,    DigSetting::BSwitch,
                                   DigSetting::SetupGate,   DigSetting::AlarmSwitch, DigSetting::AlarmLogic,
                                   DigSetting::MeasMode};
    for (DigSetting s : wrapping) {
        SCOPED_TRACE(static_cast<int>(s));
        auto& p = S(s);
        p.Decrement();
        EXPECT_EQ(p.Value(), p.MaxValue());
        p.Increment();
        EXPECT_EQ(p.Value(), 0);
    }
    LoadDacMode(1);  // the curve choice is free in DAC mode only
    auto& curve = S(DigSetting::DacCurve);
    // 8 is the choice's maximum, so Increment leaves it there instead of wrapping to 0.
    curve.SetValue(8);
    curve.Increment();
    EXPECT_EQ(curve.Value(), 8);
}

TEST_F(DisplayTest, LanguageReplacesCaptionsAndListsButNoValues) {
    Create();
    EXPECT_EQ(dig.RangeParam()->CaptionText(), "R&ange");
    const auto file = std::filesystem::path(testing::TempDir()) / "display_lang.dll";
    // A text language library that overrides only ids 129, 110 and 171. The handle is 0 if the
    // file cannot be loaded.
    std::ofstream(file) << "LANGUAGE-LIBRARY 1\n129 \"Be&reich\"\n110 \"AUS\"\n171 \"Flanke\"\n";
    const std::uint32_t handle = platform::text::LoadLanguageLibrary(file);
    ASSERT_NE(handle, 0u);

    dig.MeasMode()->SetValue(2);
    dig.RangeParam()->SetValue(250);
    dig.RangeParam()->SetStepIndex(5);
    // Applying the same language twice must give the same captions and leave values and step index
    // as set.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        dig.SetLanguage(handle);
        EXPECT_EQ(dig.RangeParam()->CaptionText(), "Be&reich");
        EXPECT_EQ(dig.Display()->CaptionText(), "D&isplay");  // from the built-in table
        EXPECT_FLOAT_EQ(dig.RangeParam()->Value(), 250);
        EXPECT_EQ(dig.RangeParam()->StepIndex(), 5);
        EXPECT_FLOAT_EQ(dig.MeasMode()->Value(), 2);
    }
    dig.MeasValue()->SetValue(0);
    // With the loaded library, MeasValue 0 reads the library's text.
    EXPECT_EQ(dig.MeasCaption(), "AUS");
    platform::text::FreeLanguageLibrary(handle);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace display
