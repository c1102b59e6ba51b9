/*
 * Runs the ROI dialog. An embedded A-scan popup shows the gate, and six picture buttons edit the
 * public fields start, width and threshold in place, redrawing the popup after each change. OK and
 * Cancel end the dialog. Because each press changes the fields directly, Cancel does not restore
 * them. The popup window is destroyed when the dialog ends, and DoModal reports only kOk or
 * kCancel.
 */
#include "controls/scanimage/kit/CROIDialog.h"

#include <QDialog>
#include <QPainter>

#include "controls/scanimage/kit/KitPictures.h"
#include "controls/scanimage/kit/PictureButton.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/OuterGeometry.h"

namespace controls::scanimage::kit {

namespace {

using platform::gfx::IndexedCanvas;
using platform::gfx::IndexedImage;
using platform::gfx::Rect;

// Each button picture is 30 x 30 pixels.
constexpr int kButton = 30;
// The dialog is the plot height plus 73 rows; with a 160-row plot that gives 233.
constexpr int kButtonRows = 73;  // client height below the popup

enum class Glyph { Left, Right, Up, Down, Outward, Inward, Check, Cross };

// Green on black; pressed, green on white inside a green frame.
IndexedImage Picture(Glyph glyph, bool pressed) {
    enum { kBlack, kGreen, kWhite };
    platform::gfx::Palette palette{};
    palette[kGreen] = platform::gfx::RgbEntry(0, 255, 0);
    palette[kWhite] = platform::gfx::RgbEntry(255, 255, 255);
    IndexedCanvas c;
    if (!c.Create(kButton, kButton, &palette)) return {};
    const Rect all{0, 0, kButton, kButton};
    if (pressed) {
        c.FillRect(all, kWhite);
        c.FrameRect(all, kGreen);
    }
    const Rect left{3, 0, 15, kButton};
    const Rect right{15, 0, 27, kButton};
    switch (glyph) {
        case Glyph::Left: DrawArrow(c, all, Direction::Left, kGreen); break;
        case Glyph::Right: DrawArrow(c, all, Direction::Right, kGreen); break;
        case Glyph::Up: DrawArrow(c, all, Direction::Up, kGreen); break;
        case Glyph::Down: DrawArrow(c, all, Direction::Down, kGreen); break;
        case Glyph::Outward:
            DrawArrow(c, left, Direction::Left, kGreen);
            DrawArrow(c, right, Direction::Right, kGreen);
            break;
        case Glyph::Inward:
            DrawArrow(c, left, Direction::Right, kGreen);
            DrawArrow(c, right, Direction::Left, kGreen);
            break;
        case Glyph::Check: DrawCheckMark(c, all, kGreen); break;
        case Glyph::Cross: DrawCross(c, all, kGreen); break;
    }
    return c.ToImage();
}

// The dialog's window: black behind its children; Esc cancels.
class RoiDialogView : public platform::ui::EventBoundary<QDialog> {
public:
    explicit RoiDialogView(QWidget* parent) : EventBoundary(parent) { setWindowTitle(QStringLiteral("ROI")); }
    // Esc ends the dialog with kCancel.
    void reject() override { done(CROIDialog::kCancel); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

}  // namespace

CROIDialog::CROIDialog(AScanWndStyle style) : popup_(style) {}

int CROIDialog::DoModal(QWidget* parent) {
    platform::ui::Modal<RoiDialogView> dialog(parent);
    QDialog* view = &*dialog;
    // If the popup cannot be created, the dialog is never shown and the call counts as a cancel.
    if (!popup_.Create(view, 0, 0, {}, true, true)) return kCancel;
    popup_.SetROIGate(start, width, static_cast<std::int16_t>(threshold), rf);
    // A curveMode of 0 means no curve is drawn.
    if (curveMode != 0) popup_.DrawCurve(true, static_cast<std::int16_t>(curveMode), curve);
    popup_.DrawAScan(samples);

    const int w = AScanPlot::kWidth;
    const int b = AScanPlot::kHeight;
    view->setFixedSize(w, b + kButtonRows);
    // This centres the whole frame, title bar included, on the screen.
    platform::ui::CentreFrame(*view, platform::ui::Centring::HalfOfEach);
    struct ButtonPlace {
        int id;
        Glyph glyph;
        int x;
        int y;
        void (CROIDialog::*action)();
    };
    // The buttons sit in two rows at b+5 and b+38, so the lower 30-pixel row ends at b+68, inside
    // the 73 rows. OK and Cancel sit 40 pixels from the right edge.
    const ButtonPlace buttons[] = {
        {kStartLeft, Glyph::Left, 10, b + 5, &CROIDialog::OnStartLeft},
        {kStartRight, Glyph::Right, 10, b + 38, &CROIDialog::OnStartRight},
        {kThresholdUp, Glyph::Up, 55, b + 5, &CROIDialog::OnThresholdUp},
        {kThresholdDown, Glyph::Down, 55, b + 38, &CROIDialog::OnThresholdDown},
        {kWidthUp, Glyph::Outward, 100, b + 5, &CROIDialog::OnWidthUp},
        {kWidthDown, Glyph::Inward, 100, b + 38, &CROIDialog::OnWidthDown},
        {kOk, Glyph::Check, w - 40, b + 5, nullptr},
        {kCancel, Glyph::Cross, w - 40, b + 38, nullptr},
    };
    for (const ButtonPlace& place : buttons) {
        auto* button = new PictureButton(Picture(place.glyph, false), Picture(place.glyph, true), view);
        platform::ui::SetControlId(*button, place.id);
        button->move(place.x, place.y);
        // place is captured by value. Gate buttons call their handler and keep the dialog open,
        // while OK and Cancel end it with their own id.
        QObject::connect(button, &QAbstractButton::clicked, view, [this, view, place] {
            if (place.action != nullptr) {
                (this->*place.action)();
            } else {
                view->done(place.id);
            }
        });
    }

    const int result = dialog.Run();
    // The popup goes with the dialog, so its Window() is null afterwards.
    popup_.DestroyWindow();
    // Any other result is reported as kCancel.
    return result == kOk ? kOk : kCancel;
}

void CROIDialog::Redraw() {
    popup_.SetROIGate(start, width, static_cast<std::int16_t>(threshold), rf);
    popup_.DrawAScan(samples);
}

void CROIDialog::OnStartLeft() {
    // The start moves left only while it is above 0, so a start off the 5-grid such as 3 ends at
    // -2.
    if (start > 0) start -= 5;
    Redraw();
}

void CROIDialog::OnStartRight() {
    // The gate moves right only while its end is before the last column: start 195 with width 10
    // stays at 195.
    if (start + width < AScanPlot::kWidth) start += 5;
    Redraw();
}

void CROIDialog::OnThresholdUp() {
    if (threshold == 95) return;
    // In RF mode 0 is skipped: -5 goes up to 5.
    threshold = rf && threshold == -5 ? 5 : threshold + 5;
    Redraw();
}

void CROIDialog::OnThresholdDown() {
    // The floor is 5 when rectified and -95 in RF mode.
    if ((!rf && threshold == 5) || (rf && threshold == -95)) return;
    // In RF mode, 5 goes down to -5.
    threshold = rf && threshold == 5 ? -5 : threshold - 5;
    Redraw();
}

void CROIDialog::OnWidthUp() {
    if (width == AScanPlot::kWidth) return;
    // The gate grows by 10 around its centre and is then clamped into 0..200-width. For example,
    // 100/100 becomes start 95, width 110; the end 205 passes 200, so start becomes 90.
    width += 10;
    start -= 5;
    if (start + width > AScanPlot::kWidth) start = AScanPlot::kWidth - width;
    if (start < 0) start = 0;
    Redraw();
}

void CROIDialog::OnWidthDown() {
    if (width == 10) return;
    // The gate shrinks by 10 around its centre, with a floor of 10: 0/200 becomes 5/190.
    start += 5;
    width -= 10;
    Redraw();
}

}  // namespace controls::scanimage::kit
