/*
 * Implements FormButton's automation side and its painting. One static dispatch table maps
 * numbered properties onto the Qt button, and both InvokeMember and GetIdOfName look up that same
 * table, so each id stays paired with its name. A picture object is turned into pixels by asking
 * it to save a PNG into a temporary file. paintEvent draws those pixels with the caption beneath,
 * or falls back to the plain button when there are none. A click raises the click event through
 * the button's connection point.
 */
#include "window/FormButton.h"

#include <QDir>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTemporaryFile>

#include "engine/WindowMembers.h"
#include "platform/com/AutomationError.h"
#include "platform/com/DispatchTable.h"
#include "platform/outside/ControlSupport.h"

namespace window {

namespace {

using platform::Variant;

// A picture object's pixels, through the member every picture object has: its PNG.
QImage PixelsOf(platform::Dispatch& picture) {
    // Opening the file creates it under a unique name, and closing it lets the picture object
    // write to it by name; the file is removed when `file` goes out of scope.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/picture-XXXXXX.png"));
    if (!file.open()) return {};
    file.close();
    try {
        // A false result or an automation error gives a null image, so the button keeps the object
        // but shows nothing.
        if (!picture.CallByName("SavePng", file.fileName().toStdString()).ToBool()) return {};
    } catch (const platform::AutomationError&) {
        return {};
    }
    return QImage(file.fileName(), "PNG");
}

// Captions mark the access key with "&"; Qt takes the same mark.
const platform::DispatchTable<FormButton>& Table() {
    // Picture (id 6) has only Get and PutRef, so it is assigned by reference. BackColor reads back
    // as 0 whatever was set.
    static const auto table =
        platform::DispatchTable<FormButton>()
            .Property(1, window_member::kCaption, [](FormButton& b) { return b.text().toStdString(); },
                      [](FormButton& b, const Variant& v) { b.setText(QString::fromStdString(v.ToText())); })
            .Property(2, "Enabled", [](FormButton& b) { return b.isEnabled(); },
                      [](FormButton& b, const Variant& v) { b.setEnabled(v.ToBool()); })
            .Property(3, window_member::kVisible, [](FormButton& b) { return b.ShownOnForm(); },
                      [](FormButton& b, const Variant& v) { b.setVisible(v.ToBool()); })
            .Property(4, "FontBold", [](FormButton& b) { return b.font().bold(); },
                      [](FormButton& b, const Variant& v) {
                          // The current font is copied so that only the bold flag changes, and the
                          // family and size are kept.
                          QFont f = b.font();
                          f.setBold(v.ToBool());
                          b.setFont(f);
                      })
            .Property(5, "BackColor", [](FormButton&) { return std::int32_t{0}; },
                      [](FormButton& b, const Variant& v) { b.SetBackColor(static_cast<std::uint32_t>(v.ToInt32())); })
            .Property(7, "Value", [](FormButton& b) { return b.isChecked(); },
                      [](FormButton& b, const Variant& v) { b.setChecked(v.ToBool()); })
            .Get(6, "Picture", [](FormButton& b) { return Variant(b.Picture()); })
            .PutRef(6, "Picture", [](FormButton& b, const Variant& v) { b.SetPicture(v.ToObject()); });
    return table;
}

}  // namespace

FormButton::FormButton(QWidget* parent) : QPushButton(parent) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    connect(this, &QPushButton::clicked, this,
            [this] { platform::outside::FireGuarded([&] { return events_.Raise(window_member::kClickEvent); }); });
}

void FormButton::SetBackColor(std::uint32_t rgb) {
    // Red is in the low byte, green in the next and blue in the third, and the top byte is
    // ignored: 0x0000FF gives "#ff0000" and 0xFF0000 gives "#0000ff".
    const QColor colour(static_cast<int>(rgb & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb >> 16 & 0xFF));
    setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}

void FormButton::SetPicture(platform::DispatchPtr picture) {
    picture_ = std::move(picture);
    // A null picture clears shown_, so paintEvent goes back to ordinary button painting.
    shown_ = picture_ ? PixelsOf(*picture_) : QImage();
    update();
}

// With a picture the button is a graphical one: the picture centred across, the caption
// under it, both centred down the face together.
void FormButton::paintEvent(QPaintEvent* event) {
    if (shown_.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton face;
    initStyleOption(&face);
    const QString caption = face.text;
    // The text and icon are cleared so drawControl paints only the button face; the image and
    // caption are drawn separately below.
    face.text.clear();
    face.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, face);
    const int captionHeight = caption.isEmpty() ? 0 : fontMetrics().height();
    // Example: with a 60 px high button, a 32 px image and a 13 px caption, top = (60 - 32 - 13) /
    // 2 = 7, so the image covers 7 to 39 and the caption 39 to 52; an odd remainder is truncated.
    const int top = (height() - shown_.height() - captionHeight) / 2;
    painter.drawImage((width() - shown_.width()) / 2, top, shown_);
    if (!caption.isEmpty()) {
        // The caption box spans the full width and is one font line high, just under the image;
        // TextShowMnemonic underlines the "&" access key.
        painter.drawItemText(QRect(0, top + shown_.height(), width(), captionHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                             QPalette::ButtonText);
    }
}

platform::Variant FormButton::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId FormButton::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

}  // namespace window
