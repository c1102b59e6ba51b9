/*
 * Checks each number text under both decimal separators. One table holds, for each case, the text
 * expected with a point and with a comma. The loop runs the whole table once inside each
 * separator's scope.
 */
#include "reports/ReportNumbers.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/base/RegionalNumbers.h"

namespace reports {
namespace {

TEST(ReportNumbers, PatternsAndFormsWithTheUsersDecimalSeparator) {
    struct Case {
        const char* name;
        std::function<std::string()> text;
        std::string point, comma;
    };
    // The cases pin the rounding edges: 0.125 to two places halves down to 0.12, -0.001 to one
    // place prints no minus, and 7.333 as a mark frequency keeps two decimals.
    const Case cases[] = {
        {"fixed two", [] { return Fixed(12.346, 2); }, "12.35", "12,35"},
        {"fixed halves to even", [] { return Fixed(0.125, 2); }, "0.12", "0,12"},
        {"fixed no minus zero", [] { return Fixed(-0.001, 1); }, "0.0", "0,0"},
        {"fixed negative", [] { return Fixed(-1.25, 2); }, "-1.25", "-1,25"},
        {"fixed whole", [] { return Fixed(80, 0); }, "80", "80"},
        {"length whole", [] { return Length(12, 2); }, "12", "12"},
        {"length half to even up", [] { return Length(0.375f, 2); }, "0.38", "0,38"},
        {"number item", [] { return NumberItem(30); }, " 30 ", " 30 "},
        {"negative number item", [] { return NumberItem(-2.5f); }, "-2.5 ", "-2,5 "},
        {"general", [] { return General(0.35f); }, "0.35", "0,35"},
        {"mark whole", [] { return MarkFrequency(5); }, "5.0", "5,0"},
        {"mark two decimals", [] { return MarkFrequency(2.25f); }, "2.25", "2,25"},
        {"mark rounded", [] { return MarkFrequency(7.333f); }, "7.33", "7,33"},
    };
    for (const char* separator : {".", ","}) {
        // The separator is set for this pass only, so every text must be built inside this scope.
        const platform::ScopedUserDecimalSeparator users(separator);
        for (const Case& c : cases) {
            // Every case runs twice, so the trace names both the case and the separator.
            SCOPED_TRACE(testing::Message() << c.name << ", separator " << separator);
            // The first character of the separator picks which expected text applies.
            EXPECT_EQ(c.text(), *separator == '.' ? c.point : c.comma);
        }
    }
}

}  // namespace
}  // namespace reports
