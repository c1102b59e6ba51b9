#include "host/HostPaths.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "testsupport/TempFolder.h"

namespace host {
namespace {

TEST(HostPaths, AFolderIsMadeOrTheReasonNamesThePathInTheWay) {
    testsupport::TempFolder temp;
    const auto file = temp.Path() / "file";
    std::ofstream(file) << "x";
    struct Case {
        std::filesystem::path folder;
        std::optional<std::string> why;
    };
    const Case cases[] = {
        {temp.Path(), std::nullopt},
        {temp.Path() / "a" / "b", std::nullopt},
        {file, file.string() + " is a file, not a folder"},
        {file / "sub", "cannot create " + (file / "sub").string() + ": " + file.string() + " is a file, not a folder"},
        {"", "an empty path is no folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        EXPECT_EQ(PrepareFolder(c.folder), c.why);
        if (!c.why) {
            EXPECT_TRUE(std::filesystem::is_directory(c.folder));
        }
    }
    EXPECT_EQ(CheckStoreFolder(""), "--registry needs a folder, not an empty path");
    EXPECT_EQ(CheckStoreFolder(file), "--registry: " + file.string() + " is a file, not a folder");
}

// What a program will write is checked before it writes anything: the answer names the
// path and gives the system's reason, and the check itself makes nothing.
TEST(HostPaths, FoldersAndFilesToWriteAreCheckedWithoutWriting) {
    testsupport::TempFolder temp;
    const auto file = temp.Path() / "file";
    std::ofstream(file) << "x";
    const auto missing = temp.Path() / "missing";
    struct Case {
        std::filesystem::path path;
        bool isFile;  // CheckFile, else CheckFolder
        std::optional<std::string> why;
    };
    const Case cases[] = {
        {missing / "a" / "b", false, std::nullopt},
        {temp.Path() / "x" / "", false, std::nullopt},
        {file / "sub", false, "cannot create " + (file / "sub").string() + ": " + file.string() + " is a file, not a folder"},
        {temp.Path() / "a.png", true, std::nullopt},
        {file, true, std::nullopt},
        {"a.png", true, std::nullopt},
        {missing / "a.png", true, "cannot write to " + (missing / "a.png").string() + ": No such file or directory"},
        {file / "a.png", true, "cannot write to " + (file / "a.png").string() + ": Not a directory"},
        {temp.Path(), true, temp.Path().string() + " is a folder, not a file"},
        {"", true, "an empty path is no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(c.isFile ? CheckFile(c.path) : CheckFolder(c.path), c.why);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "a.png"));
}

// Permission bits stop every user but the superuser; the programs' own runs cover both.
TEST(HostPaths, AFolderWithoutWritePermissionIsRefusedWithTheReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes past permission bits";
    testsupport::TempFolder temp;
    const auto locked = temp.Path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    EXPECT_EQ(CheckFolder(locked), "cannot write to " + locked.string() + ": Permission denied");
    // The reason of the create that would fail, not of a look afterwards.
    EXPECT_EQ(PrepareFolder(locked / "sub"), "cannot create " + (locked / "sub").string() + ": Permission denied");
    EXPECT_EQ(CheckFile(locked / "a.png"), "cannot write to " + (locked / "a.png").string() + ": Permission denied");
    EXPECT_EQ(CheckStoreFolder(locked), "--registry: cannot write to " + locked.string() + ": Permission denied");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST(HostPaths, SecondsAreAWholeFiniteNumberInRange) {
    struct Case {
        std::string_view text;
        std::optional<double> seconds;
    };
    const Case cases[] = {{"2", 2.0}, {"0.5", 0.5}, {"3600", 3600.0}, {"2xyz", std::nullopt}, {"-1", std::nullopt},
                          {"0", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt},
                          {"3601", std::nullopt}, {" 2", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSeconds(c.text, 3600), c.seconds);
    }
}

}  // namespace
}  // namespace host
