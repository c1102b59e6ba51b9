/*
 * Tests how a channel's DGS part turns probe files and the universal table into time-base
 * settings, a diameter list, curves and a gain step. Each test runs in a fixture that points the
 * library folder at a fresh temporary folder, and every probe and table file is written there by
 * the test itself before anything reads it. The usual order is ChooseProbe, then ChooseDiameter,
 * then CreateDGSCurve and SetDGSMode. Several tests check that a failing step leaves the state
 * from the step before untouched. Curves are read back as curve 0 for evaluation, 1 for the back
 * wall and 2 for the reflector.
 */
#include "display/DGSCurve.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "display/DGSProbe.h"
#include "display/DisplayTestSupport.h"
#include "display/ModeNumbers.h"
#include "platform/fs/SystemFolders.h"
#include "platform/outside/ISpin.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/TempFolder.h"

namespace display {
namespace {

namespace id = polyva::id;
using testsupport::DGSProbeValues;
using testsupport::Tag;

// A straight probe: 4 MHz, 10 mm crystal, no delay line, range code 2, steel.
constexpr DGSProbeValues kProbe = {4, 10, 0, 1.5, 2, 2730, 5920, 0};

class DGSCurveTest : public DisplayTest {
protected:
    // The library folder must be set before the DGS folder is made under it. The gain gets a 0 to
    // 120 range with one decimal and starts at 20; the 100 dB case below relies on that maximum.
    // The gain property is handed over only after Create and before Attach.
    DGSCurveTest() {
        platform::fs::SetLibraryFolder(temp.Path());
        std::filesystem::create_directories(Dgs());
        gain->SetDecimals(1);
        gain->SetMinValue(0);
        gain->SetMaxValue(120);
        gain->SetValue(20);
        Create();
        dig.SetGainProperty(gain);
        Attach();
    }
    // Clears the library folder so no later test reads a path inside the temporary folder, which
    // is deleted after this body runs.
    ~DGSCurveTest() override { platform::fs::SetLibraryFolder({}); }

    std::filesystem::path Dgs() const { return temp.Path() / "DGS"; }
    // Writes PROBE1.dgs, the name every ChooseProbe("PROBE1") call here reads.
    void Probe(const DGSProbeValues& values = kProbe) { testsupport::WriteDGSProbe(Dgs() / "PROBE1.dgs", values); }
    void Table(const testsupport::DGSTableValues& table) { testsupport::WriteDGSTable(Dgs() / "dgstable.dat", table); }
    // Probe and diameter 0 of a table whose reflectors lie 20 dB below the back wall.
    void FlatCurves() {
        Probe();
        Table(testsupport::FlatTable(20));
        (void)dig.Dgs().ChooseProbe("PROBE1");
        dig.Dgs().ChooseDiameter(0, "0.5 mm");
    }
    // Takes the largest amplitude over all points of one curve on channel 0; it starts at 0, so an
    // empty or all-negative curve gives 0.
    std::int16_t Highest(int curve) const {
        const auto& points = ascan->Curve(0, curve);
        std::int16_t top = 0;
        for (const auto& p : points) top = std::max(top, p.amplitude);
        return top;
    }

