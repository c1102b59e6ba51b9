// The two-echo calibration's form: five rows of caption, value box and step button
// (gain, path A, time A, path B, time B), Cancel, Back, Autocal and Next, and the
// 100 ms timer that reads the echo times; the result opens in frmAutoCal2View.
//   platform::ui::Modal<frmAutoCalView> cal(form);  cal->Load();  cal->AttachVoxtra(channel);
//   cal->IniFrmControl();  cal.Run();   // gain and measuring mode are back when it returns
#pragma once

#include <array>
#include <memory>
#include <string>

#include <QDialog>
#include <QTimer>

#include "dialogs/frmAutoCal.h"

class QPushButton;

namespace platform::outside {
class ParamControl;
}
namespace platform::ui {
class Label;
class PictureBox;
}  // namespace platform::ui

namespace dialogs {

class HotKeyBinding;

class frmAutoCalView : public QDialog {
public:
    enum ControlId { Command3Cancel = 1, Command4Back, Command1Autocal, Command2Next };

    // `warningTitle` heads the "Wrong Values!" box; the builds differ in it.
    explicit frmAutoCalView(QWidget* parent = nullptr, std::string warningTitle = dialogs::frmAutoCal::kDualTitle);
    ~frmAutoCalView() override;

    // Moves the dialog so that its left edge lies at Module().AutoCalAnchorX and its
    // first caption label's top at AutoCalAnchorY (screen pixels).
    void Load();

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { cal_.AttachVoxtra(std::move(channel)); }
    // Builds the rows and selects step 0 with its timer running.
    void IniFrmControl();
    // Timer1's tick.
    void Tick();
    // Cancel and Esc: gain and measuring mode go back, nothing is written.
    void reject() override;
    // The shared notifier's keys while the dialog is built: 1, 2 and 4 reach their rows.
    void HotKeyPressed(int key);

    dialogs::frmAutoCal& Logic() { return cal_; }
    platform::ui::PictureBox& ValueBox(dialogs::frmAutoCal::Row row) const { return *values_[row - 1]; }
    platform::ui::Label& CaptionLabel(dialogs::frmAutoCal::Row row) const { return *labels_[row - 1]; }

private:
    void ShowStep();
    void ShowResult(dialogs::frmAutoCal2& result);

    dialogs::frmAutoCal cal_;
    std::array<platform::ui::Label*, 5> labels_{};
    std::array<platform::ui::PictureBox*, 5> values_{};
    std::array<platform::outside::ParamControl*, 5> buttons_{};
    QPushButton *cancel_ = nullptr, *back_ = nullptr, *autocal_ = nullptr, *next_ = nullptr;
    QTimer timer_;
    std::unique_ptr<HotKeyBinding> hotKeys_;
};

}  // namespace dialogs
