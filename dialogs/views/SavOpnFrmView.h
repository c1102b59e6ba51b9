// The parameter-file save/open form's Qt view: drive, folder and file lists, the name
// box and Save, Open and Cancel over the form's logic. The caller sets the mode first
// and reads the chosen path from the library-wide ParamFileName afterwards.
//   Module().SaveDialogMode = true;  Module().ParamFileName.clear();
//   platform::ui::Modal<SavOpnFrmView> form(folder);  form->Load();  form.Run();
#pragma once

#include <filesystem>

#include <QDialog>

#include "dialogs/SavOpnFrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dialogs {

class SavOpnFrmView : public QDialog {
public:
    static constexpr int kSaveId = 1;
    static constexpr int kOpenId = 2;
    static constexpr int kCancelId = 3;

    // `startFolder`: shown when no last folder is stored.
    explicit SavOpnFrmView(std::filesystem::path startFolder, QWidget* parent = nullptr);
    ~SavOpnFrmView() override;

    // Texts, mode, the proposed name and the place at the screen's bottom-left corner.
    void Load();

    QLineEdit& NameBox() const { return *name_; }
    QListWidget& Files() const { return *files_; }
    QListWidget& Folders() const { return *folders_; }
    const SavOpnFrm& Form() const { return logic_; }

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    void ShowFolder();
    void ShowName();
    void ShowProposal();
    void EnterFolder(const std::filesystem::path& folder);
    void ChooseDrive(int index);
    void Ended(bool closed);

    SavOpnFrm logic_;
    QLabel* drivesLabel_ = nullptr;
    QLabel* foldersLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QComboBox* drives_ = nullptr;
    QListWidget* folders_ = nullptr;
    QLineEdit* name_ = nullptr;
    QListWidget* files_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace dialogs
