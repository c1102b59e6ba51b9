#include "platform/ui/ModalDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QVariant>

#include "platform/base/CallDoors.h"
#include "platform/ui/CancelButton.h"

namespace platform::ui {

class DialogOwnerWatch : public QObject {
public:
    explicit DialogOwnerWatch(QDialog& dialog) : dialog_(&dialog), owner_(dialog.parentWidget()) {
        if (!owner_) return;
        owner_->installEventFilter(this);
        // A widget tells of its end before it deletes its children, the dialog among them.
        connect(owner_, &QObject::destroyed, this, [this] { OwnerGone(); });
    }
    ~DialogOwnerWatch() override {
        if (owner_) owner_->removeEventFilter(this);
    }
    DialogOwnerWatch(const DialogOwnerWatch&) = delete;
    DialogOwnerWatch& operator=(const DialogOwnerWatch&) = delete;

    bool Gone() const { return gone_; }
    void SetRunning(bool running) { running_ = running; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The owner, or a window it lies in, hidden by the program; a minimised window's
        // hide comes from the window system, and the dialog stays.
        if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous()) End();
        return false;
    }

private:
    void OwnerGone() {
        gone_ = true;
        if (!dialog_) return;
        // Ended first: taken from its parent while shown, the dialog would hide and its
        // loop return without the cancel's result.
        End();
        dialog_->setParent(nullptr, dialog_->windowFlags());
    }
    void End() {
        if (running_ && dialog_ && dialog_->isVisible()) dialog_->reject();
    }

    QPointer<QDialog> dialog_;
    QPointer<QWidget> owner_;
    bool gone_ = false;
    bool running_ = false;
};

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

namespace detail {

void EndWatch::operator()(DialogOwnerWatch* watch) const { delete watch; }

WatchPtr Watch(QDialog& dialog) { return WatchPtr(new DialogOwnerWatch(dialog)); }

int RunWatched(QDialog& dialog, DialogOwnerWatch& watch) {
    if (watch.Gone()) {
        dialog.reject();
        return dialog.result();
    }
    struct Running {
        DialogOwnerWatch& watch;
        explicit Running(DialogOwnerWatch& w) : watch(w) { watch.SetRunning(true); }
        ~Running() { watch.SetRunning(false); }
    } running(watch);
    // Enter clicks the command button that has the focus in every dialog, else the
    // default the dialog names, else nothing. Qt's file dialog keeps its own: its name
    // box, its lists and its completer each answer Enter as the desktop's do.
    if (!dialog.inherits("QFileDialog")) KeepEnterOnCommandButtons(dialog);
    // No exception may cross the dialog's loop: what it runs is apart from the calls here.
    const ApartFromCalls apart;
    return Installed()->Run(dialog);
}

}  // namespace detail

int RunModal(QDialog& dialog) {
    const detail::WatchPtr watch = detail::Watch(dialog);
    return detail::RunWatched(dialog, *watch);
}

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
