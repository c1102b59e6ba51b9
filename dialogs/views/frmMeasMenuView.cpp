/*
 * Builds the measuring-tool menu as a frameless dialog of four stacked buttons, the last captioned
 * Cancel. Each button's enabled state and the effect of choosing it come from the frmMeasMenu
 * member, so a click or a hot key closes the dialog only when that member accepts the row, with
 * the row number as the result. Hot keys arrive through a binding made on the first show and kept
 * for the dialog's life.
 */
#include "dialogs/views/frmMeasMenuView.h"

#include <QPushButton>

#include "dialogs/views/HotKeyBinding.h"
#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/TwipsPlacement.h"
#include "instrument/PRModule.h"
#include "platform/base/Rounding.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

// Row tops step by 425 while each button is 360 high, leaving a gap of 65 between rows.
constexpr double kRowTops[] = {53, 478, 903, 1328};
constexpr const char* kCaptions[] = {"Curved Object", "Auto Calibration", "\u0394s  Delta-s", "Cancel"};

}  // namespace

frmMeasMenuView::frmMeasMenuView(QWidget* parent) : QDialog(parent) {
    MarkLibraryWindow(*this);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(TwipsPx(2070), TwipsPx(1755));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(p);
    for (int row = 1; row <= dialogs::frmMeasMenu::kRows; ++row) {
        auto* button = new QPushButton(QString::fromUtf8(kCaptions[row - 1]), this);
        button->setGeometry(TwipsRect(45, kRowTops[row - 1], 1980, 360));
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        button->setFont(f);
        button->setAutoDefault(false);
        button->setEnabled(menu_.Enabled(row));
        // The control id equals the row number, which is how HotKeyPressed's index and the tests
        // find a row.
        platform::ui::SetControlId(*button, row);
        connect(button, &QPushButton::clicked, this, [this, row] {
            // A refused or failing Choose leaves the menu open; only a true result closes it with
            // the row as the dialog's result.
            platform::ui::RefusingOnError([&] {
                if (menu_.Choose(row)) done(row);
            });
        });
        rows_[static_cast<std::size_t>(row - 1)] = button;
    }
    // Esc presses the last row and goes the same way as a click on it.
    platform::ui::SetCancelButton(*this, rows_.back());  // Cancel, the last row
    // The menu opens at the anchor: left edge at x, bottom edge at y (screen pixels).
    const auto& module = instrument::Module();
    // The top is the anchor y minus the height so the bottom edge sits on the anchor; Qt's
    // geometry().bottom() then reads y - 1. Halves round to even: an anchor x of 300.5 puts the
    // left edge at 300.
    move(static_cast<int>(platform::RoundHalfEven(module.MeasMenuPosX)),
         static_cast<int>(platform::RoundHalfEven(module.MeasMenuPosY)) - height());
}

frmMeasMenuView::~frmMeasMenuView() = default;

void frmMeasMenuView::HotKeyPressed(int key) {
    // Keys outside 1 to kRows are ignored.
    if (key < 1 || key > dialogs::frmMeasMenu::kRows) return;
    QPushButton* row = rows_[static_cast<std::size_t>(key - 1)];
    // A disabled row swallows its key; click() runs the same handler as a mouse click.
    if (row->isEnabled()) row->click();
}

void frmMeasMenuView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Created only on the first show, so showing the dialog again never binds a second time.
    if (!hotKeys_) hotKeys_ = std::make_unique<HotKeyBinding>([this](int key) { HotKeyPressed(key); });
}

}  // namespace dialogs
