#include "controls/ascan/views/CZoomReadout.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/base/RegionalNumbers.h"
#include "platform/gfx/FontResolver.h"

namespace controls::ascan {
namespace {

using platform::gfx::FontDesc;
using platform::gfx::FontResolver;

const FontDesc kArial{"Arial", 10, true};
const FontDesc kSymbol{"Symbol", 10, true};

bool Green(const QImage& shot, int x, int y) { return shot.pixel(x, y) == qRgb(0, 255, 0); }

// The read-out's captions end in glyphs drawn pixel by pixel: the gain caption's up/down
// glyph has its apex 6 pixels past the text, the measure caption's left/right glyph
// starts 2 pixels past it; each caption is centred with its glyph.
TEST(CZoomReadout, CaptionsEndInTheirDrawnGlyphs) {
    FontResolver& fonts = FontResolver::Instance();
    const int h = std::max(fonts.TextHeight(kArial), 10);
    struct Case {
        const char* gain;
        std::int16_t measure;
        int measureWidth;  // of "Value: " and the label, its Symbol piece in the Symbol font
    };
    const Case cases[] = {
        {"Gain", 0, fonts.TextWidth(kArial, "Value: OFF")},
        {"Verst.", 13, fonts.TextWidth(kArial, "Value: ") + fonts.TextWidth(kSymbol, "D") + fonts.TextWidth(kArial, "T")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        QWidget control;
        control.resize(400, 210);
        CZoomReadout readout;
        readout.SetZoomMeasure(c.measure);
        readout.Create(&control, QRect(250, 0, 150, 100), ReadoutLayout::NoGate, ProbeKind::Straight, c.gain, false);
        const QImage shot = readout.Window()->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(150, 100));

        // Up/down: rows of 1, 3, 5, 7 pixels, two empty, 7, 5, 3, 1, from row (h - 10) / 2
        // of the caption area at row 2.
        const int gainWidth = fonts.TextWidth(kArial, c.gain);
        const int apex = (150 - gainWidth - 10) / 2 + gainWidth + 6;
        const int first = 2 + (h - 10) / 2;
        const int rowWidths[] = {0, 1, 3, 5, 7, 0, 0, 7, 5, 3, 1, 0};
        for (int r = 0; r < 12; ++r) {
            for (int x = apex - 4; x <= apex + 4; ++x) {
                SCOPED_TRACE(testing::Message() << "gain glyph row " << r - 1 << ", column " << x - apex);
                EXPECT_EQ(Green(shot, x, first - 1 + r), std::abs(x - apex) * 2 < rowWidths[r]);
            }
        }

        // Left/right: columns of 1, 3, 5, 7, one empty, 7, 5, 3, 1 around the middle row
        // of the caption area at row 50.
        const int left = (150 - c.measureWidth - 12) / 2 + c.measureWidth + 2;
        const int middle = 50 + h / 2;
        const int columnHeights[] = {1, 3, 5, 7, 0, 7, 5, 3, 1, 0};
        for (int col = 0; col < 10; ++col) {
            for (int y = middle - 4; y <= middle + 4; ++y) {
                SCOPED_TRACE(testing::Message() << "measure glyph column " << col << ", row " << y - middle);
                EXPECT_EQ(Green(shot, left + col, y), std::abs(y - middle) * 2 < columnHeights[col]);
            }
        }
    }
}

TEST(CZoomReadout, TheGainWritesTheUsersSeparator) {
    struct Case {
        const char* separator;
        float db;
        const char* text;
    };
    const Case cases[] = {{",", 42.5f, "42,5 dB"}, {",", -3.25f, "-3,2 dB"}, {",", 0.0f, "0,0 dB"}, {".", 42.5f, "42.5 dB"}};
    CZoomReadout readout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::ScopedUserDecimalSeparator users(c.separator);
        readout.SetGainValue(c.db);
        EXPECT_EQ(readout.GainText(), c.text);
    }
}

}  // namespace
}  // namespace controls::ascan
