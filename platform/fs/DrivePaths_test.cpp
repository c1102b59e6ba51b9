/*
 * Tests MapWindowsPath against Windows drive-letter paths. Accepted paths must map below the root
 * folder set for their drive. Relative paths, rooted paths without a drive, UNC paths,
 * drive-relative paths, paths that climb out of the root and drives without a root must all give
 * nullopt. The fixture sets drive C to root_ before each test and clears C and D after it, so a
 * root set in one test never reaches another.
 */
#include "platform/fs/DrivePaths.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace platform::fs {
namespace {

class DrivePathsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDriveRoot('C', root_); }
    void TearDown() override {
        SetDriveRoot('C', {});
        // D is cleared as well because RootsAreSettablePerDriveAndCDefaultsToHome sets it.
        SetDriveRoot('D', {});
    }
    const std::filesystem::path root_ = "/tmp/orvex-drive-c";
};

TEST_F(DrivePathsTest, MapsBelowTheDriveRoot) {
    struct Case {
        const char* windows;
        std::filesystem::path expected;
    };
    // Both separators and a lower-case drive letter are accepted. Doubled separators and "."
    // vanish, and ".." is resolved inside the root. "..." is an ordinary name, and non-ASCII names
    // and the case of letters are kept.
    const Case cases[] = {
        {"C:\\ORVEX 2007 Results\\x.par", root_ / "ORVEX 2007 Results" / "x.par"},
        {"c:/Results/x.par", root_ / "Results" / "x.par"},
        {"C:\\", root_},
        {"C:", root_},
        {"C:\\\\a\\.\\b\\\\", root_ / "a" / "b"},
        {"C:\\a\\..\\b", root_ / "b"},
        {"C:\\a\\b\\..\\..", root_},
        {"C:\\...\\x", root_ / "..." / "x"},
        {"C:\\Gr\u00FC\u00DFe\\f.PAR", root_ / "Gr\u00FC\u00DFe" / "f.PAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(MapWindowsPath(c.windows), c.expected);
    }
}

TEST_F(DrivePathsTest, RefusesPathsThatAreNotAbsoluteOrLeaveTheRoot) {
    // The last case is built with an explicit length of 8, so it holds an embedded NUL byte that a
    // plain literal would cut off.
    const std::string_view cases[] = {
        "",
        "Results\\x.par",
        "..\\x",
        "\\Results\\x.par",
        "\\\\server\\share\\x",
        "C:Results\\x.par",
        "C:\\..",
        "C:\\a\\..\\..\\etc\\passwd",
        "C:/../../etc/passwd",
        "1:\\x",
        "E:\\x",  // no root set
        std::string_view("C:\\a\0b\\x", 8),
    };
    for (const auto c : cases) {
        SCOPED_TRACE(std::string(c));
        EXPECT_EQ(MapWindowsPath(c), std::nullopt);
    }
}

TEST_F(DrivePathsTest, RootsAreSettablePerDriveAndCDefaultsToHome) {
    SetDriveRoot('d', "/tmp/orvex-drive-d");
    EXPECT_EQ(MapWindowsPath("D:\\x"), std::filesystem::path("/tmp/orvex-drive-d/x"));
    EXPECT_EQ(DriveRoot('D'), std::filesystem::path("/tmp/orvex-drive-d"));
    SetDriveRoot('D', {});
    EXPECT_EQ(DriveRoot('D'), std::nullopt);

    // With C cleared, drive C falls back to $HOME, so the test needs HOME set in its environment.
    SetDriveRoot('C', {});
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(MapWindowsPath("C:\\Results"), std::filesystem::path(home) / "Results");
}

}  // namespace
}  // namespace platform::fs
