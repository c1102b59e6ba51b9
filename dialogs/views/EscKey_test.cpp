// Esc on each dialog is a click on the button the dialog names as its cancel button, and
// nothing at all on a dialog that names none, whichever of its controls has the focus.
// Enter is a click on the command button that has the focus, else on the default button
// where the dialog names one.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/LanguageTestFixture.h"
#include "dialogs/frmAutoCal2.h"
#include "dialogs/views/DGSSetupView.h"
#include "dialogs/views/Form4View.h"
#include "dialogs/views/SavOpnFrmView.h"
#include "dialogs/views/frmAutoCal2View.h"
#include "dialogs/views/frmAutoCalView.h"
#include "dialogs/views/frmCurveThickView.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/frmDeltaSView.h"
#include "dialogs/views/frmMeasMenuView.h"
#include "dialogs/views/frmPulseAmpView.h"
#include "dialogs/views/frmZeroCalibView.h"
#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/TempFolder.h"
#include "testsupport/VoxtraDouble.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RunEvents.h"
#include "testsupport/WidgetInput.h"
#include "testsupport/ZoomHosts.h"
#include "testsupport/WindowSystem.h"

namespace dialogs {
namespace {

using Answer = platform::ui::ScopedDialogAnswers::Answer;

// Each kind of control on `d` that can hold the focus, and "" for the form itself: a box
// that takes keys of its own sees Esc before the form.
std::set<std::string> FocusKinds(QDialog& d) {
    std::set<std::string> kinds{""};
    for (QWidget* w : d.findChildren<QWidget*>())
        if (w->window() == &d && w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(&d))
            kinds.insert(typeid(*w).name());
    return kinds;
}

QWidget* OfKind(QDialog& d, const std::string& kind) {
    if (kind.empty()) return &d;
    for (QWidget* w : d.findChildren<QWidget*>())
        if (w->window() == &d && w->isEnabled() && typeid(*w).name() == kind) return w;
    return nullptr;
}

struct DialogKeysTest : testing::Test {
    testsupport::TempFolder folder;
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
    void SetUp() override {
        instrument::Module() = {};
        instrument::Module().UnitText = "mm";
        instrument::Module().UnitFactor = 1;
        instrument::Module().HotKeyNotifier = std::make_shared<test::NotifierDouble>();
    }
    void TearDown() override { instrument::Module() = {}; }

    std::shared_ptr<test::CalChannel> calChannel = std::make_shared<test::CalChannel>();
    std::shared_ptr<test::CurveChannel> curveChannel = std::make_shared<test::CurveChannel>();
    std::shared_ptr<test::DgsChannel> dgsChannel = std::make_shared<test::DgsChannel>();
    frmAutoCal2 result;

