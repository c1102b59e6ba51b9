/*
 * Qt face of the parameter-file save/open form over SavOpnFrm. The constructor creates the
 * controls and wires each signal to a logic call run inside RefusingOnError. Load fills the texts
 * and the button states, puts the window at the screen's bottom-left corner, and shows the current
 * folder and name. ShowFolder rebuilds both lists from the logic's folder after every change,
 * while the logic decides whether a new name is proposed. Save, Open or a confirmed file accept
 * the dialog only when the logic reports it closed, and done sends every other way out through the
 * logic's Cancel.
 */
#include "dialogs/views/SavOpnFrmView.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>
#include <vector>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "dialogs/views/HelpOnRightClick.h"
#include "dialogs/views/LibraryWindow.h"
#include "platform/fs/DrivePaths.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/OuterGeometry.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace fs = std::filesystem;

namespace {

// The list entry that stands for the parent folder. ShowFolder adds it and the folder handler maps
// it back to parent_path.
constexpr const char* kParent = "..";

// Each caption label is made the same way: centred, bold white text on blue, parented to the form
// so the form owns it.
QLabel* CaptionLabel(QWidget* form) {
    auto* label = new QLabel(form);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background: blue; font-weight: bold; }"));
    return label;
}

// Converts through c_str, so any text after an embedded null byte is dropped.
QString Qt8(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// Extensions must have the same length and match letter by letter, ignoring ASCII case. For
// example, ".par" matches ".PAR" but ".PA" does not. The extension passed in must include the dot,
// as path::extension does.
bool SameExtension(const fs::path& file, const std::string& extension) {
    const std::string ext = file.extension().string();
    return std::equal(ext.begin(), ext.end(), extension.begin(), extension.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

// The drive whose root holds `folder`, if any.
std::optional<char> DriveOf(const fs::path& folder) {
    // Tries letters A to Z and takes the first whose root holds the folder. A folder equal to the
    // root gives "." as its relative path, which still counts; another drive gives an empty path,
    // and a folder outside the root starts with "..".
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto root = platform::fs::DriveRoot(letter);
        if (!root) continue;
        const auto relative = folder.lexically_relative(*root);
        if (!relative.empty() && *relative.begin() != "..") return letter;
    }
    return std::nullopt;
}

}  // namespace

SavOpnFrmView::SavOpnFrmView(fs::path startFolder, QWidget* parent)
    : QDialog(parent), logic_(std::move(startFolder)) {
    MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    // Only a title bar: CustomizeWindowHint with WindowTitleHint alone shows none of the default
    // title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 4890 x 4725 twips is 326 x 315 pixels at 15 twips to the pixel, and setFixedSize keeps the
    // dialog at that size.
    setFixedSize(platform::ui::TwipsPx(4890), platform::ui::TwipsPx(4725));
    drivesLabel_ = CaptionLabel(this);
    foldersLabel_ = CaptionLabel(this);
    nameLabel_ = CaptionLabel(this);
    drives_ = new QComboBox(this);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Only drives with a root are listed. Each item shows the lower-case letter and a colon
        // and holds the upper-case letter as int data, which ShowFolder and ChooseDrive look up.
        if (platform::fs::DriveRoot(letter)) drives_->addItem(QString(QChar(std::tolower(letter))) + ":", int{letter});
    }
    folders_ = new QListWidget(this);
    name_ = new QLineEdit(this);
    files_ = new QListWidget(this);
    save_ = new QPushButton(this);
    open_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    platform::ui::SetControlId(*save_, kSaveId);
    platform::ui::SetControlId(*open_, kOpenId);
    platform::ui::SetControlId(*cancel_, kCancelId);
    HelpOnRightClick(*this, *save_, SavOpnFrm::kSaveHelp);
    HelpOnRightClick(*this, *open_, SavOpnFrm::kOpenHelp);
    HelpOnRightClick(*this, *cancel_, SavOpnFrm::kCancelHelp);

    using platform::ui::RefusingOnError;
    // Save and Open hand the logic's answer to Ended, so the dialog closes only when the logic
    // says it did.
    connect(save_, &QPushButton::clicked, this, [this] { RefusingOnError([&] { Ended(logic_.Save()); }); });
    connect(open_, &QPushButton::clicked, this, [this] { RefusingOnError([&] { Ended(logic_.Open()); }); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::SetCancelButton(*this, cancel_);
    // textEdited fires only for the user's edits, not for setText, so the names ShowName writes
    // are not fed back into TypeName.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        RefusingOnError([&] { logic_.TypeName(text.toStdString()); });
    });
    connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        RefusingOnError([&] {
            // A single click takes the file's name into the box without ending the dialog or
            // moving the focus.
            logic_.ClickFile(item->text().toStdString());
            ShowName();
        });
    });
    // A double click confirms the file: Save in save mode, Open otherwise.
    connect(files_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        RefusingOnError([&] {
            // ConfirmFile answers whether the logic closed; the name is shown first, so the box is
            // right even when the dialog stays open.
            const bool closed = logic_.ConfirmFile(item->text().toStdString());
            ShowName();
            Ended(closed);
        });
    });
    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        RefusingOnError([&] {
            const auto name = item->text().toStdString();
            // ".." goes to the parent of the logic's folder; any other entry goes to that
            // subfolder.
            EnterFolder(name == kParent ? logic_.Folder().parent_path() : logic_.Folder() / name);
        });
    });
    // activated fires only on the user's choice, so ShowFolder's setCurrentIndex does not call
    // ChooseDrive again.
    connect(drives_, &QComboBox::activated, this, [this](int index) { RefusingOnError([&] { ChooseDrive(index); }); });
}

