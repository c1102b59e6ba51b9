// The zero calibration window's Qt form: its own multichannel A-scan control in two-
// channel view, "Repeat " and "Exit", and the 100 ms one-shot timer after which the
// control computes the zero correction of both channels.
//   frmZeroCalibView dialog(host);   // host: makes the control from its ProgID and design
//   dialog.AttachVoxtra(channels);   dialog.ShowModal();
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDialog>
#include <QTimer>

#include "instrument/PRWindows.h"
#include "platform/com/control/AmbientSite.h"

class QLabel;
class QPushButton;

namespace platform::com {
class Control;
class PropertyBag;
}  // namespace platform::com

namespace dialogs {

class frmZeroCalib;

class frmZeroCalibView : public QDialog, public instrument::ZeroCalibDialog {
public:
    static constexpr int kRepeatId = 1;
    static constexpr int kExitId = 2;

    // Makes a control from its ProgID and stored design, with its window on `form`; null
    // with the reason in `error` when it cannot start.
    using ControlHost = std::function<std::shared_ptr<platform::com::Control>(
        const char* progId, const platform::com::PropertyBag& design, QWidget& form, platform::com::ControlSite& site,
        std::string* error)>;

    explicit frmZeroCalibView(const ControlHost& host, QWidget* parent = nullptr);
    ~frmZeroCalibView() override;

    // Keeps the first two channels; a missing one raises AutomationError 91.
    void AttachVoxtra(const instrument::ChannelList& channels) override;
    // Loads (channels firing into the control, acquisition started, timer on) and runs
    // the window modally until Exit.
    void ShowModal() override;

    // The timer's tick: the calibration and its message, then the buttons come back.
    void TimerTick();
    bool TimerOn() const { return timer_.isActive(); }

    void done(int result) override;

private:
    void Load();
    void Wait();
    void SetButtonsEnabled(bool enabled);

    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::shared_ptr<platform::com::Control> ascan_;
    std::unique_ptr<frmZeroCalib> logic_;
    instrument::ChannelList channels_;
    QPushButton* repeat_ = nullptr;
    QPushButton* exit_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer timer_;
};

}  // namespace dialogs
