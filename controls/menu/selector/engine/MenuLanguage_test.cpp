/*
 * Checks how MenuLanguage picks its library: the language-code file before the "00" file, no
 * library for missing or unsafe codes or an unloadable file, texts and access key read from the
 * chosen library, and freeing of the library held before. The fixture points the system folder at
 * a temporary folder with Tolq in it. Host writes and loads a host library with the given texts 98
 * and 99, and MenuLibrary writes a control library under the name FindFile would build.
 */
#include "controls/menu/selector/engine/MenuLanguage.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "controls/menu/LadrinTestSupport.h"
#include "platform/fs/SystemFolders.h"
#include "platform/text/LanguageLibrary.h"
#include "testsupport/TempFolder.h"

namespace controls::menu {
namespace {

namespace fs = std::filesystem;

// A system folder of its own with a "Tolq" folder; host libraries are written beside it.
class MenuLanguageTest : public testing::Test {
protected:
    MenuLanguageTest() {
        // Each test gets its own system folder. The destructor frees every host library loaded and
        // clears the setting, so none of it leaks into the next test.
        fs::create_directories(root_ / "system" / "Tolq");
        platform::fs::SetSystemFolder(root_ / "system");
    }
    ~MenuLanguageTest() override {
        for (std::uint32_t h : hosts_) platform::text::FreeLanguageLibrary(h);
        platform::fs::SetSystemFolder({});
    }

    static void Write(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }
    // A menu library in the Tolq folder whose cell 0 and caption name it.
    void MenuLibrary(const std::string& name, const std::string& cell0) {
        // The caption begins with "&" and ends with cell0, so the library also yields an access
        // key.
        Write(Tolq() / name, "LANGUAGE-LIBRARY 1\n101 \"" + cell0 + "\"\n109 \"&Men\xC3\xBC " + cell0 + "\"\n");
    }
    // A loaded host library with the given texts 98 and 99 (an empty one left out).
    std::uint32_t Host(const std::string& tag, const std::string& language) {
        std::string content = "LANGUAGE-LIBRARY 1\n";
        // Leaving a code out models a host library that lacks it, which FindFile must refuse.
        if (!tag.empty()) content += "98 \"" + tag + "\"\n";
        if (!language.empty()) content += "99 \"" + language + "\"\n";
        // Each host library gets its own numbered file: host0.dll, host1.dll and so on.
        const fs::path file = root_ / ("host" + std::to_string(hosts_.size()) + ".dll");
        Write(file, content);
        const std::uint32_t h = platform::text::LoadLanguageLibrary(file);
        // A load failure is recorded but does not stop the test; the 0 handle is still returned.
        EXPECT_NE(h, 0u);
        hosts_.push_back(h);
        return h;
    }
    fs::path Tolq() const { return root_ / "system" / "Tolq"; }

