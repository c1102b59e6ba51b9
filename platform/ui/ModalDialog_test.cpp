#include "platform/ui/ModalDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "testsupport/RunEvents.h"
#include "testsupport/WidgetInput.h"

namespace platform::ui {
namespace {

// A dialog with one button, control id 202, that ends it with 801.
struct OneButtonDialog : QDialog {
    OneButtonDialog() {
        setWindowTitle("Point");
        auto* b = new QPushButton(this);
        SetControlId(*b, 202);
        connect(b, &QPushButton::clicked, this, [this] { done(801); });
    }
};

TEST(ModalDialogTest, AnswersActOnTheDialogAndUnansweredDialogsAreRejected) {
    ScopedDialogAnswers answers;
    answers.Add([](QDialog& d) { EXPECT_TRUE(ClickControl(d, 202)); });
    answers.Add([](QDialog& d) { EXPECT_FALSE(ClickControl(d, 1)) << "no such control"; });
    OneButtonDialog dialog;
    EXPECT_EQ(RunModal(dialog), 801);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(RunModal(dialog), QDialog::Rejected) << "left open: rejected";
    EXPECT_EQ(RunModal(dialog), QDialog::Rejected) << "no answer left";
    EXPECT_EQ(answers.Shown(), (std::vector<std::string>{"Point", "Point", "Point"}));
}

// Whatever dialog the runner runs, Enter clicks the command button that has the focus,
// else the default it names, else nothing: Qt's auto-default buttons would otherwise
// make the first button the focus passed over the default of a dialog that names none.
TEST(ModalDialogTest, EnterClicksTheFocusedButtonElseTheNamedDefaultElseNothing) {
    enum class Focus { A, B, Box };
    struct Case {
        const char* what;
        bool namesB;  // B is the dialog's default
        Focus last;   // where the focus ends, after A had it
        const char* clicked;
    };
    const Case cases[] = {
        {"no default, on B", false, Focus::B, "B"},
        {"no default, on the box", false, Focus::Box, ""},
        {"B the default, on the box", true, Focus::Box, "B"},
        {"B the default, on A", true, Focus::A, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        auto* a = new QPushButton("A", &dialog);
        auto* b = new QPushButton("B", &dialog);
        auto* box = new QLineEdit(&dialog);
        b->move(0, 40);
        box->move(0, 80);
        if (c.namesB) b->setDefault(true);
        std::string clicked;
        QObject::connect(a, &QPushButton::clicked, [&] { clicked += "A"; });
        QObject::connect(b, &QPushButton::clicked, [&] { clicked += "B"; });
        ScopedDialogAnswers answers;
        answers.Add([&](QDialog& d) {
            d.activateWindow();
            ASSERT_TRUE(testsupport::RunEventsUntil([&] { return d.isActiveWindow(); }));
            a->setFocus();
            QWidget* last = c.last == Focus::A ? static_cast<QWidget*>(a) : c.last == Focus::B ? static_cast<QWidget*>(b) : box;
            last->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), last);
            testsupport::WidgetInput(*last).Key(Qt::Key_Return);
        });
        RunModal(dialog);
        EXPECT_EQ(clicked, c.clicked);
    }
}

// Esc and every cancel end it with 2, as the controls' dialogs do.
struct CancelTwoDialog : QDialog {
    explicit CancelTwoDialog(QWidget* parent) : QDialog(parent) {}
    void reject() override { done(2); }
};

// Runs `act` from a timer once a modal dialog runs its own loop, as a host's timer does;
// a dialog still open long after is closed and counted.
class WhileADialogRuns {
public:
    explicit WhileADialogRuns(std::function<void()> act) : act_(std::move(act)) {
        clock_.start();
        poll_.setInterval(0);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            if (!acted_) {
                acted_ = true;
                act_();
            } else if (clock_.elapsed() > 10000) {
                leftOpen_ = true;
                modal->close();
            }
        });
        poll_.start();
    }
    bool Acted() const { return acted_; }
    bool LeftOpen() const { return leftOpen_; }

private:
    std::function<void()> act_;
    QTimer poll_;
    bool acted_ = false;
    bool leftOpen_ = false;
    QElapsedTimer clock_;
};

// The window a dialog belongs to goes, or is hidden, while the dialog runs its loop: the
// dialog ends as its cancel does and the window's deletion does not reach it.
TEST(ModalDialogTest, ADialogWhoseWindowEndsWhileItRunsEndsAsItsCancelDoes) {
    enum class End { DeleteOwner, DeleteOwnersWindow, HideOwnersWindow };
    for (const End end : {End::DeleteOwner, End::DeleteOwnersWindow, End::HideOwnersWindow}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto form = std::make_unique<QWidget>();
        QPointer<QWidget> owner = new QWidget(form.get());
        form->show();
        Modal<CancelTwoDialog> dialog(owner.data());
        const QPointer<QDialog> alive(&*dialog);
        WhileADialogRuns host([&] {
            switch (end) {
                case End::DeleteOwner: delete owner.data(); break;
                case End::DeleteOwnersWindow: form.reset(); break;
                case End::HideOwnersWindow: form->hide(); break;
            }
        });
        EXPECT_EQ(dialog.Run(), 2);
        EXPECT_TRUE(host.Acted());
        EXPECT_FALSE(host.LeftOpen());
        ASSERT_FALSE(alive.isNull()) << "deleted with its window";
        EXPECT_FALSE(dialog->isVisible());
    }
}

// A dialog run from a dialog's handler: the outer one's window goes while the inner one
// runs; the outer dialog stays until its handler is over, and ends as its cancel does.
TEST(ModalDialogTest, AWindowEndedUnderANestedDialogLeavesTheOuterDialogToItsRunner) {
    auto form = std::make_unique<QWidget>();
    form->show();
    Modal<CancelTwoDialog> outer(form.get());
    auto* button = new QPushButton(&*outer);
    bool handlerFinished = false;
    QObject::connect(button, &QPushButton::clicked, &*outer, [&] {
        QDialog* self = &*outer;
        Modal<QDialog> inner;  // belongs to no window: its user ends it
        WhileADialogRuns host([&] {
            form.reset();
            inner->reject();
        });
        inner.Run();
        self->setWindowTitle("touched after");  // the outer dialog is still there
        handlerFinished = true;
    });
    QTimer::singleShot(0, button, &QPushButton::click);
    EXPECT_EQ(outer.Run(), 2);
    EXPECT_TRUE(handlerFinished);
    EXPECT_EQ(outer->windowTitle(), "touched after");
}

// A window that went before its dialog ran: the dialog is not shown and ends as its
// cancel does.
TEST(ModalDialogTest, ADialogWhoseWindowWentBeforeItRanIsNotShown) {
    ScopedDialogAnswers answers;
    auto form = std::make_unique<QWidget>();
    Modal<CancelTwoDialog> dialog(form.get());
    form.reset();
    EXPECT_EQ(dialog.Run(), 2);
    EXPECT_TRUE(answers.Shown().empty());
}

}  // namespace
}  // namespace platform::ui
