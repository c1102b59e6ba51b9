// Hive files as RegLoadKey reads them (a parameter file's PreDGS snapshot, a hive a
// user imports). A hive that loads is walked, saved and read back: what it saved must
// come back as it was loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzScratch.h"
#include "fuzz/RegistryScratch.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyNode.h"

namespace reg = platform::registry;

namespace {

// The name the input's hive is loaded, opened and unloaded under below the machine root.
constexpr const char* kName = "FUZZ";

// Values are matched by name, so their order may differ; children are matched by position, so
// their order must agree, and each pair must also share its name.
bool SameTree(const reg::KeyNode& a, const reg::KeyNode& b) {
    if (a.Children().size() != b.Children().size() || a.Values().size() != b.Values().size()) return false;
    for (std::size_t i = 0; i < a.Values().size(); ++i) {
        const reg::RegValue& x = a.Values()[i];
        const reg::RegValue* y = b.FindValue(x.name);
        if (y == nullptr || y->name != x.name || y->type != x.type || y->data != x.data) return false;
    }
    for (std::size_t i = 0; i < a.Children().size(); ++i) {
        const auto& x = *a.Children()[i];
        const auto& y = *b.Children()[i];
        if (x.Name() != y.Name() || !SameTree(x, y)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The store is emptied once per process, not per input; each input unloads what it loaded.
    static const bool ready = (fuzz::FreshRegistryStore(), true);
    static_cast<void>(ready);
    const fuzz::ScratchFile file(data, size, "input.hiv");
    if (reg::RegLoadKey(reg::RootKey::LocalMachine, kName, file.Path()) != reg::RegStatus::Success) return 0;

    reg::RegKey top;
    if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), kName, top) != reg::RegStatus::Success) {
        std::fprintf(stderr, "hive: the loaded hive does not open\n");
        std::abort();
    }
    fuzz::WalkTree(top);

    const auto saved = fuzz::ScratchFolder() / "saved.hiv";
    // A save that fails is not checked further; only a hive that saved must read back the same.
    if (reg::RegSaveKey(top, saved, reg::Durability::Scratch) == reg::RegStatus::Success) {
        std::shared_ptr<reg::KeyNode> back;
        if (reg::HiveFile::Read(saved, kName, reg::KeyNode::Kind::LoadedHive, back) != reg::RegStatus::Success ||
            !SameTree(*top.Node(), *back)) {
            std::fprintf(stderr, "hive: a saved hive does not read back as it was loaded\n");
            std::abort();
        }
    }
    // The saved file is removed, with any error in removing it ignored.
    std::error_code ec;
    std::filesystem::remove(saved, ec);
    top.Close();
    // Every hive that loaded must unload again, since the next input loads under the same name.
    if (reg::RegUnloadKey(reg::RootKey::LocalMachine, kName) != reg::RegStatus::Success) {
        std::fprintf(stderr, "hive: the loaded hive does not unload\n");
        std::abort();
    }
    return 0;
}