SavOpnFrmView::~SavOpnFrmView() = default;

void SavOpnFrmView::Load() {
    setWindowTitle(Qt8(logic_.Text(210, "ORVEX Save/Open")));
    save_->setText(Qt8(logic_.Text(125, "&Save")));
    open_->setText(Qt8(logic_.Text(126, "&Open")));
    cancel_->setText(Qt8(logic_.Text(182, "&Cancel")));
    drivesLabel_->setText(Qt8(logic_.Text(207, "Drives:")));
    foldersLabel_->setText(Qt8(logic_.Text(208, "Directories:")));
    nameLabel_->setText(Qt8(logic_.Text(209, "File Name:")));
    // The logic's Load answers whether it proposed a name, which decides below between
    // ShowProposal and ShowName.
    const bool proposed = logic_.Load();
    save_->setEnabled(logic_.SaveEnabled());
    open_->setEnabled(logic_.OpenEnabled());
    // Save is made the default button when it is enabled, Open otherwise.
    platform::ui::SetDefaultButton(*this, logic_.SaveEnabled() ? save_ : open_);
    // The frame's bottom on the screen's: the window manager's frame counts, known or announced.
    if (const QScreen* s = screen()) {
        const QMargins frame = platform::ui::FrameMargins(*this);
        // Takes the framed height from the screen height so the frame's bottom meets the screen's.
        // For example, on a 1080-high screen a 315-high client with 30 pixels of frame gets y 735,
        // at x 0.
        platform::ui::MoveFrame(*this, QPoint(0, s->geometry().height() - size().grownBy(frame).height()), frame);
    }
    // Lays out the controls before the lists and the name are filled.
    LayOut();
    ShowFolder();
    if (proposed) {
        ShowProposal();
    } else {
        ShowName();
    }
}

void SavOpnFrmView::ShowFolder() {
    const fs::path& folder = logic_.Folder();
    folders_->clear();
    files_->clear();
    // has_relative_path is false at a root such as "/", so no parent entry is shown there.
    if (folder.has_relative_path()) folders_->addItem(kParent);
    std::vector<std::string> subfolders, files;
    std::error_code ec;
    // A folder that cannot be read ends the scan quietly and leaves the lists empty, apart from
    // the parent entry.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // An entry whose type cannot be read counts as neither a folder nor a file and is skipped.
        std::error_code kind;
        if (it->is_directory(kind)) {
            subfolders.push_back(it->path().filename().string());
        } else if (it->is_regular_file(kind) && SameExtension(it->path(), logic_.Pattern().substr(1))) {
            files.push_back(it->path().filename().string());
        }
    }
    // std::string sorts by byte value, so upper-case names come before lower-case ones.
    std::sort(subfolders.begin(), subfolders.end());
    std::sort(files.begin(), files.end());
    for (const auto& name : subfolders) folders_->addItem(Qt8(name));
    for (const auto& name : files) files_->addItem(Qt8(name));
    const auto drive = DriveOf(folder);
    // When no drive holds the folder the combo shows no choice (-1); findData also gives -1 for a
    // letter that is not listed.
    drives_->setCurrentIndex(drive ? drives_->findData(int{*drive}) : -1);
}

