/*
 * These tests check how the channel finds its help file whenever a language library is set through
 * MultilanguageID. The fixture resets the shared module, points the system and library folders
 * into a temporary folder, and builds small language libraries whose text 99 is the language code.
 * Each case creates its files, loads a library, and checks HelpFile and NoHelp before removing
 * everything again.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "platform/fs/SystemFolders.h"
#include "platform/text/LanguageLibrary.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using instrument::Module;
using platform::Variant;

class KovraHelpTest : public testing::Test {
protected:
    KovraHelpTest() {
        // The module is shared state, so it is cleared here and in the destructor to keep one
        // test's settings out of the next.
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        fs::create_directories(System());
        fs::create_directories(Library());
        platform::fs::SetSystemFolder(System());
        platform::fs::SetLibraryFolder(Library());
        ch.Initialize(Variant("Kovra1"), Variant::Missing(), Variant::Missing());
    }
    ~KovraHelpTest() override {
        // The folders are set back so that later tests do not see the deleted temporary ones.
        platform::fs::SetSystemFolder({});
        platform::fs::SetLibraryFolder({});
        Module() = {};
    }
    fs::path System() const { return temp.Path() / "system"; }
    fs::path Library() const { return temp.Path() / "lib"; }
    static void Touch(const fs::path& file) { std::ofstream(file) << "help"; }
    // A language library whose language code (text 99) is `code`.
    std::uint32_t Language(const std::string& code) {
        // The counter gives every library a new file, so no case reuses a library file from an
        // earlier case.
        const fs::path file = temp.Path() / ("lang" + std::to_string(++languages) + ".dll");
        std::ofstream(file) << "LANGUAGE-LIBRARY 1\n99 \"" << code << "\"\n";
        return platform::text::LoadLanguageLibrary(file);
    }

    int languages = 0;
    testsupport::TempFolder temp;
    testsupport::RegisterTrace trace{800, 576};
    Kovra ch;
};

TEST_F(KovraHelpTest, TheHelpFileIsTheLibrarysOwnElseTheSystemsByLanguageCode) {
    struct Case {
        const char* name;
        std::string code;
        std::vector<fs::path> files;  // relative to the temporary folder
        std::string expected;         // relative; "" for no help
    };
    const Case cases[] = {
        {"the library's own", "03", {"lib/Hepvor03.hlp", "system/Release.ita"}, "lib/Hepvor03.hlp"},
        {"the system's by code", "03", {"system/Release.ita"}, "system/Release.ita"},
        {"an unknown code takes English", "09", {"system/Release.eng"}, "system/Release.eng"},
        {"none", "01", {"system/Release.eng"}, ""},
        // The system's file holds nothing of the code: any code finds it.
        {"a code outside the short-code rule", "en-GB", {"system/Release.eng"}, "system/Release.eng"},
        {"a code with path characters names no file of the library's", "0/", {"system/Release.eng"},
         "system/Release.eng"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : c.files) Touch(temp.Path() / f);
        const std::uint32_t language = Language(c.code);
        ASSERT_NE(language, 0u);
        ch.MultilanguageID(static_cast<std::int32_t>(language));
        // The expected path is built from the temporary folder, exactly as FindHelpFile joins it.
        EXPECT_EQ(Module().HelpFile, c.expected.empty() ? "" : (temp.Path() / c.expected).string());
        EXPECT_EQ(Module().NoHelp, c.expected.empty());
        for (const auto& f : c.files) fs::remove(temp.Path() / f);
        platform::text::FreeLanguageLibrary(language);
    }

    // With handle 0, NoHelp is set but HelpFile is left alone, so a marker value proves it was not
    // cleared.
    Module().HelpFile = "kept";
    ch.MultilanguageID(0);
    EXPECT_TRUE(Module().NoHelp);
    EXPECT_EQ(Module().HelpFile, "kept") << "without a library the help file is left alone";
}

}  // namespace
}  // namespace engine
