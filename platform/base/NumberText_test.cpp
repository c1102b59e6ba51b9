/*
 * Pins the text forms by tables: singles with at most seven digits and exponent form beyond them,
 * fixed places rounded from the binary value, and the same inputs read with the point-only and the
 * point-or-comma separators, where errors show as their run-time numbers.
 */
#include "platform/base/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(NumberText, HasAtMostSevenSignificantDigitsForASingle) {
    // 1234567 fits seven digits; 12345678 needs eight, so it is rounded to seven and written in
    // exponent form. -0 writes as 0.
    const std::pair<float, const char*> cases[] = {
        {30, "30"},         {22.5f, "22.5"},   {0.1f, "0.1"},       {119.8f, "119.8"},  {-0.5f, "-0.5"},
        {0, "0"},           {-0.0f, "0"},      {1234567, "1234567"}, {2000.25f, "2000.25"},
        {12345678, "1.234568E+07"},           {1.0f / 3, "0.3333333"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NumberText(value), text);
    }
    EXPECT_EQ(NumberText(0.1, 15), "0.1");
    EXPECT_EQ(NumberText(1.0 / 3, 15), "0.333333333333333");
}

TEST(NumberText, FixedTextHasExactlyTheDecimalsAsked) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 0.125, 0.375, -3.25 and 12.5 are exact in binary and round half to even, giving 0.12, 0.38,
    // -3.2 and 12; 2.675 is stored just below, giving 2.67; -0.001 keeps its sign as -0.00.
    const Case cases[] = {
        {3.2, 2, "3.20"},   {-3.25, 1, "-3.2"},  {0.125, 2, "0.12"},  {0.375, 2, "0.38"},  {2.675, 2, "2.67"},
        {80, 1, "80.0"},    {12.5, 0, "12"},     {-0.001, 2, "-0.00"}, {1e7, 1, "10000000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FixedText(c.value, c.decimals), c.text);
    }
}

// The value read, or "error N".
std::string Outcome(std::string_view text, DecimalSeparator separator) {
    const ParsedNumber n = ParseNumberText(text, separator);
    if (n.error != NumberTextError::None) return "error " + std::to_string(static_cast<int>(n.error));
    // Fifteen digits let a parsed 0.1 show as "0.1" rather than its longer binary expansion.
    return NumberText(n.value, 15);
}

TEST(NumberText, ReadsTheSameTextWithTheSeparatorsAsked) {
    struct Case {
        const char* text;
        const char* pointOnly;
        const char* pointOrComma;
    };
    // ",5" becomes ".5", which the leading-point check lets through; "1,234.5" keeps its comma
    // because a point is present, and is refused.
    const Case cases[] = {
        {"22.5", "22.5", "22.5"},
        {" -7.25\t", "-7.25", "-7.25"},
        {"+.5", "0.5", "0.5"},
        {"1e3", "1000", "1000"},
        {"22,5", "error 13", "22.5"},
        {"-0,125", "error 13", "-0.125"},
        {",5", "error 13", "0.5"},
        {"1,234.5", "error 13", "error 13"},  // a thousands separator is no decimal comma
        {"1,2,3", "error 13", "error 13"},
        {"1.2.3", "error 13", "error 13"},
        {"", "error 13", "error 13"},
        {"  ", "error 13", "error 13"},
        {"-", "error 13", "error 13"},
        {"inf", "error 13", "error 13"},
        {"nan", "error 13", "error 13"},
        {"12abc", "error 13", "error 13"},
        {"1e999", "error 6", "error 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text is read both ways; only texts with a comma can differ between the two columns.
        EXPECT_EQ(Outcome(c.text, DecimalSeparator::Point), c.pointOnly);
        EXPECT_EQ(Outcome(c.text, DecimalSeparator::PointOrComma), c.pointOrComma);
    }
}

TEST(NumberText, SingleReadsStopAtSingleRange) {
    // 1E+39 is a fine double but beyond single range, so only the single read overflows.
    EXPECT_EQ(ParseSingleText("1E+39", DecimalSeparator::Point).error, NumberTextError::Overflow);
    // The result is compared as a double: -3.4E+38 stays inside single range and is not cut to a
    // float here.
    EXPECT_EQ(ParseSingleText("-3,4E+38", DecimalSeparator::PointOrComma).value, -3.4e38);
}

}  // namespace
}  // namespace platform
