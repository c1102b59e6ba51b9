/*
 * Checks that only a live handle reaches lent memory, and only within its length, and that
 * read-only and writable lending are told apart.
 */
#include "platform/com/LentMemory.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/AutomationError.h"
#include "platform/com/Variant.h"

namespace platform {
namespace {

// Turns one read into text: the first byte as a decimal number, or "error" followed by the error
// number raised, so each case compares as one string.
std::string ReadOutcome(std::intptr_t handle, std::size_t bytes) {
    try {
        return std::to_string(static_cast<int>(ReadLent(handle, bytes).front()));
    } catch (const AutomationError& e) {
        return "error " + std::to_string(e.Number());
    }
}

TEST(LentMemory, OnlyAHandleLentNowNamesMemoryAndOnlyAsFarAsItsBlockReaches) {
    // Only the first byte is 42; the rest are zero.
    std::array<std::byte, 8> block{std::byte{42}};
    std::intptr_t gone = 0;
    {
        // Lent and released at once, so gone names a handle that no block holds any more; the next
        // lend gets a different one.
        const LentMemory other(std::span<const std::byte>(block).first(1));
        gone = other.Handle();
    }
    const LentMemory lent{std::span<const std::byte>(block)};
    const auto own = reinterpret_cast<std::intptr_t>(block.data());
    struct Case {
        std::intptr_t handle;
        std::size_t bytes;
        const char* outcome;
    };
    // The cases expect InvalidCall to carry number 5. Handle 0 is refused even for zero bytes,
    // because ReadLent, unlike ReadLentOrNone, gives 0 no meaning.
    const Case cases[] = {
        {lent.Handle(), 8, "42"},
        {lent.Handle(), 9, "error 5"},
        {gone, 1, "error 5"},
        {own, 1, "error 5"},  // the block's real address is no handle
        {0, 0, "error 5"},
        {-1, 1, "error 5"},
        {32767, 1, "error 5"},
        {0x1234, 1, "error 5"},
        {std::numeric_limits<std::int32_t>::min(), 1, "error 5"},
        {std::numeric_limits<std::int32_t>::max(), 1, "error 5"},
        {std::numeric_limits<std::intptr_t>::min(), 1, "error 5"},
        {std::numeric_limits<std::intptr_t>::max(), 1, "error 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(ReadOutcome(c.handle, c.bytes), c.outcome);
    }
}

TEST(LentMemory, AReadOnlyBlockRefusesWritesAndAWritableOneTakesThem) {
    std::array<std::byte, 4> block{};
    const LentMemory readOnly{std::span<const std::byte>(block)};
    EXPECT_THROW((void)WriteLent(readOnly.Handle(), 4), AutomationError);
    // The same array lent twice gets two handles, and Argument round-trips through ToAddress to
    // the handle.
    const LentMemory writable{std::span<std::byte>(block)};
    EXPECT_NE(readOnly.Handle(), writable.Handle());
    WriteLent(writable.Argument().ToAddress(), 4)[3] = std::byte{7};
    EXPECT_EQ(block[3], std::byte{7});
}

}  // namespace
}  // namespace platform
