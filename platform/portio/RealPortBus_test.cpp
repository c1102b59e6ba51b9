#include "platform/portio/RealPortBus.h"

#if defined(PLATFORM_PORTIO_REAL_PORTS)

#include <vector>

#include <gtest/gtest.h>

namespace platform::portio {
namespace {

TEST(RealPortBus, RefusesBadRangesWithoutAskingTheKernel) {
    struct Case {
        const char* what;
        std::vector<PortRange> ranges;
    };
    const Case cases[] = {
        {"none", {}},
        {"empty range", {{0x240, 0}}},
        {"past the last port", {{0xFFF0, 0x11}}},
        {"count wraps", {{0x240, 0xFFFFFFFFu}}},
        {"one bad among good", {{0x240, 16}, {0xFFFF, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opened = RealPortBus::Open(c.ranges);
        EXPECT_EQ(opened.bus, nullptr);
        EXPECT_FALSE(opened.error.empty());
    }
}

// Needs the raw I/O capability; elsewhere opening reports the refusal. Only the
// guard is exercised: no port of the machine is touched.
TEST(RealPortBus, PortsOutsideTheOpenedRangesNeverReachTheHardware) {
    const auto opened = RealPortBus::Open({{0x80, 1}});
    if (!opened.bus) {
        EXPECT_FALSE(opened.error.empty());
        GTEST_SKIP() << "no port access here: " << opened.error;
    }
    EXPECT_EQ(opened.bus->ReadByte(0x343), 0xFF);
    EXPECT_EQ(opened.bus->ReadWord(0x80), 0xFFFF);  // its second byte lies outside
    opened.bus->WriteByte(0x327, 0);
    opened.bus->WriteWord(0x7F, 0);
}

// A run of word reads takes the same guard once: outside the ranges it reads like the
// empty bus and touches no port of the machine.
TEST(RealPortBus, ARunOfWordReadsOutsideTheRangesReadsLikeAnEmptyBus) {
    const auto opened = RealPortBus::Open({{0x80, 1}});
    if (!opened.bus) GTEST_SKIP() << "no port access here: " << opened.error;
    std::vector<std::uint16_t> words(3, 0);
    opened.bus->ReadWords(0x80, words);  // its second byte lies outside
    EXPECT_EQ(words, (std::vector<std::uint16_t>(3, 0xFFFF)));
}

}  // namespace
}  // namespace platform::portio

#endif
