/*
 * Tests the language-library reader and the handle registry: escapes, comments, byte-order mark
 * and line endings, the 254-character cut, the line each fault reports, and loading, looking up
 * and freeing libraries from files written to a temporary folder.
 */
#include "platform/text/LanguageLibrary.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/TempFolder.h"

namespace platform::text {
namespace {

class LanguageLibraryTest : public ::testing::Test {
protected:
    // Written in binary, so the content's own line endings reach the parser unchanged.
    std::filesystem::path Write(const std::string& name, const std::string& content) {
        const auto file = dir_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    testsupport::TempFolder temp_;
    // Refers into temp_, which is declared first and so is built before this reference is bound.
    const std::filesystem::path& dir_ = temp_.Path();
};

TEST_F(LanguageLibraryTest, ParsesTextsWithEscapesCommentsAndLineEnds) {
    // One input covers a byte-order mark, CR LF and LF endings, a signature with surrounding
    // blanks, a tab before the text, blanks after the quote, an empty text, the largest number and
    // no final newline.
    const auto table = ParseLanguageTable(
        "\xEF\xBB\xBF# German\r\n"
        "\r\n"
        "  LANGUAGE-LIBRARY 1  \r\n"
        "113 \"Achtung!\"\r\n"
        "\t# indented comment\n"
        "114\t\"Zeile\\neins \\\"zwei\\\" \\\\ \\r\\t.\"   \n"
        "115 \"\"\n"
        "2147483647 \"Gr\u00FC\u00DFe \u03A9\"");
    ASSERT_FALSE(table.error) << *table.error << " at line " << table.errorLine;
    const std::map<std::int32_t, std::string> expected = {
        {113, "Achtung!"},
        {114, "Zeile\neins \"zwei\" \\ \r\t."},
        {115, ""},
        {2147483647, "Gr\u00FC\u00DFe \u03A9"},
    };
    EXPECT_EQ(table.texts, expected);
}

// The limit counts characters: 300 two-byte letters keep 254 letters, while a text of exactly 254
// plain characters stays whole.
TEST_F(LanguageLibraryTest, TextsAreCutAt254Characters) {
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "\u00E4";  // two bytes, one character
    const auto table = ParseLanguageTable("LANGUAGE-LIBRARY 1\n1 \"" + longText + "\"\n2 \"" +
                                          std::string(254, 'x') + "\"\n");
    ASSERT_FALSE(table.error) << *table.error;
    std::string cut;
    for (int i = 0; i < 254; ++i) cut += "\u00E4";
    EXPECT_EQ(table.texts.at(1), cut);
    EXPECT_EQ(table.texts.at(2), std::string(254, 'x'));
}

TEST_F(LanguageLibraryTest, FaultsNameTheirLine) {
    struct Case {
        const char* what;
        std::string content;
        int line;
    };
    const Case cases[] = {
        {"empty file", "", 0},
        {"comments only", "# nothing\n\n", 0},
        {"no signature", "113 \"Attention!\"\n", 1},
        {"wrong version", "LANGUAGE-LIBRARY 2\n", 1},
        {"no number", "LANGUAGE-LIBRARY 1\n\"text\"\n", 2},
        {"negative number", "LANGUAGE-LIBRARY 1\n-1 \"text\"\n", 2},
        {"number too big", "LANGUAGE-LIBRARY 1\n2147483648 \"text\"\n", 2},
        {"no blank before text", "LANGUAGE-LIBRARY 1\n113\"text\"\n", 2},
        {"unquoted text", "LANGUAGE-LIBRARY 1\n113 text\n", 2},
        {"unterminated", "LANGUAGE-LIBRARY 1\n113 \"text\n", 2},
        {"escape at line end", "LANGUAGE-LIBRARY 1\n113 \"text\\\n", 2},
        {"unknown escape", "LANGUAGE-LIBRARY 1\n113 \"a\\x41\"\n", 2},
        {"trailing junk", "LANGUAGE-LIBRARY 1\n113 \"a\" b\n", 2},
        {"raw control character", "LANGUAGE-LIBRARY 1\n113 \"a\x01\"\n", 2},
        {"lone carriage return", "LANGUAGE-LIBRARY 1\n113 \"a\rb\"\n", 2},
        {"bad UTF-8", "LANGUAGE-LIBRARY 1\n1 \"ok\"\n113 \"\xC3(\"\n", 3},
        {"bad UTF-8 in a comment", "# \xFF\nLANGUAGE-LIBRARY 1\n", 1},
        {"duplicate number", "LANGUAGE-LIBRARY 1\n113 \"a\"\n114 \"b\"\n113 \"c\"\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto table = ParseLanguageTable(c.content);
        ASSERT_TRUE(table.error.has_value());
        EXPECT_EQ(table.errorLine, c.line) << *table.error;
        // A fault leaves no texts, not even those parsed before the bad line.
        EXPECT_TRUE(table.texts.empty());
    }
}

TEST_F(LanguageLibraryTest, LoadedLibraryAnswersByHandleUntilFreed) {
    const auto file = Write("Zv00xx00.dll", "LANGUAGE-LIBRARY 1\n113 \"Achtung!\"\n114 \"\"\n");
    const std::uint32_t h = LoadLanguageLibrary(file);
    ASSERT_NE(h, 0u);
    // Loading the same file twice gives two separate handles, so freeing one leaves the other
    // working.
    const std::uint32_t h2 = LoadLanguageLibrary(file);
    EXPECT_NE(h2, h);

    EXPECT_EQ(LanguageLibraryPath(h), file);
    EXPECT_EQ(LoadLibraryString(h, 113), "Achtung!");
    EXPECT_EQ(LoadLibraryString(h, 114), std::nullopt) << "an empty text counts as missing";
    EXPECT_EQ(LoadLibraryString(h, 112), std::nullopt);
    // Handle 0 is never given out, so it finds nothing.
    EXPECT_EQ(LoadLibraryString(0, 113), std::nullopt);

    FreeLanguageLibrary(h);
    EXPECT_EQ(LoadLibraryString(h, 113), std::nullopt);
    EXPECT_EQ(LanguageLibraryPath(h), std::filesystem::path());
    EXPECT_EQ(LoadLibraryString(h2, 113), "Achtung!") << "the other handle stays";
    FreeLanguageLibrary(h2);
    FreeLanguageLibrary(h2);  // twice: harmless
}

TEST_F(LanguageLibraryTest, UnreadableOrMalformedFilesLoadNothing) {
    // The binary file faults because it is not UTF-8, and the half-valid file loads nothing, not
    // even its good first entry.
    const std::filesystem::path cases[] = {
        dir_ / "missing.dll",
        dir_,  // a folder
        Write("binary.dll", std::string("MZ\x90\0\x03\0\0\0", 8)),
        Write("half.dll", "LANGUAGE-LIBRARY 1\n113 \"Achtung!\"\n114 broken\n"),
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(LoadLanguageLibrary(file), 0u);
        EXPECT_TRUE(ReadLanguageTable(file).error.has_value());
    }
}

}  // namespace
}  // namespace platform::text
