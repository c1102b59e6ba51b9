// The save/open control: reading SaveFileName or OpenFileName runs the file dialog,
// starting in InitialFolder (a drive path such as "C:\Results" maps below its drive
// root), and answers the full path chosen, or "" when cancelled.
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

    explicit Wembra(QWidget* parent = nullptr);
    ~Wembra() override;

    const std::string& InitialFolder() const { return initialFolder_; }
    void SetInitialFolder(std::string folder) { initialFolder_ = std::move(folder); }
    const std::string& FilePrefix() const { return filePrefix_; }
    void SetFilePrefix(std::string prefix) { filePrefix_ = std::move(prefix); }
    // Run the dialogs.
    std::string SaveFileName() const;
    std::string OpenFileName() const;

    Variant InvokeMember(DispId id, InvokeKind kind, Args& args) override;
    DispId GetIdOfName(std::string_view name) const override;

private:
    std::filesystem::path StartFolder() const;

    std::string initialFolder_;
    std::string filePrefix_;
};

}  // namespace platform::outside
