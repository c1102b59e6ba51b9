#include "testsupport/TempRegistry.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/registry/Registry.h"

namespace testsupport {

TempRegistry::TempRegistry() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "store");
    platform::registry::SetStoreFolder(folder_ / "store");
}

TempRegistry::~TempRegistry() {
    // Leaves the store on an empty folder that is never written, so that nothing a
    // later test does reaches the user's own store.
    platform::registry::SetStoreFolder(folder_ / "gone");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace testsupport
