/*
 * Tests the save/open form in a fresh temporary folder. The message box recorder captures each box
 * and can supply an answer. Mode resets the global module to prefix "PU", extension ".PAR" and the
 * chosen mode, since the form reads everything from there.
 */
#include "dialogs/SavOpnFrm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;

struct SavOpnTest : testing::Test {
    fs::path folder;
    platform::ui::ScopedMessageBoxRecorder boxes;

    void SetUp() override {
        // A random suffix keeps runs from sharing a folder.
        folder = fs::temp_directory_path() / ("savopn-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        Mode(true);
    }
    void TearDown() override {
        fs::remove_all(folder);
        instrument::Module() = {};
    }
    static void Mode(bool save) {
        instrument::Module() = {};
        instrument::Module().ParamFilePrefix = "PU";
        instrument::Module().ParamFileExtension = ".PAR";
        instrument::Module().ModelTag = "Tag";
        instrument::Module().SaveDialogMode = save;
    }
    void Touch(const std::string& name) const { std::ofstream(folder / name) << "x"; }
    // Each call builds and loads a new form, so the proposal reflects the files present now.
    SavOpnFrm Opened() const {
        SavOpnFrm form(folder);
        form.Load();
        return form;
    }
};

TEST_F(SavOpnTest, ProposesTheNextFreeNumberUntilTheUserNamesAFile) {
    // An empty folder gives n = 1.
    EXPECT_EQ(Opened().FileName(), "PU000001.PAR");
    Touch("a.txt");
    Touch("b.PAR");
    Touch("PU000004.PAR");
    SavOpnFrm form = Opened();
    // Two unrelated files and PU000004.PAR give a start of 4, which is taken, so 5.
    EXPECT_EQ(form.FileName(), "PU000005.PAR");
    form.TypeName("mine");
    // After typing, a folder change no longer replaces the name.
    form.ChangeFolder(folder);
    EXPECT_EQ(form.FileName(), "mine");
}

TEST_F(SavOpnTest, SaveChecksTheNameAndAsksBeforeReplacing) {
    struct Case { const char* typed; bool saved; const char* file; };
    // A folder named "ordner.PAR" makes "ordner" fail after passing the name check.
    fs::create_directory(folder / "ordner.PAR");  // a folder in the way
    const Case cases[] = {{"report", true, "report.PAR"},        {"report.par", true, "report.par"},
                          {"probe.1", true, "probe.1.PAR"},      {"my report", false, ""},
                          {"ninechars", false, ""},              {"*.PAR", false, ""},
                          {"", false, ""},                        {"ordner", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A refused save leaves ParamFileName untouched, so it is cleared to see each case alone.
        instrument::Module().ParamFileName.clear();
        SavOpnFrm form = Opened();
        form.TypeName(c.typed);
        EXPECT_EQ(form.Save(), c.saved);
        EXPECT_EQ(instrument::Module().ParamFileName, c.saved ? (folder / c.file).string() : "");
        if (!c.saved) {
            EXPECT_EQ(boxes.Shown().back().text,
                      std::string(" ") + c.typed + "\r Non Correct File Name! Try Again Or Refer To Operating Manual");
        }
    }
    Touch("old.PAR");
    SavOpnFrm form = Opened();
    form.TypeName("old");
    // Only this box is answered No; the form stays open with the file kept.
    boxes.Answer(platform::ui::MsgResult::No);
    EXPECT_FALSE(form.Save());
    EXPECT_EQ(boxes.Shown().back().text, " old\r Already Exists Do You Want To Replace It?");
    EXPECT_FALSE(form.Closed());
    // The form asks again, and an answer other than No lets the save through.
    EXPECT_TRUE(form.Save());  // Yes
}

TEST_F(SavOpnTest, OpenTriesTheExtensionTwiceAndRemembersTheFolder) {
    Mode(false);
    SavOpnFrm form = Opened();
    // In open mode nothing is proposed; the name shows the pattern.
    EXPECT_EQ(form.FileName(), "*.PAR");
    form.TypeName("x");
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(boxes.Shown().back().text, " x\r File Not Present");
    Touch("x.PAR.PAR");
    EXPECT_TRUE(form.Open());
    EXPECT_EQ(instrument::Module().ParamFileName, (folder / "x.PAR.PAR").string());
    Touch("y.PAR");
    SavOpnFrm again(fs::temp_directory_path());
    // Load moves from the temp directory to the folder the earlier Open stored.
    again.Load();
    EXPECT_EQ(again.Folder(), folder);
    EXPECT_TRUE(again.ConfirmFile("y.PAR"));
    EXPECT_EQ(instrument::Module().ParamFileName, (folder / "y.PAR").string());
}

// A file saved with the extension as typed is found by its name alone; the extension
// as the form gives it comes first.
TEST_F(SavOpnTest, OpenFindsTheExtensionInAnyCase) {
    Touch("report.par");
    // An existing "both" with no extension is never reached: the form adds ".PAR" before looking.
    Touch("both");
    Touch("both.PAR");
    Touch("both.par");
    Touch("twice.PAR.Par");
    Mode(false);
    struct Case {
        const char* typed;
        const char* opened;
    };
    for (const Case c : {Case{"report", "report.par"}, Case{"report.PAR", "report.par"}, Case{"both", "both.PAR"},
                         Case{"twice", "twice.PAR.Par"}}) {
        SCOPED_TRACE(c.typed);
        SavOpnFrm form = Opened();
        form.TypeName(c.typed);
        EXPECT_TRUE(form.Open());
        EXPECT_EQ(instrument::Module().ParamFileName, (folder / c.opened).string());
    }
    // Every case opened without a message box.
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace dialogs
