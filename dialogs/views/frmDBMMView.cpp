/*
 * Lays out the dB/mm dialog as a black, frameless, fixed-size form with OK and OFF buttons and a
 * StepValuePanel, and sends every input to the frmDBMM logic in logic_. A step, a key in the value
 * box or OFF each go through Changed, which redraws the value text and gives the value box the
 * focus back. NextStep changes only the caption. The subscriptions are kept in events_, so they
 * end with the dialog. Load must run before the dialog is shown: it binds the hot keys and places
 * the dialog, and done drops the hot keys again.
 */
#include "dialogs/views/frmDBMMView.h"

#include <QPushButton>

#include "dialogs/views/LibraryWindow.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

// Makes a bold 9.75-point button on the shared row at 780 twips, 1245 by 405. autoDefault is off,
// so moving the focus onto OFF does not make it the Enter button, and OK stays the default.
QPushButton* Button(QWidget* form, const char* text, double left, int id) {
    auto* button = new QPushButton(QString::fromUtf8(text), form);
    button->setGeometry(platform::ui::TwipsPx(left), platform::ui::TwipsPx(780), platform::ui::TwipsPx(1245),
                        platform::ui::TwipsPx(405));
    QFont bold = button->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    button->setFont(bold);
    button->setAutoDefault(false);
    platform::ui::SetControlId(*button, id);
    return button;
}

}  // namespace

frmDBMMView::frmDBMMView(QWidget* parent, frmDBMM::Control kind)
    : QDialog(parent), logic_(kind), panel_(*this, 105, StepValuePanel::StepPart::Offered) {
    MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(platform::ui::TwipsPx(3330), platform::ui::TwipsPx(1245));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);

    auto* ok = Button(this, "OK", 113, kOKId);
    platform::ui::SetDefaultButton(*this, ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // OK is the default button only: Esc does not close the dialog.
    platform::ui::SetCancelButton(*this, nullptr);
    auto* off = Button(this, "OFF", 1973, kOffId);
    connect(off, &QPushButton::clicked, this, [this] {
        platform::ui::RefusingOnError([&] {
            logic_.Off();
            Changed();
        });
    });

    auto& button = panel_.Button();
    events_.emplace_back(button.StepUp.Connect([this] {
        logic_.Up();
        Changed();
    }));
    events_.emplace_back(button.StepDown.Connect([this] {
        logic_.Down();
        Changed();
    }));
    // A new step size changes only the caption, so the value text is not redrawn.
    events_.emplace_back(button.NextStep.Connect([this] {
        logic_.NextStep();
        panel_.Caption().SetCaption(logic_.Caption());
        panel_.FocusValue();
    }));
    events_.emplace_back(panel_.Value().KeyDown.Connect([this](int key, platform::ui::KeyShift) {
        logic_.KeyDown(key);
        Changed();
    }));
    panel_.Caption().SetCaption(logic_.Caption());
    panel_.ShowValue(logic_.ValueText());
}

frmDBMMView::~frmDBMMView() = default;

void frmDBMMView::Load() {
    // Hot key 1 presses the panel's step button. An AutomationError from it is swallowed, so it
    // never leaves the hot-key callback.
    hotKeys_ = std::make_unique<HotKeyBinding>([this](int key) {
        if (key != 1) return;
        try {
            panel_.Button().Activate();
        } catch (const platform::AutomationError&) {
        }
    });
    const auto& module = instrument::Module();
    // The module's position anchors the dialog's bottom-right corner, so the size is subtracted.
    // For example, an X of 9000 twips puts the left edge at TwipsPx(9000) minus the width.
    move(platform::ui::TwipsPx(module.DBMMDialogPosX) - width(), platform::ui::TwipsPx(module.DBMMDialogPosY) - height());
}

void frmDBMMView::Changed() {
    panel_.ShowValue(logic_.ValueText());
    panel_.FocusValue();
}

void frmDBMMView::done(int result) {
    // The hot keys are unbound before the dialog closes, so no later hot key reaches this panel.
    hotKeys_.reset();
    QDialog::done(result);
}

}  // namespace dialogs
