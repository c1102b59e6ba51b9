/*
 * Tests how the display part saves its settings to the "Digital" subkey of a channel's registry
 * key and loads them back. The fixture creates the part, attaches its A-scan control and works on
 * a temporary registry. Its helpers read and write single values under "Digital". Restart builds a
 * second part with its own control at the same base address, so a save by `dig` and a load by
 * `other` show what survives in the registry alone. Most tests also check what a load refuses:
 * out-of-range words, counts, lengths and non-numeric text.
 */
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "display/CurveArray.h"
#include "display/DisplayBlock.h"
#include "display/DisplayTestSupport.h"
#include "display/FrozenPicture.h"
#include "display/KovraDig.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/NumberText.h"
#include "testsupport/ChannelKey.h"
#include "testsupport/TempRegistry.h"

namespace display {
namespace {

namespace reg = platform::registry;

// Creating and attaching in the constructor means every test starts with a part that has its
// settings and a control, which the part needs before it reads or writes the registry.
class DigRegistryTest : public DisplayTest {
protected:
    DigRegistryTest() {
        Create();
        Attach();
    }

    // Opens the subkey, or creates it if missing, on every call, and records a test failure if
    // that does not succeed.
    reg::RegKey Digital() const {
        reg::RegKey key;
        EXPECT_EQ(reg::RegCreateKey(channel.Key(), "Digital", key), reg::RegStatus::Success);
        return key;
    }
    // Queries with no buffer and size 0. A present value answers Success when empty or MoreData
    // when it holds bytes, so both count as present; any other status, such as NotFound, counts as
    // absent.
    bool Exists(const std::string& name) const {
        std::uint32_t size = 0;
        const auto st = reg::RegQueryValue(Digital(), name, nullptr, nullptr, size);
        return st == reg::RegStatus::Success || st == reg::RegStatus::MoreData;
    }
    // Two queries: the first learns the size, the second fills a buffer of that size. A missing
    // value leaves size at 0 and gives an empty vector.
    std::vector<std::uint8_t> Binary(const std::string& name) const {
        std::uint32_t size = 0;
        (void)reg::RegQueryValue(Digital(), name, nullptr, nullptr, size);
        std::vector<std::uint8_t> bytes(size);
        (void)reg::RegQueryValue(Digital(), name, nullptr, bytes.data(), size);
        return bytes;
    }
    void SetBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(reg::RegSetValue(Digital(), name, reg::ValueType::Binary, bytes.data(),
                                   static_cast<std::uint32_t>(bytes.size())),
                  reg::RegStatus::Success);
    }
    std::string Text(const std::string& name) const { return channel.Text("Digital", name); }
    void Set(const std::string& name, const std::string& text) { channel.SetText("Digital", name, text); }
    // A second display part on its own control, as after a restart.
    void Restart() {
        // A fresh double, so that Frozen and FrozenTrace on `otherScan` show only what this load
        // did. 0x300 is the base address Create gives `dig`.
        otherScan = std::make_shared<testsupport::PolyvaDouble>();
        other.SetBaseAddress(0x300);
        other.SetAScan(otherScan);
    }

