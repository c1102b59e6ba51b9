/*
 * Tests the save/open view against a temporary folder. It covers the number proposed in save mode
 * and how it follows folder changes until a name is typed, and Open confirming a double-clicked
 * file while a missing name keeps the dialog open. It also covers where the focus goes, the fixed
 * size, Cancel keeping the folder, and typed names completed through real key presses. Each test
 * sets the module's prefix, extension and mode and queues a handler that drives the dialog while
 * RunModal runs it. Afterwards it checks the path and folder left in the module.
 */
#include "dialogs/views/SavOpnFrmView.h"

#include <fstream>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WidgetInput.h"
#include "testsupport/WindowSystem.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;
using platform::ui::ClickControl;

// Message boxes the view shows are recorded rather than shown, and each queued answer runs when a
// dialog goes modal. Both are members, so they last exactly one test.
struct SavOpnViewTest : testing::Test {
    testsupport::TempFolder temp;
    platform::ui::ScopedMessageBoxRecorder boxes;
    platform::ui::ScopedDialogAnswers answers;

    void SetUp() override { Mode(true); }
    void TearDown() override { instrument::Module() = {}; }
    // Mode resets the whole module, so it must come before any other module setting a test makes.
    static void Mode(bool save) {
        instrument::Module() = {};
        instrument::Module().ParamFilePrefix = "PU";
        instrument::Module().ParamFileExtension = ".PAR";
        instrument::Module().ModelTag = "Tag";
        instrument::Module().SaveDialogMode = save;
    }
    // Writes one byte so that the name exists as a regular file.
    void Touch(const std::string& name) const { std::ofstream(temp.Path() / name) << "x"; }
    static QListWidgetItem* Item(QListWidget& list, const char* text) {
        const auto found = list.findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_F(SavOpnViewTest, SaveProposesTheNextFreeNumberAndFollowsTheFolderUntilANameIsChosen) {
    // notes.txt is left out of the file list, while b.par is listed despite its lower-case
    // extension.
    for (const char* name : {"notes.txt", "b.par", "PU000004.PAR"}) Touch(name);
    fs::create_directory(temp.Path() / "sub");
    answers.Add([&](QDialog& dialog) {
        auto& view = static_cast<SavOpnFrmView&>(dialog);
        EXPECT_EQ(view.windowTitle(), "ORVEX Save/Open");
        EXPECT_EQ(view.NameBox().text(), "PU000005.PAR");
        EXPECT_EQ(view.Files().count(), 2);  // the .PAR files, in any case
        EXPECT_FALSE(platform::ui::FindControl(view, SavOpnFrmView::kOpenId)->isEnabled());
        // Into the empty subfolder: the proposal follows it.
        ASSERT_NE(Item(view.Folders(), "sub"), nullptr);
        // Emitting itemActivated stands for a double click or Enter on the entry, without real
        // input.
        emit view.Folders().itemActivated(Item(view.Folders(), "sub"));
        // The empty subfolder starts the numbering again at 1.
        EXPECT_EQ(view.NameBox().text(), "PU000001.PAR");
        emit view.Folders().itemActivated(Item(view.Folders(), ".."));
        EXPECT_EQ(view.NameBox().text(), "PU000005.PAR");
        // A typed name stays when the folder changes.
        view.NameBox().setText("r");
        // setText alone does not emit textEdited, so the test emits it to tell the logic that a
        // name was typed.
        emit view.NameBox().textEdited("r");
        emit view.Folders().itemActivated(Item(view.Folders(), "sub"));
        EXPECT_EQ(view.NameBox().text(), "r");
        ASSERT_TRUE(ClickControl(view, SavOpnFrmView::kSaveId));
    });
    SavOpnFrmView view(temp.Path());
    view.Load();
    EXPECT_EQ(platform::ui::RunModal(view), QDialog::Accepted);
    // The typed name r gets the extension and the current folder, giving sub/r.PAR, and sub
    // becomes the stored folder.
    EXPECT_EQ(instrument::Module().ParamFileName, (temp.Path() / "sub" / "r.PAR").string());
    EXPECT_EQ(instrument::Module().SaveOpenFolder, (temp.Path() / "sub").string());
}

TEST_F(SavOpnViewTest, OpenConfirmsADoubleClickedFileAndStaysOpenForAMissingName) {
    Mode(false);
    Touch("x.PAR.PAR");
    answers.Add([&](QDialog& dialog) {
        auto& view = static_cast<SavOpnFrmView&>(dialog);
        // In open mode the name box starts with the file pattern instead of a proposed name.
        EXPECT_EQ(view.NameBox().text(), "*.PAR");
        view.NameBox().setText("y");
        emit view.NameBox().textEdited("y");
        ASSERT_TRUE(ClickControl(view, SavOpnFrmView::kOpenId));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // The missing name is reported in exactly one box, and the dialog stays open.
        EXPECT_EQ(boxes.Shown()[0].text, " y\r File Not Present");
        EXPECT_TRUE(view.isVisible());
        // x.PAR.PAR is listed because only its last extension counts, and double-clicking it ends
        // the dialog with Accepted.
        emit view.Files().itemActivated(Item(view.Files(), "x.PAR.PAR"));
    });
    SavOpnFrmView view(temp.Path());
    view.Load();
    EXPECT_EQ(platform::ui::RunModal(view), QDialog::Accepted);
    EXPECT_EQ(instrument::Module().ParamFileName, (temp.Path() / "x.PAR.PAR").string());
}

// Only a proposed name takes the focus, selected: a click on a file and a folder change
// without a proposal leave the focus where the user put it, so the arrow keys still
// move in that list.
TEST_F(SavOpnViewTest, OnlyAProposedNameTakesTheFocus) {
    for (const char* name : {"a.PAR", "b.PAR"}) Touch(name);
    fs::create_directory(temp.Path() / "sub");
    answers.Add([&](QDialog& dialog) {
        auto& view = static_cast<SavOpnFrmView&>(dialog);
        EXPECT_EQ(view.NameBox().text(), "PU000003.PAR");
        EXPECT_EQ(view.focusWidget(), &view.NameBox());
        EXPECT_EQ(view.NameBox().selectedText(), "PU000003.PAR");

        view.Files().setFocus();
        QListWidgetItem* file = Item(view.Files(), "a.PAR");
        ASSERT_NE(file, nullptr);
        // A real click on the list's viewport, so the list's own mouse handling emits itemClicked.
        testsupport::WidgetInput(*view.Files().viewport()).Click(view.Files().visualItemRect(file).center());
        EXPECT_EQ(view.NameBox().text(), "a.PAR");
        EXPECT_EQ(view.focusWidget(), &view.Files());
        // Writing the clicked name with setText clears the earlier selection.
        EXPECT_FALSE(view.NameBox().hasSelectedText());

        view.Folders().setFocus();
        // The click set a name, so entering sub proposes nothing and the focus stays in the folder
        // list.
        emit view.Folders().itemActivated(Item(view.Folders(), "sub"));
        EXPECT_EQ(view.NameBox().text(), "a.PAR");
        EXPECT_EQ(view.focusWidget(), &view.Folders());
        ASSERT_TRUE(ClickControl(view, SavOpnFrmView::kCancelId));
    });
    SavOpnFrmView view(temp.Path());
    view.Load();
    EXPECT_EQ(platform::ui::RunModal(view), QDialog::Rejected);
}

// A fixed dialog: 4890 x 4725 twips whatever the window manager or the user ask.
TEST_F(SavOpnViewTest, TheFormKeepsItsSize) {
    SavOpnFrmView view(temp.Path());
    view.Load();
    view.resize(600, 500);
    // 4890 / 15 = 326 and 4725 / 15 = 315; the resize request is ignored.
    EXPECT_EQ(view.size(), QSize(326, 315));
    EXPECT_EQ(view.minimumSize(), view.maximumSize());
}

TEST_F(SavOpnViewTest, CancelLeavesTheChosenFileAndKeepsTheFolder) {
    // Cancel must leave this path exactly as it was.
    instrument::Module().ParamFileName = "untouched";
    answers.Add([](QDialog& dialog) { ASSERT_TRUE(ClickControl(dialog, SavOpnFrmView::kCancelId)); });
    SavOpnFrmView view(temp.Path());
    view.Load();
    EXPECT_EQ(platform::ui::RunModal(view), QDialog::Rejected);
    EXPECT_EQ(instrument::Module().ParamFileName, "untouched");
    // The folder is stored even on Cancel, because done cancels the logic.
    EXPECT_EQ(instrument::Module().SaveOpenFolder, temp.Path().string());
}


// The name typed on the X server's keyboard and the form left with Enter or keypad Enter
// in the name box: the same name as its button takes, completed the same way.
TEST_F(SavOpnViewTest, ANameTypedAndEnteredIsCompletedAsByTheButtonUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    // Real key strokes need an X server; without one the test is skipped, not failed.
    if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
    Touch("r2.PAR");
    struct Case {
        bool save;
        const char* typed;
        const char* chosen;
    };
    for (const std::uint32_t enter : {testsupport::keysym::Return, testsupport::keysym::KeypadEnter}) {
        // Save adds the extension to MYSET. Open completes r2 to r2.PAR and turns r2.par into the
        // existing file's r2.PAR.
        for (const Case& c : {Case{true, "MYSET", "MYSET.PAR"}, Case{false, "r2", "r2.PAR"}, Case{false, "r2.par", "r2.PAR"}}) {
            SCOPED_TRACE(std::string(c.save ? "save " : "open ") + c.typed + (enter == testsupport::keysym::Return ? " Enter" : " keypad Enter"));
            Mode(c.save);
            answers.Add([&](QDialog& dialog) {
                auto& view = static_cast<SavOpnFrmView&>(dialog);
                view.raise();
                view.activateWindow();
                view.NameBox().setFocus();
                // Real key events go to the active window's focus widget, so the test waits until
                // the name box holds both.
                ASSERT_TRUE(testsupport::RunEventsUntil(
                    [&] { return view.isActiveWindow() && QApplication::focusWidget() == &view.NameBox(); }));
                ASSERT_TRUE(testsupport::WaitForTheInput(view));
                // Selecting all makes the typed text replace the proposal instead of adding to it.
                view.NameBox().selectAll();
                keyboard.Type(c.typed);
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return view.NameBox().text() == c.typed; }));
                keyboard.Stroke(enter);
                // Enter must end the dialog through the default button, as clicking it would.
                EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !view.isVisible(); }));
            });
            SavOpnFrmView view(temp.Path());
            view.Load();
            EXPECT_EQ(platform::ui::RunModal(view), QDialog::Accepted);
            EXPECT_EQ(instrument::Module().ParamFileName, (temp.Path() / c.chosen).string());
            // No message box appears, so each completed name was taken as it is.
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

}  // namespace
}  // namespace dialogs