    testsupport::TempFolder temp;
    std::shared_ptr<instrument::PRProperty> gain = std::make_shared<instrument::PRProperty>();
};

// Every tagged record type must give the same values. The range follows (4 - range code) × 100, so
// code 2 gives 200 and code 3.5 gives 50.
TEST_F(DGSCurveTest, ProbeFileSetsTimeBaseInAnyTaggedType) {
    Table(testsupport::FlatTable(20));
    struct Case {
        const char* name;
        DGSProbeValues values;
        Tag tag;
        float range;
    };
    const Case cases[] = {
        {"x 2, singles", kProbe, Tag::Single, 200},
        {"x 2, int16", kProbe, Tag::Int16, 200},
        {"x 2, int32", kProbe, Tag::Int32, 200},
        {"x 3.5, doubles", {4, 10, 9, 1.5, 3.5, 2730, 3255, 45}, Tag::Double, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes all eight records in the single tag of the case.
        testsupport::WriteDGSProbe(Dgs() / "PROBE1.dgs", c.values, {c.tag, c.tag, c.tag, c.tag, c.tag, c.tag, c.tag, c.tag});
        (void)dig.Dgs().ChooseProbe("PROBE1");
        EXPECT_EQ(dig.RangeParam()->Value(), c.range);
        EXPECT_EQ(dig.USVelocityParam()->Value(), static_cast<float>(c.values[6]));
        EXPECT_EQ(dig.Angle()->Value(), static_cast<float>(c.values[7]));
        // The expected delay is the delay line as a round trip in µs: 9 mm × 2000 / 2730 m/s ≈
        // 6.59. kProbe has no line, so its delay is 0.
        const float delay = static_cast<float>(c.values[2] * 2000 / c.values[5]);
        EXPECT_NEAR(dig.DisplayDelay()->Value(), delay, 0.006);
        EXPECT_EQ(dig.ProbeDelay()->Value(), dig.DisplayDelay()->Value());
        EXPECT_FALSE(dig.Angle()->Editable());
        // The probe name comes back padded with spaces to ten characters.
        EXPECT_EQ(dig.Dgs().Values().probeName, "PROBE1    ");
    }
}

TEST_F(DGSCurveTest, DiameterItemsRoundHalvesUp) {
    Probe();
    auto table = testsupport::FlatTable(20);
    table.size[0] = 0.3;
    table.size[1] = 0.125;
    table.size[2] = 0.15;
    Table(table);
    // A combo-box double that answers the four members the DGS part calls by name.
    auto box = std::make_shared<testsupport::ObjectDouble>(
        std::map<std::string, platform::DispId>{{"Text", 1}, {"ListIndex", 2}, {"Clear", 3}, {"AddItem", 4}});
    dig.Dgs().SetDiamCombobox(box);
    const std::vector<std::string> items = dig.Dgs().ChooseProbe("PROBE1");
    // One item for each of the table's 14 reflectors.
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0], "3 mm");
    EXPECT_EQ(items[1], "1.3 mm");
    EXPECT_EQ(items[2], "1.5 mm");
    EXPECT_EQ(box->Log().front(), "Clear call");
    // Clear is logged first, then 14 more calls, one for each item.
    EXPECT_EQ(box->Log().size(), 15u);
}

TEST_F(DGSCurveTest, UnreadableFilesRaiseBeforeAnythingChanges) {
    Table(testsupport::FlatTable(20));
    Probe();
    std::filesystem::resize_file(Dgs() / "PROBE1.dgs", 100);  // the last record cut
    const float range = dig.RangeParam()->Value();
    // A short probe file gives 62 and a missing one gives 53.
    EXPECT_EQ(ErrorOf([&] { (void)dig.Dgs().ChooseProbe("PROBE1"); }), 62);
    EXPECT_EQ(ErrorOf([&] { (void)dig.Dgs().ChooseProbe("NONE"); }), 53);
    // A name from the list is a file name, never a path out of the folder.
    testsupport::WriteDGSProbe(temp.Path() / "OUTSIDE.dgs", kProbe);
    // OUTSIDE.dgs does exist one folder up, yet the relative name must not reach it, so this gives
    // 53 as for a missing file.
    EXPECT_EQ(ErrorOf([&] { (void)dig.Dgs().ChooseProbe("../OUTSIDE"); }), 53);
    // None of the failed choices may have touched the time base.
    EXPECT_EQ(dig.RangeParam()->Value(), range);
    Probe();
    (void)dig.Dgs().ChooseProbe("PROBE1");
    // Reflector 14 is past 0..13, so this gives 9.
    EXPECT_EQ(ErrorOf([&] { dig.Dgs().ChooseDiameter(14, "x"); }), 9);
    // 3000 bytes hold at most 300 ten-byte records. Reflector 13's curve needs records 332 to 352
    // (46 + 22 × 13 + j), so reading it runs past the end and gives 62.
    std::filesystem::resize_file(Dgs() / "dgstable.dat", 3000);
    EXPECT_EQ(ErrorOf([&] { dig.Dgs().ChooseDiameter(13, "x"); }), 62);
    // No failure switched a curve mode on.
    EXPECT_EQ(dig.DacMode()->Value(), 0);
}

// A probe choice that fails on its table or its delay line leaves the channel with the
// probe it had: time base, probe values and diameter list, nothing half taken over.
TEST_F(DGSCurveTest, AFailedProbeChoiceKeepsThePreviousProbeWhole) {
    // An angled probe with a 9 mm delay line, so a choice that went through would change the
    // angle, the delay and the range.
    const DGSProbeValues angled = {2, 20, 9, 3, 3.5, 2730, 3255, 45};
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int error;
    };
    // A table cut to 400 bytes keeps at most 40 records, short of the first size at record 45. A
    // probe with a delay line but zero line velocity gives 11.
    const Case cases[] = {
        {"table missing", [&] { std::filesystem::remove(Dgs() / "dgstable.dat"); }, 53},
        {"table ends before the sizes", [&] { std::filesystem::resize_file(Dgs() / "dgstable.dat", 400); }, 62},
        {"delay line without velocity",
         [&] { testsupport::WriteDGSProbe(Dgs() / "PROBE2.dgs", {2, 20, 9, 3, 3.5, 0, 3255, 45}); }, 11},
    };
    auto box = std::make_shared<testsupport::ObjectDouble>(
        std::map<std::string, platform::DispId>{{"Text", 1}, {"ListIndex", 2}, {"Clear", 3}, {"AddItem", 4}});
    dig.Dgs().SetDiamCombobox(box);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are rewritten each round because the case before spoiled one of them.
        Probe();
        Table(testsupport::FlatTable(20));
        testsupport::WriteDGSProbe(Dgs() / "PROBE2.dgs", angled);
        (void)dig.Dgs().ChooseProbe("PROBE1");
        // Takes a snapshot of the first probe's state to compare after the failed choice.
        const DGSValues before = dig.Dgs().Values();
        const auto diameters = dig.Dgs().Diameters();
        const std::vector<float> timeBase = {dig.RangeParam()->Value(), dig.Angle()->Value(),
                                             dig.USVelocityParam()->Value(), dig.DisplayDelay()->Value(),
                                             dig.ProbeDelay()->Value()};
        // The logs are cleared so that any call made by the failing choice shows up.
        box->ClearLog();
        ascan->ClearLog();

