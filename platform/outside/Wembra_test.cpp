#include "platform/outside/Wembra.h"

#include <fstream>

#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"

namespace platform::outside {
namespace {

TEST(WembraTest, DialogsStartInTheInitialFolderAndAnswerThePathOrNothing) {
    const testsupport::TempFolder temp;
    const testsupport::TempRegistry registry;
    const auto& root = temp.Path();
    fs::SetDriveRoot('C', root);
    Wembra saveOpen;
    ScopedFileDialogRecorder dialogs;
    saveOpen.Put(Wembra::kInitialFolder, std::string("C:\\ORVEX 2007 Results\\Tesvin Pulser Receiver"));
    saveOpen.Put(Wembra::kFilePrefix, std::string("PU"));
    const auto folder = root / "ORVEX 2007 Results" / "Tesvin Pulser Receiver";

    dialogs.Answer((folder / "PU1.PAR").string());
    EXPECT_EQ(saveOpen.Get(Wembra::kSaveFileName).ToText(), (folder / "PU1.PAR").string());
    EXPECT_EQ(saveOpen.Get(Wembra::kOpenFileName).ToText(), "");  // cancelled
    EXPECT_EQ(dialogs.Requests(), (std::vector<FileDialogRequest>{{FileDialogKind::Save, folder, "PU", ""},
                                                                  {FileDialogKind::Open, folder, "", ""}}));
    fs::SetDriveRoot('C', {});
}

// The real dialogs, answered as a user does: the file name typed, then accepted.
TEST(WembraTest, TheDialogsOfferTheParameterFilesFirstAndANameTypedWithoutTheExtensionGetsIt) {
    const testsupport::TempFolder temp;
    const testsupport::TempRegistry registry;
    const auto folder = temp.Path();
    std::ofstream(folder / "probe9.PAR") << "saved earlier";
    std::ofstream(folder / "Report 2026-12-15.pdf") << "a report";
    Wembra saveOpen(nullptr, ".PAR");
    saveOpen.SetInitialFolder(folder.string());
    saveOpen.SetFilePrefix("PU");
    struct Case {
        const char* what;
        bool save;
        const char* typed;  // nullptr: the name the dialog proposes
        const char* chosen;
    };
    const Case cases[] = {
        {"a bare name", true, "probe1", "probe1.PAR"},
        {"the name proposed", true, nullptr, "PU.PAR"},
        {"a name with the extension", true, "probe2.PAR", "probe2.PAR"},
        {"a name with another extension", true, "notes.txt", "notes.txt"},
        {"open", false, "probe9.PAR", "probe9.PAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScopedDialogAnswers answers;
        QStringList filters;
        QString offered;
        answers.Add([&](QDialog& d) {
            auto& dialog = dynamic_cast<QFileDialog&>(d);
            filters = dialog.nameFilters();
            offered = dialog.selectedNameFilter();
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            if (c.typed != nullptr) name->setText(c.typed);
            d.accept();  // the Save or Open button
        });
        const std::string path = c.save ? saveOpen.SaveFileName() : saveOpen.OpenFileName();
        EXPECT_EQ(path, (folder / c.chosen).string());
        EXPECT_EQ(filters, QStringList({"Parameter Files (*.PAR)", "All Files (*)"}));
        EXPECT_EQ(offered, "Parameter Files (*.PAR)");
    }
}

}  // namespace
}  // namespace platform::outside
