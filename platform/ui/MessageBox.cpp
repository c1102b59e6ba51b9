/*
 * Routes every message box through a replaceable service pointer. The built-in service builds a
 * modal QMessageBox whose buttons come from a table of ordered results plus a close answer, and it
 * maps the clicked button back to a MsgResult. The recorder puts itself in the pointer for its
 * lifetime and restores the previous service afterwards, so recorders nest. It records each
 * request and answers from a queue.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/ModalDialog.h"

namespace platform::ui {

namespace {

struct ButtonSet {
    std::vector<MsgResult> results;  // in the order the box shows them
    MsgResult escape;                // the answer when the box is closed without a button
};

// The close answer is Cancel where the set has one, No for YesNo, Abort for AbortRetryIgnore and
// Ok for a lone Ok; the final return covers values outside the enum.
ButtonSet Buttons(MsgButtons buttons) {
    using R = MsgResult;
    switch (buttons) {
        case MsgButtons::Ok: return {{R::Ok}, R::Ok};
        case MsgButtons::OkCancel: return {{R::Ok, R::Cancel}, R::Cancel};
        case MsgButtons::AbortRetryIgnore: return {{R::Abort, R::Retry, R::Ignore}, R::Abort};
        case MsgButtons::YesNoCancel: return {{R::Yes, R::No, R::Cancel}, R::Cancel};
        case MsgButtons::YesNo: return {{R::Yes, R::No}, R::No};
        case MsgButtons::RetryCancel: return {{R::Retry, R::Cancel}, R::Cancel};
    }
    return {{R::Ok}, R::Ok};
}

QMessageBox::StandardButton QtButton(MsgResult result) {
    switch (result) {
        case MsgResult::Ok: return QMessageBox::Ok;
        case MsgResult::Cancel: return QMessageBox::Cancel;
        case MsgResult::Abort: return QMessageBox::Abort;
        case MsgResult::Retry: return QMessageBox::Retry;
        case MsgResult::Ignore: return QMessageBox::Ignore;
        case MsgResult::Yes: return QMessageBox::Yes;
        case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None: return QMessageBox::NoIcon;
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// "\r\n", "\r" and "\n" each break a line.
QString Lines(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

MsgResult DefaultAnswer(const MessageBoxRequest& request) {
    const ButtonSet set = Buttons(request.buttons);
    // defaultButton counts from 1. Zero casts to the largest size_t and, like any number past the
    // set, falls back to the first button; for example, 3 with OkCancel answers Ok.
    const auto index = static_cast<std::size_t>(request.defaultButton - 1);
    return index < set.results.size() ? set.results[index] : set.results.front();
}

class QtMessageBoxService : public MessageBoxService {
public:
    MsgResult Show(const MessageBoxRequest& request) override {
        // Without a widget application there is nobody to ask: the default button answers.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return DefaultAnswer(request);

        Modal<QMessageBox> modal;
        QMessageBox& box = *modal;
        box.setWindowTitle(request.title.empty() ? QCoreApplication::applicationName()
                                                 : QString::fromStdString(request.title));
        box.setTextFormat(Qt::PlainText);  // texts are never markup
        box.setText(Lines(request.text));
        box.setIcon(QtIcon(request.icon));

        const ButtonSet set = Buttons(request.buttons);
        std::vector<std::pair<QPushButton*, MsgResult>> shown;
        // addButton with a standard button returns the push button it creates; pairing that button
        // with its result lets the click map back without relying on Qt's enum values.
        for (const MsgResult r : set.results) shown.emplace_back(box.addButton(QtButton(r)), r);
        const auto index = static_cast<std::size_t>(request.defaultButton - 1);
        // Uses the same fallback as DefaultAnswer: an index past the shown buttons makes the first
        // one the default.
        box.setDefaultButton(shown[index < shown.size() ? index : 0].first);
        for (const auto& [button, result] : shown) {
            // With the escape button set, pressing Esc counts as a click on that button.
            if (result == set.escape) box.setEscapeButton(button);
        }

        modal.Run();
        for (const auto& [button, result] : shown) {
            if (box.clickedButton() == button) return result;
        }
        // When no shown button matches clickedButton, the close answer stands.
        return set.escape;
    }
};

// Function-local statics create the Qt service on first use; returning the pointer by reference
// lets the recorder install itself and later restore the previous service.
MessageBoxService*& Installed() {
    static QtMessageBoxService qtService;
    static MessageBoxService* service = &qtService;
    return service;
}

}  // namespace

MsgResult ShowMessageBox(const MessageBoxRequest& request) { return Installed()->Show(request); }

ScopedMessageBoxRecorder::ScopedMessageBoxRecorder() : previous_(Installed()) { Installed() = this; }

ScopedMessageBoxRecorder::~ScopedMessageBoxRecorder() { Installed() = previous_; }

MsgResult ScopedMessageBoxRecorder::Show(const MessageBoxRequest& request) {
    shown_.push_back(request);
    // With no queued answer, the first button of the set answers, for example Yes for YesNoCancel.
    if (answers_.empty()) return Buttons(request.buttons).results.front();
    const MsgResult next = answers_.front();
    answers_.pop_front();
    return next;
}

}  // namespace platform::ui
