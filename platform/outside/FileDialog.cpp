#include "platform/outside/FileDialog.h"

#include <utility>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>

#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"

namespace platform::outside {

namespace {

// `*` and `?` make a pattern, never a file's name; brackets are characters of a name.
bool IsPattern(const QString& text) { return text.contains('*') || text.contains('?'); }

// The pattern as the file list's name filter, its brackets matching themselves.
QString ListFilter(const QString& pattern) {
    QString filter;
    for (const QChar c : pattern) {
        if (c == '[')
            filter += QStringLiteral("[[]");
        else if (c == ']')
            filter += QStringLiteral("[]]");
        else
            filter += c;
    }
    return filter;
}

// The file dialog with the extension's rules, for the name as it is typed: under the
// extension's filter a name that does not end in it gets it, whatever dots it holds;
// under all files a name without a dot gets it. Open takes the parameter file named as
// typed or picked, else the one its name completes to as save would have written it.
// A folder the extension lands on is said, not entered; a folder named as typed is
// entered, as in every file dialog.
class ExtensionFileDialog : public QFileDialog {
public:
    ExtensionFileDialog(QWidget* parent, const QString& start, QString extension, bool save)
        : QFileDialog(parent, QString(), start), extension_(std::move(extension)), save_(save) {
        // The rules live in accept(), which a desktop's own dialog would not call.
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Open checks the file itself, so that a name without its extension may be typed.
        setFileMode(QFileDialog::AnyFile);
        setNameFilters({Filter(), "All Files (*)"});
    }

    void accept() override {
        auto* edit = findChild<QLineEdit*>("fileNameEdit");
        const QStringList files = selectedFiles();
        const QString text = edit != nullptr ? edit->text() : QString();
        if (files.isEmpty() || text.isEmpty() || text == "..") return QFileDialog::accept();
        // The dialog takes the first of several names (quoted), as it is.
        const QFileInfo typedInfo(files.front());
        // The file goes where it was typed, or nowhere: a folder part that is not there
        // is said.
        if (!QFileInfo(typedInfo.path()).isDir()) {
            Say(QDir::toNativeSeparators(typedInfo.path()) +
                "\nFolder not found.\nPlease verify the correct path was given.");
            return;
        }
        // A pattern lists the files of its folder that match it, as in every file dialog.
        if (IsPattern(typedInfo.fileName())) {
            ListMatching(typedInfo);
            return;
        }
        // Several names, or a folder as typed: the dialog's own way.
        if (files.size() != 1 || typedInfo.isDir()) return QFileDialog::accept();
        // Blanks around a name are slips of the keyboard, never part of a file's name.
        const QString name = WithoutBlanks(typedInfo.fileName());
        if (name.isEmpty()) return;
        const QString typed = QDir(typedInfo.path()).filePath(name);
        const QString file = Completed(typed);
        if (QFileInfo(file).isDir()) {
            Say(QDir::toNativeSeparators(file) + "\nis a folder.\nPlease give another file name.");
            return;
        }
        if (!save_ && !QFileInfo(file).isFile()) {
            Say(QDir::toNativeSeparators(typed) + "\nFile not found.\nPlease verify the correct file name was given.");
            return;
        }
        // The dialog answers what its list selects and its name box names: the name it
        // completes to is selected in place of the one typed (which the list may show).
        // selectFile leaves a name box that has the focus as it is (Enter pressed there),
        // so the box is given the name itself.
        if (file != files.front()) {
            selectFile(file);
            if (edit != nullptr) edit->setText(QFileInfo(file).fileName());
        }
        QFileDialog::accept();
    }

private:
    QString Filter() const { return "Parameter Files (*" + extension_ + ")"; }

    // The list shows the files of the pattern's folder that match it; the file type
    // chosen, and with it the completion of the next name, stays.
    void ListMatching(const QFileInfo& pattern) {
        if (QDir(pattern.path()) != directory()) setDirectory(pattern.path());
        if (auto* model = findChild<QFileSystemModel*>()) model->setNameFilters({ListFilter(pattern.fileName())});
    }

    static QString WithoutBlanks(QString name) {
        while (name.startsWith(' ')) name.remove(0, 1);
        while (name.endsWith(' ')) name.chop(1);
        return name;
    }

    QString Completed(const QString& typed) const {
        const bool byExtension = selectedNameFilter() == Filter();
        const bool hasExtension = typed.endsWith(extension_, Qt::CaseInsensitive);
        if (save_) {
            const bool complete = byExtension ? hasExtension : QFileInfo(typed).fileName().contains('.');
            return complete ? typed : typed + extension_;
        }
        if (!byExtension) return typed;
        // A name that ends in the extension, in any case, names its file: `old.par` beside
        // `old.PAR` is the later save, and a list pick gives that name too.
        if (hasExtension && QFileInfo(typed).isFile()) return typed;
        // Else the parameter file the name completes to: the extension as the save gives it,
        // then in the case a user typed it when saving; the name as typed only when neither
        // is there.
        const QString base = hasExtension ? typed.left(typed.size() - extension_.size()) : typed;
        if (QFileInfo(base + extension_).isFile()) return base + extension_;
        if (const QString found = WithExtensionInAnyCase(base); !found.isEmpty()) return found;
        return typed;
    }

    // The file of the folder named `base` and the extension in any case; "" when none.
    QString WithExtensionInAnyCase(const QString& base) const {
        const QFileInfo info(base);
        const QString wanted = info.fileName() + extension_;
        QDir folder(info.path());
        const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& candidate : names) {
            if (candidate.size() == wanted.size() && candidate.startsWith(info.fileName()) &&
                candidate.endsWith(extension_, Qt::CaseInsensitive))
                return folder.filePath(candidate);
        }
        return {};
    }

    void Say(const QString& text) {
        platform::ui::ShowMessageBox({text.toStdString(), windowTitle().toStdString(), platform::ui::MsgButtons::Ok,
                                      platform::ui::MsgIcon::Exclamation});
    }

    QString extension_;
    bool save_;
};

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
        if (!request.extension.empty()) {
            platform::ui::Modal<ExtensionFileDialog> dialog(QApplication::activeWindow(), start,
                                                           QString::fromStdString(request.extension), save);
            return Chosen(*dialog, dialog.Run());
        }
        platform::ui::Modal<QFileDialog> dialog(QApplication::activeWindow(), QString(), start);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        return Chosen(*dialog, dialog.Run());
    }

private:
    static std::string Chosen(const QFileDialog& dialog, int result) {
        if (result != QDialog::Accepted) return {};
        const QStringList chosen = dialog.selectedFiles();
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
