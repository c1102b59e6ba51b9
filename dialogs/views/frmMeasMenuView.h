// The measuring-tool menu's form: four picture buttons stacked, opened with its left
// edge at the menu anchor's x and its bottom at its y; a row's click chooses its tool
// and closes the menu, Esc chooses none; hot keys 1 to 4 press the rows.
//   platform::ui::Modal<frmMeasMenuView> menu(form);  menu.Run();
//   switch (Module().MeasToolChoice) { ... }
#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "dialogs/frmMeasMenu.h"

class QPushButton;

namespace dialogs {

class HotKeyBinding;

class frmMeasMenuView : public QDialog {
public:
    // Control ids: the rows from the top are 1 to 4.
    explicit frmMeasMenuView(QWidget* parent = nullptr);
    ~frmMeasMenuView() override;

    void HotKeyPressed(int key);

protected:
    // Binds the hot keys; the binding goes with the menu.
    void showEvent(QShowEvent* event) override;

private:
    dialogs::frmMeasMenu menu_;
    std::array<QPushButton*, dialogs::frmMeasMenu::kRows> rows_{};
    std::unique_ptr<HotKeyBinding> hotKeys_;
};

}  // namespace dialogs
