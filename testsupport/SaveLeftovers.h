// Temporary files of saves as writers leave them: one of a process that has ended, one
// of a process that has ended but is not yet reaped (a zombie, reaped with this object),
// one of a process still running. Header-only, as TempFolder.
//   testsupport::SaveLeftovers left(folder, "scan.fmp");   // three files beside the target
//   ... save into or open from folder ...
//   EXPECT_FALSE(exists(left.Dead()));  EXPECT_TRUE(exists(left.Live()));
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testsupport {

class SaveLeftovers {
public:
    SaveLeftovers(const std::filesystem::path& folder, const std::string& target) {
        gone_ = fork();
        if (gone_ < 0) throw std::runtime_error("cannot fork");
        if (gone_ == 0) _exit(0);
        waitpid(gone_, nullptr, 0);
        unreaped_ = fork();
        if (unreaped_ < 0) throw std::runtime_error("cannot fork");
        if (unreaped_ == 0) _exit(0);
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(unreaped_), &info, WEXITED | WNOWAIT);  // ended, left unreaped
        alive_ = fork();
        if (alive_ < 0) throw std::runtime_error("cannot fork");
        if (alive_ == 0) {
            pause();
            _exit(0);
        }
        dead_ = Place(folder, target, gone_);
        zombie_ = Place(folder, target, unreaped_);
        live_ = Place(folder, target, alive_);
    }
    ~SaveLeftovers() {
        kill(alive_, SIGKILL);
        waitpid(alive_, nullptr, 0);
        waitpid(unreaped_, nullptr, 0);
    }
    SaveLeftovers(const SaveLeftovers&) = delete;
    SaveLeftovers& operator=(const SaveLeftovers&) = delete;

    // The name a writer with process id `pid` gives its temporary file for `target`.
    static std::string NameFor(const std::string& target, pid_t pid, const std::string& random = "a1B2c3") {
        return "." + target + "." + std::to_string(pid) + "." + random + ".orvex-tmp";
    }
    const std::filesystem::path& Dead() const { return dead_; }
    const std::filesystem::path& Zombie() const { return zombie_; }
    const std::filesystem::path& Live() const { return live_; }
    pid_t DeadPid() const { return gone_; }
    pid_t LivePid() const { return alive_; }

private:
    static std::filesystem::path Place(const std::filesystem::path& folder, const std::string& target, pid_t pid) {
        const auto file = folder / NameFor(target, pid);
        std::ofstream(file) << "half a scan";
        return file;
    }

    pid_t gone_ = -1;
    pid_t unreaped_ = -1;
    pid_t alive_ = -1;
    std::filesystem::path dead_, zombie_, live_;
};

}  // namespace testsupport
