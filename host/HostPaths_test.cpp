#include "host/HostPaths.h"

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
