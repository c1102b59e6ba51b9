// The temporary file a save writes beside its target and renames over it, so that the
// target is always the old file or the new one. Its name, ".<target>.<pid>.XXXXXX.orvex-tmp",
// carries the writer's process id: a later save into the folder, or an open from it,
// removes what writers that are gone left behind and keeps a live writer's file.
//   SaveTemp temp(target);                      // also clears dead writers' leftovers
//   if (!temp.IsOpen()) return false;
//   write(temp.Descriptor(), bytes, n);  return temp.Commit(SaveTemp::Durability::Synced);
#pragma once

#include <filesystem>
#include <string>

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
};

// Removes from `folder` the temporary files of saves whose writers are gone: names of
// SaveTemp's form whose pid is no live process, or this process's own while it is not
// writing them. Anything else, and anything that cannot be removed, stays. An empty
// path is the working folder, as a file name's parent_path() gives it.
void RemoveLeftoverTemps(const std::filesystem::path& folder);

}  // namespace platform::fs
