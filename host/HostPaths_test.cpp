/*
 * Tests the host path checks and ParseSeconds. Each check's answer is compared with its exact
 * message, and the file system is then inspected to show that checks create nothing and that
 * PrepareFolder both makes the folder and clears leftovers. When the test runs as the superuser,
 * the permission cases run in a forked child that has dropped to the user nobody. A locale case
 * compares the checks' reasons with those of real failed writes.
 */
#include "host/HostPaths.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/RegionalNumbers.h"
#include "platform/base/SystemReason.h"
#include "platform/fs/SaveTemp.h"
#include "testsupport/SaveLeftovers.h"
#include "testsupport/TempFolder.h"

namespace host {
namespace {

TEST(HostPaths, AFolderIsMadeOrTheReasonNamesThePathInTheWay) {
    testsupport::TempFolder temp;
    const auto file = temp.Path() / "file";
    // A plain file that blocks a folder, both where it is the folder asked for and where it is the
    // parent of one.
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
    // The leftovers exist before the loop, so PrepareFolder on temp.Path(), the first case, must
    // clear them: Dead and Zombie have to be gone afterwards and Live has to stay.
    const testsupport::SaveLeftovers left(temp.Path(), "scan.fmp");  // a save killed in an earlier run
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        EXPECT_EQ(PrepareFolder(c.folder), c.why);
        // Only a nullopt answer promises a folder, and that covers both the temporary folder,
        // which already exists, and a two-level folder that had to be made.
        if (!c.why) {
            EXPECT_TRUE(std::filesystem::is_directory(c.folder));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(left.Dead()));
    EXPECT_FALSE(std::filesystem::exists(left.Zombie()));
    EXPECT_TRUE(std::filesystem::exists(left.Live()));
    // CheckStoreFolder puts --registry in front of its answers, which CheckFolder does not.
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
    // A 300-character name is longer than one name may be, so creating it fails with the system's
    // File name too long; the answer gives that reason whether the long name is the last part of
    // the path or a parent.
    const auto tooLong = temp.Path() / std::string(300, 'n') / "sub";
    struct Case {
        std::filesystem::path path;
        bool isFile;  // CheckFile, else CheckFolder
        std::optional<std::string> why;
    };
    // A trailing separator still names folder x, and a bare relative file name passes. A file
    // under a missing folder gives No such file or directory, while one under a plain file gives
    // Not a directory.
    const Case cases[] = {
        {missing / "a" / "b", false, std::nullopt},
        {tooLong, false, "cannot create " + tooLong.string() + ": File name too long"},
        {tooLong.parent_path(), false, "cannot create " + tooLong.parent_path().string() + ": File name too long"},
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
    // Each of these three would exist had any check created what it looked at.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "a.png"));
}

// Runs `checks` as a user whom permission bits stop: this process's own user, or, for the
// superuser, whom they do not stop, the user nobody in a child process. Their answers,
// one a line.
std::string AsUnprivileged(const std::function<std::string()>& checks) {
    // Permission bits already apply to a non-root process, so the checks run here.
    if (::geteuid() != 0) return checks();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    // Only the child drops its credentials, so the test process stays the superuser.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        constexpr uid_t kNobody = 65534;
        // Groups go first, then the group id, then the user id, because once setresuid gives up
        // root the other two calls would be refused; exit 2 says the drop failed.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(2);
        const std::string answers = checks();
        // A short write exits 3, so the parent never takes partial answers as the whole.
        const bool wrote = ::write(pipeEnds[1], answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
        ::_exit(wrote ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    std::string answers;
    char buffer[512];
    // End of file comes only because the parent closed its own write end above; the child's end
    // closes at _exit.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answers.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that died, could not drop root or wrote short yields a fixed string that cannot
    // equal the expected answers.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the unprivileged child failed";
    return answers;
}

TEST(HostPaths, AFolderWithoutWritePermissionIsRefusedWithTheReason) {
    testsupport::TempFolder temp;
    // Others may pass through the temporary folder, so that the user nobody reaches the locked one.
    std::filesystem::permissions(temp.Path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    const auto locked = temp.Path() / "locked";
    std::filesystem::create_directory(locked);
    // Without the owner's write bit, locked cannot be written in by its owner, which is the case
    // when the test does not run as the superuser.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    const std::string answers = AsUnprivileged([&locked] {
        std::string all;
        // Each answer, or "written", goes on its own line in a fixed order, so one string
        // comparison covers all four checks.
        for (const auto& why : {CheckFolder(locked), PrepareFolder(locked / "sub"), CheckFile(locked / "a.png"),
                                CheckStoreFolder(locked)})
            all += why.value_or("written") + "\n";
        return all;
    });
    // The reason of the create that would fail, not of a look afterwards.
    EXPECT_EQ(answers, "cannot write to " + locked.string() + ": Permission denied\n" +
                       "cannot create " + (locked / "sub").string() + ": Permission denied\n" +
                       "cannot write to " + (locked / "a.png").string() + ": Permission denied\n" +
                       "--registry: cannot write to " + locked.string() + ": Permission denied\n");
    // PrepareFolder refused before it created anything.
    EXPECT_FALSE(std::filesystem::exists(locked / "sub"));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// A write that the process's file-size limit stops, as a full disk stops one; its failure.
std::optional<platform::fs::WriteFailure> WriteOverTheSizeLimit(const std::filesystem::path& file) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit becomes one byte and the hard limit is kept, so raising it back
    // afterwards needs no privilege.
    const rlimit small{1, limit.rlim_max};
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    ::setrlimit(RLIMIT_FSIZE, &small);
    // WriteWholeFile returns something on failure, so written is true only when it returned
    // nothing.
    const bool written = !platform::fs::WriteWholeFile(file, "more than one byte");
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, signal);
    // Taken after the limit and the signal handler are restored, this is the failure the write
    // itself recorded.
    auto failure = platform::fs::TakeWriteFailure();
    EXPECT_FALSE(written);
    return failure;
}

// Run by the comma-locale test (LC_ALL=de_DE.UTF-8); elsewhere it skips. The programs
// check their paths before the application sets the process locale, and write after.
TEST(HostPaths, UnderAGermanDesktopTheChecksGiveTheSystemsReasonInGermanAsTheWritesDo) {
    // An empty locale name selects the environment's locale, not the process's.
    if (platform::DecimalSeparatorOf("") != ",") GTEST_SKIP() << "the environment's locale is not the German one";
    testsupport::TempFolder temp;
    const auto file = temp.Path() / "file";
    std::ofstream(file) << "x";
    const auto tooLong = temp.Path() / std::string(300, 'a');
    // The process locale is kept so it can be put back once the cases are computed.
    const std::string processLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");  // as before the application starts
    const bool written = !platform::fs::WriteWholeFile(file / "x.png", "png");
    const auto failure = platform::fs::TakeWriteFailure();
    const auto tooBig = WriteOverTheSizeLimit(temp.Path() / "big.png");
    struct Case {
        std::optional<std::string> why;
        std::string reason;
    };
    // Every answer is computed while the process locale is C. The expected reasons are German, so
    // each must come from the environment's locale, as both the checks and the writes have to.
    const Case cases[] = {
        {CheckFile(file / "x.PAR"), "Ist kein Verzeichnis"},
        {CheckFolder(tooLong), "Der Dateiname ist zu lang"},
        {CheckStoreFolder(tooLong), "Der Dateiname ist zu lang"},
        {failure ? std::optional(failure->Text()) : std::nullopt, "Ist kein Verzeichnis"},  // a write
        // Reasons with letters beyond ASCII, as a full disk gives one.
        {tooBig ? std::optional(tooBig->Text()) : std::nullopt, "Die Datei ist zu groß"},
        {"x: " + platform::SystemReason(ENOSPC), "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
    };
    std::setlocale(LC_ALL, processLocale.c_str());
    EXPECT_FALSE(written);
    for (const Case& c : cases) {
        ASSERT_TRUE(c.why);
        SCOPED_TRACE(*c.why);
        // Only the reason after the last ": " is compared, since the path before it differs from
        // case to case.
        EXPECT_TRUE(c.why->ends_with(": " + c.reason));
    }
}

TEST(HostPaths, SecondsAreAWholeFiniteNumberInRange) {
    struct Case {
        std::string_view text;
        std::optional<double> seconds;
    };
    // The whole text must be a number, so a leading space and trailing letters are refused. 0
    // fails "above 0" and 3601 exceeds the maximum of 3600, which is itself accepted.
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
