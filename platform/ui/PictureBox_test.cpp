/*
 * Tests drive a PictureBox without ever showing it, except in the Paint and focus tests, and read
 * the result back through Picture(), which resizes the canvas to the widget on every read. The
 * ValueBox fixture sets up a 113 x 22 box and counts inked pixels, meaning pixels that differ from
 * the back colour. Tests that render text compare the whole picture against a gfx::Canvas drawn
 * directly, so Print must give the same pixels as Canvas::DrawText at the rounded position.
 */
#include "platform/ui/PictureBox.h"

#include <filesystem>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/base/Rounding.h"
#include "testsupport/WidgetInput.h"
#include "testsupport/PanelLook.h"
#include "testsupport/TempFolder.h"

namespace platform::ui {
namespace {

namespace colors = gfx::colors;

// A panel value box: 113 x 22 pixels, yellow on black, bold 12-point.
class ValueBox : public testing::Test {
protected:
    ValueBox() {
        testsupport::GivePanelLook(box, 113, 22, font);
    }

    // Counts over the half-open rectangle: columns left to right-1 and rows top to bottom-1, so
    // Inked(10, 2, 40, 18) covers 30 x 16 pixels.
    int Inked(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += box.Picture().PixelAt(x, y) != box.BackColor();
        return n;
    }
    int InkedAll() const { return Inked(0, 0, 113, 22); }

