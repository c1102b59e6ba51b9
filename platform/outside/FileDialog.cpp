#include "platform/outside/FileDialog.h"

#include <QApplication>
#include <QFileDialog>

#include "platform/ui/ModalDialog.h"

namespace platform::outside {

namespace {

class QtFileDialogService : public FileDialogService {
public:
    std::string Run(const FileDialogRequest& request) override {
        // Without a widget application nobody can answer: the dialog counts as cancelled.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return {};
        const QString folder = QString::fromStdString(request.folder.string());
        const bool save = request.kind == FileDialogKind::Save;
        const QString start = !save           ? folder
                              : folder.isEmpty() ? QString::fromStdString(request.fileName)
                                                 : QDir(folder).filePath(QString::fromStdString(request.fileName));
        // The active window, which a host may end while the dialog runs, owns the dialog.
        platform::ui::Modal<QFileDialog> dialog(QApplication::activeWindow(), QString(), start);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!request.extension.empty()) {
            const QString extension = QString::fromStdString(request.extension);
            dialog->setNameFilters({"Parameter Files (*" + extension + ")", "All Files (*)"});
            // The dialog checks the name with its extension before it asks to replace a file.
            if (save) dialog->setDefaultSuffix(extension.startsWith('.') ? extension.mid(1) : extension);
        }
        if (dialog.Run() != QDialog::Accepted) return {};
        const QStringList chosen = dialog->selectedFiles();
        return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
    }
};

QtFileDialogService& DefaultService() {
    static QtFileDialogService service;
    return service;
}

FileDialogService*& Installed() {
    static FileDialogService* service = &DefaultService();
    return service;
}

}  // namespace

std::string RunFileDialog(const FileDialogRequest& request) { return Installed()->Run(request); }

ScopedFileDialogRecorder::ScopedFileDialogRecorder() : previous_(Installed()) { Installed() = this; }

ScopedFileDialogRecorder::~ScopedFileDialogRecorder() { Installed() = previous_; }

std::string ScopedFileDialogRecorder::Run(const FileDialogRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) return {};
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

}  // namespace platform::outside
