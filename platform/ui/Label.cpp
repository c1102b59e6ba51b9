/*
 * Paints the label itself: each setter stores its value and calls update(), so the next paintEvent
 * draws the back colour, the optional border and the caption from the stored fields. The visible
 * and enabled accessors read the widget's own flags rather than the inherited state, and mouse
 * presses, releases and double clicks go to the click tracker.
 */
#include "platform/ui/Label.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/gfx/FontResolver.h"
#include "platform/gfx/QtColor.h"

namespace platform::ui {

namespace {
// The platform's defaults for a label: button text on button face; grey text when disabled.
constexpr gfx::Color kDefaultFore = gfx::SystemColor(18);
constexpr gfx::Color kDefaultBack = gfx::SystemColor(15);
constexpr gfx::Color kDisabledText = gfx::SystemColor(17);

// Left, and any value outside the enum, ends at the shared Qt::AlignLeft return after the switch.
int QtAlignment(TextAlignment a) {
    switch (a) {
        case TextAlignment::Right: return Qt::AlignRight;
        case TextAlignment::Center: return Qt::AlignHCenter;
        case TextAlignment::Left: break;
    }
    return Qt::AlignLeft;
}
}  // namespace

Label::Label(QWidget* parent) : QWidget(parent), fore_(kDefaultFore), back_(kDefaultBack) {
    // paintEvent fills the whole rectangle with the back colour before anything else, so Qt need
    // not clear the widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Label::~Label() = default;

void Label::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    update();
}

void Label::SetForeColor(gfx::Color color) {
    fore_ = color;
    update();
}

void Label::SetBackColor(gfx::Color color) {
    back_ = color;
    update();
}

void Label::SetFont(const gfx::FontDesc& font) {
    font_ = font;
    update();
}

void Label::SetAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    update();
}

void Label::SetBorderStyle(LabelBorder border) {
    border_ = border;
    update();
}

bool Label::Visible() const { return !isHidden(); }
void Label::SetVisible(bool visible) { setVisible(visible); }
// WA_ForceDisabled is set only by the label's own setEnabled(false), so a disabled parent does not
// make this false.
bool Label::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
void Label::SetEnabled(bool enabled) { setEnabled(enabled); }

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), gfx::ToQColor(back_));
    QRect text = rect();
    if (border_ == LabelBorder::FixedSingle) {
        painter.setPen(Qt::black);
        // A one-pixel pen on a w x h rectangle covers w+1 by h+1 pixels; shrinking it by one puts
        // the line on the last row and column, and the text is inset by one so the caption stays
        // inside the line.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        text.adjust(1, 1, -1, -1);
    }
    if (caption_.empty()) return;
    gfx::FontResolver& fonts = gfx::FontResolver::Instance();
    painter.setFont(fonts.ToQFont(font_));
    // isEnabled also counts disabled ancestors, so a disabled form greys the caption while
    // Enabled() still reports true.
    painter.setPen(gfx::ToQColor(isEnabled() ? fore_ : kDisabledText));
    // "&" marks an access key as in every caption of the platform; "&&" shows one "&".
    const int flags = QtAlignment(alignment_) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
    painter.drawText(text, flags, fonts.DrawableText(font_, caption_));
}

void Label::mousePressEvent(QMouseEvent* event) {
    clicks_.Press();
    QWidget::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) { clicks_.Release(*event, rect()); }

void Label::mouseDoubleClickEvent(QMouseEvent* event) { clicks_.DoubleClick(*event); }

}  // namespace platform::ui
