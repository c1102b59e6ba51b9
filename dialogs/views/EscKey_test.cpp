// Esc on each dialog is a click on the button the dialog names as its cancel button, and
// nothing at all on a dialog that names none.
#include <functional>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QDialog>
#include <gtest/gtest.h>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/LanguageTestFixture.h"
#include "dialogs/frmAutoCal2.h"
#include "dialogs/views/DGSSetupView.h"
#include "dialogs/views/Form4View.h"
#include "dialogs/views/frmAutoCal2View.h"
#include "dialogs/views/frmAutoCalView.h"
#include "dialogs/views/frmCurveThickView.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/frmMeasMenuView.h"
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

struct EscKeyTest : testing::Test {
    testsupport::TempFolder folder;
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
    void SetUp() override {
        instrument::Module() = {};
        instrument::Module().UnitText = "mm";
        instrument::Module().UnitFactor = 1;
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
        int shown = 0;
        c.open([&](QDialog& d) {
            ++shown;
            std::map<int, int> clicks;
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
                const int id = platform::ui::ControlId(*b);
                QObject::connect(b, &QAbstractButton::clicked, &d, [&clicks, id] { ++clicks[id]; });
            }
            testsupport::WidgetInput(d).Key(Qt::Key_Escape);
            if (c.cancelId == 0) {
                EXPECT_TRUE(clicks.empty());
                EXPECT_TRUE(d.isVisible());
            } else {
                EXPECT_EQ(clicks, (std::map<int, int>{{c.cancelId, 1}}));
            }
        });
        EXPECT_EQ(shown, 1);
    }
}

}  // namespace
}  // namespace dialogs
