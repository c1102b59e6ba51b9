// The temporary file a save writes beside its target and renames over it, so that the
// target is always the old file or the new one. Its name, ".<target>.<pid>.XXXXXX.orvex-tmp",
// carries the writer's process id: a later save into the folder, or an open from it,
// removes what writers that are gone left behind and keeps a live writer's file.
// Every failure keeps the system's reason, for the caller (Error()) and for a host behind a
// Boolean interface (TakeWriteFailure()).
//   SaveTemp temp(target);                      // also clears dead writers' leftovers
//   if (!temp.Write(bytes, n)) return false;
//   return temp.Commit(SaveTemp::Durability::Synced);
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace platform::fs {

class SaveTemp {
public:
    enum class Durability { Synced, Unsynced };

    // Creates the temporary file with `mode`; IsOpen() tells whether that worked.
    explicit SaveTemp(const std::filesystem::path& target, mode_t mode = 0644);
    ~SaveTemp();  // closes and removes the temporary file unless it was committed
    SaveTemp(const SaveTemp&) = delete;
    SaveTemp& operator=(const SaveTemp&) = delete;

    bool IsOpen() const noexcept { return !path_.empty(); }
    // Writes all of `data`; false with the reason kept when a byte does not reach the file.
    [[nodiscard]] bool Write(const void* data, std::size_t size);
    // For a caller that writes through its own stream: keeps `error` (an errno value) as
    // the reason the save failed, and answers false.
    [[nodiscard]] bool Fail(int error);
    // Why the save failed (creating, writing, syncing, closing or renaming); empty before.
    std::error_code Error() const noexcept { return error_; }
    // -1 once released or when not open.
    int Descriptor() const noexcept { return fd_; }
    // The caller takes the descriptor (to wrap it in a stream, say) and closes it before Commit.
    int ReleaseDescriptor() noexcept;
    const std::string& Path() const noexcept { return path_; }

    // Renames the temporary file over the target, closing a held descriptor first. Synced:
    // the data reaches the disk before the rename and the folder after it.
    [[nodiscard]] bool Commit(Durability durability);

private:
    std::filesystem::path target_;
    std::string path_;
    int fd_ = -1;
    std::error_code error_;
};

// The last save of this thread that failed: the file it was for and the system's reason.
struct WriteFailure {
    std::filesystem::path file;
    std::error_code reason;
    // "cannot write to <file>: <reason>"
    std::string Text() const;
};
// Takes (and forgets) the last failure of a save on this thread; nullopt when none failed
// since the last take. A host that calls a save through an interface that answers only
// yes or no asks here why.
std::optional<WriteFailure> TakeWriteFailure();

// Writes `bytes` as the whole new content of `target` through a SaveTemp, synced; on
// failure the target is left as it was, nothing else is left, and the reason is returned.
[[nodiscard]] std::error_code WriteWholeFile(const std::filesystem::path& target, std::string_view bytes, mode_t mode = 0644);

// Removes from `folder` the temporary files of saves whose writers are gone: names of
// SaveTemp's form whose pid is no running process (none, or one that ended and is not
// yet reaped), or this process's own while it is not writing them. Anything else, and anything that cannot be removed, stays. An empty
// path is the working folder, as a file name's parent_path() gives it.
void RemoveLeftoverTemps(const std::filesystem::path& folder);

}  // namespace platform::fs
