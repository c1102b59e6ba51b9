#include "platform/ui/CancelButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr const char* kFilterName = "platform_ui_cancel_button";

// Sees every key before the control that has the focus, as the form's message loop
// did, so that no control and no dialog's own Esc handling comes first.
class CancelKey : public QObject {
public:
    CancelKey(QWidget& form, QAbstractButton* button) : QObject(&form), form_(form), button_(button) {
        setObjectName(QString::fromLatin1(kFilterName));
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &form_) return false;
        if (button_ && button_->isEnabled() && button_->isVisible() && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            button_->click();
        return true;
    }

private:
    QWidget& form_;
    QPointer<QAbstractButton> button_;
};

}  // namespace

void SetCancelButton(QWidget& form, QAbstractButton* button) {
    delete form.findChild<CancelKey*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly);
    new CancelKey(form, button);
}

}  // namespace platform::ui
