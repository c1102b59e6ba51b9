// The language selection form's Qt view: one button per installed language library in
// one or two centred rows, the current language's name and Close.
//   Form4View form(GetSystemDir() + "Tolq");  form.AttachVoxtra(channel);
//   form.Load();  form.show();   // a click on a button switches the language
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QDialog>

#include "dialogs/Form4.h"

class QPushButton;

namespace platform::ui {
class Label;
class PictureBox;
}  // namespace platform::ui

namespace dialogs {

class Form4View : public QDialog {
public:
    static constexpr int kCloseId = 1;
    // Language i's button has the id kLanguageId + i.
    static constexpr int kLanguageId = 10;

    explicit Form4View(std::filesystem::path folder, QWidget* parent = nullptr);
    ~Form4View() override;

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { logic_.AttachVoxtra(std::move(channel)); }
    // Finds the libraries, lays the buttons out and moves the form to the top-left corner.
    void Load();
    const Form4& Form() const { return logic_; }

    void done(int result) override;

private:
    void SetCaptions();
    void ShowLanguage();

    Form4 logic_;
    std::vector<QPushButton*> buttons_;
    platform::ui::Label* label_ = nullptr;
    platform::ui::PictureBox* name_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace dialogs
