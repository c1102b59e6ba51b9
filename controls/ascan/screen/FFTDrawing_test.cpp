#include "controls/ascan/screen/FFTDrawing.h"

#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/screen/ColorScheme.h"

namespace controls::ascan {
namespace {

// A band of 0..10 MHz with 10 MHz at bin 1024: only bin 1025 rises, so the line's
// last segment climbs at column 399 when that bin is drawn.
TEST(FFTDrawingTest, TopBinIsDrawnOrLeft) {
    std::vector<std::int16_t> values(2049, 0);
    values[1025] = 190;
    struct Case {
        TopBin top;
        int atTop;  // palette index at column 399, row 100
    };
    for (const Case c : {Case{TopBin::Drawn, ink::kTrace}, Case{TopBin::Left, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.top));
        Palette palette{};
        CDibCanvas canvas;
        ASSERT_TRUE(canvas.Create(400, 210, &palette));
        canvas.SetClipRect(0, 0, 400, 200);
        DrawSpectrumLine(canvas, values, {0.0f, 10.0f, 10.0f}, c.top);
        EXPECT_EQ(canvas.PixelAt(399, 100), c.atTop);
        EXPECT_EQ(canvas.PixelAt(200, 199), ink::kTrace) << "the flat part";
    }
}

}  // namespace
}  // namespace controls::ascan