    const gfx::FontDesc font{"MS Sans Serif", 12, true};
    PictureBox box;
};

// The box is never shown, so resize only changes width() and height(); the picture catches up when
// Picture() calls SyncedPicture, which keeps old pixels and fills the new strip with back_.
TEST_F(ValueBox, ScaleIsTheWidgetSizeInPixelsAndThePictureFollowsIt) {
    EXPECT_EQ(box.ScaleWidth(), 113);
    EXPECT_EQ(box.ScaleHeight(), 22);
    EXPECT_EQ(box.Picture().Width(), 113);
    EXPECT_EQ(box.Picture().Height(), 22);

    box.FillBox(0, 0, 9, 9, colors::Red);
    box.resize(150, 30);
    EXPECT_EQ(box.ScaleWidth(), 150);
    EXPECT_EQ(box.Picture().Width(), 150);
    EXPECT_EQ(box.Picture().PixelAt(9, 9), colors::Red);         // kept
    EXPECT_EQ(box.Picture().PixelAt(140, 25), colors::Black);   // new area in the back colour
}

TEST_F(ValueBox, TextMetricsFollowTheFont) {
    const double w = box.TextWidth("30 dB");
    const double h = box.TextHeight("30 dB");
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_EQ(w, gfx::Canvas::TextWidth("30 dB", font));
    EXPECT_EQ(h, gfx::Canvas::TextHeight(font));
    // TextHeight ignores its argument and returns the font's line height, so the empty string
    // gives the same value.
    EXPECT_EQ(box.TextHeight(""), h);  // a line's height, whatever the text
    EXPECT_EQ(box.TextWidth(""), 0);
    EXPECT_GT(box.TextWidth("30 dB 30 dB"), w);

    // SetFontSize and SetFontBold change only one field of font_; the last check shows the other
    // fields kept.
    box.SetFontSize(8.25);
    EXPECT_LT(box.TextWidth("30 dB"), w);
    EXPECT_LT(box.TextHeight("30 dB"), h);
    box.SetFontSize(12);
    box.SetFontBold(false);
    EXPECT_LT(box.TextWidth("30 dB"), w);
    EXPECT_EQ(box.Font(), (gfx::FontDesc{"MS Sans Serif", 12, false}));
}

TEST_F(ValueBox, PrintDrawsAtTheCurrentPositionAndAdvancesCurrentX) {
    box.SetCurrentX(10);
    box.SetCurrentY(2);
    const double w = box.TextWidth("30");
    box.Print("30");
    EXPECT_EQ(box.CurrentX(), 10 + w);
    EXPECT_EQ(box.CurrentY(), 2);
    // The casts truncate, so the counted area ends on or before the printed text's right edge and
    // bottom.
    const int inside = Inked(10, 2, 10 + static_cast<int>(w), 2 + static_cast<int>(box.TextHeight("30")));
    EXPECT_GT(inside, 20);
    // Equality with the inside count shows that Print marks nothing outside its text rectangle.
    EXPECT_EQ(InkedAll(), inside);

    // Fractional positions land on the nearest pixel; printing on continues the line.
    box.Cls();
    // Pixel rounds half away from zero, so 9.5 becomes 10 and 1.5 becomes 2. The first Print
    // advances x_ by the width DrawText returns, so "0" starts where a single "30" would put it.
    box.SetCurrentX(9.5);
    box.SetCurrentY(1.5);
    box.Print("3");
    box.Print("0");
    gfx::Canvas expected(113, 22, colors::Black);
    expected.DrawText(10, 2, "30", font, colors::Yellow);
    EXPECT_EQ(box.Picture().Image(), expected.Image());
}

TEST_F(ValueBox, FilledBoxClsAndBackColor) {
    // Both corners count as inside, and 113 x 22 lies past the last pixel (112, 21); the current
    // position still moves to the unclipped (113, 22).
    box.FillBox(0, 0, box.ScaleWidth(), box.ScaleHeight(), colors::Red);
    EXPECT_EQ(box.CurrentX(), 113);
    EXPECT_EQ(box.CurrentY(), 22);
    EXPECT_EQ(box.Picture().PixelAt(0, 0), colors::Red);
    EXPECT_EQ(box.Picture().PixelAt(112, 21), colors::Red);

    box.Cls();
    EXPECT_EQ(box.CurrentX(), 0);
    EXPECT_EQ(box.CurrentY(), 0);
    EXPECT_EQ(InkedAll(), 0);

    // Corners are sorted first: columns 10 to 20 give 11 pixels and rows 5 to 8 give 4, so 44 in
    // all. The position goes to (x2, y2) = (10, 5), not to the top-left.
    box.FillBox(20, 8, 10, 5, colors::Blue);  // corners in any order, both inside
    EXPECT_EQ(InkedAll(), 11 * 4);
    EXPECT_EQ(box.Picture().PixelAt(10, 5), colors::Blue);
    EXPECT_EQ(box.Picture().PixelAt(20, 8), colors::Blue);
    EXPECT_EQ(box.CurrentX(), 10);
    EXPECT_EQ(box.CurrentY(), 5);

    // BackColor returns the value exactly as stored, while the picture is erased to whatever the
    // canvas draws for it, which here is black.
    box.SetBackColor(0x80000007u);  // erases to the new colour
    EXPECT_EQ(box.BackColor(), 0x80000007u);
    EXPECT_EQ(box.Picture().PixelAt(15, 6), colors::Black);
    box.SetBackColor(colors::Green);
    EXPECT_EQ(box.Picture().PixelAt(15, 6), colors::Green);
    EXPECT_EQ(box.Picture().PixelAt(0, 0), colors::Green);
}

TEST_F(ValueBox, ValueWithOhmSignPrintsTheGreekOmegaFromTheSymbolFont) {
    // "25 _W" as the value box shows it: centred by the text without "_", "25 " in the
    // box font, then the W of the Symbol font, then the box font again.
    const double w = platform::RoundHalfEven(box.TextWidth("25 W"));
    const double h = platform::RoundHalfEven(box.TextHeight("25 W"));
    box.FillBox(0, 0, box.ScaleWidth(), box.ScaleHeight(), box.BackColor());
    box.SetCurrentX((box.ScaleWidth() - w) / 2);
    box.SetCurrentY((box.ScaleHeight() - h) / 2);
    const int left = platform::RoundHalfAway(box.CurrentX());
    const int top = platform::RoundHalfAway(box.CurrentY());
    const std::string boxFont = box.Font().name;
    box.Print("25 ");
    const double omegaLeft = box.CurrentX();
    box.SetFontName("Symbol");
    box.Print("W");
    const double omegaRight = box.CurrentX();
    box.SetFontName(boxFont);
    EXPECT_EQ(box.Font(), font);

    gfx::Canvas expected(113, 22, colors::Black);
    // DrawText returns the advance in pixels, so x is where the Symbol glyph starts in the
    // expected picture.
    const int x = left + expected.DrawText(left, top, "25 ", font, colors::Yellow);
    expected.DrawText(x, top, "\u03A9", {"Symbol", 12, true}, colors::Yellow);
    EXPECT_EQ(box.Picture().Image(), expected.Image());
    EXPECT_GT(Inked(static_cast<int>(omegaLeft), 0, static_cast<int>(omegaRight), 22), 20);

    gfx::Canvas latinW(113, 22, colors::Black);
    latinW.DrawText(left, top, "25 ", font, colors::Yellow);
    latinW.DrawText(x, top, "W", {"Symbol", 12, true}, colors::Yellow);
    // Drawing "W" in the Symbol font gives the same pixels as drawing the omega, so Canvas maps
    // the character through that font.
    EXPECT_EQ(box.Picture().Image(), latinW.Image());  // through the Symbol table, not as a Latin W
    gfx::Canvas arialW(113, 22, colors::Black);
    arialW.DrawText(left, top, "25 ", font, colors::Yellow);
    arialW.DrawText(x, top, "W", font, colors::Yellow);
    // The same letter in the box's own font must look different, so the test fails if the font
    // switch never took effect.
    EXPECT_NE(box.Picture().Image(), arialW.Image());
}

TEST_F(ValueBox, SavesThePictureAsPng) {
    box.FillBox(0, 0, 30, 21, colors::Red);
    box.SetCurrentX(40);
    box.Print("D");
    const testsupport::TempFolder temp;
    const std::filesystem::path path = temp.Path() / "value_box.png";
    ASSERT_TRUE(box.SavePicture(path.string()));
    const QImage loaded(QString::fromStdString(path.string()));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.width(), 113);
    EXPECT_EQ(loaded.height(), 22);
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), box.Picture().Image());
    // A folder that does not exist makes SavePng fail, and the [[nodiscard]] result reports it as
    // false.
    EXPECT_FALSE(box.SavePicture("/nonexistent-folder/value_box.png"));
}

