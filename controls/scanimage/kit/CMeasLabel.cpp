/*
 * Builds the measurement label's window. Create lays out the captions for the kind and the two
 * flags through LayOutLabel, measuring each piece in its own font. It draws them on a black canvas
 * the size of the client area and adopts a LabelView that paints the edge and that canvas.
 * SetTexts redraws the captions and places each field's value after its caption. The canvas lives
 * only as long as the window: the adopt callback drops it, and SetTexts then does nothing.
 */
#include "controls/scanimage/kit/CMeasLabel.h"

#include <QPainter>
#include <QWidget>

#include "platform/ui/EventBoundary.h"
#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {

namespace {

using platform::gfx::Canvas;
using platform::gfx::FontDesc;

const FontDesc kTextFont{"Arial", 10, true};
const FontDesc kSymbolFont{"Symbol", 10, true};
constexpr platform::gfx::Color kGreen = platform::gfx::Rgb(0, 255, 0);

// Pieces flagged as symbol use the Symbol font; all others use Arial. Both are bold at size 10.
const FontDesc& FontOf(const CaptionPiece& piece) { return piece.symbol ? kSymbolFont : kTextFont; }

// The label's window: a sunken edge around the composed picture.
class LabelView : public platform::ui::EventBoundary<QWidget> {
public:
    LabelView(const CMeasLabel& owner, QWidget* parent) : EventBoundary(parent), owner_(owner) {
        platform::ui::SetControlId(*this, CMeasLabel::kControlId);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int e = CMeasLabel::kEdge;
        // Grey on the top and left and white on the bottom and right give the sunken look.
        painter.fillRect(0, 0, width(), e, QColor(128, 128, 128));
        painter.fillRect(0, 0, e, height(), QColor(128, 128, 128));
        painter.fillRect(0, height() - e, width(), e, QColor(255, 255, 255));
        painter.fillRect(width() - e, 0, e, height(), QColor(255, 255, 255));
        // composed_ is null once the window's destroy callback has run; then only the edges are
        // painted.
        if (const Canvas* c = owner_.Composed()) painter.drawImage(e, e, c->Image());
    }

private:
    const CMeasLabel& owner_;
};

}  // namespace

CMeasLabel::CMeasLabel(LabelKind kind) : kind_(kind) {}

CMeasLabel::~CMeasLabel() = default;

bool CMeasLabel::Create(QWidget* parent, const platform::gfx::Rect& geometry) {
    window_.Destroy();
    // A 202 by 60 geometry, as in the header's example, leaves a 198 by 56 client area.
    const int width = geometry.Width() - 2 * kEdge;
    const int height = geometry.Height() - 2 * kEdge;
    if (width <= 0 || height <= 0) return false;
    const auto measure = [](const CaptionPiece& piece) {
        return TextExtent{Canvas::TextWidth(piece.text, FontOf(piece)), Canvas::TextHeight(FontOf(piece))};
    };
    // The flags are read only here, so changing them takes effect at the next Create.
    fields_ = LayOutLabel(kind_, {withCurveField, straightBeam}, width, height, measure);
    composed_ = std::make_unique<Canvas>(width, height, platform::gfx::colors::Black);
    DrawCaptions();
    auto* view = new LabelView(*this, parent);
    // Drops the canvas when the window is destroyed, so Composed turns null and SetTexts stops
    // drawing.
    window_.Adopt(view, [this] { composed_.reset(); });
    view->setGeometry(geometry.left, geometry.top, geometry.Width(), geometry.Height());
    view->show();
    return true;
}

void CMeasLabel::DrawCaptions() {
    composed_->Fill(platform::gfx::colors::Black);
    for (const LabelField& f : fields_) {
        int x = f.captionX;
        // Pieces go left to right, each starting where DrawText says the last one ended.
        for (const CaptionPiece& piece : f.caption) x += composed_->DrawText(x, f.y, piece.text, FontOf(piece), kGreen);
    }
}

void CMeasLabel::SetTexts(std::string_view text1, std::string_view text2, std::string_view text3,
                          std::string_view text4) {
    if (!composed_) return;
    // Repainting the captions over a black fill clears the old value texts first.
    DrawCaptions();
    const std::string_view texts[] = {text1, text2, text3, text4};
    // f.text is 1-based: a field with text 3 shows text3. A text no field names is never drawn.
    for (const LabelField& f : fields_) composed_->DrawText(f.valueX, f.y, texts[f.text - 1], kTextFont, kGreen);
    if (window_) window_->repaint();
}

}  // namespace controls::scanimage::kit
