// The save/open control: reading SaveFileName or OpenFileName runs the file dialog,
// starting in InitialFolder (a drive path such as "C:\Results" maps below its drive
// root), and answers the full path chosen, or "" when cancelled. The dialogs offer the
// files of the control's extension first. The folder of the last file chosen is kept in
// the registry; setting InitialFolder, which the window does when it loads, clears what
// saves killed in an earlier run left there and in the initial folder.
//   Wembra saveOpen(parent, ".PAR");
//   saveOpen->Put(Wembra::kFilePrefix, "PU");
//   std::string path = saveOpen->Get(Wembra::kSaveFileName).ToText();
#pragma once

#include <filesystem>
#include <string>

#include <QWidget>

#include "platform/com/Dispatch.h"

namespace platform::outside {

class Wembra : public QWidget, public Dispatch {
public:
    static constexpr DispId kInitialFolder = 4;
    static constexpr DispId kFilePrefix = 5;
    static constexpr DispId kSaveFileName = 6;
    static constexpr DispId kOpenFileName = 7;

    explicit Wembra(QWidget* parent = nullptr, std::string extension = {});
    ~Wembra() override;

    const std::string& InitialFolder() const { return initialFolder_; }
    void SetInitialFolder(std::string folder);
    const std::string& FilePrefix() const { return filePrefix_; }
    void SetFilePrefix(std::string prefix) { filePrefix_ = std::move(prefix); }
    // Run the dialogs.
    std::string SaveFileName() const;
    std::string OpenFileName() const;

    Variant InvokeMember(DispId id, InvokeKind kind, Args& args) override;
    DispId GetIdOfName(std::string_view name) const override;

private:
    std::filesystem::path StartFolder() const;
    std::string Chosen(std::string path) const;

    std::string extension_;
    std::string initialFolder_;
    std::string filePrefix_;
};

}  // namespace platform::outside
