// The DGS setup dialog's form: probe and diameter lists, the gain and the three DGS
// settings with their spin buttons, the echo buttons with the reference block's
// correction line, the step options and Modify, Apply, Close; modal over DGSSetup.
//   auto dialog = std::make_unique<DGSSetupView>();   // what the channel's policy makes
//   dialog->AttachVoxtra(channel);  dialog->Move(left, top);  dialog->ShowModal();
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QMargins>

#include "dialogs/DGSSetup.h"
#include "engine/ChannelPolicy.h"
#include "engine/DGSSetupDialog.h"

class QPushButton;
class QToolButton;
class QRadioButton;

namespace platform::outside {
class Spin;
}
namespace platform::ui {
class Label;
class PictureBox;
}  // namespace platform::ui

namespace dialogs {

class AutomationComboBox;

class DGSSetupView : public QDialog, public engine::DGSSetupDialog {
public:
    // Control ids of the buttons, for tests.
    enum ControlId { CommExit = 1, CommApplay, CommModify, CommRefEcho, CommBackEcho, Option1Db, Option2Db, Option6Db };

    // The probe files are read from "DGS" under `libraryFolder` (the library's folder by default).
    explicit DGSSetupView(std::filesystem::path libraryFolder = {}, QWidget* parent = nullptr);
    ~DGSSetupView() override;

    void AttachVoxtra(instrument::VOXTRA& channel) override;  // the channel outlives the dialog
    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel);
    // The outer size, frame included: the channel places the dialog by it, and Move
    // places the frame's corner.
    float Width() const override;
    float Height() const override;
    void Move(float left, float top) override;
    // Loads, shows modally and closes; the channel keeps its DGS mode.
    void ShowModal() override;
    // Ends a running dialog as its Close button does.
    void End() override;

    // The primary screen's size in twips, for placing the dialog.
    struct Size {
        float width;
        float height;
    };
    static Size ScreenTwips();
    // Gives a build's channel policy this dialog, placed on the real screen.
    static void SupplyTo(engine::ChannelPolicy& policy);

    dialogs::DGSSetup& Logic() { return setup_; }
    AutomationComboBox& ProbeList() const { return *probeList_; }
    AutomationComboBox& DiameterList() const { return *diameterList_; }
    // The correction line under the reference echo button.
    platform::ui::PictureBox& CorrectionLine() const { return *picture6_; }

private:
    void Build();
    void Load();
    void FirstShow();
    void ShowState();
    void DiameterChosen();
    void DrawCorrectionLine();
    void ChooseStep(std::int16_t choice);
    void ConnectHelp();
    // A press of the form's buttons: an error refuses it and the form goes on.
    void Press(const std::function<void()>& press);

    QSize OuterSize() const;

    std::filesystem::path folder_;
    mutable std::optional<QMargins> frame_;  // the window manager's, asked once before the show
    dialogs::DGSSetup setup_;
    std::shared_ptr<AutomationComboBox> probeList_, diameterList_;
    platform::ui::Label *label1_ = nullptr, *label2_ = nullptr, *label7_ = nullptr;
    std::array<platform::ui::Label*, 4> rowLabels_{};      // gain, transfer loss, material, reference
    std::array<platform::ui::PictureBox*, 4> rowValues_{};
    std::array<platform::outside::Spin*, 4> rowSpins_{};
    QPushButton *exit_ = nullptr, *apply_ = nullptr, *modify_ = nullptr;
    QToolButton *refEcho_ = nullptr, *backEcho_ = nullptr;
    std::array<QRadioButton*, 3> steps_{};  // 1, 2 and 6 dB
    platform::ui::PictureBox* picture6_ = nullptr;
    int refPicture_ = -1;
};

}  // namespace dialogs
