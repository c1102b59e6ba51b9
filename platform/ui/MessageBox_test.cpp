/*
 * Checks the message box service two ways: against a real QMessageBox, read while open and then
 * answered by a click or a key, and against a scoped recorder that answers without showing
 * anything. ShowAndAct starts a polling timer before the blocking ShowMessageBox call, so the
 * capture and the action run from inside the box's own modal loop.
 */
#include "platform/ui/MessageBox.h"

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "testsupport/WidgetInput.h"

namespace platform::ui {
namespace {

// What the Qt box showed, captured while it was open.
struct Seen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
};

// Shows `request` through the real service and, once the box is up, records it and
// lets `act` press a button or key.
MsgResult ShowAndAct(const MessageBoxRequest& request, Seen& seen, std::function<void(QMessageBox&)> act) {
    // Started before ShowMessageBox blocks: the 5 ms ticks then run inside the box's loop and do
    // nothing until a QMessageBox is the active modal widget.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // Stopped before acting, so the capture and the action happen once even if the box stays
        // up for further ticks.
        poll.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
        act(*box);
    });
    poll.start();
    return ShowMessageBox(request);
}

TEST(MessageBoxTest, QtBoxShowsTextTitleAndAnswersWithTheClickedButton) {
    // Every request here leaves its title empty, and the box is expected to fall back to this
    // application name.
    QCoreApplication::setApplicationName("orvex-test");
    struct Case {
        const char* what;
        MsgButtons buttons;
        int defaultButton;
        QMessageBox::StandardButton click;
        MsgResult expected;
    };
    const Case cases[] = {
        {"ok", MsgButtons::Ok, 1, QMessageBox::Ok, MsgResult::Ok},
        {"ok/cancel: cancel", MsgButtons::OkCancel, 1, QMessageBox::Cancel, MsgResult::Cancel},
        {"abort/retry/ignore: ignore", MsgButtons::AbortRetryIgnore, 3, QMessageBox::Ignore, MsgResult::Ignore},
        {"yes/no/cancel: no", MsgButtons::YesNoCancel, 2, QMessageBox::No, MsgResult::No},
        {"yes/no: yes", MsgButtons::YesNo, 1, QMessageBox::Yes, MsgResult::Yes},
        {"retry/cancel: retry", MsgButtons::RetryCancel, 2, QMessageBox::Retry, MsgResult::Retry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        // The text mixes CRLF, lone CR and LF line ends with an HTML tag: every end is expected to
        // come out as LF, and the tag is expected to be shown literally as plain text.
        const MessageBoxRequest request{"one\r\ntwo\rthree\nfour <b>", "", c.buttons, MsgIcon::Exclamation,
                                        c.defaultButton};
        const MsgResult got = ShowAndAct(request, seen, [&](QMessageBox& box) { box.button(c.click)->click(); });
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(seen.title, "orvex-test");
        EXPECT_EQ(seen.text, "one\ntwo\nthree\nfour <b>");
        EXPECT_EQ(seen.format, Qt::PlainText);
        // MsgIcon::Exclamation is expected to appear as Qt's Warning icon.
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_FALSE(seen.defaultButton.isEmpty());
    }
}

TEST(MessageBoxTest, DefaultButtonAndEscape) {
    struct Case {
        const char* what;
        MsgButtons buttons;
        int defaultButton;
        int key;
        MsgResult expected;
        // Left at NoButton, the key is sent to the box itself rather than to a focused button.
        QMessageBox::StandardButton focus = QMessageBox::NoButton;  // the key goes to the box
    };
    // defaultButton counts from 1 in the request's button order: 2 on YesNoCancel is No, and 3 on
    // AbortRetryIgnore is Ignore. Escape gives Cancel where there is one, Ok on a lone Ok and No
    // on YesNo.
    const Case cases[] = {
        {"enter takes the second button", MsgButtons::YesNoCancel, 2, Qt::Key_Return, MsgResult::No},
        {"enter takes the third button", MsgButtons::AbortRetryIgnore, 3, Qt::Key_Return, MsgResult::Ignore},
        {"enter on a focused button takes that one", MsgButtons::YesNoCancel, 2, Qt::Key_Return, MsgResult::Yes,
         QMessageBox::Yes},
        {"escape cancels", MsgButtons::YesNoCancel, 1, Qt::Key_Escape, MsgResult::Cancel},
        {"escape on ok", MsgButtons::Ok, 1, Qt::Key_Escape, MsgResult::Ok},
        {"escape on yes/no says no", MsgButtons::YesNo, 1, Qt::Key_Escape, MsgResult::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        const MsgResult got = ShowAndAct({"Text", "Attention!", c.buttons, MsgIcon::None, c.defaultButton}, seen,
                                         [&](QMessageBox& box) {
                                             QWidget* target = &box;
                                             if (c.focus != QMessageBox::NoButton) {
                                                 target = box.button(c.focus);
                                                 // A focused button takes Enter over the named
                                                 // default: with default 2 (No), focusing Yes makes
                                                 // Enter answer Yes.
                                                 target->setFocus();
                                             }
                                             testsupport::WidgetInput(*target).Key(c.key);
                                         });
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(seen.title, "Attention!");
    }
}

TEST(MessageBoxTest, RecorderAnswersInOrderThenWithTheFirstButtonAndRestoresThePrevious) {
    // The outer recorder lets the test check that the inner one puts it back when it goes out of
    // scope.
    ScopedMessageBoxRecorder outer;
    {
        ScopedMessageBoxRecorder rec;
        rec.Answer(MsgResult::No);
        // The one queued answer is used by the first box, whatever its buttons.
        EXPECT_EQ(ShowMessageBox({"a", "t", MsgButtons::YesNo}), MsgResult::No);
        // With no answers left, each box is expected to get its first button.
        const std::pair<MsgButtons, MsgResult> firsts[] = {
            {MsgButtons::Ok, MsgResult::Ok},           {MsgButtons::OkCancel, MsgResult::Ok},
            {MsgButtons::AbortRetryIgnore, MsgResult::Abort}, {MsgButtons::YesNoCancel, MsgResult::Yes},
            {MsgButtons::YesNo, MsgResult::Yes},       {MsgButtons::RetryCancel, MsgResult::Retry},
        };
        for (const auto& [buttons, expected] : firsts) EXPECT_EQ(ShowMessageBox({"b", "", buttons}), expected);
        // Seven requests: one answered box plus the six unanswered ones.
        ASSERT_EQ(rec.Shown().size(), 7u);
        EXPECT_EQ(rec.Shown()[0], (MessageBoxRequest{"a", "t", MsgButtons::YesNo}));
    }
    // The inner recorder has gone, so this box must reach the outer recorder and not the screen.
    ShowMessageBox({"after", "", MsgButtons::Ok});
    ASSERT_EQ(outer.Shown().size(), 1u);
    EXPECT_EQ(outer.Shown()[0].text, "after");
}

}  // namespace
}  // namespace platform::ui
