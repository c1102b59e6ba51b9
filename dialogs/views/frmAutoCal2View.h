// The two-echo calibration's result form: the probe delay and the sound velocity in
// four boxes, Apply (writes both into the channel) and Cancel.
//   platform::ui::Modal<frmAutoCal2View> view(result, form);   // result: ProbeDelay, USVel
//   view.Run();                                                   // and the channel set
#pragma once

#include <QDialog>

class QPushButton;

namespace dialogs {
class frmAutoCal2;
}
namespace platform::ui {
class PictureBox;
}

namespace dialogs {

class frmAutoCal2View : public QDialog {
public:
    enum ControlId { Command2Apply = 1, Command1Cancel };

    explicit frmAutoCal2View(dialogs::frmAutoCal2& result, QWidget* parent = nullptr);

    // The four boxes redrawn from the result, centred.
    void Redraw();
    // Esc and Cancel: nothing is written.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    dialogs::frmAutoCal2& result_;
    platform::ui::PictureBox* boxes_[4]{};
    QPushButton *apply_ = nullptr, *cancel_ = nullptr;
};

}  // namespace dialogs
