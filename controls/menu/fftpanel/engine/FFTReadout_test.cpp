/*
 * Checks the read-out engine through its public calls. The tests cover the frequency text with its
 * decimals, rounding and user separator, and the plain and piece forms of each mode's line. They
 * also cover how NewMeasure results and the return and clear buttons decide the selection and the
 * visible button groups, and the mode each option button requests. Line pieces are compared as one
 * string through Render, so each test row states its subscripts inline.
 */
#include "controls/menu/fftpanel/engine/FFTReadout.h"

#include <gtest/gtest.h>

#include "platform/base/RegionalNumbers.h"

namespace controls::menu {
namespace {

using ladrin::FFTMeasMode;

// The pieces in one string: "_{x}" a raised subscript, "_[x]" one on the line.
std::string Render(const ReadoutLine& line) {
    std::string out;
    for (const ReadoutPiece& p : line.pieces) {
        switch (p.kind) {
            case PieceKind::Text: out += p.text; break;
            // A raised subscript and one on the baseline get different brackets, so a band line's
            // "_[2]" is told apart from the "_{1}" before it.
            case PieceKind::Subscript: out += "_{" + p.text + "}"; break;
            case PieceKind::SubscriptOnBaseline: out += "_[" + p.text + "]"; break;
        }
    }
    return out;
}

TEST(FFTReadoutTest, FrequenciesShowOneOrTwoDecimals) {
    struct Case {
        float mhz;
        const char* text;
    };
    // 12.999 shows the carry from rounding: 1299.9 hundredths become 1300, then "13.00", then
    // "13.0". 0.125 shows a half rounded away from zero to "0.13". 1e12 as a float is
    // 999999995904, beyond int32 hundredths, so it takes the fixed-point path.
    const Case cases[] = {{5.0f, "5.0"},   {5.256f, "5.26"}, {4.5f, "4.5"},   {3.25f, "3.25"}, {0.0f, "0.0"},
                          {-1.0f, "-1.0"}, {0.125f, "0.13"}, {12.999f, "13.0"}, {-0.5f, "-0.5"}, {1e12f, "999999995904.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        EXPECT_EQ(FormatFrequency(c.mhz), c.text);
    }
}

// The panel shows its frequencies: the user's separator, in the line and in its pieces.
TEST(FFTReadoutTest, FrequenciesWriteTheUsersSeparator) {
    struct Case {
        const char* separator;
        float mhz;
        const char* text;
    };
    // Each row sets its separator only for its own iteration through the scoped object. The U+066B
    // row uses a multi-byte separator, and the last row checks that a point stays a point.
    const Case cases[] = {{",", 5.256f, "5,26"}, {",", 4.5f, "4,5"}, {",", -0.5f, "-0,5"},
                          {",", 1e12f, "999999995904,0"}, {"\u066B", 3.25f, "3\u066B25"}, {".", 5.256f, "5.26"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::ScopedUserDecimalSeparator users(c.separator);
        EXPECT_EQ(FormatFrequency(c.mhz), c.text);
    }
    // A comma set for the rest of the test checks that Line builds both its plain text and its
    // pieces from the separated values.
    const platform::ScopedUserDecimalSeparator comma(",");
    FFTReadout r;
    r.SetResults(3, 3.25f, 6.1f);
    const auto line = r.Line();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->plain, "f1 = 3,25 MHz f2 = 6,1 MHz");
    EXPECT_EQ(Render(*line), "f_{1} = 3,25 MHz f_[2] = 6,1 MHz");
}

// Run by the comma-locale test; elsewhere it skips.
TEST(FFTReadoutTest, UnderACommaLocaleFrequenciesWriteTheUsersSeparator) {
    // Skips unless the environment already gives a comma, so this test has effect only when run
    // under a comma locale.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    EXPECT_EQ(FormatFrequency(5.256f), "5,26");
    EXPECT_EQ(FormatFrequency(1e12f), "999999995904,0");
    // A point set through the scoped object must win over the environment's comma, even on the
    // fixed-point path.
    const platform::ScopedUserDecimalSeparator point(".");
    EXPECT_EQ(FormatFrequency(1e12f), "999999995904.0") << "the C library's comma does not decide";
}

TEST(FFTReadoutTest, EachModeHasItsLineWithSubscripts) {
    struct Case {
        std::int16_t mode;
        float r1, r2;
        const char* plain;  // nullptr: nothing to show
        const char* pieces;
    };
    // The rows cover each mode's line and both one-edge band cases. They include a band with no
    // edge found, which still prints f2, and modes -1, 5 and -2, which have no line.
    const Case cases[] = {
        {0, 4.5f, -1.0f, "f1 = 4.5 MHz", "f_{1} = 4.5 MHz"},
        {1, 4.5f, -2.0f, "f1 = 4.5 MHz", "f_{m} = 4.5 MHz"},
        {2, 0.5f, -2.0f, "f2 - f1 = 0.5 MHz", "f_{2} - f_{1} = 0.5 MHz"},
        {3, 3.25f, 6.1f, "f1 = 3.25 MHz f2 = 6.1 MHz", "f_{1} = 3.25 MHz f_[2] = 6.1 MHz"},
        {4, 3.25f, -1.0f, "f1 = 3.25 MHz", "f_{1} = 3.25 MHz"},
        {3, -1.0f, 6.1f, "f2 = 6.1 MHz", "f_{2} = 6.1 MHz"},
        {4, -1.0f, -1.0f, "f2 = -1.0 MHz", "f_{2} = -1.0 MHz"},
        {-1, 4.5f, 6.1f, nullptr, ""},
        {5, 4.5f, 6.1f, nullptr, ""},
        {-2, 4.5f, 6.1f, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.r1 << " " << c.r2);
        // Each row uses a fresh readout and SetResults alone, so no button logic changes the mode
        // under test.
        FFTReadout r;
        r.SetResults(c.mode, c.r1, c.r2);
        const auto line = r.Line();
        // A null plain text means no line is expected; the pieces are compared only when a line
        // exists.
        ASSERT_EQ(line.has_value(), c.plain != nullptr);
        if (!line) continue;
        EXPECT_EQ(line->plain, c.plain);
        EXPECT_EQ(Render(*line), c.pieces);
    }
}

// Each row starts from a panel whose peak offered its bands and whose -3 dB button is down.
TEST(FFTReadoutTest, ResultsDecideWhichButtonsShow) {
    struct Case {
        const char* name;
        std::int16_t mode;
        float r1, r2;
        std::int16_t shownMode;
        bool firstHidden;
        bool stillSelected;
    };
    // A peak of -1 turns the mode to -1 and shows the first buttons. A new found peak hides them
    // again but drops the selection. A band result keeps both the hidden state and the selection,
    // while modes 0 and -1 reset the buttons.
    const Case cases[] = {
        {"no peak found", 1, -1.0f, -2.0f, -1, false, false},
        {"peak found", 1, 4.5f, -2.0f, 1, true, false},
        {"band result", 3, 3.25f, 6.1f, 3, true, true},
        {"one frequency", 0, 4.5f, -1.0f, 0, false, false},
        {"cleared by the control", -1, -1.0f, -1.0f, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FFTReadout r;
        // Every row starts from the same state: a found peak hides the first buttons, and the -3
        // dB button is pressed.
        r.NewMeasure(1, 4.0f, -2.0f);
        r.Select(FFTButton::Band3dB);
        r.NewMeasure(c.mode, c.r1, c.r2);
        EXPECT_EQ(r.Mode(), c.shownMode);
        EXPECT_EQ(r.FirstButtonsHidden(), c.firstHidden);
        EXPECT_EQ(r.ButtonVisible(FFTButton::Peak), !c.firstHidden);
        EXPECT_EQ(r.ButtonVisible(FFTButton::Band20dB), c.firstHidden);
        EXPECT_EQ(r.ButtonVisible(FFTButton::Return), c.firstHidden);
        EXPECT_TRUE(r.ButtonVisible(FFTButton::Clear));
        EXPECT_EQ(r.Selected().has_value(), c.stillSelected);
    }
}

TEST(FFTReadoutTest, StoredResultsReturnAndClearTreatTheButtonsApart) {
    FFTReadout r;
    r.NewMeasure(1, 4.5f, -2.0f);
    r.Select(FFTButton::Band20dB);
    // SetResults changes the mode but keeps the band buttons showing and the -20 dB button
    // pressed.
    r.SetResults(0, 5.0f, -1.0f);
    EXPECT_EQ(r.Mode(), 0);
    EXPECT_TRUE(r.FirstButtonsHidden());
    EXPECT_EQ(r.Selected(), FFTButton::Band20dB);

    // Return resets the buttons while the mode stays at 0.
    r.Return();
    EXPECT_FALSE(r.FirstButtonsHidden());
    EXPECT_FALSE(r.Selected().has_value());
    EXPECT_EQ(r.Mode(), 0);

    r.Select(FFTButton::Peak);
    // Clear resets the buttons and also sets the mode to -1, so Line has nothing to give.
    r.Clear();
    EXPECT_EQ(r.Mode(), -1);
    EXPECT_FALSE(r.Selected().has_value());
    EXPECT_FALSE(r.Line().has_value());
}

TEST(FFTReadoutTest, OptionButtonsAskForTheirModes) {
    struct Case {
        FFTButton button;
        FFTMeasMode mode;
        bool interactive;
    };
    // Only the two band buttons ask for a non-interactive mode.
    const Case cases[] = {{FFTButton::Peak, FFTMeasMode::Peak, true},
                          {FFTButton::Frequency, FFTMeasMode::Frequency, true},
                          {FFTButton::Difference, FFTMeasMode::Difference, true},
                          {FFTButton::Band3dB, FFTMeasMode::Band3dB, false},
                          {FFTButton::Band20dB, FFTMeasMode::Band20dB, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        const VisualFFTRequest request = RequestOf(c.button);
        EXPECT_EQ(request.mode, c.mode);
        EXPECT_EQ(request.interactive, c.interactive);
    }
}

}  // namespace
}  // namespace controls::menu
