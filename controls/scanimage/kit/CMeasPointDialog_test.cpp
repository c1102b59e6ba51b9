/*
 * Checks the point box end to end: each button and Esc return its own code, and the box is centred
 * on centreOn. The four lines are laid out in bands, cut at the edge instead of wrapped, and
 * cleared on redraw. An exception thrown by a handler of the box's finished signal must stay
 * inside the key event, while the box still returns kEscape.
 */
#include "controls/scanimage/kit/CMeasPointDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <stdexcept>

#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {
namespace {

using platform::gfx::Color;
using platform::gfx::Rgb;

TEST(CMeasPointDialogTest, EachButtonAndEscEndsWithItsOwnResult) {
    struct Case {
        const char* what;
        int id;  // 0: Esc
        int result;
    };
    // The check mark gives 0, which is not the code of a normal OK, so callers must compare
    // against kClose.
    const Case cases[] = {
        {"check mark: 0, not the usual OK", CMeasPointDialog::kCloseId, 0},
        {"printer", CMeasPointDialog::kOutputId, 801},
        {"cross", CMeasPointDialog::kDeleteId, 229},
        {"Esc", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMeasPointDialog box;
        box.centreOn = {100, 200, 530, 655};
        QRect placed;
        platform::ui::ScopedDialogAnswers answers;
        answers.Add([&](QDialog& d) {
            placed = d.geometry();
            if (c.id == 0) {
                d.reject();
            } else {
                ASSERT_TRUE(platform::ui::ClickControl(d, c.id));
            }
        });
        EXPECT_EQ(box.DoModal(), c.result);
        // centreOn spans 100..530 by 200..655, so its centre is (315, 427). The 175 x 119 frame
        // therefore starts at (228, 368).
        EXPECT_EQ(placed, QRect(315 - 175 / 2, 427 - 119 / 2, 175, 119)) << "centred on (315, 427), the owner's centre";
    }
}

// Whether the band of line `i` holds a pixel of `colour` (in columns from..to-1).
bool BandHolds(const platform::gfx::Canvas& c, int i, Color colour, int from = 0, int to = 173) {
    // With an 82-row canvas each band is 20 rows, so rows 80 and 81 belong to no band.
    const int band = c.Height() / 4;
    for (int y = i * band; y < (i + 1) * band; ++y)
        for (int x = from; x < to; ++x)
            if (c.PixelAt(x, y) == colour) return true;
    return false;
}

TEST(CMeasPointDialogTest, LinesAreCentredInTheirBandsAndNeverWrap) {
    CMeasPointDialog box;
    box.line1 = "Point 3";
    box.line3 = "H = 2.5 mm";
    box.DrawText();
    const auto& c = box.TextSurface();
    EXPECT_EQ(c.Width(), 173);
    // Text height is kButtonTop 85 less 3.
    EXPECT_EQ(c.Height(), 82);
    EXPECT_TRUE(BandHolds(c, 0, Rgb(0, 0, 0)));
    EXPECT_FALSE(BandHolds(c, 1, Rgb(0, 0, 192)));
    EXPECT_TRUE(BandHolds(c, 2, Rgb(0, 0, 192)));
    // A short centred line leaves columns 0..19 of its band untouched.
    EXPECT_FALSE(BandHolds(c, 0, Rgb(0, 0, 0), 0, 20)) << "a short line leaves the edges free";

    // Eighty W characters are far wider than the canvas, which tests the negative-x case in
    // DrawText.
    box.line1 = std::string(80, 'W');
    box.line3.clear();
    box.DrawText();
    EXPECT_TRUE(BandHolds(c, 0, Rgb(0, 0, 0), 0, 3)) << "a long line runs to the edge";
    EXPECT_FALSE(BandHolds(c, 1, Rgb(0, 0, 0))) << "and is cut there, not wrapped";
    // The cleared line3 shows no blue, because DrawText refills the canvas before drawing.
    EXPECT_FALSE(BandHolds(c, 2, Rgb(0, 0, 192))) << "the previous lines are gone";
}

// The box run on its own, owned by no control window: Esc typed straight into it, whose
// end a handler of the box's own signal fails in. The failure stays inside the key's
// event and the box still ends with Esc's result.
TEST(CMeasPointDialogTest, ABoxOutsideAControlWindowEndsWhenAHandlerOfItsEndFails) {
    CMeasPointDialog box;
    box.centreOn = {100, 200, 530, 655};
    platform::ui::ScopedDialogAnswers answers;
    bool failed = false;
    answers.Add([&](QDialog& d) {
        QObject::connect(&d, &QDialog::finished, [&failed] {
            failed = true;
            throw std::runtime_error("a handler of the box's end failed");
        });
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc must end the box even though the finished handler throws inside this key event.
        EXPECT_NO_THROW(QApplication::sendEvent(&d, &esc));
    });
    int result = -1;
    // The exception must not reach DoModal's caller, and the result must still be Esc's.
    EXPECT_NO_THROW(result = box.DoModal());
    EXPECT_TRUE(failed);
    EXPECT_EQ(result, CMeasPointDialog::kEscape);
}

}  // namespace
}  // namespace controls::scanimage::kit
