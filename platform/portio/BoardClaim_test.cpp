#include "platform/portio/BoardClaim.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace platform::portio {
namespace {

// Two writers on overlapping ports: the newer claim takes the shared ports, the older
// keeps the rest; a released claim writes nothing, and a port nobody holds has no owner.
TEST(BoardClaimTest, OnlyTheNewestClaimOfAPortWritesToIt) {
    auto bus = std::make_shared<RecordingBus>();
    ScopedPortBus scope(bus);
    const int first = 0, second = 0;
    auto older = BoardClaim::Make({{800, 805}}, &first);
    auto newer = BoardClaim::Make({{804, 809}}, &second);
    EXPECT_FALSE(older->Held());
    EXPECT_TRUE(newer->Held());
    EXPECT_EQ(OwnerOf(803), &first);
    EXPECT_EQ(OwnerOf(804), &second);

    older->Outp(803, 1);
    older->Outp(804, 2);
    newer->Outp(804, 3);
    EXPECT_EQ(bus->Writes(), (std::vector<PortWrite>{{803, 1}, {804, 3}}));

    newer->Release();
    newer->Outp(806, 4);
    older->Outp(804, 5);  // a port given back does not return to the claim it was taken from
    EXPECT_EQ(bus->Writes().size(), 2u);
    EXPECT_EQ(OwnerOf(806), nullptr);
    older.reset();
    EXPECT_EQ(OwnerOf(803), nullptr);
}

}  // namespace
}  // namespace platform::portio