TEST_F(ValueBox, KeyDownPassesKeyCodeAndShiftState) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        int code;
        // Each row pairs a Qt key and modifiers with the code and shift state that KeyDown must
        // carry.
        KeyShift shift;
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 38, KeyShift::None},
        {Qt::Key_Right, Qt::NoModifier, 39, KeyShift::None},
        {Qt::Key_Left, Qt::ShiftModifier, 37, KeyShift::Shift},
        {Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, 40, KeyShift::Ctrl | KeyShift::Alt},
        {Qt::Key_A, Qt::NoModifier, 'A', KeyShift::None},
        {Qt::Key_7, Qt::NoModifier, '7', KeyShift::None},
        {Qt::Key_7, Qt::KeypadModifier, 103, KeyShift::None},
        {Qt::Key_F1, Qt::NoModifier, 112, KeyShift::None},
        {Qt::Key_Return, Qt::NoModifier, 13, KeyShift::None},
    };
    std::vector<std::pair<int, KeyShift>> got;
    box.KeyDown.Connect([&](int code, KeyShift shift) { got.emplace_back(code, shift); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtKey);
        got.clear();
        testsupport::WidgetInput(box).Key(c.qtKey, c.mods);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, c.code);
        EXPECT_EQ(got[0].second, c.shift);
    }
    got.clear();
    // KeyCodeFromQt gives 0 for this key, so keyPressEvent passes the event to QWidget and emits
    // nothing.
    testsupport::WidgetInput(box).Key(Qt::Key_MediaPlay);
    EXPECT_TRUE(got.empty());
}

