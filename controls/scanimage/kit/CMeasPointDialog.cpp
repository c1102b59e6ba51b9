/*
 * Runs a modal, frameless box that shows four centred text lines above a row of three icon
 * buttons. DoModal first draws the lines into the canvas owned by CMeasPointDialog. The client
 * widget then paints that canvas by reference, so the canvas must outlive the dialog. Each button
 * ends the dialog with its own result code, and Esc goes through reject to kEscape. The dialog is
 * centred on the centreOn screen rectangle.
 */
#include "controls/scanimage/kit/CMeasPointDialog.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "controls/scanimage/kit/KitPictures.h"
#include "platform/gfx/IndexedImageQt.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {

namespace {

using platform::gfx::Color;
using platform::gfx::IndexedCanvas;
using platform::gfx::Rgb;

// The text area stops 3 pixels above the button row: 85 - 3 = 82 rows.
constexpr int kTextBottom = CMeasPointDialog::kButtonTop - 3;
constexpr int kIcon = 16;
const platform::gfx::FontDesc kFont{"Arial", 11, true};

enum class Icon { Check, Printer, Cross };

// Draws the chosen glyph on a 16x16 indexed canvas and converts it to ARGB32, so that each pixel
// left at index kClear can be made fully transparent. If the canvas cannot be created, the result
// is a null icon.
QIcon MakeIcon(Icon icon) {
    enum { kClear, kGreen, kRed, kDark, kWhite };
    platform::gfx::Palette palette{};
    palette[kGreen] = platform::gfx::RgbEntry(0, 160, 0);
    palette[kRed] = platform::gfx::RgbEntry(224, 0, 0);
    palette[kDark] = platform::gfx::RgbEntry(64, 64, 64);
    palette[kWhite] = platform::gfx::RgbEntry(255, 255, 255);
    IndexedCanvas c;
    if (!c.Create(kIcon, kIcon, &palette)) return {};
    const platform::gfx::Rect all{0, 0, kIcon, kIcon};
    switch (icon) {
        case Icon::Check: DrawCheckMark(c, all, kGreen); break;
        case Icon::Cross: DrawCross(c, all, kRed); break;
        case Icon::Printer:
            c.FillRect({4, 1, 12, 7}, kWhite);
            c.FrameRect({4, 1, 12, 7}, kDark);
            c.FillRect({1, 7, 15, 13}, kDark);
            c.FillRect({4, 11, 12, 15}, kWhite);
            c.FrameRect({4, 11, 12, 15}, kDark);
            break;
    }
    // The conversion to ARGB32 is needed so that setPixel below can set alpha per pixel.
    QImage image = platform::gfx::ToQImage(c.ToImage()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x)
            if (c.PixelAt(x, y) == kClear) image.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(image));
}

// The client area: the drawn text above the buttons.
class PointClient : public platform::ui::EventBoundary<QWidget> {
public:
    PointClient(const platform::gfx::Canvas& text, QWidget* parent) : EventBoundary(parent), text_(text) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.drawImage(0, 0, text_.Image());
    }

private:
    // This references the canvas held by CMeasPointDialog; it is not a copy, so redrawing the
    // canvas changes what is painted.
    const platform::gfx::Canvas& text_;
};

// No caption, a thin border; Esc ends it with 2.
class PointDialogView : public platform::ui::EventBoundary<QDialog> {
public:
    explicit PointDialogView(QWidget* parent) : EventBoundary(parent, Qt::Dialog | Qt::FramelessWindowHint) {}
    // Esc ends the dialog with kEscape (2), not with QDialog's own reject code.
    void reject() override { done(CMeasPointDialog::kEscape); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        // The -1 adjustment keeps the right and bottom edges of the one-pixel frame inside the
        // widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

CMeasPointDialog::CMeasPointDialog()
    : text_(std::make_unique<platform::gfx::Canvas>(kClientWidth, kTextBottom, Rgb(255, 255, 224))) {}

CMeasPointDialog::~CMeasPointDialog() = default;

// Refills the whole canvas first, so lines from an earlier call never remain. The height is split
// into four equal bands (82 / 4 = 20), and each line is centred horizontally by its measured width
// and vertically in its band. For a text 14 pixels high, line i sits at y = i*20 + 3. A line wider
// than the canvas gets a negative x and is cut at both edges, never wrapped.
void CMeasPointDialog::DrawText() {
    platform::gfx::Canvas& c = *text_;
    c.Fill(Rgb(255, 255, 224));
    const int band = c.Height() / 4;
    const int height = platform::gfx::Canvas::TextHeight(kFont);
    const std::string* lines[] = {&line1, &line2, &line3, &line4};
    for (int i = 0; i < 4; ++i) {
        const std::string& text = *lines[i];
        const int x = (c.Width() - platform::gfx::Canvas::TextWidth(text, kFont)) / 2;
        const int y = i * band + (band - height) / 2;
        c.DrawText(x, y, text, kFont, i == 0 ? Rgb(0, 0, 0) : Rgb(0, 0, 192));
    }
}

int CMeasPointDialog::DoModal(QWidget* parent) {
    platform::ui::Modal<PointDialogView> dialog(parent);
    // The two extra pixels on each axis hold the one-pixel border: 173 x 117 becomes 175 x 119.
    dialog->setFixedSize(kClientWidth + 2, kClientHeight + 2);
    // Centre of centreOn less half the dialog: (100+530)/2 = 315 and 315 - 87 = 228.
    dialog->move((centreOn.left + centreOn.right) / 2 - dialog->width() / 2,
                 (centreOn.top + centreOn.bottom) / 2 - dialog->height() / 2);
    // The lines must be drawn before the client first paints them.
    DrawText();
    auto* client = new PointClient(*text_, &*dialog);
    // The client is offset by (1, 1) so that the border stays visible around it.
    client->setGeometry(1, 1, kClientWidth, kClientHeight);

    struct ButtonPlace {
        int id;
        int x;
        Icon icon;
        int result;
    };
    for (const ButtonPlace& place :
         {ButtonPlace{kCloseId, 11, Icon::Check, kClose}, ButtonPlace{kOutputId, 65, Icon::Printer, kOutput},
          ButtonPlace{kDeleteId, 119, Icon::Cross, kDelete}}) {
        // The buttons are parented to the client, which is parented to the dialog, so Qt deletes
        // them with it.
        auto* button = new QPushButton(client);
        platform::ui::SetControlId(*button, place.id);
        button->setGeometry(place.x, kButtonTop, 42, 26);
        button->setIcon(MakeIcon(place.icon));
        button->setIconSize(QSize(kIcon, kIcon));
        QDialog* view = &*dialog;
        // The result is captured by value. With the dialog as context object, the connection ends
        // when the dialog does.
        QObject::connect(button, &QPushButton::clicked, view, [view, result = place.result] { view->done(result); });
    }
    // Returns the code that the clicked button or Esc passed to done.
    return dialog.Run();
}

}  // namespace controls::scanimage::kit
