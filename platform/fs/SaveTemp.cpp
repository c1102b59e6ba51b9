#include "platform/fs/SaveTemp.h"

#include <cerrno>
#include <fstream>
#include <mutex>
#include <map>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/SystemReason.h"
namespace platform::fs {

namespace {

constexpr std::string_view kSuffix = ".orvex-tmp";
constexpr std::size_t kRandom = 6;  // what mkostemps puts in place of XXXXXX

// This process's temporary files while they are written: its own pid on a file does
// not tell a running save from one of an earlier process that had the same pid. They
// are known by device and inode, so a clean-up that reaches the folder by another
// spelling (a relative path, "d/.", a link) still knows them.
class Writing {
public:
    // Creates the file and notes it in one step, so that no other thread's clean-up
    // sees it unnoted.
    int Create(std::string& pattern, int suffixLength) {
        std::lock_guard lock(mutex_);  // guards files_
        const int fd = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
        struct stat st {};
        if (fd < 0) return fd;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            ::unlink(pattern.c_str());
            return -1;
        }
        files_.emplace(pattern, FileId{st.st_dev, st.st_ino});
        return fd;
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        files_.erase(path);
    }
    // Whether `file` is one of the files being written; a file that cannot be looked at
    // counts as one, so that nothing is removed on a guess.
    bool Contains(const std::filesystem::path& file) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) return true;
        std::lock_guard lock(mutex_);
        for (const auto& [path, id] : files_) {
            if (id.dev == st.st_dev && id.ino == st.st_ino) return true;
        }
        return false;
    }

private:
    struct FileId {
        dev_t dev;
        ino_t ino;
    };
    std::mutex mutex_;
    std::map<std::string, FileId> files_;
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

// A process that has ended but that its parent has not yet reaped (a zombie) still
// answers a signal; its state in /proc tells it writes nothing any more.
bool HasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t name = line.rfind(')');  // the command name may hold blanks and parentheses
    if (name == std::string::npos || name + 2 >= line.size()) return false;
    const char state = line[name + 2];
    return state == 'Z' || state == 'X';
}

bool IsLeftover(const std::filesystem::path& file) {
    const pid_t writer = WriterOf(file.filename().string());
    if (writer <= 0) return false;
    if (writer == ::getpid()) return !Now().Contains(file);
    // A process we may not signal is alive all the same.
    if (::kill(writer, 0) != 0) return errno == ESRCH;
    return HasEnded(writer);
}

thread_local std::optional<WriteFailure> lastFailure;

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
    if (fd < 0) {
        (void)Fail(errno);
        return;
    }
    fd_ = fd;
    path_ = std::move(pattern);
    if (::fchmod(fd_, mode) != 0) {
        (void)Fail(errno);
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

bool SaveTemp::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return Fail(path_.empty() ? error_.value() : EBADF);
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SaveTemp::Fail(int error) {
    if (error == 0) error = EIO;
    error_ = std::error_code(error, std::generic_category());
    lastFailure = WriteFailure{target_, error_};
    return false;
}

int SaveTemp::ReleaseDescriptor() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool SaveTemp::Commit(Durability durability) {
    if (path_.empty()) return Fail(error_ ? error_.value() : EBADF);
    const bool synced = durability == Durability::Synced;
    if (fd_ >= 0) {
        const bool flushed = !synced || ::fsync(fd_) == 0;
        const int flushError = errno;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!flushed) return Fail(flushError);
        if (!closed) return Fail(errno);
    } else if (synced && !SyncPath(path_, O_RDONLY)) {
        return Fail(errno);
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) return Fail(errno);
    Now().Remove(path_);
    path_.clear();
    if (synced) (void)SyncPath(FolderOf(target_).string(), O_RDONLY | O_DIRECTORY);  // makes the rename durable
    return true;
}

std::string WriteFailure::Text() const { return "cannot write to " + file.string() + ": " + platform::SystemReason(reason); }

std::optional<WriteFailure> TakeWriteFailure() { return std::exchange(lastFailure, std::nullopt); }

std::error_code WriteWholeFile(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
    SaveTemp temp(target, mode);
    if (!temp.Write(bytes.data(), bytes.size()) || !temp.Commit(SaveTemp::Durability::Synced)) return temp.Error();
    return {};
}

}  // namespace platform::fs
