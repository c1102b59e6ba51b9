#include "platform/outside/Wembra.h"

#include "platform/com/DispatchTable.h"
#include "platform/fs/DrivePaths.h"
#include "platform/outside/FileDialog.h"

namespace platform::outside {

namespace {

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

Wembra::Wembra(QWidget* parent) : QWidget(parent) { setVisible(false); }

Wembra::~Wembra() = default;

std::filesystem::path Wembra::StartFolder() const {
    if (initialFolder_.empty()) return {};
    if (auto mapped = fs::MapWindowsPath(initialFolder_)) return *mapped;
    return std::filesystem::path(initialFolder_);
}

std::string Wembra::SaveFileName() const {
    return RunFileDialog({FileDialogKind::Save, StartFolder(), filePrefix_});
}

std::string Wembra::OpenFileName() const { return RunFileDialog({FileDialogKind::Open, StartFolder(), {}}); }

Variant Wembra::InvokeMember(DispId id, InvokeKind kind, Args& args) { return Members().Invoke(*this, id, kind, args); }

DispId Wembra::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

}  // namespace platform::outside
