/*
 * Tests SetCancelButton and SetDefaultButton on real dialogs that are shown, built fresh for each
 * case so that every counter starts at zero. Keys go in through testsupport::WidgetInput aimed at
 * a control inside the form, and lambda counters on clicked, itemActivated and KeyDown record what
 * each key did. Each case also checks that the dialog is still visible, so Esc and Enter never
 * fall through to the dialog's own reject or accept.
 */
#include "platform/ui/CancelButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/ui/PictureBox.h"
#include "testsupport/WidgetInput.h"

namespace platform::ui {
namespace {

// A dialog with a line edit and two buttons, shown; Esc goes to the line edit.
struct Form {
    // The dialog is declared first so it exists before the children below are created with it as
    // parent; when the dialog is destroyed it deletes those children.
    QDialog dialog;
    QLineEdit* edit = new QLineEdit(&dialog);
    QPushButton* close = new QPushButton(QStringLiteral("Close"), &dialog);
    QPushButton* other = new QPushButton(QStringLiteral("Other"), &dialog);
    // Raised only by the clicked connections set up in the constructor.
    int closes = 0;
    int others = 0;

    Form() {
        QObject::connect(close, &QPushButton::clicked, [this] { ++closes; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        // Shown so that isVisible starts out true and a later check can tell whether a key closed
        // the dialog.
        dialog.show();
    }
    // The key goes to the line edit, not the dialog, so the rule must catch an Esc that is pressed
    // in one of the form's controls.
    void Esc() { testsupport::WidgetInput(*edit).Key(Qt::Key_Escape); }
};

TEST(CancelButtonTest, EscClicksTheCancelButtonOnlyWhileItCanBeClicked) {
    struct Case {
        const char* name;
        bool named, enabled, shown;
        int clicks;
    };
    // Only the first case can be clicked; a disabled button, a hidden button or a null button all
    // swallow the Esc with no click.
    const Case cases[] = {
        {"named, enabled and shown", true, true, true, 1},
        {"disabled", true, false, true, 0},
        {"hidden", true, true, false, 0},
        {"no cancel button", false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        form.close->setEnabled(c.enabled);
        form.close->setVisible(c.shown);
        // A null button stands for a form that names no cancel button.
        SetCancelButton(form.dialog, c.named ? form.close : nullptr);
        form.Esc();
        EXPECT_EQ(form.closes, c.clicks);
        // Esc never moves on to another button on the form.
        EXPECT_EQ(form.others, 0);
        // The dialog's own Esc (reject) never comes on top.
        EXPECT_TRUE(form.dialog.isVisible());
    }
}

TEST(CancelButtonTest, ALaterCallReplacesTheButtonAndOtherWindowsKeepTheirEsc) {
    // The elsewhere form never calls SetCancelButton, so it shows what happens without the rule.
    Form form, elsewhere;
    SetCancelButton(form.dialog, form.close);
    SetCancelButton(form.dialog, form.other);
    form.Esc();
    EXPECT_EQ(form.closes, 0);
    EXPECT_EQ(form.others, 1);

    // Esc in the other form leaves form.others at 1, so the rule belongs to one form only, and
    // QDialog's own Esc closes elsewhere.
    elsewhere.Esc();
    EXPECT_EQ(form.others, 1);
    EXPECT_FALSE(elsewhere.dialog.isVisible()) << "a form without the rule keeps the dialog's Esc";
}

// A dialog with a value box that takes keys of its own, a check box, a list, OK and a
// second command button, shown.
struct EnterForm {
    QDialog dialog;
    // PictureBox takes keys of its own through KeyDown, which is counted by boxKeys.
    PictureBox* box = new PictureBox(&dialog);
    QCheckBox* check = new QCheckBox(QStringLiteral("Check"), &dialog);
    QListWidget* list = new QListWidget(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    QPushButton* other = new QPushButton(QStringLiteral("Other"), &dialog);
    int oks = 0, others = 0, boxKeys = 0, activated = 0;

    EnterForm() {
        list->addItem(QStringLiteral("a"));
        // With autoDefault off, Qt's QDialog does not make a focused push button the default, so
        // every click in these tests comes from the rule.
        ok->setAutoDefault(false);
        other->setAutoDefault(false);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        QObject::connect(list, &QListWidget::itemActivated, [this] { ++activated; });
        (void)box->KeyDown.Connect([this](int, KeyShift) { ++boxKeys; });
        dialog.show();
    }
};

TEST(DefaultButtonTest, EnterClicksTheCommandButtonWithTheFocusElseTheDefaultOnce) {
    struct Case {
        const char* name;
        // A captureless lambda fits this function pointer; it picks the control that takes the key
        // from the form built for the case.
        QWidget* (*target)(EnterForm&);
        bool defaultUsable;
        int key;
        int oks, others, activated;
    };
    const Case cases[] = {
        {"in the value box", [](EnterForm& f) -> QWidget* { return f.box; }, true, Qt::Key_Return, 1, 0, 0},
        {"keypad Enter", [](EnterForm& f) -> QWidget* { return f.box; }, true, Qt::Key_Enter, 1, 0, 0},
        {"on the check box", [](EnterForm& f) -> QWidget* { return f.check; }, true, Qt::Key_Return, 1, 0, 0},
        {"on the other button", [](EnterForm& f) -> QWidget* { return f.other; }, true, Qt::Key_Return, 0, 1, 0},
        {"on the default itself", [](EnterForm& f) -> QWidget* { return f.ok; }, true, Qt::Key_Return, 1, 0, 0},
        {"in a list with a current item", [](EnterForm& f) -> QWidget* { return f.list; }, true, Qt::Key_Return, 0, 0, 1},
        {"default disabled", [](EnterForm& f) -> QWidget* { return f.box; }, false, Qt::Key_Return, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterForm form;
        // Each case gets a list with a current item, though only the list case sends its key
        // there.
        form.list->setCurrentRow(0);
        SetDefaultButton(form.dialog, form.ok);
        // Disabling the button after SetDefaultButton shows that usability is checked when Enter
        // arrives, not when the default is named.
        form.ok->setEnabled(c.defaultUsable);
        testsupport::WidgetInput(*c.target(form)).Key(c.key);
        EXPECT_EQ(form.oks, c.oks);
        EXPECT_EQ(form.others, c.others);
        EXPECT_EQ(form.activated, c.activated);
        EXPECT_EQ(form.boxKeys, 0) << "the box never sees Enter";
        EXPECT_TRUE(form.dialog.isVisible()) << "the dialog's own Enter never comes on top";
    }
}

TEST(DefaultButtonTest, AHeldEnterClicksOnceAndOtherWindowsKeepTheirEnter) {
    EnterForm form, elsewhere;
    SetDefaultButton(form.dialog, form.other);
    SetDefaultButton(form.dialog, form.ok);  // replaces the first
    // Return is held for three presses, and the test expects ok to be clicked once.
    testsupport::WidgetInput(*form.box).HeldKey(Qt::Key_Return, 3);
    EXPECT_EQ(form.oks, 1);
    EXPECT_EQ(form.others, 0);

    testsupport::WidgetInput(*elsewhere.box).Key(Qt::Key_Return);
    // Elsewhere has no default and its buttons are not auto-default, so it gives no clicks; the 1
    // is form's earlier click, which shows elsewhere's Enter did not reach form.
    EXPECT_EQ(elsewhere.oks + elsewhere.others + form.oks, 1);
    EXPECT_EQ(elsewhere.boxKeys, 1) << "a form without the rule leaves Enter to its controls";
}

}  // namespace
}  // namespace platform::ui
