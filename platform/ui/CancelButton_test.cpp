#include "platform/ui/CancelButton.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "testsupport/WidgetInput.h"

namespace platform::ui {
namespace {

// A dialog with a line edit and two buttons, shown; Esc goes to the line edit.
struct Form {
    QDialog dialog;
    QLineEdit* edit = new QLineEdit(&dialog);
    QPushButton* close = new QPushButton(QStringLiteral("Close"), &dialog);
    QPushButton* other = new QPushButton(QStringLiteral("Other"), &dialog);
    int closes = 0;
    int others = 0;

    Form() {
        QObject::connect(close, &QPushButton::clicked, [this] { ++closes; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        dialog.show();
    }
    void Esc() { testsupport::WidgetInput(*edit).Key(Qt::Key_Escape); }
};

TEST(CancelButtonTest, EscClicksTheCancelButtonOnlyWhileItCanBeClicked) {
    struct Case {
        const char* name;
        bool named, enabled, shown;
        int clicks;
    };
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
        SetCancelButton(form.dialog, c.named ? form.close : nullptr);
        form.Esc();
        EXPECT_EQ(form.closes, c.clicks);
        EXPECT_EQ(form.others, 0);
        // The dialog's own Esc (reject) never comes on top.
        EXPECT_TRUE(form.dialog.isVisible());
    }
}

TEST(CancelButtonTest, ALaterCallReplacesTheButtonAndOtherWindowsKeepTheirEsc) {
    Form form, elsewhere;
    SetCancelButton(form.dialog, form.close);
    SetCancelButton(form.dialog, form.other);
    form.Esc();
    EXPECT_EQ(form.closes, 0);
    EXPECT_EQ(form.others, 1);

    elsewhere.Esc();
    EXPECT_EQ(form.others, 1);
    EXPECT_FALSE(elsewhere.dialog.isVisible()) << "a form without the rule keeps the dialog's Esc";
}

}  // namespace
}  // namespace platform::ui
