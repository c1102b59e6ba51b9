/*
 * Tests SaveTemp, WriteWholeFile and RemoveLeftoverTemps in real folders made by TempFolder. Each
 * test counts the folder's entries to prove what a save leaves behind. The tests check that a
 * commit replaces the target and an abandoned save leaves nothing. They check that a failure's
 * reason reaches both the returned error_code and TakeWriteFailure exactly once. They check that
 * the clean-up removes only files of writers that are gone, however the folder is spelled,
 * including a child process killed mid-save.
 */
#include "platform/fs/SaveTemp.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/FileSizeLimit.h"
#include "testsupport/SaveLeftovers.h"
#include "testsupport/TempFolder.h"

namespace platform::fs {
namespace {

namespace stdfs = std::filesystem;
using testsupport::SaveLeftovers;

std::string Contents(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts every entry, hidden temporary files included, so 1 means only the target is there.
std::size_t FilesIn(const stdfs::path& folder) {
    return static_cast<std::size_t>(std::distance(stdfs::directory_iterator(folder), stdfs::directory_iterator()));
}

TEST(SaveTemp, ACommittedSaveReplacesTheTargetAndAnAbandonedOneLeavesNothing) {
    testsupport::TempFolder folder;
    const auto target = folder.Path() / "scan.fmp";
    std::ofstream(target) << "old";
    {
        SaveTemp temp(target);
        ASSERT_TRUE(temp.IsOpen());
        // find returning 0 means the temporary name begins with "." + target name + "." + this pid
        // + ".".
        EXPECT_EQ(stdfs::path(temp.Path()).filename().string().find(".scan.fmp." + std::to_string(getpid()) + "."), 0u);
        ASSERT_EQ(::write(temp.Descriptor(), "half", 4), 4);
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
    SaveTemp temp(target);
    ASSERT_EQ(::write(temp.Descriptor(), "new", 3), 3);
    ASSERT_TRUE(temp.Commit(SaveTemp::Durability::Synced));
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
    // The default mode is 0644; masking with perms::all drops any bits beyond the permission bits.
    EXPECT_EQ((stdfs::status(target).permissions() & stdfs::perms::all), stdfs::perms(0644));
}

// A write that does not reach the disk whole, for want of room or of its folder, fails
// with the system's reason, keeps the old file and leaves nothing else; the reason stays
// for a host that hears only "not saved".
TEST(SaveTemp, AWholeFileThatCannotBeWrittenFailsWithTheReasonAndLeavesTheOldFile) {
    testsupport::TempFolder folder;
    const auto target = folder.Path() / "report.pdf";
    const std::string bytes(64 * 1024, 'x');
    struct Case {
        const char* what;
        stdfs::path file;
        std::string reason;
    };
    const Case cases[] = {
        {"no room", target, "File too large"},
        {"no folder", folder.Path() / "gone" / "report.pdf", "No such file or directory"},
    };
    std::ofstream(target) << "old";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        {
            testsupport::FileSizeLimit noRoom(4096);
            // The 64 KiB of bytes are sixteen times the 4096 given to noRoom, which is only in
            // scope for this one call.
            error = WriteWholeFile(c.file, bytes);
        }
        EXPECT_EQ(error.message(), c.reason);
        EXPECT_EQ(Contents(target), "old");
        EXPECT_EQ(FilesIn(folder.Path()), 1u);
        const auto failure = TakeWriteFailure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Text(), "cannot write to " + c.file.string() + ": " + c.reason);
        // TakeWriteFailure exchanges the stored failure for nullopt, so a second take finds
        // nothing.
        EXPECT_FALSE(TakeWriteFailure()) << "told once";
    }
    // An empty error_code converts to false, so EXPECT_FALSE here asserts success.
    EXPECT_FALSE(WriteWholeFile(target, bytes));
    EXPECT_EQ(Contents(target), bytes);
    // A successful save records no failure, and the loop's takes emptied the store before.
    EXPECT_FALSE(TakeWriteFailure());
}

TEST(SaveTemp, ASaveRemovesDeadWritersLeftoversAndKeepsLiveWritersFiles) {
    testsupport::TempFolder folder;
    const SaveLeftovers left(folder.Path(), "weld.wsc");
    const std::string dead = std::to_string(left.DeadPid());
    // This process's own save in progress: its pid is ours, but the in-process registry knows it
    // by device and inode, so it must stay.
    SaveTemp running(folder.Path() / "other.par");  // this process's own save under way
    struct Case {
        std::string name;
        bool removed;
    };
    // A file is removed only when its name is hidden, ends in ".orvex-tmp", has exactly six
    // characters between the last two dots before the suffix and a target name of at least one
    // character, and its pid is gone. "short" has five characters, so it is kept. ".keep" breaks
    // the suffix. "." + dead has an empty target name.
    const Case cases[] = {
        {left.Dead().filename().string(), true},
        {left.Zombie().filename().string(), true},  // ended, not yet reaped by its parent
        {SaveLeftovers::NameFor("map.fmp", left.DeadPid(), "Qq9_0x"), true},
        {SaveLeftovers::NameFor("a.b.c", getpid(), "zzzzzz"), true},  // an earlier process with our pid
        {left.Live().filename().string(), false},
        {stdfs::path(running.Path()).filename().string(), false},
        {SaveLeftovers::NameFor("map.fmp", left.DeadPid(), "short"), false},
        {"map.fmp." + dead + ".a1B2c3.orvex-tmp", false},  // not hidden: no name of ours
        {".map.fmp." + dead + ".a1B2c3", false},
        {"." + dead + ".a1B2c3.orvex-tmp", false},
        {SaveLeftovers::NameFor("map.fmp", left.DeadPid()) + ".keep", false},
        {"map.fmp", false},
    };
    // Files the helper or the running save already made are skipped so their contents stay
    // untouched.
    for (const Case& c : cases)
        if (!stdfs::exists(folder.Path() / c.name)) std::ofstream(folder.Path() / c.name) << "x";
    // Constructing a SaveTemp cleans its folder before creating its own file, which is what the
    // loop below checks.
    SaveTemp next(folder.Path() / "next.fmp");
    ASSERT_TRUE(next.IsOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stdfs::exists(folder.Path() / c.name), !c.removed);
    }
    EXPECT_TRUE(stdfs::exists(next.Path()));
}

// A writer killed in the middle of its save, as a user's kill or a crash does it.
// The clean-up knows this process's saves by the file, not by how the folder was spelled.
TEST(SaveTemp, ASaveInProgressSurvivesACleanUpOfItsFolderSpelledOtherwise) {
    testsupport::TempFolder folder;
    const auto real = folder.Path() / "results";
    stdfs::create_directory(real);
    stdfs::create_directory_symlink(real, folder.Path() / "link");
    // Four spellings of the same folder: through ".", through "..", through a symlink and with a
    // trailing slash. The registry compares device and inode, so each must still recognise the
    // file.
    const stdfs::path spellings[] = {real / ".", real / ".." / "results", folder.Path() / "link", real.string() + "/"};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.string());
        SaveTemp temp(real / "PU000001.PAR");
        ASSERT_TRUE(temp.IsOpen());
        ASSERT_EQ(::write(temp.Descriptor(), "saved", 5), 5);
        RemoveLeftoverTemps(spelling);
        EXPECT_TRUE(stdfs::exists(temp.Path()));
        EXPECT_TRUE(temp.Commit(SaveTemp::Durability::Unsynced));
        EXPECT_EQ(Contents(real / "PU000001.PAR"), "saved");
    }
}

// A forked child starts a save and then waits. The parent kills and reaps it, so the child's pid
// no longer exists, and the next save into the folder must remove the file the child left.
TEST(SaveTemp, WhatAKilledWriterLeftGoesWithTheNextSave) {
    testsupport::TempFolder folder;
    const auto target = folder.Path() / "scan.tfd";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        SaveTemp temp(target);
        const bool wrote = temp.IsOpen() && ::write(temp.Descriptor(), "half a scan", 11) == 11;
        (void)!::write(ready[1], wrote ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(answer, 'y');
    kill(writer, SIGKILL);
    // Reaping turns the child from a zombie into no process, so kill(pid, 0) answers ESRCH.
    ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
    ASSERT_EQ(FilesIn(folder.Path()), 1u) << "the killed save's temporary file";

    SaveTemp next(target);
    // Committing with nothing written renames an empty temporary file, so exactly one entry, the
    // target, remains.
    ASSERT_TRUE(next.Commit(SaveTemp::Durability::Unsynced));
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
    EXPECT_TRUE(stdfs::exists(target));
}

}  // namespace
}  // namespace platform::fs
