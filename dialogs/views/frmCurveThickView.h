// The curved object and thickness form: flat or curved with the outer diameter,
// thickness ignored or known, each value with its caption, box and step button; Apply
// writes the four values to the channel, Cancel nothing.
//   platform::ui::Modal<frmCurveThickView> dialog(form);  dialog->AttachVoxtra(channel);
//   dialog.Run();
#pragma once

#include <memory>

#include <QDialog>

#include "dialogs/frmCurveThick.h"

class QPushButton;
class QRadioButton;

namespace platform::outside {
class ParamControl;
}
namespace platform::ui {
class Label;
class PictureBox;
}  // namespace platform::ui

namespace dialogs {

class HotKeyBinding;

class frmCurveThickView : public QDialog {
public:
    enum ControlId { Option1Flat = 1, Option2Curved, Option3Known, Option4Ignore, Command1Apply, Command2Cancel };

    explicit frmCurveThickView(QWidget* parent = nullptr);

    ~frmCurveThickView() override;

    // Hot keys 1 and 2 reach the diameter and the thickness rows.
    void HotKeyPressed(int key);

    // Takes the channel's values and centres the dialog on the screen.
    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel);

    dialogs::frmCurveThick& Logic() { return dialog_; }
    platform::ui::PictureBox& DiameterBox() const { return *diameterBox_; }
    platform::ui::PictureBox& ThicknessBox() const { return *thicknessBox_; }

private:
    struct Row {
        platform::ui::Label* label = nullptr;
        platform::ui::PictureBox* box = nullptr;
        platform::outside::ParamControl* button = nullptr;
    };
    Row MakeRow(QWidget* frame, double top);
    void ShowValues();

    dialogs::frmCurveThick dialog_;
    QRadioButton *flat_ = nullptr, *curved_ = nullptr, *known_ = nullptr, *ignore_ = nullptr;
    platform::ui::PictureBox *diameterBox_ = nullptr, *thicknessBox_ = nullptr;
    Row diameter_, thickness_;
    std::unique_ptr<HotKeyBinding> hotKeys_;
};

}  // namespace dialogs