void SavOpnFrmView::ShowName() { name_->setText(Qt8(logic_.FileName())); }

// Only a proposed name takes the focus: a click on a file leaves it in the list, so
// the arrow keys still move there.
void SavOpnFrmView::ShowProposal() {
    ShowName();
    name_->selectAll();
    if (!name_->hasFocus()) name_->setFocus();
}

void SavOpnFrmView::EnterFolder(const fs::path& folder) {
    // ChangeFolder answers whether a new name was proposed. A name the user typed is kept, and the
    // focus stays where it was.
    const bool proposed = logic_.ChangeFolder(folder);
    ShowFolder();
    if (proposed) ShowProposal();
}

void SavOpnFrmView::ChooseDrive(int index) {
    const auto root = platform::fs::DriveRoot(static_cast<char>(drives_->itemData(index).toInt()));
    std::error_code ec;
    // The error-code form of is_directory answers false instead of throwing, for example for a
    // drive that is not ready.
    if (root && fs::is_directory(*root, ec)) {
        EnterFolder(*root);
    } else {
        ShowFolder();  // a drive that is not ready: back to the folder's drive
    }
}

void SavOpnFrmView::Ended(bool closed) {
    // Only a closing logic accepts; otherwise the dialog stays open, as it does for Open with a
    // missing name.
    if (closed) accept();
}

void SavOpnFrmView::done(int result) {
    // accept, reject and Escape all pass through done. When the logic has not closed itself,
    // Cancel lets it store the folder, so SaveOpenFolder is set even after Cancel.
    if (!logic_.Closed()) logic_.Cancel();  // every way of closing keeps the folder
    QDialog::done(result);
}

void SavOpnFrmView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

// Two columns, each half = (w - 30) / 2 wide, with 10-pixel margins; the combo box's preferred
// height is the line height. For example, at 326 x 315 with a 22-pixel line, half is 148 and the
// folder list is 315 - 110 - 40 = 165 high. The three buttons are then 95 wide and 44 high, at y
// 261.
void SavOpnFrmView::LayOut() {
    const int w = width(), h = height();
    const int line = drives_->sizeHint().height();
    const int half = (w - 30) / 2;
    // Labels are a little shorter than a line: 22 / 1.1 gives 20.
    const int labelHeight = static_cast<int>(line / 1.1);
    drivesLabel_->setGeometry(10, 10, half, labelHeight);
    nameLabel_->setGeometry(half + 20, 10, half, labelHeight);
    drives_->setGeometry(10, 10 + line, half, line);
    name_->setGeometry(nameLabel_->x(), 10 + line, half, line);
    const int foldersTop = drives_->y() + line + 10;
    foldersLabel_->setGeometry(10, foldersTop, half, labelHeight);
    // The folder list starts one line lower than the file list, under its own label, so it is one
    // line shorter. Both heights stop at 0 in a very small window.
    folders_->setGeometry(10, foldersTop + line, half, std::max(0, h - 5 * line - 40));
    files_->setGeometry(nameLabel_->x(), foldersTop, half, std::max(0, h - 4 * line - 40));
    const int buttonWidth = (w - 40) / 3;
    const int buttonTop = h - 10 - 2 * line;
    open_->setGeometry(10, buttonTop, buttonWidth, 2 * line);
    save_->setGeometry(open_->x() + buttonWidth + 10, buttonTop, buttonWidth, 2 * line);
    cancel_->setGeometry(save_->x() + buttonWidth + 10, buttonTop, buttonWidth, 2 * line);
}

}  // namespace dialogs
