/*
 * Checks three behaviours of the exchange. A save and a load return each of the five kinds
 * unchanged and carry the saving version. A load falls back to every default when a key is
 * missing, too old or of another kind. A reset writes the defaults while still reporting itself as
 * loading.
 */
#include "platform/com/control/PropExchange.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::com;

// The persisted state of a small control, one field of each kind.
struct Fields {
    float single = 0;
    std::int16_t shortValue = 0;
    std::int32_t longValue = 0;
    bool flag = false;
    std::string text;

    // The same pass serves save, load and reset, and each key is named once.
    void Exchange(PropExchange& px) {
        px.Exchange("Single", single, 2.5f);
        px.Exchange("Short", shortValue, std::int16_t{30});
        px.Exchange("Long", longValue, 500);
        px.Exchange("Flag", flag, true);
        // Text is stored only since 1.2, so a bag at version 1.1 yields "Gain" even when it holds
        // a Text value.
        px.Exchange("Text", text, "Gain", {1, 2});
    }
};

TEST(PropExchangeTest, SavedStateLoadsBackWithTheSavingVersion) {
    // 70000 lies outside the int16 range, so only the 32-bit kind can carry it back.
    Fields saved{-1.25f, -7, 70000, false, "Verst."};
    PropertyBag bag;
    PropExchange save = PropExchange::Saving(bag, {1, 3});
    saved.Exchange(save);
    EXPECT_EQ(bag.Version(), (ExchangeVersion{1, 3}));
    // The count is five because the pass makes one Set per field.
    EXPECT_EQ(bag.Keys().size(), 5u);

    Fields loaded;
    PropExchange load = PropExchange::Loading(bag);
    loaded.Exchange(load);
    EXPECT_EQ(loaded.single, -1.25f);
    EXPECT_EQ(loaded.shortValue, -7);
    EXPECT_EQ(loaded.longValue, 70000);
    EXPECT_FALSE(loaded.flag);
    EXPECT_EQ(loaded.text, "Verst.");
}

TEST(PropExchangeTest, FieldsFallBackToTheirDefaults) {
    struct Case {
        const char* name;
        PropertyBag bag;
    };
    PropertyBag old({1, 1});  // predates "Text"
    old.Set("Text", std::string("Stored"));
    PropertyBag wrongKinds({1, 3});
    wrongKinds.Set("Single", std::int16_t{4});
    wrongKinds.Set("Short", 4.0f);
    // An int16 under the int32 field is still the wrong kind: the value 4 is not widened.
    wrongKinds.Set("Long", std::int16_t{4});
    wrongKinds.Set("Flag", std::string("True"));
    wrongKinds.Set("Text", 1);
    const Case cases[] = {{"empty bag", PropertyBag({1, 3})}, {"older version", old}, {"other kinds", wrongKinds}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each starting value differs from its default, so every assertion shows that the fallback
        // was actually written.
        Fields f{9, 9, 9, false, "x"};
        PropExchange load = PropExchange::Loading(c.bag);
        f.Exchange(load);
        EXPECT_EQ(f.single, 2.5f);
        EXPECT_EQ(f.shortValue, 30);
        EXPECT_EQ(f.longValue, 500);
        EXPECT_TRUE(f.flag);
        EXPECT_EQ(f.text, "Gain");
    }
}

TEST(PropExchangeTest, ResetGivesDefaultsAndReportsLoading) {
    Fields f{9, 9, 9, false, "x"};
    // A reset has no bag; its version is the one the control passes in.
    PropExchange reset = PropExchange::Resetting({1, 3});
    EXPECT_TRUE(reset.IsLoading());
    EXPECT_EQ(reset.Version(), (ExchangeVersion{1, 3}));
    f.Exchange(reset);
    EXPECT_EQ(f.single, 2.5f);
    EXPECT_EQ(f.text, "Gain");
}

}  // namespace