    // Declared before `channel`, so it is constructed before the channel key and destroyed after
    // it.
    testsupport::TempRegistry registry;
    testsupport::ChannelKey channel{"Software\\Kelvark\\Kovra1"};
    KovraDig other;
    std::shared_ptr<testsupport::PolyvaDouble> otherScan = std::make_shared<testsupport::PolyvaDouble>();
};

// A load with `true` on an empty key writes every value in the first list as the part currently
// holds it. It writes none of the second list, which belongs to curves, pictures and object
// geometry.
TEST_F(DigRegistryTest, EmptyKeyIsFilledWithTheCurrentValues) {
    ASSERT_TRUE(dig.LoadDigitalSettings(channel.Key(), true));
    for (const char* name : {"GateALogic", "GateBLogic", "USVelocity", "USVelocityStep", "Range", "aStart", "bSwitch",
                             "SetupGate", "MeasMode", "MeasValue", "dgsMode", "dgsProbeName", "dgsPoints",
                             "dgsLastEquDia", "OldUSVel", "dgsGain", "DacPoints", "DacPointsStep"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Exists(name));
    }
    EXPECT_EQ(Text("Range"), "100");
    EXPECT_EQ(Text("dgsMode"), "False");
    // Ten spaces: the probe name is stored padded, not empty.
    EXPECT_EQ(Text("dgsProbeName"), "          ");
    EXPECT_EQ(Text("OldCurve"), "0") << "a new channel never left DAC mode";
    for (const char* name : {"CurvedObj", "KnownThick", "Diameter", "Thickness", "DacMode", "DacCurve", "OldDacCurve",
                             "DACArray", "DGSArray", "FreezePic", "PicData"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Exists(name));
    }
    // After this load the thickness is 10, while a part that has only been created holds 100.
    EXPECT_FALSE(dig.m_curvedObject);
    EXPECT_EQ(dig.m_diameter, 500);
    EXPECT_FALSE(dig.m_finiteThickness);
    EXPECT_EQ(dig.m_thickness, 10);
    EXPECT_EQ(dig.DacMode()->Value(), 0);
    EXPECT_EQ(dig.DacPoints()->Value(), 0);
    EXPECT_FALSE(dig.DGSMode());
    EXPECT_FALSE(dig.IsFreezed());
    EXPECT_FALSE(dig.IsFreezePeak());
}

TEST_F(DigRegistryTest, ANewChannelSavesTheCurveChoiceItNeverLeft) {
    ASSERT_EQ(dig.SaveDigitalSettings(channel.Key()), reg::RegStatus::Success);
    EXPECT_EQ(Text("OldCurve"), "0");
}

// `bare` has a base address but no control. The load still reports success, yet the "Digital"
// subkey is never created.
TEST_F(DigRegistryTest, WithoutAControlNothingIsReadOrWritten) {
    KovraDig bare;
    bare.SetBaseAddress(0x300);
    ASSERT_TRUE(bare.LoadDigitalSettings(channel.Key(), true));
    reg::RegKey key;
    EXPECT_EQ(reg::RegOpenKey(channel.Key(), "Digital", key), reg::RegStatus::NotFound);
}

// The stored word is 2 × alarm on + logic, from the registry or a parameter file; a word
// outside 0..3 (a damaged store) leaves the alarm as it was.
TEST_F(DigRegistryTest, GateLogicTextGivesAlarmAndLogic) {
    // Two routes to the same rule. Route 0 writes the word as registry text and reloads. Route 1
    // puts it in a captured display block, as a parameter file would, and applies the block.
    const std::function<void(std::int16_t, std::int32_t)> loads[] = {
        [&](std::int16_t gate, std::int32_t word) {
            Set(gate == 0 ? "GateALogic" : "GateBLogic", std::to_string(word));
            ASSERT_TRUE(dig.LoadDigitalSettings(channel.Key(), false));
        },
        [&](std::int16_t gate, std::int32_t word) {
            DisplayBlock block = dig.CaptureDisplayBlock();
            block.gateAlarmWord[static_cast<std::size_t>(gate)] = word;
            dig.ApplyDisplayBlock(block);
        },
    };
    // The pairs are word and expected GateLogic, and they run in order, so a refused word expects
    // what the previous case left. 8 and -1 keep the 2 that word 3 gave; -3 and 5 keep the 0 that
    // word 0 gave.
    const std::pair<std::int32_t, std::int16_t> cases[] = {{3, 2}, {8, 2}, {-1, 2}, {2, 1}, {1, 0}, {0, 0}, {-3, 0}, {5, 0}};
    for (std::size_t l = 0; l < std::size(loads); ++l) {
        for (const std::int16_t gate : {0, 1}) {
            for (const auto& [word, logic] : cases) {
                SCOPED_TRACE(testing::Message() << (l == 0 ? "registry" : "file") << ", gate " << gate << ", word " << word);
                loads[l](gate, word);
                EXPECT_EQ(dig.GateLogic(gate), logic);
            }
        }
    }
    // Text that does not convert makes the load report error 13 in its result instead of throwing.
    Set("GateALogic", "abc");
    EXPECT_EQ(dig.LoadDigitalSettings(channel.Key(), false).error, 13);
}

TEST_F(DigRegistryTest, PeakHoldTraceSurvivesARestart) {
    // Samples 0..399, so every position is distinct and a shifted or truncated trace would not
    // compare equal.
    std::vector<std::int16_t> trace(400);
    for (std::size_t i = 0; i < trace.size(); ++i) trace[i] = static_cast<std::int16_t>(i);
    ascan->SetTrace(0, trace);
    dig.FreezePeakAScan();
    ASSERT_EQ(dig.SaveDigitalSettings(channel.Key()), reg::RegStatus::Success);
    // "2" marks a peak-hold picture; the plain freeze in the picture test stores "1".
    EXPECT_EQ(Text("FreezePic"), "2");
    // 802 bytes is a 16-bit count plus 400 16-bit samples (2 + 400 × 2), the layout the picture
    // test builds by hand.
    EXPECT_EQ(Binary("PicData").size(), 802u);

    Restart();
    ASSERT_TRUE(other.LoadDigitalSettings(channel.Key(), true));
    EXPECT_TRUE(other.IsFreezePeak());
    EXPECT_FALSE(other.IsFreezed());
    // The load hands the stored trace back to the restarted part's control as channel 0's frozen
    // trace.
    EXPECT_TRUE(otherScan->Frozen(0));
    EXPECT_EQ(otherScan->FrozenTrace(0), trace);
}

TEST_F(DigRegistryTest, FrozenSpectrumIsStoredWithItsMarks) {
    dig.Display()->SetValue(polyva::Spectrum);
    ascan->SetSpectrum(0, std::vector<std::int16_t>(1024, 7), std::vector<std::int16_t>(200, 3));
    ascan->SetFFTMark(0, 1, 4.5f, 10, 20);
    // A spectrum display freezes the picture together with its FFT marks, so PicData holds the
    // 200-point trace and mark 1 set just above.
    dig.FreezeAScan();
    ASSERT_EQ(dig.SaveDigitalSettings(channel.Key()), reg::RegStatus::Success);
    const auto bytes = Binary("PicData");
    ASSERT_EQ(bytes.size(), 2474u);
    // `true` decodes the bytes as a spectrum picture, which is what gives access to `marks`.
    const auto pic = FrozenPicture::Decode(bytes, true);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->trace, std::vector<std::int16_t>(200, 3));
    EXPECT_EQ(pic->marks[1].freq, 4.5f);
    EXPECT_EQ(pic->marks[1].x, 10);
}

