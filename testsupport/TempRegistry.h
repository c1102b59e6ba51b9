// A registry store in a fresh temporary folder for the life of a test; the folder
// goes when the object does, and the store then points at nothing persistent.
//   testsupport::TempRegistry registry;            // in a fixture
//   registry.Folder() / "extra.hive";              // room for the test's own files
#pragma once

#include <filesystem>

namespace testsupport {

class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    // The test's own folder; the store lives in its subfolder "store".
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace testsupport