    struct Case {
        const char* form;
        std::function<void(const Answer&)> open;
        int cancelId;   // 0: the dialog names no cancel button
        int defaultId;  // 0: nor a default button
    };
    void Run(QDialog& view, const Answer& a) {
        answers.Add(a);
        platform::ui::RunModal(view);
    }
    // Each dialog of the library, opened with `answer` acting on it while it is shown.
    std::vector<Case> Dialogs() {
        result.AttachVoxtra(calChannel);
        return {
        {"DGS setup: Close",
         [this](const Answer& a) {
             DGSSetupView view(folder.Path());
             view.AttachVoxtra(*dgsChannel);
             answers.Add(a);
             view.ShowModal();
         },
         DGSSetupView::CommExit, 0},
        {"two-echo calibration: Cancel",
         [this](const Answer& a) {
             frmAutoCalView view;
             view.AttachVoxtra(calChannel);
             view.IniFrmControl();
             Run(view, a);
         },
         frmAutoCalView::Command3Cancel, 0},
        {"calibration result: Cancel",
         [this](const Answer& a) {
             result.IniFrmControl();
             frmAutoCal2View view(result);
             Run(view, a);
         },
         frmAutoCal2View::Command1Cancel, frmAutoCal2View::Command2Apply},
        {"measuring-tool menu: Cancel",
         [this](const Answer& a) {
             instrument::Module().MeasToolMask = 0x7;  // every tool offered
             frmMeasMenuView view;
             Run(view, a);
         },
         4, 0},
        {"curved object: none; Apply",
         [this](const Answer& a) {
             frmCurveThickView view;
             view.AttachVoxtra(curveChannel);
             Run(view, a);
         },
         0, frmCurveThickView::Command1Apply},
        {"dB/mm: none; OK",
         [this](const Answer& a) {
             frmDBMMView view;
             Run(view, a);
         },
         0, frmDBMMView::kOKId},
        {"zero calibration: Exit",
         [this](const Answer& a) {
             frmZeroCalibView view([](const char*, const platform::com::PropertyBag&, QWidget&,
                                      platform::com::ControlSite&, std::string*) { return nullptr; });
             Run(view, a);
         },
         frmZeroCalibView::kExitId, 0},
        {"save/open: Cancel",
         [this](const Answer& a) {
             SavOpnFrmView view(folder.Path());
             view.Load();
             Run(view, a);
         },
         SavOpnFrmView::kCancelId, SavOpnFrmView::kOpenId},
        // The modeless ones, as their callers show them: shown, answered, then ended if the
        // answer left them open.
        {"firing level: OK",
         [this](const Answer& a) {
             QPointer<frmPulseAmpView> view = new frmPulseAmpView(std::make_shared<testsupport::VoxtraDouble>(), nullptr);
             view->setAttribute(Qt::WA_DeleteOnClose);
             view->Load();
             a(*view);
             if (view) view->close();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         frmPulseAmpView::kOKId, frmPulseAmpView::kOKId},
        {"delta-s tool: OK",
         [this](const Answer& a) {
             instrument::Module().DeltaSChannel = std::make_shared<test::DeltaChannel>();
             instrument::Module().DeltaSToolOpen = true;
             QPointer<frmDeltaSView> view = new frmDeltaSView(nullptr, {});
             view->show();
             a(*view);
             if (view) view->Ok();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         frmDeltaSView::Command1Ok, frmDeltaSView::Command1Ok},
        {"language: Close",
         [this](const Answer& a) {
             QPointer<Form4View> view = new Form4View(folder.Path());
             view->setAttribute(Qt::WA_DeleteOnClose);
             view->AttachVoxtra(std::make_shared<test::LangChannel>());
             view->Load();
             view->show();
             a(*view);
             if (view) view->close();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         Form4View::kCloseId, 0},
    };
    }
};

struct EscKeyTest : DialogKeysTest {};

TEST_F(EscKeyTest, EscClicksTheNamedCancelButtonOrNothing) {
    const std::vector<Case> cases = Dialogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::set<std::string> kinds;
        c.open([&](QDialog& d) { kinds = FocusKinds(d); });
        ASSERT_GT(kinds.size(), 1u);
        // Opened again for each kind, Esc given to a control of that kind.
        for (const std::string& kind : kinds) {
            SCOPED_TRACE(kind.empty() ? "the form" : kind);
            int shown = 0;
            c.open([&](QDialog& d) {
                ++shown;
                std::map<int, int> clicks;
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
                    const int id = platform::ui::ControlId(*b);
                    QObject::connect(b, &QAbstractButton::clicked, &d, [&clicks, id] { ++clicks[id]; });
                }
                QWidget* target = OfKind(d, kind);
                ASSERT_NE(target, nullptr);
                testsupport::WidgetInput(*target).Key(Qt::Key_Escape);
                if (c.cancelId == 0) {
                    EXPECT_TRUE(clicks.empty());
                    EXPECT_TRUE(d.isVisible());
                } else {
                    EXPECT_EQ(clicks, (std::map<int, int>{{c.cancelId, 1}}));
                    EXPECT_FALSE(d.isVisible());
                }
            });
            EXPECT_EQ(shown, 1);
        }
    }
}

// The controls of `d` that can hold the focus, in their order.
std::vector<QWidget*> Focusable(QDialog& d) {
    std::vector<QWidget*> controls;
    for (QWidget* w : d.findChildren<QWidget*>())
        if (w->window() == &d && w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(&d))
            controls.push_back(w);
    return controls;
}

// Whether a release of `key` has reached any widget of the application since it was made.
struct KeyReleaseSeen : QObject {
    explicit KeyReleaseSeen(int key) : key_(key) { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == key_ &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            seen = true;
        return false;
    }
    bool seen = false;

private:
    int key_;
};

// The first command button of `d` that can take the focus, or null.
QAbstractButton* FirstCommandButton(QDialog& d) {
    for (QWidget* w : Focusable(d)) {
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->isCheckable()) return b;
    }
    return nullptr;
}

struct EnterKeyTest : DialogKeysTest {};

// Enter given to each control of each dialog: the command button that has the focus is
// clicked, a list opens its current item, and anything else, a value box that takes keys
// of its own included, clicks the default button where the dialog names one and nothing
// where it names none, also after the focus has passed over a command button. Under a
// window manager (dialog_views_wm) the key is the X server's own, typed into the
// control that has the focus.
TEST_F(EnterKeyTest, EnterClicksTheCommandButtonWithTheFocusElseTheDefaultAlsoUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    for (const Case& c : Dialogs()) {
        SCOPED_TRACE(c.form);
        std::size_t controls = 0;
        c.open([&](QDialog& d) { controls = Focusable(d).size(); });
        ASSERT_GE(controls, 1u);
        for (std::size_t i = 0; i < controls; ++i) {
            int shown = 0;
            c.open([&](QDialog& d) {
                ++shown;
                QWidget* target = Focusable(d).at(i);
                SCOPED_TRACE(std::string(typeid(*target).name()) + " " + std::to_string(i));
                std::map<int, int> clicks;
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
                    const int id = platform::ui::ControlId(*b);
                    QObject::connect(b, &QAbstractButton::clicked, &d, [&clicks, id] { ++clicks[id]; });
                }
                d.raise();
                d.activateWindow();
                // The keys go where the X server has the input, which it gives the dialog
                // some time after Qt takes the dialog as active.
                ASSERT_TRUE(testsupport::WaitForTheInput(d));
                if (QAbstractButton* first = FirstCommandButton(d)) first->setFocus();
                // Some boxes pass the focus on as they get it: the key goes where it lands.
                target->setFocus();
                ASSERT_TRUE(testsupport::RunEventsUntil([&] {
                    return QApplication::focusWidget() && QApplication::focusWidget()->window() == &d;
                }));
                target = QApplication::focusWidget();
                int expected = c.defaultId;
                if (auto* b = qobject_cast<QAbstractButton*>(target); b && !b->isCheckable())
                    expected = platform::ui::ControlId(*b);
                auto* list = qobject_cast<QAbstractItemView*>(target);
                bool opened = false;
                if (list) QObject::connect(list, &QAbstractItemView::activated, &d, [&opened] { opened = true; });
                // A list given the focus has a current item.
                const bool opensItem = list && list->currentIndex().isValid();
                if (keyboard.Connected()) {
                    // The key's release comes after its press: once it is here, the press
                    // has done all it does, nothing included.
                    KeyReleaseSeen released(Qt::Key_Return);
                    keyboard.Stroke(testsupport::keysym::Return);
                    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !clicks.empty() || opened || released.seen; }));
                } else {
                    testsupport::WidgetInput(*target).Key(Qt::Key_Return);
                }
                if (opensItem) {
                    EXPECT_TRUE(opened);
                    EXPECT_TRUE(clicks.empty());
                } else if (expected == 0) {
                    EXPECT_TRUE(clicks.empty()) << "the dialog names no default button";
                    EXPECT_TRUE(d.isVisible());
                } else {
                    EXPECT_EQ(clicks, (std::map<int, int>{{expected, 1}}));
                }
            });
            EXPECT_EQ(shown, 1);
        }
    }
}

}  // namespace
}  // namespace dialogs
