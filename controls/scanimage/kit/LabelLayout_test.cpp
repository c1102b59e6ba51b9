/*
 * Checks every layout branch on a 198-pixel-wide area with fake measurements. The left cells span
 * 0 to 99 and the right cells start at 99. A caption's x is therefore 5 or 104, and its value
 * follows 7 pixels per plain character later.
 */
#include "controls/scanimage/kit/LabelLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace controls::scanimage::kit {
namespace {

// 7 pixels a character, 12 high; symbol pieces 9 a character, 14 high.
TextExtent Fake(const CaptionPiece& p) {
    // "DVC" measures 9 + 14 = 23 wide and 14 high, so its value x is 5 + 23 = 28.
    return p.symbol ? TextExtent{9 * static_cast<int>(p.text.size()), 14}
                    : TextExtent{7 * static_cast<int>(p.text.size()), 12};
}

using Row = std::tuple<int, std::string, int, int, int>;  // text, caption, x, y, value x

// Joining the pieces drops the symbol flag, so the pieces are checked separately at the end.
std::vector<Row> Rows(const std::vector<LabelField>& fields) {
    std::vector<Row> out;
    for (const LabelField& f : fields) {
        std::string caption;
        for (const CaptionPiece& p : f.caption) caption += p.text;
        out.emplace_back(f.text, caption, f.captionX, f.y, f.valueX);
    }
    return out;
}

TEST(LabelLayoutTest, CellsCaptionsAndValuePositionsOfEveryLayout) {
    struct Case {
        const char* what;
        LabelKind kind;
        LabelFields fields;
        int height;
        std::vector<Row> expected;
    };
    // Height 36 gives y (36 - 12) / 2 = 12. At height 56 the top cells are 28 high: (28 - 12) / 2
    // = 8. The bottom ones give 28 + 8 = 36 for "H" and 28 + 7 = 35 for the 14-high "DVC". A
    // full-height cell gives 22.
    const Case cases[] = {
        {"two fields", LabelKind::ScanImage, {false, false}, 36, {{1, "s", 5, 12, 12}, {2, "H", 104, 12, 111}}},
        {"three fields",
         LabelKind::ScanImage,
         {true, false},
         56,
         {{1, "s", 5, 8, 12}, {2, "H", 104, 8, 111}, {3, "DVC", 5, 35, 28}}},
        {"weld, angled, no curve",
         LabelKind::Weld,
         {false, false},
         56,
         {{1, "t", 5, 8, 12}, {2, "a", 104, 8, 111}, {3, "H", 5, 36, 12}}},
        {"weld, angled, curve: deviation from 20 left of the split",
         LabelKind::Weld,
         {true, false},
         56,
         {{1, "t", 5, 8, 12}, {2, "a", 104, 8, 111}, {3, "H", 5, 36, 12}, {4, "DVC", 84, 35, 107}}},
        {"weld, straight, curve",
         LabelKind::Weld,
         {true, true},
         56,
         {{1, "t", 5, 8, 12}, {3, "H", 104, 8, 111}, {4, "DVC", 5, 35, 28}}},
        {"weld, straight, no curve", LabelKind::Weld, {false, true}, 56, {{1, "t", 5, 22, 12}, {3, "H", 104, 22, 111}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rows(LayOutLabel(c.kind, c.fields, 198, c.height, Fake)), c.expected);
    }
    // Checks that only the delta piece carries the symbol flag.
    const auto three = LayOutLabel(LabelKind::ScanImage, {true, false}, 198, 56, Fake);
    EXPECT_EQ(three[2].caption, (std::vector<CaptionPiece>{{"D", true}, {"VC", false}}));
}

}  // namespace
}  // namespace controls::scanimage::kit
