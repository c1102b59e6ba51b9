// A host form with shortcuts of its own (a letter and both horizontal arrows) and a button
// of its own that holds the form's focus when a control's mode starts: while the mode
// runs, every key typed into the form is the mode's. Keys are typed the way Qt's tests
// type them, or on the X server's keyboard as a user types. Header-only; a test that
// includes it links Qt6::Test.
//   testsupport::ShortcutForm host(testsupport::Typing::RealKeyboard);
//   control->CreateControlWindow(&host.Form());  ASSERT_TRUE(host.Activate());
//   host.ExpectTheModesKeys([&] { StartMode(); }, [&] { return ModeRuns(); }, +1);
#pragma once

#include <cstdint>
#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/MouseConfinement.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

namespace testsupport {

enum class Typing { Simulated, RealKeyboard };

inline const char* NameOf(Typing typing) { return typing == Typing::Simulated ? "keys Qt's way" : "the real keyboard"; }

class ShortcutForm {
public:
    explicit ShortcutForm(Typing typing) : typing_(typing) {
        form_.resize(900, 700);
        button_ = new QPushButton(QStringLiteral("Start"), &form_);
        button_->setGeometry(850, 0, 50, 20);
        button_->setFocusPolicy(Qt::StrongFocus);
        for (const Qt::Key key : {Qt::Key_G, Qt::Key_Left, Qt::Key_Right}) {
            auto* shortcut = new QShortcut(QKeySequence(key), &form_);
            QObject::connect(shortcut, &QShortcut::activated, [this, key] { ++(key == Qt::Key_G ? letters_ : arrows_); });
        }
    }

    QWidget& Form() { return form_; }
    // Whether keys of this kind can be typed here.
    bool CanType() const { return typing_ == Typing::Simulated || keyboard_.Connected(); }

    // Shows the form and gives it the user's input; false when that never comes.
    bool Activate() {
        form_.move(60, 60);
        form_.show();
        if (typing_ == Typing::RealKeyboard && !(WaitForTheScreen(form_) && ActivateAsAUserDoes(form_))) return false;
        form_.activateWindow();
        return WaitForTheInput(form_);
    }

    // Types `key` into the form's focus, as a user does; returns once the form has taken it.
    void Type(Qt::Key key) {
        if (typing_ == Typing::Simulated) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &form_, key);
            QApplication::processEvents();
            return;
        }
        struct Released : QObject {
            Qt::Key key;
            bool seen = false;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == key) seen = true;
                return false;
            }
        } released;
        released.key = key;
        qApp->installEventFilter(&released);
        keyboard_.Stroke(KeysymOf(key));
        EXPECT_TRUE(RunEventsUntil([&] { return released.seen; })) << "the key never arrived";
        qApp->removeEventFilter(&released);
        QApplication::processEvents();
    }

    // With the focus on the host's button, `start` starts a mode (`runs` tells whether it
    // does): no shortcut fires while it runs, the arrow towards `dx` (+1 right, −1 left)
    // steps the cursor one pixel, and Esc ends it. The keys are the host's again after.
    void ExpectTheModesKeys(const std::function<void()>& start, const std::function<bool()>& runs, int dx) {
        button_->setFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return QApplication::focusWidget() == button_; }));
        letters_ = arrows_ = 0;
        start();
        ASSERT_TRUE(runs());
        ASSERT_TRUE(RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); })) << "the mode holds";
        const Qt::Key arrow = dx > 0 ? Qt::Key_Right : Qt::Key_Left;
        const platform::ui::ScreenPoint before = platform::ui::CursorPos();
        Type(Qt::Key_G);
        Type(arrow);
        EXPECT_EQ(letters_, 0) << "the letter is the mode's";
        EXPECT_EQ(arrows_, 0) << "the arrow is the mode's";
        EXPECT_TRUE(RunEventsUntil([&] { return platform::ui::CursorPos() == platform::ui::ScreenPoint{before.x + dx, before.y}; }))
            << "the arrow steps the cursor one pixel";
        Type(Qt::Key_Escape);
        ASSERT_TRUE(RunEventsUntil([&] { return !runs(); })) << "Esc ends the mode";
        Type(Qt::Key_G);
        Type(arrow);
        EXPECT_EQ(letters_, 1) << "the keys are the host's again";
        EXPECT_EQ(arrows_, 1) << "the keys are the host's again";
    }

private:
    static std::uint32_t KeysymOf(Qt::Key key) {
        switch (key) {
            case Qt::Key_Left: return 0xff51;
            case Qt::Key_Right: return 0xff53;
            case Qt::Key_Escape: return keysym::Escape;
            default: return 0x0067;  // g
        }
    }

    Typing typing_;
    RealKeyboard keyboard_;
    QWidget form_;
    QPushButton* button_ = nullptr;
    int letters_ = 0;
    int arrows_ = 0;
};

}  // namespace testsupport
