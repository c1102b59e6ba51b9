/*
 * Checks Canvas drawing by counting changed pixels and comparing whole images. It covers clipped
 * boxes and indexed images, system colours, text placement and width, Symbol-font codes, PNG
 * saving and its failures, and resize and reset. Text tests compare two drawings made by different
 * routes, so they do not depend on exact glyph shapes.
 */
#include "platform/gfx/Canvas.h"

#include <filesystem>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/fs/SaveTemp.h"
#include "platform/gfx/IndexedCanvas.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempFolder.h"

namespace {

using namespace platform::gfx;

// Pixels of the canvas that differ from `background`, as a count inside the box.
int Inked(const Canvas& c, int left, int top, int right, int bottom, Color background) {
    int n = 0;
    // The box is half-open, so 0, 0, 10, 10 spans a whole 10 by 10 canvas.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += c.PixelAt(x, y) != background;
    return n;
}

bool SamePixels(const Canvas& a, const Canvas& b) { return a.Image() == b.Image(); }

TEST(Canvas, FillBoxCoversBothCornersInAnyOrderAndClips) {
    // inked is the number of changed pixels, and both corners count, so 2, 3 to 5, 4 is 4 columns
    // by 2 rows. Clipping keeps only what lands on the 10 by 10 canvas: -5, -5 to 1, 0 leaves
    // columns 0 to 1 of row 0.
    struct Case {
        int x1, y1, x2, y2;
        int inked;
    } cases[] = {
        {2, 3, 5, 4, 4 * 2},
        {5, 4, 2, 3, 4 * 2},     // corners swapped
        {7, 7, 7, 7, 1},         // a single pixel
        {-5, -5, 1, 0, 2 * 1},   // clipped at the top-left
        {8, 8, 100, 100, 2 * 2},  // clipped at the bottom-right
        {20, 20, 30, 30, 0},     // outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        Canvas canvas(10, 10, colors::Black);
        canvas.FillBox(c.x1, c.y1, c.x2, c.y2, colors::Yellow);
        EXPECT_EQ(Inked(canvas, 0, 0, 10, 10, colors::Black), c.inked);
    }
    Canvas canvas(10, 10, colors::Black);
    canvas.FillBox(2, 3, 5, 4, Rgb(10, 20, 30));
    EXPECT_EQ(canvas.PixelAt(2, 3), Rgb(10, 20, 30));
    EXPECT_EQ(canvas.PixelAt(5, 4), Rgb(10, 20, 30));
    EXPECT_EQ(canvas.PixelAt(6, 4), colors::Black);
    EXPECT_EQ(canvas.PixelAt(5, 5), colors::Black);
}

// An indexed image drawn at any place shows its palette's colours where it lands on the
// canvas, and nothing beyond: offsets past each edge, and an image larger than the canvas.
TEST(Canvas, IndexedImageDrawsItsColoursClippedToTheCanvas) {
    IndexedImage image;
    image.width = 4;
    image.height = 3;
    // With stride equal to width, pixel x, y is bits[y * 4 + x], so odd positions hold index 7 and
    // even ones hold 200.
    image.stride = 4;
    for (int i = 0; i < 12; ++i) image.bits.push_back(static_cast<std::uint8_t>(i % 2 ? 7 : 200));
    // Entries hold blue, green, red, so entry 7 draws as Rgb(1, 2, 3).
    image.palette[7] = {.blue = 3, .green = 2, .red = 1};
    image.palette[200] = {.blue = 30, .green = 20, .red = 10};
    // inked is the overlap of the 4 by 3 image placed at x, y with the 7 by 6 canvas. At -2, 0,
    // image columns 2 to 3 land on canvas columns 0 to 1, giving 2 by 3 = 6; at 5, 5, two pixels
    // of one row fit.
    struct Case {
        int x, y;
        int inked;
    } cases[] = {{0, 0, 12}, {3, 2, 12}, {-2, 0, 6}, {0, -2, 4}, {5, 5, 2}, {-3, -2, 1}, {7, 0, 0}, {-4, 0, 0}, {0, 6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        Canvas canvas(7, 6, colors::Black);
        canvas.DrawImage(c.x, c.y, image);
        EXPECT_EQ(Inked(canvas, 0, 0, 7, 6, colors::Black), c.inked);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x) {
                // A negative At means the point is outside the image, so that canvas pixel must
                // stay black.
                const int at = image.At(x - c.x, y - c.y);
                const Color want = at < 0 ? colors::Black : at == 7 ? Rgb(1, 2, 3) : Rgb(10, 20, 30);
                ASSERT_EQ(canvas.PixelAt(x, y), want) << x << "," << y;
            }
    }
    Canvas small(2, 2, colors::Black);  // the image covers it whole
    // Canvas 0, 0 shows image pixel 1, 1, which is position 5 and index 7; canvas 1, 1 shows image
    // pixel 2, 2, which is position 10 and index 200.
    small.DrawImage(-1, -1, image);
    EXPECT_EQ(small.PixelAt(0, 0), Rgb(1, 2, 3));
    EXPECT_EQ(small.PixelAt(1, 1), Rgb(10, 20, 30));
}

TEST(Canvas, SystemColoursDrawAsTheirColour) {
    // System colours draw as their classic-scheme colour: index 5, window background, is white,
    // and index 7, menu text, is black.
    Canvas canvas(4, 4, SystemColor(5));
    EXPECT_EQ(canvas.PixelAt(0, 0), colors::White);
    canvas.Fill(0x80000007u);
    EXPECT_EQ(canvas.PixelAt(3, 3), colors::Black);
}

TEST(Canvas, TextIsDrawnBelowAndRightOfItsPositionAndReturnsItsWidth) {
    const FontDesc font{"Arial", 12, true};
    Canvas canvas(120, 40, colors::Black);
    const int advance = canvas.DrawText(10, 5, "30 dB", font, colors::Yellow);
    EXPECT_EQ(advance, Canvas::TextWidth("30 dB", font));
    const int height = Canvas::TextHeight(font);
    EXPECT_GT(Inked(canvas, 10, 5, 10 + advance, 5 + height, colors::Black), 20);
    // Equal counts mean no ink fell outside the box that runs from 10, 5 across the advance and
    // down the line height, so the position given is the text's top-left corner.
    EXPECT_EQ(Inked(canvas, 0, 0, 120, 40, colors::Black), Inked(canvas, 10, 5, 10 + advance, 5 + height, colors::Black));
}

TEST(Canvas, SymbolCodesDrawTheCharactersTheyStandFor) {
    const FontDesc symbol{"Symbol", 12, true};
    // code is the text given in Symbol, and shown is the Unicode character it must look like;
    // identical pixels show the code was drawn as that character.
    struct Case {
        const char* code;
        const char* shown;
    } cases[] = {
        {"W", "\u03A9"},       // Ω
        {"D", "\u0394"},       // Δ
        {"m", "\u03BC"},       // μ
        {"\u00B1", "\u00B1"},  // ±
        {"\u00B5", "\u221D"},  // ∝, not the micro sign U+00B5
        {"\u00D7", "\u22C5"},  // dot operator, not the multiplication sign U+00D7
        {"\u00D2", "\uF6DA"},  // ®, which this face keeps in the private-use area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Canvas fromCode(40, 30, colors::Black);
        Canvas fromUnicode(40, 30, colors::Black);
        fromCode.DrawText(5, 5, c.code, symbol, colors::Yellow);
        fromUnicode.DrawText(5, 5, c.shown, symbol, colors::Yellow);
        EXPECT_GT(Inked(fromCode, 0, 0, 40, 30, colors::Black), 2);  // the dot operator is small
        EXPECT_TRUE(SamePixels(fromCode, fromUnicode));
    }
    // Symbol's W must differ from Arial's Latin W, so the matches above cannot come from a
    // fallback to plain letters.
    Canvas omega(40, 30, colors::Black);
    Canvas latinW(40, 30, colors::Black);
    omega.DrawText(5, 5, "W", symbol, colors::Yellow);
    latinW.DrawText(5, 5, "W", {"Arial", 12, true}, colors::Yellow);
    EXPECT_FALSE(SamePixels(omega, latinW));
}

TEST(Canvas, ValueTextWithOhmSignPrintsInTwoFonts) {
    // "25 " in the box font, then the ohm sign from the Symbol font right after it.
    const FontDesc box{"Arial", 12, true};
    const FontDesc symbol{"Symbol", 12, true};
    Canvas canvas(113, 22, colors::Black);
    int x = 10;
    x += canvas.DrawText(x, 2, "25 ", box, colors::Yellow);
    const int omegaLeft = x;
    x += canvas.DrawText(x, 2, "W", symbol, colors::Yellow);

    // The expected picture draws the real Ω at the same left, so the pixels match only if W was
    // mapped and placed at the box font's advance.
    Canvas expected(113, 22, colors::Black);
    expected.DrawText(10, 2, "25 ", box, colors::Yellow);
    expected.DrawText(omegaLeft, 2, "\u03A9", symbol, colors::Yellow);
    EXPECT_TRUE(SamePixels(canvas, expected));
    EXPECT_GT(Inked(canvas, omegaLeft, 0, x, 22, colors::Black), 20);
    EXPECT_GT(x - omegaLeft, 8);
}

TEST(Canvas, SavesAsPngThatLoadsBackTheSame) {
    Canvas canvas(113, 22, colors::Black);
    canvas.FillBox(0, 0, 20, 21, colors::Yellow);
    canvas.DrawText(30, 2, "D", {"Symbol", 12, true}, colors::White);
    const testsupport::TempFolder temp;
    const std::filesystem::path path = temp.Path() / "canvas_save.png";
    ASSERT_TRUE(canvas.SavePng(path.string()));
    QImage loaded(QString::fromStdString(path.string()));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), canvas.Image().size());
    // The loaded file is converted to RGB32 so its pixels compare with the canvas image.
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), canvas.Image());
}

