// Save and open file dialogs through one service, so that tests answer and record them.
//   FileDialogRequest r{FileDialogKind::Save, folder, "PU", ".PAR"};
//   std::string path = RunFileDialog(r);          // "" when cancelled
// Tests: ScopedFileDialogRecorder rec; rec.Answer("/tmp/x/PU1.PAR"); ... rec.Requests()
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::outside {

enum class FileDialogKind { Save, Open };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::filesystem::path folder;  // where the dialog starts; empty: the current folder
    std::string fileName;          // the name proposed (save dialog)
    // The files offered first (".PAR"), all files as the second choice. Under the first
    // a name saved without this extension gets it, under the second a name without any;
    // open finds a name typed without it. A pattern typed (`*`, `?`) lists the files it
    // matches; a folder typed that is not there is said. Empty: all files only.
    std::string extension;
    bool operator==(const FileDialogRequest&) const = default;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The full path chosen (UTF-8), or "" when cancelled.
    virtual std::string Run(const FileDialogRequest& request) = 0;
};

// Runs through the installed service; the default service is a Qt file dialog.
std::string RunFileDialog(const FileDialogRequest& request);

// Installs itself for its scope (tests). Unanswered dialogs are cancelled.
class ScopedFileDialogRecorder : public FileDialogService {
public:
    ScopedFileDialogRecorder();
    ~ScopedFileDialogRecorder() override;
    ScopedFileDialogRecorder(const ScopedFileDialogRecorder&) = delete;
    ScopedFileDialogRecorder& operator=(const ScopedFileDialogRecorder&) = delete;

    void Answer(std::string path) { answers_.push_back(std::move(path)); }
    const std::vector<FileDialogRequest>& Requests() const { return requests_; }
    std::string Run(const FileDialogRequest& request) override;

private:
    FileDialogService* previous_;
    std::deque<std::string> answers_;
    std::vector<FileDialogRequest> requests_;
};

}  // namespace platform::outside
