// A registry store in a fresh temporary folder for the life of a test; the folder
// goes when the object does, and the store then points at nothing persistent.
// Header-only, so that a test linking the shared platform runtime sets that store.
//   testsupport::TempRegistry registry;            // in a fixture
//   registry.Folder() / "extra.hive";              // room for the test's own files
#pragma once

#include <filesystem>
#include <fstream>

#include "platform/registry/Registry.h"
#include "testsupport/TempFolder.h"

namespace testsupport {

class TempRegistry {
public:
    // A test that writes the store often (a host's whole session in each of many child
    // processes) keeps it in memory.
    explicit TempRegistry(TempFolder::Medium medium = TempFolder::Medium::Disk) : folder_(medium) {
        std::filesystem::create_directories(Store());
        platform::registry::SetStoreFolder(Store());
    }
    ~TempRegistry() {
        // Leaves the store on an empty folder that is never written, so that nothing a
        // later test does reaches the user's own store.
        platform::registry::SetStoreFolder(folder_.Path() / "gone");
    }
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    // The test's own folder; the store lives in its subfolder "store".
    const std::filesystem::path& Folder() const { return folder_.Path(); }
    // The store's folder becomes a plain file: no change reaches the store from then on.
    void MakeStoreUnwritable() const {
        std::filesystem::remove_all(Store());
        std::ofstream(Store()) << "a file, not a folder";
    }

private:
    std::filesystem::path Store() const { return folder_.Path() / "store"; }

    TempFolder folder_;
};

}  // namespace testsupport