// A picture that does not reach the disk whole is no picture: the save fails, names the
// file and the system's reason, and leaves neither a cut file nor its temporary one.
TEST(Canvas, APngThatCannotBeWrittenFailsWithTheReasonAndLeavesNoFile) {
    Canvas canvas(113, 22, colors::Black);
    canvas.FillBox(0, 0, 20, 21, colors::Yellow);
    const testsupport::TempFolder temp;
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string reason;
    };
    // In one case the size limit cuts the write short; the other names a file in a folder that
    // does not exist. Each expects the system's message for its failure.
    const Case cases[] = {
        {"no room", temp.Path() / "cut.png", "File too large"},
        {"no folder", temp.Path() / "gone" / "x.png", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The limit holds only around the save and is lifted before the results are checked.
            testsupport::FileSizeLimit noRoom(64);  // less than any PNG
            EXPECT_FALSE(canvas.SavePng(c.file.string()));
        }
        const auto failure = platform::fs::TakeWriteFailure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Text(), "cannot write to " + c.file.string() + ": " + c.reason);
        // An empty folder shows that neither the cut file nor a temporary one remained.
        EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    }
}

TEST(Canvas, ResizeKeepsWhatStillFits) {
    Canvas canvas(10, 10, colors::Black);
    canvas.FillBox(0, 0, 9, 9, colors::Red);
    canvas.Resize(20, 5, colors::Blue);
    EXPECT_EQ(canvas.Width(), 20);
    EXPECT_EQ(canvas.Height(), 5);
    // Pixel 9, 4 lies inside both sizes and keeps its red; 10, 4 is new and takes the blue.
    EXPECT_EQ(canvas.PixelAt(9, 4), colors::Red);
    EXPECT_EQ(canvas.PixelAt(10, 4), colors::Blue);
}

TEST(Canvas, ResetIsABlankCanvasOfTheSizeAndKeepsTheMemoryWhenTheSizeStays) {
    Canvas canvas(10, 10, colors::Black);
    canvas.FillBox(2, 2, 5, 5, colors::Red);
    const uchar* memory = canvas.Image().constBits();
    canvas.Reset(10, 10, colors::Blue);
    // At the same size the pixel memory is reused, yet all of it is repainted blue.
    EXPECT_EQ(canvas.Image().constBits(), memory);
    EXPECT_TRUE(SamePixels(canvas, Canvas(10, 10, colors::Blue)));

    // Without a colour, Reset matches the constructor without one; a negative width gives a canvas
    // 0 wide, as the constructor does.
    canvas.Reset(4, 7);
    EXPECT_TRUE(SamePixels(canvas, Canvas(4, 7)));
    canvas.Reset(-3, 7);
    EXPECT_TRUE(SamePixels(canvas, Canvas(-3, 7)));
    EXPECT_EQ(canvas.Width(), 0);
}

}  // namespace
