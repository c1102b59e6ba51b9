/*
 * Shows the result that a frmAutoCal2 holds in a frameless dialog of fixed size with four picture
 * boxes, Apply and Cancel. The boxes alternate: the even indices are titles and the odd indices
 * hold values. Redraw prints the result's texts into them when the dialog is built and each time
 * it is shown. Apply calls result_.Apply and then accepts; Cancel and Esc both go through reject,
 * which calls result_.Cancel before closing.
 */
#include "dialogs/views/frmAutoCal2View.h"

#include <QPushButton>
#include <QScreen>

#include "dialogs/frmAutoCal2.h"
#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/TwipsPlacement.h"
#include "platform/gfx/Color.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/NotMovable.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

frmAutoCal2View::frmAutoCal2View(dialogs::frmAutoCal2& result, QWidget* parent) : QDialog(parent), result_(result) {
    MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    platform::ui::MakeNotMovable(*this);
    setFixedSize(TwipsPx(3195), TwipsPx(2160));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(171, 171, 171));  // the application workspace
    setPalette(p);

    // Each title touches its value below it (60+285=345, 780+285=1065); a 60-twip gap (720 to 780)
    // separates the two pairs.
    const double tops[] = {60, 345, 780, 1065};
    const double heights[] = {285, 375, 285, 375};
    for (int i = 0; i < 4; ++i) {
        auto* box = new platform::ui::PictureBox(this);
        box->setGeometry(TwipsRect(60, tops[i], 3075, heights[i]));
        const bool title = i % 2 == 0;
        box->SetFont({"MS Sans Serif", title ? 8.25 : 12, true});
        box->SetBackColor(title ? platform::gfx::Rgb(64, 0, 0) : platform::gfx::colors::Black);
        box->SetForeColor(title ? platform::gfx::Rgb(192, 192, 192) : platform::gfx::colors::Yellow);
        // The boxes only display text, so they never take the focus.
        box->setFocusPolicy(Qt::NoFocus);
        boxes_[i] = box;
    }
    const bool bold = result_.BoldCaptions();
    auto button = [&](const std::string& caption, double left, int id) {
        auto* b = new QPushButton(QString::fromStdString(caption), this);
        b->setGeometry(TwipsRect(left, 1500, 1455, 615));
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(bold);
        b->setFont(f);
        platform::ui::SetControlId(*b, id);
        return b;
    };
    // An empty caption from the result falls back to the default text.
    apply_ = button(result_.ApplyCaption().empty() ? "&Apply" : result_.ApplyCaption(), 60, Command2Apply);
    cancel_ = button(result_.CancelCaption().empty() ? "&Cancel" : result_.CancelCaption(), 1680, Command1Cancel);
    // As the default button, Apply is what Enter presses.
    platform::ui::SetDefaultButton(*this, apply_);
    connect(apply_, &QPushButton::clicked, this, [this] {
        platform::ui::RefusingOnError([&] {
            // accept comes after Apply in the same block, so the dialog closes only once Apply has
            // returned normally.
            result_.Apply();
            accept();
        });
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::SetCancelButton(*this, cancel_);
    Redraw();
}

void frmAutoCal2View::Redraw() {
    const std::string texts[] = {result_.DelayTitle(), result_.DelayText(), dialogs::frmAutoCal2::VelocityTitle(),
                                 result_.VelocityText()};
    for (int i = 0; i < 4; ++i) PrintCentred(*boxes_[i], texts[i]);
}

void frmAutoCal2View::reject() {
    // The result is told to cancel before the dialog closes.
    result_.Cancel();
    QDialog::reject();
}

void frmAutoCal2View::showEvent(QShowEvent* event) {
    // The base showEvent runs first, so the dialog has its screen and its size before it is
    // centred.
    QDialog::showEvent(event);
    // Centred on the screen whenever it is shown.
    if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());
    // The result's texts are drawn again on every show.
    Redraw();
}

}  // namespace dialogs
