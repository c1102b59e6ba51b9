#include "platform/outside/Wembra.h"

#include <gtest/gtest.h>

#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"
#include "testsupport/TempFolder.h"

namespace platform::outside {
namespace {

TEST(WembraTest, DialogsStartInTheInitialFolderAndAnswerThePathOrNothing) {
    const testsupport::TempFolder temp;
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
    EXPECT_EQ(dialogs.Requests(), (std::vector<FileDialogRequest>{{FileDialogKind::Save, folder, "PU"},
                                                                  {FileDialogKind::Open, folder, ""}}));
    fs::SetDriveRoot('C', {});
}

}  // namespace
}  // namespace platform::outside