        c.spoil();
        EXPECT_EQ(ErrorOf([&] { (void)dig.Dgs().ChooseProbe("PROBE2"); }), c.error);
        EXPECT_EQ(dig.Dgs().Values().probeName, before.probeName);
        EXPECT_EQ(dig.Dgs().Values().crystalDia, before.crystalDia);
        EXPECT_EQ(dig.Dgs().Values().probeRange, before.probeRange);
        EXPECT_EQ(dig.Dgs().Diameters(), diameters);
        EXPECT_EQ((std::vector<float>{dig.RangeParam()->Value(), dig.Angle()->Value(), dig.USVelocityParam()->Value(),
                                      dig.DisplayDelay()->Value(), dig.ProbeDelay()->Value()}),
                  timeBase);
        EXPECT_FALSE(dig.Angle()->Editable()) << "still held as the first probe left it";
        EXPECT_TRUE(box->Log().empty()) << "the diameter list is the first probe's";
        // No curve was shown or hidden.
        EXPECT_TRUE(ascan->Calls(id::CurveVisible).empty());
    }
}

TEST_F(DGSCurveTest, DiameterChoiceLoadsBackWallAndReflectorCurves) {
    FlatCurves();
    // Flat table, no attenuation: the back wall at 410 everywhere, the reflector 20 dB lower.
    EXPECT_EQ(dig.DacMode()->Value(), curve::kDgs);
    // 21 is one point for each table distance.
    EXPECT_EQ(dig.DacPoints()->Value(), 21);
    EXPECT_EQ(dig.Curve().m_dgsPointCount, 21);
    ASSERT_EQ(ascan->Curve(0, 1).size(), 21u);
    EXPECT_EQ(Highest(1), 410);
    // 410 lowered by 20 dB is 410 / 10 = 41.
    EXPECT_EQ(ascan->Curve(0, 2).front().amplitude, 41);
    // The diameter text is kept padded to ten characters.
    EXPECT_EQ(dig.Dgs().Values().diameterText, "0.5 mm    ");
}

