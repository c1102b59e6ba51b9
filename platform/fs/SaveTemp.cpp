#include "platform/fs/SaveTemp.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fs {

namespace {

constexpr std::string_view kSuffix = ".orvex-tmp";
constexpr std::size_t kRandom = 6;  // what mkostemps puts in place of XXXXXX

// This process's temporary files while they are written: its own pid on a file does
// not tell a running save from one of an earlier process that had the same pid.
class Writing {
public:
    // Creates the file and notes it in one step, so that no other thread's clean-up
    // sees it unnoted.
    int Create(std::string& pattern, int suffixLength) {
        std::lock_guard lock(mutex_);  // guards paths_
        const int fd = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
        if (fd >= 0) paths_.insert(pattern);
        return fd;
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        paths_.erase(path);
    }
    bool Contains(const std::string& path) {
        std::lock_guard lock(mutex_);
        return paths_.contains(path);
    }

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

Writing& Now() {
    static Writing writing;
    return writing;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The writer's pid in a name ".<target>.<pid>.XXXXXX.orvex-tmp"; 0 for any other name.
pid_t WriterOf(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kSuffix)) return 0;
    name.remove_suffix(kSuffix.size());
    if (name.size() < kRandom + 1 || name[name.size() - kRandom - 1] != '.') return 0;
    name.remove_suffix(kRandom + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < 2) return 0;  // a target name of at least one character
    const std::string_view digits = name.substr(dot + 1);
    if (digits.empty() || digits.size() > 9) return 0;
    pid_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool IsLeftover(const std::filesystem::path& file) {
    const pid_t writer = WriterOf(file.filename().string());
    if (writer <= 0) return false;
    if (writer == ::getpid()) return !Now().Contains(file.string());
    // A process we may not signal is alive all the same.
    return ::kill(writer, 0) != 0 && errno == ESRCH;
}

[[nodiscard]] bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

void RemoveLeftoverTemps(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsLeftover(it->path())) continue;
        std::error_code removed;
        std::filesystem::remove(it->path(), removed);
    }
}

SaveTemp::SaveTemp(const std::filesystem::path& target, mode_t mode) : target_(target) {
    const std::filesystem::path folder = FolderOf(target);
    RemoveLeftoverTemps(folder);
    const std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + ".XXXXXX";
    std::string pattern = (folder / (name + std::string(kSuffix))).string();
    const int fd = Now().Create(pattern, static_cast<int>(kSuffix.size()));
    if (fd < 0) return;
    fd_ = fd;
    path_ = std::move(pattern);
    if (::fchmod(fd_, mode) != 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
        Now().Remove(path_);
        path_.clear();
    }
}

SaveTemp::~SaveTemp() {
    if (fd_ >= 0) ::close(fd_);
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    Now().Remove(path_);
}

int SaveTemp::ReleaseDescriptor() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool SaveTemp::Commit(Durability durability) {
    if (path_.empty()) return false;
    const bool synced = durability == Durability::Synced;
    if (fd_ >= 0) {
        const bool flushed = !synced || ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!flushed || !closed) return false;
    } else if (synced && !SyncPath(path_, O_RDONLY)) {
        return false;
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
    Now().Remove(path_);
    path_.clear();
    if (synced) (void)SyncPath(FolderOf(target_).string(), O_RDONLY | O_DIRECTORY);  // makes the rename durable
    return true;
}

}  // namespace platform::fs
