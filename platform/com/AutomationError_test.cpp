/*
 * Checks that an AutomationError built from a known error number carries the listed HResult and
 * message, the same through Text() and what(), and that a message given with the number replaces
 * the stored one.
 */
#include "platform/com/AutomationError.h"

#include <gtest/gtest.h>

namespace {

TEST(AutomationError, CarriesHResultAndText) {
    const std::tuple<int, std::uint32_t, const char*> cases[] = {
        {platform::err::Overflow, 0x800A0006u, "Overflow"},
        {platform::err::MemberNotSupported, 0x800A01B6u, "Object doesn't support this property or method"},
        {platform::err::InvalidChannelIndex, 0x800A017Du, "Invalid Channel Index"},
        {platform::err::ObjectNotSet, 0x800A005Bu, "Object variable or With block variable not set"},
    };
    for (const auto& [number, hr, text] : cases) {
        SCOPED_TRACE(number);
        const platform::AutomationError e(number);
        EXPECT_EQ(e.HResult(), hr);
        EXPECT_EQ(e.Text(), text);
        EXPECT_STREQ(e.what(), text);
    }
    // A text given with the number is the one Text() answers.
    EXPECT_EQ(platform::AutomationError(13, "custom").Text(), "custom");
}

}  // namespace
