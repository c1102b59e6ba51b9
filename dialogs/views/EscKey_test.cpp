// Esc on each dialog is a click on the button the dialog names as its cancel button, and
// nothing at all on a dialog that names none, whichever of its controls has the focus.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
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
#include "testsupport/WidgetInput.h"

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

struct EscKeyTest : testing::Test {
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
};

TEST_F(EscKeyTest, EscClicksTheNamedCancelButtonOrNothing) {
    auto calChannel = std::make_shared<test::CalChannel>();
    auto curveChannel = std::make_shared<test::CurveChannel>();
    auto dgsChannel = std::make_shared<test::DgsChannel>();
    frmAutoCal2 result;
    result.AttachVoxtra(calChannel);
    auto run = [&](QDialog& view, const Answer& a) {
        answers.Add(a);
        platform::ui::RunModal(view);
    };
    struct Case {
        const char* form;
        std::function<void(const Answer&)> open;
        int cancelId;  // 0: the dialog names no cancel button
    };
    const Case cases[] = {
        {"DGS setup: Close",
         [&](const Answer& a) {
             DGSSetupView view(folder.Path());
             view.AttachVoxtra(*dgsChannel);
             answers.Add(a);
             view.ShowModal();
         },
         DGSSetupView::CommExit},
        {"two-echo calibration: Cancel",
         [&](const Answer& a) {
             frmAutoCalView view;
             view.AttachVoxtra(calChannel);
             view.IniFrmControl();
             run(view, a);
         },
         frmAutoCalView::Command3Cancel},
        {"calibration result: Cancel",
         [&](const Answer& a) {
             result.IniFrmControl();
             frmAutoCal2View view(result);
             run(view, a);
         },
         frmAutoCal2View::Command1Cancel},
        {"measuring-tool menu: Cancel",
         [&](const Answer& a) {
             frmMeasMenuView view;
             run(view, a);
         },
         4},
        {"curved object: none",
         [&](const Answer& a) {
             frmCurveThickView view;
             view.AttachVoxtra(curveChannel);
             run(view, a);
         },
         0},
        {"dB/mm: none",
         [&](const Answer& a) {
             frmDBMMView view;
             run(view, a);
         },
         0},
        {"zero calibration: Exit",
         [&](const Answer& a) {
             frmZeroCalibView view([](const char*, const platform::com::PropertyBag&, QWidget&,
                                      platform::com::ControlSite&, std::string*) { return nullptr; });
             run(view, a);
         },
         frmZeroCalibView::kExitId},
        {"save/open: Cancel",
         [&](const Answer& a) {
             SavOpnFrmView view(folder.Path());
             view.Load();
             run(view, a);
         },
         SavOpnFrmView::kCancelId},
        // The two modeless ones: shown, answered, then ended if the answer left them open.
        {"firing level: OK",
         [&](const Answer& a) {
             QPointer<frmPulseAmpView> view = new frmPulseAmpView(std::make_shared<testsupport::VoxtraDouble>(), nullptr);
             view->setAttribute(Qt::WA_DeleteOnClose);
             view->Load();
             a(*view);
             if (view) view->close();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         frmPulseAmpView::kOKId},
        {"delta-s tool: OK",
         [&](const Answer& a) {
             instrument::Module().DeltaSChannel = std::make_shared<test::DeltaChannel>();
             instrument::Module().DeltaSToolOpen = true;
             QPointer<frmDeltaSView> view = new frmDeltaSView(nullptr, [] { return false; });
             view->show();
             a(*view);
             if (view) view->Ok();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         frmDeltaSView::Command1Ok},
        {"language: Close",
         [&](const Answer& a) {
             Form4View view(folder.Path());
             view.AttachVoxtra(std::make_shared<test::LangChannel>());
             view.Load();
             run(view, a);
         },
         Form4View::kCloseId},
    };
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

}  // namespace
}  // namespace dialogs
