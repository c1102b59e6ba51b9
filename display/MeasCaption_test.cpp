#include "display/MeasCaption.h"

#include <filesystem>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/PanelLook.h"
#include "testsupport/TempFolder.h"

namespace display {
namespace {

namespace colors = platform::gfx::colors;

// The window's caption box: 160 x 20 pixels, yellow on black.
class MeasCaptionTest : public DisplayTest {
protected:
    MeasCaptionTest() {
        testsupport::GivePanelLook(box, 160, 20, font);
        Create();
        Attach();
    }

    // The caption as it must look: `parts` drawn one after the other, those at odd
    // positions in the Symbol font, centred by `measured` in the box font.
    platform::gfx::Canvas Expected(const std::vector<std::string>& parts, const std::string& measured) const {
        const double w = platform::RoundHalfEven(box.TextWidth(measured));
        const double h = platform::RoundHalfEven(box.TextHeight(measured));
        int x = platform::RoundHalfAway((box.ScaleWidth() - w) / 2);
        const int y = platform::RoundHalfAway((box.ScaleHeight() - h) / 2);
        platform::gfx::Canvas canvas(160, 20, colors::Black);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto f = i % 2 ? platform::gfx::FontDesc{"Symbol", font.size, font.bold} : font;
            x += canvas.DrawText(x, y, parts[i], f, colors::Yellow);
        }
        return canvas;
    }

    // Saves the box as PNG and reads it back.
    QImage Saved(const std::string& name) const {
        const testsupport::TempFolder temp;
        const auto path = temp.Path() / name;
        EXPECT_TRUE(box.SavePicture(path.string()));
        QImage image(QString::fromStdString(path.string()));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    const platform::gfx::FontDesc font{"MS Sans Serif", 10, false};
    platform::ui::PictureBox box;
};

TEST_F(MeasCaptionTest, DifferenceValueDrawsItsDeltaInTheSymbolFont) {
    dig.ASwitch()->SetValue(1);
    dig.BSwitch()->SetValue(1);
    dig.MeasValue()->SetValue(13);
    dig.SetMeasureDisplay(&box);
    EXPECT_EQ(dig.MeasCaption(), "_DT");

    const QImage shown = Saved("meas_caption_delta.png");
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, Expected({"Value: ", "\u0394", "T"}, "Value: DT").Image());
    EXPECT_NE(shown, Expected({"Value: DT"}, "Value: DT").Image());  // not a Latin D

    // Only the letter after the mark changes font.
    LoadDacMode(1);
    dig.MeasValue()->SetValue(18);
    EXPECT_EQ(Saved("meas_caption_curve.png"), Expected({"Value: ", "\u0394", "VC(A)"}, "Value: DVC(A)").Image());
}

TEST_F(MeasCaptionTest, PlainValueIsCentredAsOneLineAndFollowsTheMeasuredValue) {
    dig.SetMeasureDisplay(&box);
    EXPECT_EQ(Saved("meas_caption_off.png"), Expected({"Value: OFF"}, "Value: OFF").Image());
    dig.ASwitch()->SetValue(1);
    dig.MeasValue()->SetValue(2);
    EXPECT_EQ(Saved("meas_caption_sa.png"), Expected({"Value: s(A)"}, "Value: s(A)").Image());

    // Without a box nothing is drawn, and the picture stays.
    dig.SetMeasureDisplay(nullptr);
    dig.MeasValue()->SetValue(1);
    EXPECT_EQ(Saved("meas_caption_kept.png"), Expected({"Value: s(A)"}, "Value: s(A)").Image());
}

}  // namespace
}  // namespace display
