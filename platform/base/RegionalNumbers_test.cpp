/*
 * Checks the regional number helpers against pinned separators: ScopedUserDecimalSeparator sets
 * the user's separator for a block, and each case compares the point, comma and two-byte Arabic
 * results. Pins nest, so the end of an inner pin must bring back the outer one. Two tests depend
 * on the environment's own locale and skip unless it writes a comma.
 */
#include "platform/base/RegionalNumbers.h"

#include <clocale>
#include <cstdio>
#include <stdexcept>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RegionalNumbers, TheCLocalesAndALocaleNotInstalledWriteThePoint) {
    // The last name is no installed locale, so it takes the fallback point like the C locales do.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DecimalSeparatorOf(name), ".");
    }
}

TEST(RegionalNumbers, TheUsersSeparatorIsTheOneTheCLibraryTakesFromTheEnvironment) {
    // The test main's application has set the process locale from the environment.
    const std::string library = std::localeconv()->decimal_point;
    // The cached user separator and a fresh lookup must both agree with localeconv, which reads
    // the locale the process has set.
    EXPECT_EQ(UserDecimalSeparator(), library);
    EXPECT_EQ(DecimalSeparatorOf(""), library);
}

// Run by the comma-locale test (LC_ALL=de_DE.UTF-8); elsewhere it skips.
TEST(RegionalNumbers, UnderACommaLocaleTheUsersSeparatorIsTheComma) {
    if (DecimalSeparatorOf("") != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    EXPECT_EQ(UserDecimalSeparator(), ",");
    EXPECT_EQ(DecimalSeparatorOf("de_DE.UTF-8"), ",");
    EXPECT_EQ(WithUserSeparator("22.5"), "22,5");
}

TEST(RegionalNumbers, NumberTextsTakeThePinnedSeparator) {
    struct Case {
        const char* text;
        const char* point;
        const char* comma;
        const char* momayyez;  // the Arabic decimal separator, two bytes in UTF-8
    };
    // "30" has no separator and stays the same under every pin; the exponent case shows that only
    // the point changes, not the E or its sign.
    const Case cases[] = {
        {"22.5", "22.5", "22,5", "22\u066B5"},
        {"-0.125", "-0.125", "-0,125", "-0\u066B125"},
        {"30", "30", "30", "30"},
        {"1.234568E+07", "1.234568E+07", "1,234568E+07", "1\u066B234568E+07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        {
            const ScopedUserDecimalSeparator point(".");
            EXPECT_EQ(WithUserSeparator(c.text), c.point);
        }
        {
            const ScopedUserDecimalSeparator comma(",");
            EXPECT_EQ(WithUserSeparator(c.text), c.comma);
            // WithPointSeparator must undo WithUserSeparator exactly, for the two-byte separator
            // too, so the round trip gives back the input.
            EXPECT_EQ(WithPointSeparator(c.comma), c.text);
            {
                const ScopedUserDecimalSeparator inner("\u066B");
                EXPECT_EQ(WithUserSeparator(c.text), c.momayyez);
                EXPECT_EQ(WithPointSeparator(c.momayyez), c.text);
            }
            EXPECT_EQ(UserDecimalSeparator(), ",") << "the inner pin ends";
        }
    }
}

TEST(RegionalNumbers, ListTextsTakeTheUsersSeparatorBetweenDigitsOnly) {
    const ScopedUserDecimalSeparator comma(",");
    // Only a point with a digit on each side changes: "Ver. 2" has a letter before it, ".5" and
    // "5." lack a digit on one side, and the empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"0.35-19.5 MHz", "0,35-19,5 MHz"}, {"1.4 MHz", "1,4 MHz"}, {"Ver. 2", "Ver. 2"},
        {"25 _W", "25 _W"}, {".5 and 5.", ".5 and 5."}, {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NumbersWithUserSeparator(text), shown);
    }
}

TEST(RegionalNumbers, FormattedNumbersTakeTheUsersSeparatorAndOnlyInTheirNumbers) {
    struct Case {
        const char* format;
        std::initializer_list<double> values;
        const char* point;
        const char* comma;
    };
    // Precision 0 writes no separator; "%%" and the literal 1.5 after it are copied as they are,
    // since only converted numbers change; %g of 1e-7 picks the exponent form, with no point to
    // replace.
    const Case cases[] = {
        {"%3.1f mm", {20.0}, "20.0 mm", "20,0 mm"},
        {"%+.2f MHz", {-0.5}, "-0.50 MHz", "-0,50 MHz"},
        {"Point %.0f:", {3.0}, "Point 3:", "Point 3:"},
        {" = %05.3fin", {1.25}, " = 1.250in", " = 1,250in"},
        {"t=%4.2f s, dt=%4.2f s", {1.5, 0.25}, "t=1.50 s, dt=0.25 s", "t=1,50 s, dt=0,25 s"},
        {"%.0f %% of 1.5", {80.0}, "80 % of 1.5", "80 % of 1.5"},
        {"%g", {1e-7}, "1e-07", "1e-07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        {
            const ScopedUserDecimalSeparator point(".");
            EXPECT_EQ(FormatForUser(c.format, c.values), c.point);
        }
        const ScopedUserDecimalSeparator comma(",");
        EXPECT_EQ(FormatForUser(c.format, c.values), c.comma);
    }
    // Each of these fails to match one value: %d and %s are not e, f or g, a lone % ends in the
    // middle of a conversion, and two conversions need two values.
    for (const char* bad : {"%d", "%3.1f %3.1f", "%", "%s"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(FormatForUser(bad, {1.0}), std::invalid_argument);
    }
    // A format with no conversion leaves the value unused, and that also throws.
    EXPECT_THROW(FormatForUser("none", {1.0}), std::invalid_argument);
}

// The process locale a Qt application takes from the environment does not reach the text.
TEST(RegionalNumbers, FormattedNumbersIgnoreTheProcessLocale) {
    const ScopedUserDecimalSeparator point(".");
    // With the point pinned, the result keeps the point even where the process locale writes a
    // comma, as the snprintf below shows.
    EXPECT_EQ(FormatForUser("%3.2f", {3.25}), "3.25");
    if (DecimalSeparatorOf("") != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    char library[32];
    std::snprintf(library, sizeof library, "%3.2f", 3.25);
    EXPECT_STREQ(library, "3,25") << "the C library follows the process locale";
}

}  // namespace
}  // namespace platform