TEST_F(DGSCurveTest, PointsBeyond1500MicrosecondsAreCut) {
    Probe();
    struct Case {
        const char* name;
        std::function<void(testsupport::DGSTableValues&)> shape;
        std::int16_t points;
        float firstTime;
    };
    // 10 mm at 4 MHz through a 2730 m/s line: A(j) near fields are 36.63 A mm of steel,
    // 12.375 A µs there and back.
    const Case cases[] = {
        {"all inside", [](auto&) {}, 21, 12.375f},
        {"cut at 12", [](auto& t) { for (std::size_t j = 0; j < 21; ++j) t.distance[j] = 10.0 * (j + 1); }, 13, 123.75f},
        {"three negative", [](auto& t) { t.distance[0] = t.distance[1] = t.distance[2] = -1; }, 18, 49.5f},
        {"all inside the delay line", [](auto& t) { t.distance.fill(-1); }, 0, 0},
    };
    // With distances 10, 20, … the first point lies at 10 × 12.375 = 123.75 µs. Negative distances
    // lie inside the delay line and are dropped, so three of them leave 21 − 3 = 18 points, the
    // first at 4 × 12.375 = 49.5 µs, and all negative leave none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = testsupport::FlatTable(20);
        c.shape(table);
        Table(table);
        (void)dig.Dgs().ChooseProbe("PROBE1");
        dig.Dgs().ChooseDiameter(0, "0.5 mm");
        // The point count must agree in the curve, in the DacPoints setting and on the drawn
        // curve.
        EXPECT_EQ(dig.Curve().m_dgsPointCount, c.points);
        EXPECT_EQ(dig.DacPoints()->Value(), c.points);
        ASSERT_EQ(ascan->Curve(0, 1).size(), static_cast<std::size_t>(c.points));
        // With no points there is no first time to check.
        if (c.points > 0) {
            EXPECT_NEAR(ascan->Curve(0, 1).front().time, c.firstTime, 0.01);
        }
    }
}

