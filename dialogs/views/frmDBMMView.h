// The dB/mm dialog's Qt form: a modal title-less box at the instrument window's
// bottom-right corner that steps the A-scan control's dB-per-length value of the
// window's channel; OFF writes 0.
//   Module().DBMMControl = ascan;  Module().DBMMChannel = 0;  (and the anchor)
//   platform::ui::Modal<frmDBMMView> dialog(form);  dialog->Load();  dialog.Run();
#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "dialogs/frmDBMM.h"
#include "dialogs/views/HotKeyBinding.h"
#include "dialogs/views/StepValuePanel.h"

namespace dialogs {

class frmDBMMView : public QDialog {
public:
    static constexpr int kOKId = 1;
    static constexpr int kOffId = 2;

    // Reads the control, channel and unit from the library-wide variables; `kind` says
    // how the control is reached (the single-channel one without a channel index).
    explicit frmDBMMView(QWidget* parent = nullptr, frmDBMM::Control kind = frmDBMM::Control::Multichannel);
    ~frmDBMMView() override;

    // Binds the hot keys and moves the corner to the anchor of the library-wide variables.
    void Load();
    const StepValuePanel& Panel() const { return panel_; }

    void done(int result) override;

private:
    void Changed();

    frmDBMM logic_;
    StepValuePanel panel_;
    std::unique_ptr<HotKeyBinding> hotKeys_;
    std::vector<platform::ScopedConnection> events_;
};

}  // namespace dialogs
