// A fresh, empty folder of its own for the life of a test; it goes, with everything
// in it, when the object does. Header-only, as TempRegistry, so that tests linking the
// shared platform runtime use it too.
//   testsupport::TempFolder temp;
//   const auto file = temp.Path() / "channel.PAR";
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class TempFolder {
public:
    // Where the folder lives. In memory (/dev/shm, where the system has it) for what syncs
    // every write to its medium, as the registry's store does: on a machine busy with other
    // work each sync waits for the disk behind that work's writes, and no test asks for its
    // files to outlive the machine.
    enum class Medium { Disk, Memory };

    explicit TempFolder(Medium medium = Medium::Disk) {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (std::error_code ec; medium == Medium::Memory && std::filesystem::is_directory("/dev/shm", ec) &&
                                access("/dev/shm", W_OK | X_OK) == 0)
            base = "/dev/shm";
        std::string pattern = (base / "orvex-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
