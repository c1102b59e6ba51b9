/*
 * Checks that a label draws only the texts its fields take, and that each SetTexts call fully
 * replaces the last one. The check works by comparing whole composed pictures: ignored texts must
 * give the same pixels as empty texts, and the captions-only picture must come back once the texts
 * are emptied. It also checks the control id and the composed width a default label gets, and that
 * SetTexts is harmless once the window is gone.
 */
#include "controls/scanimage/kit/CMeasLabel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {
namespace {

// The picture a fresh label of this kind shows for these texts.
QImage Fresh(LabelKind kind, bool curve, bool straight, const char* t1, const char* t2, const char* t3, const char* t4,
             QWidget& host) {
    // The label lives only inside Fresh, so the picture is returned through copy(), a deep copy
    // that stays valid after the label is destroyed.
    CMeasLabel label(kind);
    label.withCurveField = curve;
    label.straightBeam = straight;
    EXPECT_TRUE(label.Create(&host, {0, 0, 202, 60}));
    label.SetTexts(t1, t2, t3, t4);
    return label.Composed()->Image().copy();
}

TEST(CMeasLabelTest, ShowsOnlyTheTextsOfItsFieldsAndOnlyTheLastCall) {
    QWidget host;
    struct Case {
        const char* what;
        LabelKind kind;
        bool curve;
        bool straight;
        // An ignored text must leave the picture exactly as the empty strings would.
        const char* ignored[4];  // texts that must not show: same picture as empty
    };
    const Case cases[] = {
        {"two fields ignore text3", LabelKind::ScanImage, false, false, {"", "", " = -2.3 dB", ""}},
        {"weld straight beam ignores text2", LabelKind::Weld, true, true, {"", " = 40.0", "", ""}},
        {"weld without curve ignores text4", LabelKind::Weld, false, false, {"", "", "", " = 1.0 dB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage with =
            Fresh(c.kind, c.curve, c.straight, c.ignored[0], c.ignored[1], c.ignored[2], c.ignored[3], host);
        const QImage without = Fresh(c.kind, c.curve, c.straight, "", "", "", "", host);
        EXPECT_TRUE(with == without);
    }

    CMeasLabel label;
    label.withCurveField = true;
    ASSERT_TRUE(label.Create(&host, {0, 0, 202, 60}));
    EXPECT_EQ(platform::ui::ControlId(*label.Window()), 13394);
    EXPECT_EQ(label.Composed()->Width(), 198);
    // A deep copy keeps this reference picture fixed while the label below is redrawn.
    const QImage captions = label.Composed()->Image().copy();
    label.SetTexts(" = 12.5mm", " = 80%", " = -2.3 dB");
    EXPECT_FALSE(label.Composed()->Image() == captions) << "the values show";
    label.SetTexts(": N/A", ": N/A", ": N/A");
    // Comparing with a fresh label drawn with ": N/A" proves that the old values were erased, not
    // overdrawn.
    EXPECT_TRUE(label.Composed()->Image() ==
                Fresh(LabelKind::ScanImage, true, false, ": N/A", ": N/A", ": N/A", "", host))
        << "the previous values are gone";
    label.SetTexts("", "", "");
    // Empty texts bring back exactly the captions-only picture.
    EXPECT_TRUE(label.Composed()->Image() == captions);

    label.DestroyWindow();
    // After DestroyWindow there is no composed picture, and SetTexts must simply do nothing.
    EXPECT_EQ(label.Composed(), nullptr);
    label.SetTexts("x", "y", "z");  // no window: nothing
}

}  // namespace
}  // namespace controls::scanimage::kit
