// A right click on a dialog's control asks for its help topic, none without a help file.
#include <fstream>

#include <QPushButton>
#include <gtest/gtest.h>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/LanguageTestFixture.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "dialogs/views/Form4View.h"
#include "dialogs/views/SavOpnFrmView.h"
#include "instrument/PRModule.h"
#include "platform/outside/Spin.h"
#include "platform/ui/ContextHelp.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/TempFolder.h"
#include "testsupport/VoxtraDouble.h"
#include "testsupport/WidgetInput.h"

namespace dialogs {
namespace {

using platform::ui::FindControl;

struct DialogHelpTest : testing::Test {
    testsupport::TempFolder folder;
    platform::ui::ScopedHelpRecorder help;
    platform::ui::ScopedMessageBoxRecorder boxes;
    void SetUp() override {
        // Every test starts from a default module, so a help file or flag set by an earlier test
        // cannot leak in.
        instrument::Module() = {};
        instrument::Module().HelpFile = "/help/orvex.hlp";
        instrument::Module().DGSStepChoice = 2;
        instrument::Module().ParamFilePrefix = "PU";
        instrument::Module().ParamFileExtension = ".PAR";
    }
    // Resetting here as well keeps the help file and flags set by this fixture out of later tests.
    void TearDown() override { instrument::Module() = {}; }
    // The children of type T in creation order (the platform widgets have no meta-object of their own).
    template <class T>
    static std::vector<T*> Children(const QWidget& parent) {
        std::vector<T*> found;
        for (QWidget* w : parent.findChildren<QWidget*>()) {
            if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        }
        return found;
    }
    static void RightClick(QWidget* control) {
        // A fatal assertion inside a helper returns only from RightClick, so a missing control
        // records no topic and the test goes on to fail on the topic list instead.
        ASSERT_NE(control, nullptr);
        testsupport::WidgetInput(*control).ClickCentre(Qt::RightButton);
    }
};

TEST_F(DialogHelpTest, DGSSetupControlsAndSpinButtons) {
    // One file under DGS gives the view's folder something to find.
    std::filesystem::create_directories(folder.Path() / "DGS");
    std::ofstream(folder.Path() / "DGS" / "A1.DGS") << "x";
    auto channel = std::make_shared<test::DgsChannel>();
    DGSSetupView view(folder.Path());
    view.AttachVoxtra(channel);
    platform::ui::ScopedDialogAnswers answers;
    // The answer runs while the modal dialog is shown, and the d.reject() at its end ends the
    // modal loop, so ShowModal returns.
    answers.Add([&](QDialog& d) {
        const auto labels = Children<platform::ui::Label>(d);
        const auto values = Children<platform::ui::PictureBox>(d);
        const auto spins = Children<platform::outside::Spin>(d);
        // Only indices 1, 3 and, after NoHelp, 0 are clicked, so the count is checked first to
        // make those indices valid.
        ASSERT_EQ(spins.size(), 4u);
        RightClick(FindControl(d, DGSSetupView::CommExit));
        RightClick(FindControl(d, DGSSetupView::CommRefEcho));
        RightClick(FindControl(d, DGSSetupView::Option6Db));
        RightClick(labels.front());    // Label1, the probe list's caption
        RightClick(values.front());    // the gain
        RightClick(spins[1]);          // transfer loss
        RightClick(spins[3]);          // reference attenuation
        RightClick(&view.ProbeList());  // the lists have no help
        // NoHelp is set while the dialog is still open, so the two clicks after it must add
        // nothing; the expected list stops at the reference attenuation's topic.
        instrument::Module().NoHelp = true;
        RightClick(FindControl(d, DGSSetupView::CommExit));
        RightClick(spins[0]);
        d.reject();
    });
    view.ShowModal();
    // Seven topics for ten clicks: the probe list and the two clicks after NoHelp add none, and
    // the rest follow in click order.
    EXPECT_EQ(help.Topics(), (std::vector<std::uint32_t>{2960, 3000, 3100, 2940, 2450, 3040, 3080}));
    ASSERT_FALSE(help.Calls().empty());
    // The first call carries the view, the help file set in SetUp, the popup context and the Exit
    // button's topic.
    EXPECT_EQ(help.Calls()[0], (platform::ui::HelpCall{&view, "/help/orvex.hlp", platform::ui::kHelpContextPopup, 2960}));
}

TEST_F(DialogHelpTest, SaveOpenAndLanguageFormsButtons) {
    instrument::Module().SaveDialogMode = true;
    SavOpnFrmView saveOpen(folder.Path());
    saveOpen.Load();
    for (int id : {SavOpnFrmView::kSaveId, SavOpnFrmView::kCancelId}) RightClick(FindControl(saveOpen, id));

    const auto tolq = folder.Path() / "Tolq";
    std::filesystem::create_directories(tolq);
    // Library files for languages 0, 1 and 3 leave no language 2, so the language buttons clicked
    // below are ids 10, 11 and 13.
    for (const char* code : {"00", "01", "03"}) std::ofstream(tolq / ("ZvKX27" + std::string(code) + ".dll")) << "x";
    Form4View language(tolq);
    language.AttachVoxtra(std::make_shared<test::LangChannel>());
    language.Load();
    for (int id : {Form4View::kLanguageId, Form4View::kLanguageId + 1, Form4View::kLanguageId + 3, Form4View::kCloseId}) {
        RightClick(FindControl(language, id));
    }
    // Six clicks give five topics here, two for the save/open buttons and three for the language
    // form, so one of the language form's clicks records no topic.
    EXPECT_EQ(help.Topics(), (std::vector<std::uint32_t>{930, 950, 1000, 1010, 120}));
}

}  // namespace
}  // namespace dialogs
