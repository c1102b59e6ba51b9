/*
 * Implements the measuring tools with Qt forms tied to one instrument form. The menu,
 * curved-object and calibration dialogs each run modally through platform::ui::Modal, parented on
 * the form. The delta-s tool is a single modeless dialog held by a guarded pointer. The object
 * replaces that dialog, feeds values to it and finishes it with Ok when the object is destroyed.
 */
#include "window/MeasuringToolViews.h"

#include "dialogs/frmAutoCal.h"
#include "dialogs/views/frmAutoCalView.h"
#include "dialogs/views/frmCurveThickView.h"
#include "dialogs/views/frmDeltaSView.h"
#include "dialogs/views/frmMeasMenuView.h"
#include "instrument/PRModule.h"
#include "platform/ui/LabelControl.h"
#include "platform/ui/ModalDialog.h"
#include "window/FormButton.h"
#include "window/KovraPRView.h"

namespace window {

MeasuringToolViews::MeasuringToolViews(KovraPRView& form) : form_(&form) {}

MeasuringToolViews::~MeasuringToolViews() {
    // deltaS_ is a QPointer, so it turns null once the dialog is deleted; only a tool still open
    // is finished.
    if (deltaS_) deltaS_->Ok();
}

void MeasuringToolViews::RunMenu() {
    auto& module = instrument::Module();
    // The menu opens at the button's bottom-right corner.
    if (form_) {
        // form_ may be null once the form is gone. If the button is missing or is not a
        // FormButton, the module keeps its previous menu position.
        if (auto* button = dynamic_cast<FormButton*>(form_->Button(FormButtonId::CmdDelta).get())) {
            // For example, a button whose top-left sits at global (300, 500) and measures 80 by 30
            // puts the menu at (380, 530).
            const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
            module.MeasMenuPosX = static_cast<float>(corner.x());
            module.MeasMenuPosY = static_cast<float>(corner.y());
        }
    }
    platform::ui::Modal<dialogs::frmMeasMenuView> menu(form_);
    menu.Run();
}

void MeasuringToolViews::RunCurveThick(std::shared_ptr<instrument::VOXTRA> channel) {
    platform::ui::Modal<dialogs::frmCurveThickView> dialog(form_);
    dialog->AttachVoxtra(std::move(channel));
    dialog.Run();
}

void MeasuringToolViews::OpenDeltaS(std::function<void(instrument::VOXTRA&)> print, Door door) {
    // Only one delta-s tool exists at a time: an open one is finished with Ok before the new one
    // replaces it.
    if (deltaS_) deltaS_->Ok();
    deltaS_ = new dialogs::frmDeltaSView(form_, std::move(print), std::move(door));
    deltaS_->show();
}

void MeasuringToolViews::DeltaSValue(std::optional<float> value) {
    if (deltaS_) deltaS_->NewRealValue(value);
}

MeasuringTools::ScreenPoint MeasuringToolViews::PanelCaptionOnScreen() {
    // With the form gone or the first slot's label missing, the result is the default {0, 0}.
    auto* label = form_ ? dynamic_cast<QWidget*>(form_->Slot(1).label) : nullptr;
    if (!label) return {};
    const QPoint corner = label->mapToGlobal(QPoint(0, 0));
    return {corner.x(), corner.y()};
}

void MeasuringToolViews::RunAutoCalibration(std::shared_ptr<instrument::VOXTRA> channel) {
    // Only the single-channel window calibrates, and its warning carries that build's title.
    platform::ui::Modal<dialogs::frmAutoCalView> dialog(form_, dialogs::frmAutoCal::kSingleTitle);
    dialog->Load();
    dialog->AttachVoxtra(std::move(channel));
    dialog->IniFrmControl();
    dialog.Run();
}

}  // namespace window
