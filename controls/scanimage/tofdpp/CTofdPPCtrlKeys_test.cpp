// Enter and Esc act on their release: a key held down acts once, when it is let go,
// however many times the window system repeats it meanwhile.
#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/WindowHandles.h"
#include "testsupport/ModeKeys.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RunEvents.h"
#include "testsupport/WidgetInput.h"

namespace controls::scanimage {
namespace {

using std::chrono_literals::operator""s;

class TofdKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<QWidget>();
        form_->resize(800, 600);
        host_ = std::make_unique<QWidget>(form_.get());
        pp_ = CTofdPPCtrl::Create();
        ASSERT_NE(pp_->CreateControlWindow(form_.get()), nullptr);
        form_->show();
        scan_ = files_.Write({}, [](int c, std::span<std::uint16_t> s) {
            testing::Wavelet(s, 200 + (c % 5), 350);
            return true;
        });
        ASSERT_EQ(pp_->LoadFromFile(scan_.string()), 0);
    }
    void TearDown() override { pp_->DestroyControlWindow(); }

    // The zero-line pick takes two points: it is still on after one.
    void StartZeroLine() {
        pp_->SetZeroLine(platform::ui::WindowHandle(host_.get()), 0, 0);
        ASSERT_EQ(pp_->Modes().Mode(), TofdMode::ZeroLine);
    }

    testing::TofdFixtureFile files_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::unique_ptr<QWidget> form_;
    std::unique_ptr<QWidget> host_;
    std::shared_ptr<CTofdPPCtrl> pp_;
    std::filesystem::path scan_;
};

TEST_F(TofdKeysTest, AHeldEnterPicksOnePointOnItsRealRelease) {
    StartZeroLine();
    testsupport::WidgetInput(*pp_->Window()).HeldKey(Qt::Key_Return, 3);
    EXPECT_EQ(pp_->Modes().Mode(), TofdMode::ZeroLine) << "one point, the second still to come";
    testsupport::WidgetInput(*pp_->Window()).KeyStroke(Qt::Key_Return);
    EXPECT_EQ(pp_->Modes().Mode(), TofdMode::Idle) << "the second keystroke picks the second point";
}

// The same with the keyboard's own Enter under a window manager: the X server repeats
// the held key until it is let go.
TEST_F(TofdKeysTest, ARealHeldEnterPicksOnePointUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
    QWidget* window = pp_->Window();
    StartZeroLine();
    form_->activateWindow();
    window->setFocus();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return QApplication::focusWidget() == window; }, 10s));
    struct Keys : QObject {
        int repeatedPresses = 0, releases = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->isAutoRepeat()) ++repeatedPresses;
            if (e->type() == QEvent::KeyRelease) ++releases;
            return false;
        }
    } keys;
    window->installEventFilter(&keys);
    keyboard.Press(testsupport::keysym::Return);
    const bool repeated = testsupport::RunEventsUntil([&] { return keys.repeatedPresses >= 2; }, 10s);
    keyboard.Release(testsupport::keysym::Return);
    ASSERT_TRUE(repeated) << "the server repeats a held key";
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return keys.releases >= 1; }));
    QApplication::processEvents();
    window->removeEventFilter(&keys);
    EXPECT_EQ(keys.releases, 1) << "the real release alone";
    EXPECT_EQ(pp_->Modes().Mode(), TofdMode::ZeroLine) << "one point, the second still to come";
}

// A host's form with shortcuts of its own and a button that had the focus: while a mode
// runs, every key-down is its own (no shortcut fires, the arrow steps the cursor), typed
// Qt's way and, under a window manager, on the real keyboard.
TEST_F(TofdKeysTest, EveryKeyIsTheModesBeforeTheHostsShortcuts) {
    for (const testsupport::Typing typing : {testsupport::Typing::Simulated, testsupport::Typing::RealKeyboard}) {
        SCOPED_TRACE(testsupport::NameOf(typing));
        testsupport::ShortcutForm form(typing);
        if (!form.CanType()) continue;
        auto* panel = new QWidget(&form.Form());
        panel->setGeometry(450, 30, 300, 300);
        pp_->DestroyControlWindow();
        ASSERT_NE(pp_->CreateControlWindow(&form.Form()), nullptr);
        ASSERT_EQ(pp_->LoadFromFile(scan_.string()), 0);
        ASSERT_TRUE(form.Activate());
        const std::int32_t parent = platform::ui::WindowHandle(panel);
        struct Case {
            const char* name;
            std::function<void()> start;
        };
        const Case cases[] = {{"A-scan recovery", [&] { pp_->RecoverAScan(parent, 0, 0); }},
                              {"height", [&] { pp_->AddMeasure(1, parent, 0, 0); }},
                              {"length", [&] { pp_->AddMeasure(0, parent, 0, 0); }},
                              {"gain change", [&] { pp_->StartGainChange(parent, 0, 0); }},
                              {"zero line", [&] { pp_->SetZeroLine(parent, 0, 0); }}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            form.ExpectTheModesKeys(c.start, [&] { return pp_->Modes().Mode() != TofdMode::Idle; }, 1);
        }
        pp_->DestroyControlWindow();
    }
}

}  // namespace
}  // namespace controls::scanimage
