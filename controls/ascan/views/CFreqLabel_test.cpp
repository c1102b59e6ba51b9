/*
 * Checks that the frequency label and the zoom read-out's gain write numbers with the user's
 * decimal separator, set per case through a scoped override, and not with the C library's locale.
 */
#include "controls/ascan/views/CFreqLabel.h"

#include <gtest/gtest.h>

#include "controls/ascan/views/CZoomReadout.h"
#include "platform/base/RegionalNumbers.h"

namespace controls::ascan {
namespace {

TEST(CFreqLabel, TheFrequencyWritesTheUsersSeparator) {
    struct Case {
        const char* separator;
        double mhz;
        FreqSign sign;
        const char* text;
    };
    // The double nearest 1.005 lies just below it, so it shows as +1,00; a negative value keeps
    // its own minus sign under Signed.
    const Case cases[] = {
        {",", 4.25, FreqSign::Plain, "4,25 MHz"},
        {",", -0.5, FreqSign::Signed, "-0,50 MHz"},
        {",", 1.005, FreqSign::Signed, "+1,00 MHz"},
        {".", 4.25, FreqSign::Plain, "4.25 MHz"},
    };
    QWidget picture;
    picture.resize(120, 30);
    CFreqLabel label(&picture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The override ends with this iteration, so each case sets its own separator and none
        // leaks into the next.
        const platform::ScopedUserDecimalSeparator users(c.separator);
        label.SetFrequency(c.mhz, c.sign);
        EXPECT_EQ(label.Text(), c.text);
    }
}

// Run by the comma-locale test; elsewhere it skips. The frequency label and the zoom
// read-out's gain, as the A-scan views show them.
TEST(CFreqLabel, UnderACommaLocaleTheViewsWriteTheUsersSeparatorNotTheCLibrarys) {
    // Only where the C library itself writes a comma can the next steps show that its separator is
    // not what decides.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    QWidget picture;
    CFreqLabel label(&picture);
    CZoomReadout readout;
    readout.SetGainValue(42.5f);
    label.SetFrequency(4.25, FreqSign::Plain);
    EXPECT_EQ(label.Text(), "4,25 MHz");
    EXPECT_EQ(readout.GainText(), "42,5 dB");
    // Forcing a point while the C locale still writes a comma shows that the user setting wins for
    // both views.
    const platform::ScopedUserDecimalSeparator point(".");
    label.SetFrequency(4.25, FreqSign::Plain);
    EXPECT_EQ(label.Text(), "4.25 MHz") << "the C library's comma does not decide";
    EXPECT_EQ(readout.GainText(), "42.5 dB");
}

}  // namespace
}  // namespace controls::ascan