    testsupport::TempFolder folder_;
    const fs::path& root_ = folder_.Path();
    std::vector<std::uint32_t> hosts_;
};

TEST_F(MenuLanguageTest, TheLanguageCodeComesFirstThenCode00ElseTheBuiltInTexts) {
    struct Case {
        const char* name;
        bool withCode;
        bool with00;
        const char* cell0;  // what the chosen library, or the built-in table, says
    };
    const Case cases[] = {
        {"both files", true, true, "CODE"},
        {"only the 00 file", false, true, "NULL"},
        {"neither", false, false, "BASICS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tolq is rebuilt for each case, so no file written for an earlier case can be found.
        fs::remove_all(Tolq());
        fs::create_directories(Tolq());
        if (c.withCode) MenuLibrary("Zv01" + std::string(MenuLanguage::kModelCode) + "02.dll", "CODE");
        if (c.with00) MenuLibrary("Zv01" + std::string(MenuLanguage::kModelCode) + "00.dll", "NULL");

        MenuLanguage lang;
        lang.ChooseFrom(Host("01", "02"));
        EXPECT_EQ(lang.Texts().cells[0], c.cell0);
        // A handle is held exactly when one of the two files exists.
        EXPECT_EQ(lang.Handle() != 0, c.withCode || c.with00);
    }
}

TEST_F(MenuLanguageTest, NoLibraryWithoutBothCodesOrWithCodesThatAreNoPlainNames) {
    // The file each name would reach, were it used.
    MenuLibrary("Zv01" + std::string(MenuLanguage::kModelCode) + "00.dll", "FOUND");
    // With Tolq/Zv and system/x in place, the tag "/../../x/Zv01" would resolve through Tolq/Zv to
    // system/x, where the "OUTSIDE" library is. Only the code check keeps it from loading.
    fs::create_directories(root_ / "system" / "x");
    fs::create_directories(Tolq() / "Zv");
    MenuLibrary("../x/Zv01" + std::string(MenuLanguage::kModelCode) + "00.dll", "OUTSIDE");
    struct Case {
        const char* tag;
        const char* language;
    };
    // The cases are a missing language, a missing tag, path separators in either code, a space,
    // and nine characters, one more than the limit of 8.
    const Case cases[] = {{"01", ""}, {"", "02"}, {"/../../x/Zv01", "02"}, {"01", "0/../02"}, {"0 1", "02"}, {"012345678", "02"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "98 '" << c.tag << "' 99 '" << c.language << "'");
        MenuLanguage lang;
        lang.ChooseFrom(Host(c.tag, c.language));
        EXPECT_EQ(lang.Handle(), 0u);
        EXPECT_EQ(lang.Texts().cells[0], "BASICS");
    }
    MenuLanguage none;
    // A host handle of 0 yields no library either.
    none.ChooseFrom(0);
    EXPECT_EQ(none.Handle(), 0u);
}

TEST_F(MenuLanguageTest, ALibraryThatIsNoStringTableIsNotLoaded) {
    // These bytes are not LANGUAGE-LIBRARY text, so the file is found by name but does not load
    // and the handle stays 0.
    Write(Tolq() / ("Zv01" + std::string(MenuLanguage::kModelCode) + "02.dll"), std::string("\x7f" "ELF\x02\x01\x01\0\0", 9));
    MenuLanguage lang;
    lang.ChooseFrom(Host("01", "02"));
    EXPECT_EQ(lang.Handle(), 0u);
    EXPECT_EQ(lang.Texts().caption, "&Menu Selection");
}

TEST_F(MenuLanguageTest, TextsComeFromTheLibraryAndTheAccessKeyFromItsCaption) {
    const std::string name = "Zv01" + std::string(MenuLanguage::kModelCode) + "02.dll";
    struct Case {
        const char* caption;  // as the library holds it; empty: left out
        std::optional<char> key;
    };
    // A key counts only when the byte after "&" is ASCII. The last case has a non-ASCII byte there
    // and gets no key.
    const Case cases[] = {{"&Men\xC3\xBC", 'm'}, {"Auswahl &Men\xC3\xBC", 'm'}, {"Men\xC3\xBC", std::nullopt},
                          {"", std::nullopt},   {"&\xC3\x9C" "bersicht", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::string content = "LANGUAGE-LIBRARY 1\n101 \"GRUNDLAGEN\"\n108 \"MESSEN\"\n";
        // An empty caption in the table means text 109 is left out of the library.
        if (*c.caption) content += "109 \"" + std::string(c.caption) + "\"\n";
        Write(Tolq() / name, content);
        MenuLanguage lang;
        lang.ChooseFrom(Host("01", "02"));
        ASSERT_NE(lang.Handle(), 0u);
        EXPECT_EQ(lang.Texts().cells[0], "GRUNDLAGEN");
        EXPECT_EQ(lang.Texts().cells[1], "");  // missing from the library
        EXPECT_EQ(lang.Texts().cells[7], "MESSEN");
        EXPECT_EQ(lang.Texts().caption, c.caption);
        EXPECT_EQ(lang.Texts().accessKey, c.key);
    }
    const MenuTexts builtIn = BuiltInMenuTexts();
    EXPECT_EQ(builtIn.cells[6], "DAC/TCG");
    EXPECT_EQ(builtIn.accessKey, 'm');
}

TEST_F(MenuLanguageTest, AChoiceFreesTheLibraryItHeldEvenWhenItFindsNone) {
    MenuLibrary("Zv01" + std::string(MenuLanguage::kModelCode) + "02.dll", "CODE");
    MenuLanguage lang;
    lang.ChooseFrom(Host("01", "02"));
    const std::uint32_t first = lang.Handle();
    ASSERT_NE(first, 0u);
    // Choosing again with the same codes loads the file anew and frees the first handle, whose
    // path lookup then comes back empty.
    lang.ChooseFrom(Host("01", "02"));
    EXPECT_NE(lang.Handle(), 0u);
    EXPECT_TRUE(platform::text::LanguageLibraryPath(first).empty());
    const std::uint32_t second = lang.Handle();
    // Tag "07" matches no file, yet the second library is still freed and the built-in texts
    // return.
    lang.ChooseFrom(Host("07", "02"));
    EXPECT_EQ(lang.Handle(), 0u);
    EXPECT_TRUE(platform::text::LanguageLibraryPath(second).empty());
    EXPECT_EQ(lang.Texts().cells[0], "BASICS");
}

}  // namespace
}  // namespace controls::menu
