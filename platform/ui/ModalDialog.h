// Modal dialogs run through one service, so that tests answer them: on screen the
// dialog runs its own loop; under a test the answer acts on the dialog instead.
//   const int result = RunModal(dialog);     // dialog.exec() on screen
// Tests: ScopedDialogAnswers a; a.Add([](QDialog& d) { ClickControl(d, 1); });
#pragma once

#include <deque>
#include <functional>
#include <string>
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
