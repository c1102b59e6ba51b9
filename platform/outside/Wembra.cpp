/*
 * Implements the save/open control. Automation reaches its four properties through a dispatch
 * table. Reading SaveFileName or OpenFileName runs the file dialog from the start folder, and the
 * answer passes through Chosen, which stores the chosen file's folder in the registry.
 * SetInitialFolder removes leftover temporary files from the start folder and from that stored
 * folder, so a folder stored in one run is cleaned when a later run sets InitialFolder.
 */
#include "platform/outside/Wembra.h"

#include <cstring>
#include <vector>

#include "platform/com/DispatchTable.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SaveTemp.h"
#include "platform/outside/FileDialog.h"
#include "platform/registry/Registry.h"

namespace platform::outside {

namespace {

// SaveFileName and OpenFileName have getters only, and each read opens a dialog.
const DispatchTable<Wembra>& Members() {
    static const auto table =
        DispatchTable<Wembra>()
            .Property(
                Wembra::kInitialFolder, "InitialFolder", [](Wembra& w) { return w.InitialFolder(); },
                [](Wembra& w, const Variant& v) { w.SetInitialFolder(v.ToText()); })
            .Property(
                Wembra::kFilePrefix, "FilePrefix", [](Wembra& w) { return w.FilePrefix(); },
                [](Wembra& w, const Variant& v) { w.SetFilePrefix(v.ToText()); })
            .Get(Wembra::kSaveFileName, "SaveFileName", [](Wembra& w) { return w.SaveFileName(); })
            .Get(Wembra::kOpenFileName, "OpenFileName", [](Wembra& w) { return w.OpenFileName(); });
    return table;
}

}  // namespace

namespace {

namespace reg = platform::registry;

constexpr const char* kMemoryKey = "Software\\Kelvark\\SaveOpen";
constexpr const char* kLastFolder = "LastFolder";

std::filesystem::path LastFolder() {
    reg::RegKey key;
    // A missing key, a failed read or a value that is not a string gives an empty path, which
    // SetInitialFolder skips.
    if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::CurrentUser), kMemoryKey, key) != reg::RegStatus::Success) return {};
    std::vector<std::uint8_t> text(1024);
    auto size = static_cast<std::uint32_t>(text.size());
    reg::ValueType type{};
    if (reg::RegQueryValue(key, kLastFolder, &type, text.data(), size) != reg::RegStatus::Success || type != reg::ValueType::Sz)
        return {};
    // The text is cut at its first zero byte within `size`, so a terminator stored with the value
    // is not part of the path.
    return std::filesystem::path(std::string(reinterpret_cast<const char*>(text.data()), strnlen(reinterpret_cast<const char*>(text.data()), size)));
}

// Only for the clean-up at the next start: a folder that cannot be kept is not cleared then.
void RememberFolder(const std::filesystem::path& folder) {
    reg::RegKey key;
    // The key is created if missing; if that fails, nothing is remembered.
    if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::CurrentUser), kMemoryKey, key) != reg::RegStatus::Success) return;
    // The size passed includes the terminating zero, which LastFolder drops again.
    const std::string text = folder.string();
    (void)reg::RegSetValue(key, kLastFolder, reg::ValueType::Sz, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                           static_cast<std::uint32_t>(text.size() + 1));
}

}  // namespace

Wembra::Wembra(QWidget* parent, std::string extension) : QWidget(parent), extension_(std::move(extension)) {
    setVisible(false);
}

void Wembra::SetInitialFolder(std::string folder) {
    initialFolder_ = std::move(folder);
    // The clean-up runs on every set, for the mapped start folder and then for the remembered one;
    // an empty path is skipped.
    if (const auto start = StartFolder(); !start.empty()) fs::RemoveLeftoverTemps(start);
    if (const auto last = LastFolder(); !last.empty()) fs::RemoveLeftoverTemps(last);
}

Wembra::~Wembra() = default;

std::filesystem::path Wembra::StartFolder() const {
    // An empty InitialFolder gives the dialog an empty start folder.
    if (initialFolder_.empty()) return {};
    // A drive path that MapWindowsPath can map is used in mapped form; any other text is used as
    // given.
    if (auto mapped = fs::MapWindowsPath(initialFolder_)) return *mapped;
    return std::filesystem::path(initialFolder_);
}

std::string Wembra::Chosen(std::string path) const {
    // A cancelled dialog answers "", which leaves the remembered folder as it was.
    if (!path.empty()) RememberFolder(std::filesystem::path(path).parent_path());
    return path;
}

std::string Wembra::SaveFileName() const {
    return Chosen(RunFileDialog({FileDialogKind::Save, StartFolder(), filePrefix_, extension_}));
}

std::string Wembra::OpenFileName() const {
    // The open dialog gets no proposed file prefix.
    return Chosen(RunFileDialog({FileDialogKind::Open, StartFolder(), {}, extension_}));
}

Variant Wembra::InvokeMember(DispId id, InvokeKind kind, Args& args) { return Members().Invoke(*this, id, kind, args); }

DispId Wembra::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

}  // namespace platform::outside