// Stored values no list or picture can hold are not read: nothing is read past a list.
TEST_F(DigRegistryTest, OutOfRangeStoredValuesAreRefused) {
    std::vector<DACPoint> points(5, DACPoint{12.5f, 300, 0, 40});
    struct Case {
        const char* name;
        const char* dgsPoints;
        const char* diameterIndex;
        bool dgsMode;
    };
    // Each case stores the same five points and changes only the count and the reflector index.
    // Only "usable" may turn DGS mode on and read the curve.
    const Case cases[] = {
        {"usable", "5", "3", true},
        {"101 points", "100", "3", false},
        {"negative count", "-1", "3", false},
        {"reflector 20", "5", "20", false},
        {"reflector -1", "5", "-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("dgsMode", "True");
        Set("dgsPoints", c.dgsPoints);
        Set("dgsLastEquDia", c.diameterIndex);
        SetBinary("DGSArray", CurveArray::Encode(points));
        // Clearing the curve before each load means amplitude 300 can only come from the array
        // this load read.
        dig.DgsCurvePoints() = {};
        ASSERT_TRUE(dig.LoadDigitalSettings(channel.Key(), false));
        EXPECT_EQ(dig.DGSMode(), c.dgsMode);
        EXPECT_EQ(dig.DgsCurvePoints()[0].amplitude, c.dgsMode ? 300 : 0);
        // A refused count is left in the registry as stored, not replaced by a default.
        EXPECT_EQ(Text("dgsPoints"), c.dgsPoints);  // kept as it was stored
    }
    // A stored curve longer than its count is not read either.
    Set("dgsPoints", "4");
    dig.DgsCurvePoints() = {};
    ASSERT_TRUE(dig.LoadDigitalSettings(channel.Key(), false));
    EXPECT_FALSE(dig.DGSMode());
    EXPECT_EQ(dig.DgsCurvePoints()[0].amplitude, 0);
}

// A stored number that does not convert ends the load where it stands: the values
// before it are taken, none after it is taken or written back.
TEST_F(DigRegistryTest, ANonNumericDgsValueEndsTheLoadWhereItStands) {
    // Read in order, the values go matAtten, then transferLoss, then addGain. The bad middle value
    // splits them into one taken and one not taken.
    Set("dgsMatAtten", "30");
    Set("dgsTransferLoss", "loud");
    Set("dgsAddGain", "6");
    EXPECT_EQ(dig.LoadDigitalSettings(channel.Key(), false).error, 13);
    EXPECT_EQ(dig.MaterialAtten()->Value(), 30);
    EXPECT_EQ(dig.Dgs().Values().matAtten, 30);
    // A load with `false` still writes back values missing from the key, but only those it reaches
    // before the bad value.
    EXPECT_TRUE(Exists("dgsMetUSVel")) << "missing before the bad value: written back";
    EXPECT_EQ(dig.TransferLoss()->Value(), 0);
    EXPECT_EQ(dig.Dgs().Values().addGain, 0) << "present after the bad value: not taken";
    for (const char* name : {"dgsRefAtten", "OldUSVel"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Exists(name)) << "missing after the bad value: not written back";
    }
}

// An attenuation outside its setting's limits, from the registry or a parameter file, is
// refused: the setting and the copy the curves use keep what they had.
TEST_F(DigRegistryTest, AnAttenuationOutsideItsLimitsIsRefused) {
    // Each row ties a registry name to its member in DGSValues and to the getter of its setting,
    // so one loop checks all three attenuations through member pointers.
    struct Value {
        const char* name;  // in the registry
        float DGSValues::*copy;
        const KovraDig::SettingPtr& (KovraDig::*setting)() const;
    };
    const Value values[] = {
        {"dgsMatAtten", &DGSValues::matAtten, &KovraDig::MaterialAtten},
        {"dgsTransferLoss", &DGSValues::transferLoss, &KovraDig::TransferLoss},
        {"dgsRefAtten", &DGSValues::refAtten, &KovraDig::ReferenseAtten},
    };
    // 40 is the transfer loss's highest; the attenuations go to 200.
    const std::pair<float, float> cases[] = {{40, 40}, {999, 40}, {-5, 40}, {0, 0}};
    for (const Value& value : values) {
        const std::function<void(float)> loads[] = {
            [&](float v) {
                Set(value.name, platform::NumberText(v));
                ASSERT_TRUE(dig.LoadDigitalSettings(channel.Key(), false));
            },
            [&](float v) {
                DisplayBlock block = dig.CaptureDisplayBlock();
                block.dgs.*value.copy = v;
                dig.ApplyDisplayBlock(block);
            },
        };
        for (std::size_t l = 0; l < std::size(loads); ++l) {
            for (const auto& [stored, kept] : cases) {
                SCOPED_TRACE(testing::Message() << value.name << (l == 0 ? " from the registry " : " from a file ")
                                                << stored);
                loads[l](stored);
                // Both the setting and the curves' copy must hold the same kept value, or the two
                // would disagree after a refused load.
                EXPECT_EQ((dig.*value.setting)()->Value(), kept);
                EXPECT_EQ(dig.Dgs().Values().*value.copy, kept);
            }
        }
    }
}

TEST_F(DigRegistryTest, PictureOfTheWrongLengthOrCountIsIgnored) {
    // Builds a picture as a little-endian 16-bit count followed by `words` samples of 100. The
    // count -3 is cast to uint16 and stored as 65533.
    auto trace = [](int count, int words) {
        std::vector<std::uint8_t> bytes;
        platform::AppendLe16(bytes, static_cast<std::uint16_t>(count));
        for (int i = 0; i < words; ++i) platform::AppendLe16(bytes, 100);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool frozen;
    };
    // Only "whole" has a count that matches its samples: 10 samples in 22 bytes. "1601 points"
    // matches its own length but is still refused. "one byte" cannot even hold the count.
    const Case cases[] = {
        {"whole", trace(10, 10), true},
        {"shorter", trace(10, 4), false},
        {"longer", trace(10, 11), false},
        {"1601 points", trace(1601, 1601), false},
        {"negative count", trace(-3, 0), false},
        {"count only", trace(0, 0), false},
        {"one byte", {7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("FreezePic", "1");
        SetBinary("PicData", c.bytes);
        // A fresh part for each case, so no freeze carries over from the previous one.
        Restart();
        ASSERT_TRUE(other.LoadDigitalSettings(channel.Key(), true));
        EXPECT_EQ(other.IsFreezed(), c.frozen);
        EXPECT_EQ(otherScan->Frozen(0), c.frozen);
    }
}

// Stores two DAC points, a gate start and a gate logic, then checks that a restarted part rebuilds
// them all from the registry.
TEST_F(DigRegistryTest, DacCurveAndSettingsComeBack) {
    LoadDacMode(1);
    dig.DacCurvePoints()[0] = {10, 200, 0, 30};
    dig.DacCurvePoints()[1] = {20, 100, 0, 30};
    dig.AStart()->SetValue(12);
    dig.SetGateLogic(1, 2);
    ASSERT_EQ(dig.SaveDigitalSettings(channel.Key()), reg::RegStatus::Success);
    // 20 bytes for the two points the reload reports, 10 bytes each.
    EXPECT_EQ(Binary("DACArray").size(), 20u);
    EXPECT_EQ(Text("FreezePic"), "0");

    Restart();
    ASSERT_TRUE(other.LoadDigitalSettings(channel.Key(), true));
    EXPECT_EQ(other.DacMode()->Value(), 1);
    EXPECT_EQ(other.DacPoints()->Value(), 2);
    EXPECT_EQ(other.DacCurvePoints()[1].time, 20);
    EXPECT_EQ(other.DacCurvePoints()[1].amplitude, 100);
    EXPECT_EQ(other.AStart()->Value(), 12);
    EXPECT_EQ(other.GateLogic(1), 2);
    // The load also sends channel 0's curve of two points to the new control.
    EXPECT_EQ(otherScan->Curve(0, 0).size(), 2u);
}

}  // namespace
}  // namespace display
