#include "reports/ReportNumbers.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

TEST(ReportNumbers, PatternsAndForms) {
    struct Case {
        const char* name;
        std::string text, expected;
    };
    const Case cases[] = {
        {"fixed two", Fixed(12.346, 2), "12.35"},
        {"fixed halves to even", Fixed(0.125, 2), "0.12"},
        {"fixed no minus zero", Fixed(-0.001, 1), "0.0"},
        {"fixed negative", Fixed(-1.25, 2), "-1.25"},
        {"length whole", Length(12, 2), "12"},
        {"length half to even up", Length(0.375f, 2), "0.38"},
        {"number item", NumberItem(30), " 30 "},
        {"negative number item", NumberItem(-2.5f), "-2.5 "},
        {"general", General(0.35f), "0.35"},
        {"mark whole", MarkFrequency(5), "5.0"},
        {"mark two decimals", MarkFrequency(2.25f), "2.25"},
        {"mark rounded", MarkFrequency(7.333f), "7.33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

}  // namespace
}  // namespace reports
