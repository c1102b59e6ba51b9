/*
 * Tests the save/open control twice: once with a recorder that captures the dialog requests and
 * answers them, and once with the real Qt file dialog, filled in by a callback as a user would.
 * Every test works in a temporary folder and a temporary registry.
 */
#include "platform/outside/Wembra.h"

#include <fstream>

#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"

namespace platform::outside {
namespace {

TEST(WembraTest, DialogsStartInTheInitialFolderAndAnswerThePathOrNothing) {
    const testsupport::TempFolder temp;
    const testsupport::TempRegistry registry;
    const auto& root = temp.Path();
    // Maps drive C to the temporary folder so the drive path given as InitialFolder lands below
    // it; the mapping is cleared at the end of the test.
    fs::SetDriveRoot('C', root);
    Wembra saveOpen;
    ScopedFileDialogRecorder dialogs;
    saveOpen.Put(Wembra::kInitialFolder, std::string("C:\\ORVEX 2007 Results\\Tesvin Pulser Receiver"));
    saveOpen.Put(Wembra::kFilePrefix, std::string("PU"));
    const auto folder = root / "ORVEX 2007 Results" / "Tesvin Pulser Receiver";

    // Only one answer is queued. The save dialog takes it, and the open dialog that follows comes
    // back empty, as a cancel does.
    dialogs.Answer((folder / "PU1.PAR").string());
    EXPECT_EQ(saveOpen.Get(Wembra::kSaveFileName).ToText(), (folder / "PU1.PAR").string());
    EXPECT_EQ(saveOpen.Get(Wembra::kOpenFileName).ToText(), "");  // cancelled
    // The open request carries no prefix. The extension is empty because this control was made
    // without one.
    EXPECT_EQ(dialogs.Requests(), (std::vector<FileDialogRequest>{{FileDialogKind::Save, folder, "PU", ""},
                                                                  {FileDialogKind::Open, folder, "", ""}}));
    fs::SetDriveRoot('C', {});
}

// The real dialogs, answered as a user does: the file name typed, then accepted.
TEST(WembraTest, UnderTheParameterFilterANameIsSavedAndFoundAsAParameterFile) {
    const testsupport::TempFolder temp;
    const testsupport::TempRegistry registry;
    const auto folder = temp.Path();
    // The files cover case clashes (old.PAR beside old.par), a name without extension beside its
    // .PAR file, another file type, and a folder whose name ends in the extension.
    std::ofstream(folder / "probe9.PAR") << "saved earlier";
    std::ofstream(folder / "klein.par") << "saved as typed";
    std::ofstream(folder / "both") << "no parameter file";
    std::ofstream(folder / "both.PAR") << "saved as both";
    std::ofstream(folder / "old.PAR") << "saved as old";
    std::ofstream(folder / "old.par") << "saved later as old.par";
    std::ofstream(folder / "new.PAR") << "saved as new";
    std::ofstream(folder / "Report 2026-12-15.pdf") << "a report";
    std::filesystem::create_directory(folder / "ordner.PAR");
    std::filesystem::create_directory(folder / "sub");
    Wembra saveOpen(nullptr, ".PAR");
    saveOpen.SetInitialFolder(folder.string());
    saveOpen.SetFilePrefix("PU");
    constexpr const char* kAll = "All Files (*)";
    struct Case {
        const char* what;
        bool save;
        const char* typed;   // nullptr: the name the dialog proposes
        const char* chosen;  // "": the dialog stays open
        const char* said = "";
        const char* filter = "Parameter Files (*.PAR)";
    };
    // Each case types a name (or keeps the proposed one), picks a filter, accepts, and expects
    // either the file chosen in the folder or one message box containing `said`.
    const Case cases[] = {
        {"a bare name", true, "probe1", "probe1.PAR"},
        {"the name proposed", true, nullptr, "PU.PAR"},
        {"a name with the extension", true, "probe2.PAR", "probe2.PAR"},
        {"a name with the extension in small letters", true, "probe3.par", "probe3.par"},
        {"a name with a dot", true, "probe.1", "probe.1.PAR"},
        {"a name with a blank and a dot", true, "Messung 3.5mm", "Messung 3.5mm.PAR"},
        {"a name with a version", true, "Blech v2.0", "Blech v2.0.PAR"},
        {"blanks around a name", true, "  Blech v2.0 ", "Blech v2.0.PAR"},
        {"blanks after the extension", true, "probe2.PAR  ", "probe2.PAR"},
        {"a name with another extension", true, "notes.txt", "notes.txt.PAR"},
        {"a folder in the way", true, "ordner", "", "ordner.PAR\nis a folder"},
        {"all files: a name with a dot", true, "notes.txt", "notes.txt", "", kAll},
        {"all files: a bare name", true, "notes", "notes.PAR", "", kAll},
        {"all files: a folder in the way", true, "ordner", "", "ordner.PAR\nis a folder", kAll},
        {"open", false, "probe9.PAR", "probe9.PAR"},
        {"open without the extension", false, "probe9", "probe9.PAR"},
        {"open a missing name", false, "probe8", "", "probe8\nFile not found"},
        {"open a name saved with the extension in small letters", false, "klein", "klein.par"},
        {"open with the extension in another case", false, "probe9.par", "probe9.PAR"},
        {"open: the parameter file before the name as typed", false, "both", "both.PAR"},
        {"open the name typed beside one in another case", false, "old.par", "old.par"},
        {"open the name typed beside one in another case, upper", false, "old.PAR", "old.PAR"},
        {"open without the extension beside both cases", false, "old", "old.PAR"},
        {"save the name typed beside one in another case", true, "new.par", "new.par"},
        {"open: a blank after the name", false, "probe9 ", "probe9.PAR"},
        {"all files: open the name as typed", false, "both", "both", "", kAll},
        {"open: a folder of the name with the extension is no file", false, "ordner", "", "ordner\nFile not found"},
        {"all files: open as typed", false, "probe9", "", "probe9\nFile not found", kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh answer and message-box recorders for each case, so the boxes of one case are not
        // counted in the next.
        ui::ScopedDialogAnswers answers;
        ui::ScopedMessageBoxRecorder boxes;
        QStringList filters;
        QString offered;
        QString stayedIn;
        // Runs when the file dialog is shown. It records the filters offered before it changes the
        // selection.
        answers.Add([&](QDialog& d) {
            auto& dialog = dynamic_cast<QFileDialog&>(d);
            filters = dialog.nameFilters();
            offered = dialog.selectedNameFilter();
            dialog.selectNameFilter(c.filter);
            // The name field is found by its Qt object name; the case fails if the dialog has
            // none.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            if (c.typed != nullptr) name->setText(c.typed);
            d.accept();  // the Save or Open button
            // The folder is read after accept, to see whether accepting moved the dialog into
            // another folder.
            stayedIn = dialog.directory().absolutePath();
        });
        const std::string path = c.save ? saveOpen.SaveFileName() : saveOpen.OpenFileName();
        // An empty `chosen` expects "", since the dialog never closed with a file.
        EXPECT_EQ(path, *c.chosen != 0 ? (folder / c.chosen).string() : std::string());
        // Save and open dialogs alike offer the parameter filter first, with it selected, then all
        // files.
        EXPECT_EQ(filters, QStringList({"Parameter Files (*.PAR)", "All Files (*)"}));
        EXPECT_EQ(offered, "Parameter Files (*.PAR)");
        if (*c.said != 0) {
            ASSERT_EQ(boxes.Shown().size(), 1U);
            EXPECT_NE(boxes.Shown()[0].text.find(c.said), std::string::npos) << boxes.Shown()[0].text;
            // After a refusal the dialog stays in the start folder and does not enter the folder
            // in the way.
            EXPECT_EQ(stayedIn.toStdString(), folder.string());  // not entered
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
    // Saving over the folder's name did not create a file inside that folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "ordner.PAR" / "ordner.PAR"));
}

// A folder named as typed is entered, as in every file dialog; nothing is chosen yet.
TEST(WembraTest, AFolderNamedAsTypedIsEntered) {
    const testsupport::TempFolder temp;
    const testsupport::TempRegistry registry;
    std::filesystem::create_directory(temp.Path() / "sub");
    Wembra saveOpen(nullptr, ".PAR");
    // The registry is temporary here too, so the clean-up that SetInitialFolder runs reads no
    // stored folder from an earlier run.
    saveOpen.SetInitialFolder(temp.Path().string());
    ui::ScopedDialogAnswers answers;
    QString entered;
    answers.Add([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("sub");
        // Accepting with a folder's name moves the dialog into that folder instead of returning
        // it.
        d.accept();
        entered = dialog.directory().absolutePath();
    });
    // No file was picked, so the call answers "".
    EXPECT_EQ(saveOpen.SaveFileName(), "");
    EXPECT_EQ(entered.toStdString(), (temp.Path() / "sub").string());
}

}  // namespace
}  // namespace platform::outside
