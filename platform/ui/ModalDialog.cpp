#include "platform/ui/ModalDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QVariant>

namespace platform::ui {

namespace {

constexpr char kControlId[] = "controlId";

class ExecDialogService : public DialogService {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};

DialogService*& Installed() {
    static ExecDialogService execService;
    static DialogService* service = &execService;
    return service;
}

}  // namespace

int RunModal(QDialog& dialog) { return Installed()->Run(dialog); }

ScopedDialogAnswers::ScopedDialogAnswers() : previous_(Installed()) { Installed() = this; }

ScopedDialogAnswers::~ScopedDialogAnswers() { Installed() = previous_; }

int ScopedDialogAnswers::Run(QDialog& dialog) {
    shown_.push_back(dialog.windowTitle().toStdString());
    dialog.setResult(-1);
    dialog.show();
    if (!answers_.empty()) {
        Answer next = std::move(answers_.front());
        answers_.pop_front();
        next(dialog);
    }
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

void SetControlId(QWidget& widget, int id) { widget.setProperty(kControlId, id); }

int ControlId(const QWidget& widget) { return widget.property(kControlId).toInt(); }

QWidget* FindControl(const QWidget& parent, int id) {
    for (QWidget* child : parent.findChildren<QWidget*>()) {
        if (ControlId(*child) == id) return child;
    }
    return nullptr;
}

bool ClickControl(const QWidget& parent, int id) {
    auto* button = qobject_cast<QAbstractButton*>(FindControl(parent, id));
    if (button == nullptr) return false;
    button->click();
    return true;
}

}  // namespace platform::ui
