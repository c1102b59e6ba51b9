// Every modal dialog runs here. The runner answers for the dialog's lifetime: a dialog
// belongs to a window (its parent), which a host may end while the dialog runs; the
// dialog then ends as its cancel does and its loop returns to the step that opened it,
// and the window's deletion never reaches the dialog. Tests answer dialogs instead of
// running their loop.
//   platform::ui::Modal<PointDialogView> dialog(ownerWindow);   // on the heap, watched
//   dialog->setWindowTitle("Point");
//   const int result = dialog.Run();   // exec() on screen
// Tests: ScopedDialogAnswers a; a.Add([](QDialog& d) { ClickControl(d, 1); });
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QWidget;

namespace platform::ui {

class DialogService {
public:
    virtual ~DialogService() = default;
    // Runs `dialog` modally; the result it ended with.
    virtual int Run(QDialog& dialog) = 0;
};

// Watches the window a dialog belongs to, from its making until it is deleted: when that
// window goes, the dialog leaves it (it is its runner's to delete) and, while it runs,
// ends as its cancel does; hidden by its program while the dialog runs, the same end.
class DialogOwnerWatch;

namespace detail {
struct EndWatch {
    void operator()(DialogOwnerWatch* watch) const;
};
using WatchPtr = std::unique_ptr<DialogOwnerWatch, EndWatch>;
WatchPtr Watch(QDialog& dialog);
int RunWatched(QDialog& dialog, DialogOwnerWatch& watch);
}  // namespace detail

// A modal dialog that the runner owns: made on the heap with `args` (its parent first, as
// Qt's dialogs take it), run by Run() and deleted with this object, never by its owner.
template <class Dialog>
class Modal {
public:
    template <class... Args>
    explicit Modal(Args&&... args)
        : dialog_(std::make_unique<Dialog>(std::forward<Args>(args)...)), watch_(detail::Watch(*dialog_)) {}
    ~Modal() = default;
    Modal(const Modal&) = delete;
    Modal& operator=(const Modal&) = delete;

    Dialog& operator*() const { return *dialog_; }
    Dialog* operator->() const { return dialog_.get(); }

    // Runs the dialog; the result it ended with. A dialog whose window went before it ran
    // is not shown: it ends as its cancel does.
    int Run() { return detail::RunWatched(*dialog_, *watch_); }

private:
    std::unique_ptr<Dialog> dialog_;
    detail::WatchPtr watch_;  // ends before the dialog
};

// Runs a dialog its caller owns, watched the same way while it runs: for a dialog that
// belongs to no window, or runs itself.
int RunModal(QDialog& dialog);

// Installs a service for its scope. Each dialog takes the next answer, which acts on
// the open dialog (clicks, keys) and should end it; the result is the dialog's then.
// A dialog without an answer, or left open by it, is rejected.
class ScopedDialogAnswers : public DialogService {
public:
    using Answer = std::function<void(QDialog&)>;

    ScopedDialogAnswers();
    ~ScopedDialogAnswers() override;
    ScopedDialogAnswers(const ScopedDialogAnswers&) = delete;
    ScopedDialogAnswers& operator=(const ScopedDialogAnswers&) = delete;

    void Add(Answer answer) { answers_.push_back(std::move(answer)); }
    // Window titles of the dialogs run, in order.
    const std::vector<std::string>& Shown() const { return shown_; }
    int Run(QDialog& dialog) override;

private:
    DialogService* previous_;
    std::deque<Answer> answers_;
    std::vector<std::string> shown_;
};

// Control ids of child windows, as dialogs and owners name their controls.
void SetControlId(QWidget& widget, int id);
int ControlId(const QWidget& widget);  // 0 when none was set
QWidget* FindControl(const QWidget& parent, int id);
// Clicks the button with that id among the children of `parent`; false when none.
bool ClickControl(const QWidget& parent, int id);

}  // namespace platform::ui
