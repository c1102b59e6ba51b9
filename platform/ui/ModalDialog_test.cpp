#include "platform/ui/ModalDialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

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

}  // namespace
}  // namespace platform::ui