TEST_F(ValueBox, PaintAsksForTheDrawingThatThenPersists) {
    int paints = 0;
    box.Paint.Connect([&] {
        ++paints;
        box.Cls();
        box.Print("30 dB");
    });
    // Refresh emits Paint synchronously, so the handler has drawn into the picture before update()
    // runs.
    box.Refresh();
    EXPECT_EQ(paints, 1);
    EXPECT_GT(InkedAll(), 20);
    const QImage drawn = box.Picture().Image();

    // showEvent emits Paint, and so does resizeEvent when showing changes the size, so at least
    // two emits in total. The grab renders through paintEvent, which copies the picture unchanged.
    box.show();  // showing (and the size it gets) asks again
    QApplication::processEvents();
    EXPECT_GE(paints, 2);
    EXPECT_EQ(box.grab().toImage().convertToFormat(QImage::Format_RGB32), drawn);
}

TEST_F(ValueBox, MouseUpClickAndDoubleClick) {
    std::vector<std::tuple<MouseButton, KeyShift, double, double>> ups;
    std::string order;
    box.MouseUp.Connect([&](MouseButton b, KeyShift s, double x, double y) {
        ups.emplace_back(b, s, x, y);
        order += 'u';
    });
    box.Click.Connect([&] { order += 'c'; });
    box.DblClick.Connect([&] { order += 'd'; });

    testsupport::WidgetInput input(box);
    input.Mouse(QEvent::MouseButtonPress, {5, 6}, Qt::RightButton);
    input.Mouse(QEvent::MouseButtonRelease, {5, 6}, Qt::RightButton, Qt::ShiftModifier);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0], std::make_tuple(MouseButton::Right, KeyShift::Shift, 5.0, 6.0));
    // A right-button press and release give MouseUp with its shift state and position, but no
    // Click.
    EXPECT_EQ(order, "u");  // the right button only reports its release

    order.clear();
    input.Mouse(QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton);
    input.Mouse(QEvent::MouseButtonRelease, {5, 6}, Qt::LeftButton);
    input.Mouse(QEvent::MouseButtonDblClick, {5, 6}, Qt::LeftButton);
    input.Mouse(QEvent::MouseButtonRelease, {5, 6}, Qt::LeftButton);
    // The left button gives MouseUp then Click on the first release, DblClick on the double-click
    // press, and only MouseUp on the second release.
    EXPECT_EQ(order, "ucdu");
}

TEST(PictureBox, StartsWithThePlatformDefaults) {
    PictureBox box;
    EXPECT_EQ(box.BackColor(), gfx::SystemColor(15));
    EXPECT_EQ(box.ForeColor(), gfx::SystemColor(18));
    EXPECT_EQ(box.Font(), gfx::FontDesc{});
    EXPECT_EQ(box.Font().name, "MS Sans Serif");
    EXPECT_EQ(box.CurrentX(), 0);
    EXPECT_EQ(box.CurrentY(), 0);
    // The default picture is filled with BackColor, read back here as an RGB value.
    EXPECT_EQ(box.Picture().PixelAt(0, 0), gfx::Rgb(212, 208, 200));
}

TEST(PictureBox, FocusEventsFollowSetFocus) {
    QWidget form;
    form.resize(300, 100);
    PictureBox first(&form);
    PictureBox second(&form);
    second.move(0, 40);
    std::string log;
    first.GotFocus.Connect([&] { log += "+1"; });
    first.LostFocus.Connect([&] { log += "-1"; });
    second.GotFocus.Connect([&] { log += "+2"; });
    second.LostFocus.Connect([&] { log += "-2"; });
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    // SetFocus only reaches the box once its window is active, so this is asserted before the
    // focus checks.
    ASSERT_TRUE(form.isActiveWindow());

    first.SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(first.hasFocus());
    second.SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(second.hasFocus());
    // Qt delivers the focus-out to the old box before the focus-in to the new one, so LostFocus of
    // the first comes before GotFocus of the second.
    EXPECT_EQ(log, "+1-1+2");
}

}  // namespace
}  // namespace platform::ui
