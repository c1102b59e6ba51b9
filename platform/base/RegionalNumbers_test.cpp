#include "platform/base/RegionalNumbers.h"

#include <clocale>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RegionalNumbers, TheCLocalesAndALocaleNotInstalledWriteThePoint) {
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DecimalSeparatorOf(name), ".");
    }
}

TEST(RegionalNumbers, TheUsersSeparatorIsTheOneTheCLibraryTakesFromTheEnvironment) {
    // The test main's application has set the process locale from the environment.
    const std::string library = std::localeconv()->decimal_point;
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
            {
                const ScopedUserDecimalSeparator inner("\u066B");
                EXPECT_EQ(WithUserSeparator(c.text), c.momayyez);
            }
            EXPECT_EQ(UserDecimalSeparator(), ",") << "the inner pin ends";
        }
    }
}

}  // namespace
}  // namespace platform
