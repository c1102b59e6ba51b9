#include "controls/ascan/views/CZoomReadout.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QPalette>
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

// The read-out draws in its client area, inside a 5-pixel frame.
constexpr int kEdge = 5;
constexpr int kClientWidth = 150 - 2 * kEdge;

// The window is framed as a dialog round a sunken client edge: from the outside in, a
// raised edge (light above and left, dark below and right), a line of the face colour,
// then a sunken edge (dark above and left, light below and right), then the client area.
TEST(CZoomReadout, TheWindowHasASunkenEdgeInsideADialogFrame) {
    QWidget control;
    control.resize(400, 210);
    CZoomReadout readout;
    readout.Create(&control, QRect(250, 0, 150, 180), ReadoutLayout::GateA, ProbeKind::Straight, "Gain", false);
    QWidget& window = *readout.Window();
    ASSERT_EQ(window.geometry(), QRect(250, 0, 150, 180)) << "the frame is inside the read-out's rectangle";
    const QImage shot = window.grab().toImage();
    const QPalette& c = window.palette();
    const QRgb black = qRgb(0, 0, 0);
    const QRgb topLeft[] = {c.light().color().rgb(), c.midlight().color().rgb(), c.button().color().rgb(),
                            c.dark().color().rgb(), c.shadow().color().rgb(), black};
    const QRgb bottomRight[] = {c.shadow().color().rgb(), c.dark().color().rgb(), c.button().color().rgb(),
                                c.light().color().rgb(), c.midlight().color().rgb(), black};
    const int w = shot.width(), h = shot.height();
    for (int depth = 0; depth <= kEdge; ++depth) {
        SCOPED_TRACE(testing::Message() << depth << " pixels in");
        EXPECT_EQ(shot.pixel(w / 2, depth), topLeft[depth]) << "top";
        EXPECT_EQ(shot.pixel(depth, h / 3), topLeft[depth]) << "left";
        EXPECT_EQ(shot.pixel(w / 2, h - 1 - depth), bottomRight[depth]) << "bottom";
        EXPECT_EQ(shot.pixel(w - 1 - depth, h / 3), bottomRight[depth]) << "right";
    }
}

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
        const QImage shot = readout.Window()->grab().toImage().copy(kEdge, kEdge, kClientWidth, 100 - 2 * kEdge);

        // Up/down: rows of 1, 3, 5, 7 pixels, two empty, 7, 5, 3, 1, from row (h - 10) / 2
        // of the caption area at row 2.
        const int gainWidth = fonts.TextWidth(kArial, c.gain);
        const int apex = (kClientWidth - gainWidth - 10) / 2 + gainWidth + 6;
        const int first = 2 + (h - 10) / 2;
        const int rowWidths[] = {0, 1, 3, 5, 7, 0, 0, 7, 5, 3, 1, 0};
        for (int r = 0; r < 12; ++r) {
            for (int x = apex - 4; x <= apex + 4; ++x) {
                SCOPED_TRACE(testing::Message() << "gain glyph row " << r - 1 << ", column " << x - apex);
                EXPECT_EQ(Green(shot, x, first - 1 + r), std::abs(x - apex) * 2 < rowWidths[r]);
            }
        }

        // Left/right: columns of 1, 3, 5, 7, one empty, 7, 5, 3, 1 around the middle row
        // of the caption area, half way down the client area.
        const int left = (kClientWidth - c.measureWidth - 12) / 2 + c.measureWidth + 2;
        const int middle = shot.height() / 2 + h / 2;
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
