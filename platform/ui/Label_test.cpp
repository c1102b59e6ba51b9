/*
 * Renders a Label, sized and styled by the panel-look helper, into an RGB32 image and checks
 * pixels: where the ink falls for each alignment, the border line against the inner back colour,
 * colour changes, greyed text when disabled and an empty caption. It also checks visibility as the
 * label's own setting and the order in which MouseUp, Click and DblClick fire, including when a
 * handler throws.
 */
#include "platform/ui/Label.h"

#include <stdexcept>
#include <string>

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "testsupport/PanelLook.h"
#include "testsupport/WidgetInput.h"

namespace platform::ui {
namespace {

namespace colors = gfx::colors;

// A panel caption label: 113 x 17 pixels, bold 8.25-point, yellow on black.
class CaptionLabel : public testing::Test {
protected:
    CaptionLabel() {
        testsupport::GivePanelLook(label, 113, 17, {"MS Sans Serif", 8.25, true});
        label.SetCaption("Gain  0.5");
    }

    // grab paints the widget off screen, so no window has to be shown; converting to RGB32 lets
    // pixel() compare directly with qRgb values.
    QImage Shown() { return label.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Columns of the first and last pixel that is not the back colour; -1 when none.
    static std::pair<int, int> InkColumns(const QImage& image, QRgb back) {
        int first = -1, last = -1;
        // Scans column by column, so first is the leftmost column with ink and last the rightmost;
        // an image that is all back colour leaves both at -1.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != back) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }
    static bool HasPixel(const QImage& image, QRgb colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour) return true;
        return false;
    }

    Label label;
};

TEST_F(CaptionLabel, DrawsTheCaptionInItsColoursAndAlignment) {
    struct Case {
        TextAlignment alignment;
    } cases[] = {{TextAlignment::Left}, {TextAlignment::Center}, {TextAlignment::Right}};
    const QRgb black = qRgb(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label.SetAlignment(c.alignment);
        EXPECT_EQ(label.Alignment(), c.alignment);
        const QImage image = Shown();
        // (0, 16) is the bottom-left pixel of the 17-pixel-high label, below the top-aligned
        // caption, so it shows only the black back colour.
        EXPECT_EQ(image.pixel(0, 16), black);
        EXPECT_TRUE(HasPixel(image, qRgb(255, 255, 0)));
        const auto [first, last] = InkColumns(image, black);
        ASSERT_GE(first, 0);
        // Example: in a 113-wide image with ink in columns 40 to 72, leftMargin is 40 and
        // rightMargin is 113 - 1 - 72 = 40, which passes the centre case.
        const int leftMargin = first;
        const int rightMargin = image.width() - 1 - last;
        switch (c.alignment) {
            case TextAlignment::Left: EXPECT_LE(leftMargin, 2); break;
            case TextAlignment::Right: EXPECT_LE(rightMargin, 2); break;
            case TextAlignment::Center: EXPECT_LE(std::abs(leftMargin - rightMargin), 2); break;
        }
    }
}

// A fixed single border is a one-pixel black line round the label, inside its size; the
// back colour fills what it encloses. Without one the back colour reaches the edge.
TEST_F(CaptionLabel, AFixedSingleBorderIsABlackLineRoundTheLabel) {
    const QRgb back = qRgb(0, 0, 128), black = qRgb(0, 0, 0);
    label.SetBackColor(gfx::Rgb(0, 0, 128));
    label.SetAlignment(TextAlignment::Center);  // the corners stay clear of the caption
    EXPECT_EQ(label.BorderStyle(), LabelBorder::None);
    for (LabelBorder border : {LabelBorder::None, LabelBorder::FixedSingle}) {
        SCOPED_TRACE(border == LabelBorder::None ? "none" : "fixed single");
        label.SetBorderStyle(border);
        EXPECT_EQ(label.BorderStyle(), border);
        const QImage image = Shown();
        const int w = image.width(), h = image.height();
        // Without a border the back colour must reach every edge; with one, every sampled edge
        // pixel must be the black line.
        const QRgb edge = border == LabelBorder::None ? back : black;
        for (const QPoint& p : {QPoint(0, 0), QPoint(w / 2, 0), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1), QPoint(0, h / 2),
                                QPoint(w - 1, h - 1)})
            EXPECT_EQ(image.pixel(p), edge) << p.x() << ", " << p.y();
        // One pixel in from each corner lies inside the line, so it must be back colour in both
        // cases.
        for (const QPoint& p : {QPoint(1, 1), QPoint(w - 2, h - 2), QPoint(1, h - 2), QPoint(w - 2, 1)})
            EXPECT_EQ(image.pixel(p), back) << p.x() << ", " << p.y();
        EXPECT_TRUE(HasPixel(image, qRgb(255, 255, 0)));
    }
}

TEST_F(CaptionLabel, ForeColourChangesWithoutTouchingTheBackground) {
    label.SetForeColor(gfx::Rgb(255, 255, 255));
    const QImage image = Shown();
    EXPECT_TRUE(HasPixel(image, qRgb(255, 255, 255)));
    // No yellow pixel may remain: the whole caption is drawn in the new colour.
    EXPECT_FALSE(HasPixel(image, qRgb(255, 255, 0)));
    label.SetBackColor(gfx::SystemColor(7));  // the system colour draws black
    // Pixel (0, 0) lies outside the caption, so it reads the back colour alone.
    EXPECT_EQ(Shown().pixel(0, 0), qRgb(0, 0, 0));
    label.SetBackColor(colors::Blue);
    EXPECT_EQ(Shown().pixel(0, 0), qRgb(0, 0, 255));
}

TEST_F(CaptionLabel, DisabledLabelGreysItsCaption) {
    label.SetEnabled(false);
    EXPECT_FALSE(label.Enabled());
    const QImage image = Shown();
    // Disabled text is drawn in the disabled-text colour instead of yellow.
    EXPECT_FALSE(HasPixel(image, qRgb(255, 255, 0)));
    // Something other than black is still drawn, so the caption was greyed, not dropped.
    EXPECT_GE(InkColumns(image, qRgb(0, 0, 0)).first, 0);
    label.SetEnabled(true);
    EXPECT_TRUE(label.Enabled());
    EXPECT_TRUE(HasPixel(Shown(), qRgb(255, 255, 0)));
}

TEST_F(CaptionLabel, EmptyCaptionShowsOnlyTheBackground) {
    label.SetCaption("");
    EXPECT_EQ(label.Caption(), "");
    // With an empty caption paintEvent stops after the background, so no column differs from
    // black.
    EXPECT_EQ(InkColumns(Shown(), qRgb(0, 0, 0)).first, -1);
}

TEST_F(CaptionLabel, VisibleIsTheLabelsOwnSetting) {
    QWidget form;
    label.setParent(&form);
    // Visible() reads the label's own hidden flag, so it is true although the unshown form keeps
    // isVisible() false.
    EXPECT_TRUE(label.Visible());  // on a form not shown yet
    label.SetVisible(false);
    EXPECT_FALSE(label.Visible());
    form.show();
    // The form is shown, but the label's own setting keeps it hidden.
    EXPECT_FALSE(label.isVisible());
    label.SetVisible(true);
    EXPECT_TRUE(label.Visible());
    EXPECT_TRUE(label.isVisible());
    // Detaching before the form goes out of scope keeps the form's destructor from deleting the
    // label, which the fixture owns as a member.
    label.setParent(nullptr);
}

TEST_F(CaptionLabel, ClickAndRightButtonMouseUp) {
    std::string order;
    MouseButton button = MouseButton::None;
    label.MouseUp.Connect([&](MouseButton b, KeyShift, double, double) {
        button = b;
        order += 'u';
    });
    label.Click.Connect([&] { order += 'c'; });
    label.DblClick.Connect([&] { order += 'd'; });
    testsupport::WidgetInput input(label);
    auto send = [&](QEvent::Type type, Qt::MouseButton b) { input.Mouse(type, {4, 4}, b); };
    // A right-button press and release fire MouseUp with MouseButton::Right, but no Click.
    send(QEvent::MouseButtonPress, Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(button, MouseButton::Right);
    EXPECT_EQ(order, "u");
    order.clear();
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    // The first release fires MouseUp and then Click; the double click adds DblClick, and its
    // release adds another MouseUp.
    EXPECT_EQ(order, "ucdu");
}

// A failing handler must not carry its exception into Qt's event loop: that firing
// stops, the next event of the same input still comes.
TEST_F(CaptionLabel, AFailingHandlerStopsOnlyItsOwnFiring) {
    std::string order;
    label.MouseUp.Connect([&](MouseButton, KeyShift, double, double) {
        order += 'u';
        throw std::runtime_error("handler failed");
    });
    label.Click.Connect([&] { order += 'c'; });
    testsupport::WidgetInput input(label);
    EXPECT_NO_THROW({
        input.Mouse(QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton);
        input.Mouse(QEvent::MouseButtonRelease, {4, 4}, Qt::LeftButton);
    });
    // The 'c' after 'u' shows that the release still fired Click although the MouseUp handler
    // threw.
    EXPECT_EQ(order, "uc");
}

TEST(Label, StartsWithThePlatformDefaults) {
    Label label;
    EXPECT_EQ(label.Caption(), "");
    EXPECT_EQ(label.ForeColor(), gfx::SystemColor(18));
    EXPECT_EQ(label.BackColor(), gfx::SystemColor(15));
    EXPECT_EQ(label.Font(), gfx::FontDesc{});
    EXPECT_EQ(label.Alignment(), TextAlignment::Left);
    EXPECT_TRUE(label.Enabled());
    // Each one-attribute FontHolder setter changes one field of the stored FontDesc, starting from
    // the default.
    label.SetFontName("Arial");
    label.SetFontSize(12);
    label.SetFontBold(true);
    EXPECT_EQ(label.Font(), (gfx::FontDesc{"Arial", 12, true}));
}

}  // namespace
}  // namespace platform::ui
