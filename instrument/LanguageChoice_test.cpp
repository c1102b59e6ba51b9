/*
 * Tests LanguageChoice inside a temporary folder set as the system folder, with its language
 * subfolder created beforehand. Libraries and host resources are written as small text-format
 * language libraries. The first test checks candidate order, which file Choose prefers, and that
 * the previous handle is freed. The second places libraries where path characters could lead and
 * checks that such codes yield no candidates and load nothing.
 */
#include "instrument/LanguageChoice.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fs/SystemFolders.h"
#include "platform/text/LanguageLibrary.h"
#include "testsupport/TempFolder.h"

namespace instrument {
namespace {

namespace fs = std::filesystem;

class LanguageChoiceTest : public testing::Test {
protected:
    // Points the system folder into the temporary root so Folder() resolves to the subfolder made
    // here; the destructor frees every host library and restores the default.
    LanguageChoiceTest() {
        fs::create_directories(root_ / "system" / "Tolq");
        platform::fs::SetSystemFolder(root_ / "system");
    }
    ~LanguageChoiceTest() override {
        for (std::uint32_t h : hosts_) platform::text::FreeLanguageLibrary(h);
        platform::fs::SetSystemFolder({});
    }

    static void Library(const fs::path& file, const std::string& text113) {
        std::ofstream(file, std::ios::binary) << "LANGUAGE-LIBRARY 1\n113 \"" << text113 << "\"\n";
    }
    // A host resource whose texts 98 and 99 are the codes given.
    std::uint32_t Host(const std::string& firstName, const std::string& language) {
        auto quoted = [](std::string text) {
            // Doubles each backslash before quoting; the step of 2 moves past the pair just made
            // so the same backslash is not found again.
            for (std::size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2) text.insert(at, 1, '\\');
            return "\"" + text + "\"";
        };
        const fs::path file = root_ / ("host" + std::to_string(hosts_.size()) + ".dll");
        std::ofstream(file, std::ios::binary) << "LANGUAGE-LIBRARY 1\n98 " << quoted(firstName) << "\n99 "
                                              << quoted(language) << "\n";
        hosts_.push_back(platform::text::LoadLanguageLibrary(file));
        EXPECT_NE(hosts_.back(), 0u);
        return hosts_.back();
    }
    fs::path Tolq() const { return root_ / "system" / "Tolq"; }

    testsupport::TempFolder folder_;
    const fs::path& root_ = folder_.Path();
    std::vector<std::uint32_t> hosts_;
};

TEST_F(LanguageChoiceTest, TheEnglishCodesLookUpTheTwoNamesInOrder) {
    const auto names = LanguageChoice::Candidates(Tolq(), "00", "00");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], Tolq() / "Zv002700.dll");
    EXPECT_EQ(names[1], Tolq() / "Zv002007.dll");

    struct Case {
        const char* name;
        bool first, second;
        const char* expected;  // text 113 of the library chosen; "" for none
    };
    const Case cases[] = {
        {"both exist: the first", true, true, "first"},
        {"only the second", false, true, "second"},
        {"neither", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(names[0]);
        fs::remove(names[1]);
        if (c.first) Library(names[0], "first");
        if (c.second) Library(names[1], "second");
        // The second name is loaded as the "previous" handle so its freeing can be checked; when
        // that file does not exist the handle is 0.
        const std::uint32_t previous = platform::text::LoadLanguageLibrary(names[1]);
        const std::uint32_t chosen = LanguageChoice::Choose(0, previous);
        EXPECT_EQ(platform::text::LoadLibraryString(chosen, 113).value_or(""), c.expected);
        // A freed handle no longer reports a path; this is checked only when a different library
        // was chosen.
        if (previous != 0 && previous != chosen) {
            EXPECT_TRUE(platform::text::LanguageLibraryPath(previous).empty()) << "the previous library is freed";
        }
        platform::text::FreeLanguageLibrary(chosen);
    }
}

TEST_F(LanguageChoiceTest, CodesThatAreNotShortAlphanumericCodesNameNoFile) {
    // A library the path characters would reach, were they taken.
    fs::create_directories(root_ / "system" / "x");
    // Libraries where "Zv..2700.dll" would resolve, so an empty result shows the codes were
    // refused, not that the files were missing.
    Library(root_ / "system" / "Zv..2700.dll", "escaped");
    Library(Tolq() / "Zv..2700.dll", "escaped");
    const std::pair<std::string, std::string> codes[] = {
        {"../..", "00"}, {"00", "..\\x"}, {"0/0", "00"}, {"00", "0 0"}, {"", "00"}, {"00", "123456789"},
    };
    for (const auto& [first, language] : codes) {
        SCOPED_TRACE(first + " / " + language);
        EXPECT_TRUE(LanguageChoice::Candidates(Tolq(), first, language).empty());
        // The same codes, delivered through a host's texts 98 and 99, make Choose load nothing.
        EXPECT_EQ(LanguageChoice::Choose(Host(first, language), 0), 0u);
    }
}

}  // namespace
}  // namespace instrument
