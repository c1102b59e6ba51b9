#include "platform/ui/CancelButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform::ui {

namespace {

// Sees every key before the control that has the focus, as the form's message loop did,
// so that no control and no dialog's own handling of the key comes first. One of each
// kind a form.
class FormKey : public QObject {
public:
    FormKey(QWidget& form, QAbstractButton* button, const char* name)
        : QObject(&form), form_(form), button_(button) {
        setObjectName(QString::fromLatin1(name));
        QApplication::instance()->installEventFilter(this);
    }

protected:
    virtual bool Takes(const QKeyEvent& key) const = 0;
    // Acts on the key given to `control`; the form may end in it.
    virtual void Press(QWidget& control) = 0;

    static void ClickIfUsable(QAbstractButton* button) {
        if (button && button->isEnabled() && button->isVisible()) button->click();
    }

    QWidget& form_;
    QPointer<QAbstractButton> button_;

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !Takes(*static_cast<QKeyEvent*>(event))) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &form_) return false;
        // Nothing of this object is touched after the press.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) Press(*widget);
        return true;
    }
};

class CancelKey : public FormKey {
public:
    static constexpr const char* kName = "platform_ui_cancel_button";
    CancelKey(QWidget& form, QAbstractButton* button) : FormKey(form, button, kName) {}

private:
    bool Takes(const QKeyEvent& key) const override { return key.key() == Qt::Key_Escape; }
    void Press(QWidget&) override { ClickIfUsable(button_); }
};

class DefaultKey : public FormKey {
public:
    static constexpr const char* kName = "platform_ui_default_button";
    // Where `button` comes from: SetDefaultButton named it, or it is the form's own
    // default as the runner found it, or none yet (a window's from its making).
    enum class From { Named, FormsOwn, NoneYet };
    DefaultKey(QWidget& form, QAbstractButton* button, From from) : FormKey(form, button, kName), from_(from) {}
    From Source() const { return from_; }

private:
    bool Takes(const QKeyEvent& key) const override {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
        // Alt and Ctrl with Enter are other keys: the form's menus and accelerators have them.
        return !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    }
    void Press(QWidget& control) override {
        // A list's Enter is its current item's activation (a folder entered, a file
        // confirmed), and only that: the list's own handling would pass the key on to the
        // dialog's default button as well.
        if (auto* list = qobject_cast<QAbstractItemView*>(&control); list && list->currentIndex().isValid()) {
            emit list->activated(list->currentIndex());
            return;
        }
        // A command button acts when clicked; an option or a check box keeps a state.
        auto* focused = qobject_cast<QAbstractButton*>(&control);
        ClickIfUsable(focused && !focused->isCheckable() ? focused : button_.data());
    }

    From from_;
};

DefaultKey* DefaultKeyOf(QWidget& form) {
    return form.findChild<DefaultKey*>(QString::fromLatin1(DefaultKey::kName), Qt::FindDirectChildrenOnly);
}

template <class Key, class... Args>
void Replace(QWidget& form, QAbstractButton* button, Args... args) {
    delete form.findChild<Key*>(QString::fromLatin1(Key::kName), Qt::FindDirectChildrenOnly);
    new Key(form, button, args...);
}

}  // namespace

void SetCancelButton(QWidget& form, QAbstractButton* button) { Replace<CancelKey>(form, button); }

void SetDefaultButton(QWidget& form, QAbstractButton* button) {
    Replace<DefaultKey>(form, button, DefaultKey::From::Named);
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(true);
}

void KeepEnterOnCommandButtons(QWidget& form) {
    if (const auto* key = DefaultKeyOf(form); key && key->Source() != DefaultKey::From::NoneYet) return;
    // The form's own default as it is now: once shown, a dialog's auto-default buttons
    // would make the first button that ever had the focus the default for Enter anywhere
    // on the form.
    QPushButton* own = nullptr;
    for (QPushButton* push : form.findChildren<QPushButton*>()) {
        if (push->window() == &form && push->isDefault()) own = push;
    }
    Replace<DefaultKey>(form, own, DefaultKey::From::FormsOwn);
}

void EnterOnCommandButtons(QWidget& window) {
    if (!DefaultKeyOf(window)) Replace<DefaultKey>(window, nullptr, DefaultKey::From::NoneYet);
}

}  // namespace platform::ui