TEST_F(DGSCurveTest, CreateDGSCurveRaisesGainInHalfDecibels) {
    platform::ui::ScopedMessageBoxRecorder boxes;
    FlatCurves();
    // Adds a 3 dB transfer loss on top of the gain the curves call for.
    dig.Dgs().Values().transferLoss = 3;
    struct Case {
        float gain;
        bool refBlock;
        bool result;
        float after;
    };
    // 20 + 20 dB + 3 dB gives 43. The reference block adds 1.5 dB more, as much as the probe's
    // added gain, giving 44.5. From 100 the same step would reach 123, past the 120 maximum, so it
    // fails and the gain stays at 100.
    const Case cases[] = {{20, false, true, 43}, {20, true, true, 44.5f}, {100, false, false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        gain->SetValue(c.gain);
        ascan->ClearLog();
        EXPECT_EQ(dig.Dgs().CreateDGSCurve(c.refBlock), c.result);
        EXPECT_EQ(gain->Value(), c.after);
        // dgsGain keeps the gain from before the step, even when the step fails.
        EXPECT_EQ(dig.Dgs().Values().dgsGain, c.gain);
        // The curve mode reaches the board only when the step succeeds.
        EXPECT_EQ(Calls(id::DACMode).size(), c.result ? 1u : 0u);
    }
    // Only the failing case brings up a box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "Attention!");
    const std::string& text = boxes.Shown()[0].text;
    EXPECT_TRUE(text.starts_with("One of the Following Parameters \r\u00B7 Gain\r")) << text;
    EXPECT_TRUE(text.ends_with("impossible\rCorrect settings then try again")) << text;
    // The evaluation curve reaches 410 where the reflector is highest.
    EXPECT_EQ(Highest(0), 410);
}

// The member computes the gain from the curves whatever the control shows; what the
// trace shows is for the setup dialog's echo buttons to judge.
TEST_F(DGSCurveTest, CreateDGSCurveTakesTheGainWhateverTheTraceShows) {
    platform::ui::ScopedMessageBoxRecorder boxes;
    FlatCurves();
    dig.Dgs().Values().transferLoss = 3;
    struct Case {
        const char* name;
        float display;
        std::int16_t level;
    };
    const Case cases[] = {
        {"full wave, the whole screen", polyva::FullWave, 511},
        {"full wave, saturated", polyva::FullWave, 1023},
        {"full wave, no echo", polyva::FullWave, 0},
        {"RF, on the zero line", polyva::RF, 511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dig.Display()->SetValue(c.display);
        // The trace is 400 points, all at the case's level.
        ascan->SetTrace(0, std::vector<std::int16_t>(400, c.level));
        gain->SetValue(20);
        EXPECT_TRUE(dig.Dgs().CreateDGSCurve(false));
        EXPECT_EQ(gain->Value(), 43) << "20 dB and 20 + 3 dB";
    }
    // None of the traces brings up a box.
    EXPECT_TRUE(boxes.Shown().empty());
}

// The echo as the display draws it: rectified from the bottom, RF from the zero line.
TEST_F(DGSCurveTest, TheShownReferenceEchoIsReadAsTheDisplayDrawsIt) {
    using Echo = instrument::ShownEcho;
    FlatCurves();  // the curves start at the first table distance
    struct Case {
        const char* name;
        float display;
        std::int16_t base, peak;
        Echo echo;
    };
    const Case cases[] = {
        {"full wave, on the screen", polyva::FullWave, 0, 300, Echo::OnScreen},
        {"full wave, at the top", polyva::FullWave, 0, 511, Echo::AboveScreen},
        {"full wave, saturated", polyva::FullWave, 0, 1023, Echo::AboveScreen},
        {"full wave, a tenth of the screen at most", polyva::FullWave, 0, 50, Echo::Missing},
        {"RF, the zero line only", polyva::RF, 511, 511, Echo::Missing},
        {"RF, up to the half screen", polyva::RF, 511, 511 + 250, Echo::OnScreen},
        {"RF, down to the half screen", polyva::RF, 511, 511 - 250, Echo::OnScreen},
        {"RF, to the top", polyva::RF, 511, 1022, Echo::AboveScreen},
        {"RF, to the bottom", polyva::RF, 511, 0, Echo::AboveScreen},
    };
    // Full wave is measured from 0: 511 and above count as above the screen, and 50 as no echo. RF
    // is measured from 511 in either direction, so both 1022 and 0 lie past the screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dig.Display()->SetValue(c.display);
        std::vector<std::int16_t> trace(400, c.base);
        // A single peak at point 300 on an otherwise flat trace.
        trace[300] = c.peak;
        ascan->SetTrace(0, trace);
        EXPECT_EQ(dig.Dgs().ShownReferenceEcho(), c.echo);
    }
    ascan->SetTrace(0, {});
    EXPECT_EQ(dig.Dgs().ShownReferenceEcho(), Echo::Unknown) << "no trace";
}

// The gain is locked while the curve is in use, yet its change must reach the board.
TEST_F(DGSCurveTest, LockedGainStillRunsItsRules) {
    FlatCurves();
    int changes = 0;
    // Counts ValueChanged signals to show that each change still goes out while the control is
    // locked.
    platform::ScopedConnection counter = gain->ValueChanged.Connect([&] { ++changes; });
    gain->SetEditable(false);
    ASSERT_TRUE(dig.Dgs().CreateDGSCurve(false));
    // 20 + 20 dB, since no transfer loss is set in this test.
    EXPECT_EQ(gain->Value(), 40);
    dig.Dgs().SetDGSMode(false);
    EXPECT_EQ(gain->Value(), 20);
    // One change for the curve and one for going back.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(gain->Editable());
}

TEST_F(DGSCurveTest, CreateDGSCurveBeforeAnyDiameterRaises11) {
    // No diameter has been chosen, so there are no curves to take the gain from.
    EXPECT_EQ(ErrorOf([&] { (void)dig.Dgs().CreateDGSCurve(false); }), 11);
}

TEST_F(DGSCurveTest, DGSModeOffGivesBackTheGainBeforeTheCurve) {
    FlatCurves();
    // 20 is the gain that leaving DGS mode must give back.
    gain->SetValue(20);
    ASSERT_TRUE(dig.Dgs().CreateDGSCurve(false));
    dig.Dgs().SetDGSMode(true);
    EXPECT_TRUE(dig.DGSMode());
    dig.Dgs().SetDGSMode(false);
    EXPECT_EQ(gain->Value(), 20);
    // Leaving DGS mode must also make the last DAC mode call to the board.
    EXPECT_EQ(Calls(id::DACMode).back(), testsupport::PolyvaDouble::Logged(id::DACMode, "put 0, 6"));
}

TEST_F(DGSCurveTest, AttenuationRebuildsCurvesOnlyWhileTheDialogShowsIt) {
    FlatCurves();
    ascan->ClearLog();
    dig.MaterialAtten()->SetValue(100);  // no spin buttons bound: the copy stays
    // The copy stays at 0.
    EXPECT_EQ(dig.Dgs().Values().matAtten, 0);
    EXPECT_TRUE(Calls(id::SetCurveMileStones).empty());
}

TEST_F(DGSCurveTest, AttenuationShownInTheDialogRebuildsTheCurves) {
    // A spin stub that is always enabled, so the setting counts as shown in the dialog.
    struct Spin : platform::outside::ISpin {
        bool Enabled() const override { return true; }
        void SetEnabled(bool) override {}
    } spin;
    // Before any reflector was chosen there is no curve to rebuild: only the copy changes.
    dig.ReferenseAtten()->SetSpin(&spin);
    // 0 means no error was raised.
    EXPECT_EQ(ErrorOf([&] { dig.ReferenseAtten()->SetValue(50); }), 0);
    dig.ReferenseAtten()->SetSpin(nullptr);
    EXPECT_EQ(dig.Dgs().Values().refAtten, 50);
    // Both the setting and its copy are reset, so the curves are built without reference
    // attenuation.
    dig.ReferenseAtten()->SetValue(0);
    dig.Dgs().Values().refAtten = 0;
    FlatCurves();
    dig.Dgs().SetDGSMode(true);
    // The reflector's amplitude at its first point, before the attenuation.
    const std::int16_t before = ascan->Curve(0, 2).front().amplitude;
    dig.MaterialAtten()->SetSpin(&spin);
    ascan->ClearLog();
    dig.MaterialAtten()->SetValue(100);
    dig.MaterialAtten()->SetSpin(nullptr);
    EXPECT_EQ(dig.Dgs().Values().matAtten, 100);
    // The reflector and evaluation curves, not the back wall.
    EXPECT_EQ(Calls(id::SetCurveMileStones).size(), 2u);
    // With 100 attenuation, the far end falls below the first point's earlier level.
    EXPECT_LT(ascan->Curve(0, 2).back().amplitude, before);
}

// The dialog's boxes: a probe click lists the diameters and picks the kept one, whose
// click builds the curves; handing the probe box over keeps the settings to go back to.
TEST_F(DGSCurveTest, ComboBoxClicksChooseProbeAndDiameter) {
    Probe();
    Table(testsupport::FlatTable(20));
    const std::map<std::string, platform::DispId> members = {{"Text", 1}, {"ListIndex", 2}, {"Clear", 3}, {"AddItem", 4}};
    auto probeBox = std::make_shared<testsupport::ObjectDouble>(members);
    auto diamBox = std::make_shared<testsupport::ObjectDouble>(members, 2, -600);  // a put of ListIndex clicks
    // 250 is the range that must be kept and given back.
    dig.RangeParam()->SetValue(250);
    dig.Dgs().SetProbCombobox(probeBox);
    dig.Dgs().SetDiamCombobox(diamBox);
    // Handing the probe box over stores the current range and gain.
    EXPECT_EQ(dig.Dgs().Values().oldRange, 250);
    EXPECT_EQ(dig.Dgs().Values().oldGain, 20);
    probeBox->SetProp("Text", std::string("PROBE1"));
    diamBox->SetProp("Text", std::string("0.5 mm"));
    probeBox->Click();
    EXPECT_EQ(dig.RangeParam()->Value(), 200);
    EXPECT_EQ(dig.DacMode()->Value(), curve::kDgs);
    EXPECT_EQ(ascan->Curve(0, 1).size(), 21u);
    // Handed back outside DGS mode: the time base and the curve mode are free again.
    dig.Dgs().SetProbCombobox(nullptr);
    dig.Dgs().SetDiamCombobox(nullptr);
    EXPECT_TRUE(dig.Angle()->Editable());
    EXPECT_TRUE(dig.DacMode()->Editable());
}

// The committed set of probes and table is what the generator writes, and it makes a
// usable curve. ORVEX_WRITE_DGS_SET=<folder> writes the set there (how it was made).
TEST_F(DGSCurveTest, RepositorySetMatchesItsGenerator) {
    // Writing to another folder first does not change the comparison below.
    if (const char* out = std::getenv("ORVEX_WRITE_DGS_SET")) testsupport::WriteRealisticDGSSet(out);
    testsupport::WriteRealisticDGSSet(Dgs());
    // Reads a whole file as bytes; a missing file gives an empty vector.
    auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::filesystem::path committed = std::filesystem::path(ORVEX_TESTDATA_DIR) / "DGS";
    std::vector<std::string> names = {"dgstable.dat"};
    for (const auto& [name, values] : testsupport::RealisticProbes()) names.push_back(name + ".dgs");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytes(committed / name), bytes(Dgs() / name));
    }
    (void)dig.Dgs().ChooseProbe("B4S");
    // Reflector 5, with an empty text.
    dig.Dgs().ChooseDiameter(5, "");
    gain->SetValue(30);
    EXPECT_TRUE(dig.Dgs().CreateDGSCurve(false));
    // The realistic set must call for a positive gain step.
    EXPECT_GT(gain->Value(), 30);
}

}  // namespace
}  // namespace display
