#include "platform/fs/SystemFolders.h"

#include <gtest/gtest.h>

namespace platform::fs {
namespace {

TEST(SystemFoldersTest, DefaultsLieInTheInstallationAndTheSystemTemp) {
    const auto system = GetSystemFolder();
    EXPECT_TRUE(system.is_absolute()) << system;
    EXPECT_EQ(system.filename(), "system");
    EXPECT_TRUE(std::filesystem::is_directory(system.parent_path())) << system;
    EXPECT_EQ(GetTempFolder(), std::filesystem::temp_directory_path());
}

TEST(SystemFoldersTest, SetFoldersAnswerUntilReset) {
    // The default is kept so that clearing the override can be checked against it.
    const auto system = GetSystemFolder();
    SetSystemFolder("/tmp/orvex-sys");
    SetTempFolder("/tmp/orvex-tmp");
    EXPECT_EQ(GetSystemFolder(), std::filesystem::path("/tmp/orvex-sys"));
    EXPECT_EQ(GetTempFolder(), std::filesystem::path("/tmp/orvex-tmp"));
    SetSystemFolder({});
    SetTempFolder({});
    EXPECT_EQ(GetSystemFolder(), system);
    EXPECT_EQ(GetTempFolder(), std::filesystem::temp_directory_path());
}

}  // namespace
}  // namespace platform::fs
