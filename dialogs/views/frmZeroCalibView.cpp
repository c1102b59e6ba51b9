/*
 * Hosts an A-scan control in a fixed-size modal window and drives a frmZeroCalib that performs the
 * calibration, with Repeat and Exit buttons. Channels given to AttachVoxtra wait in channels_
 * until Load hands them to the logic. Each Load or Repeat disables both buttons and starts a 100
 * ms single-shot timer; its tick runs the logic's step and re-enables the buttons as the logic
 * says. When the control cannot start there is no logic: a label shows the error, Repeat is
 * disabled and Exit alone works.
 */
#include "dialogs/views/frmZeroCalibView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "controls/multiascan/design/PolyvaDesign.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/frmZeroCalib.h"
#include "dialogs/views/LibraryWindow.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/Control.h"
#include "platform/outside/ControlSupport.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/OuterGeometry.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

// Both buttons share one row and size; only the left edge, caption and id differ.
QPushButton* Button(QWidget* form, const char* text, double left, int id) {
    auto* button = new QPushButton(QString::fromUtf8(text), form);
    button->setGeometry(platform::ui::TwipsPx(left), platform::ui::TwipsPx(6390), platform::ui::TwipsPx(1215), platform::ui::TwipsPx(480));
    QFont bold = button->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    button->setFont(bold);
    // Without auto-default, Enter does not press a focused button.
    button->setAutoDefault(false);
    platform::ui::SetControlId(*button, id);
    return button;
}

}  // namespace

frmZeroCalibView::frmZeroCalibView(const ControlHost& host, QWidget* parent) : QDialog(parent) {
    MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowTitle(QStringLiteral("ORVEX 2007 Zero Calibration"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::ui::TwipsPx(6000), platform::ui::TwipsPx(6945));
    repeat_ = Button(this, "Repeat ", 113, kRepeatId);
    exit_ = Button(this, "Exit", 4673, kExitId);
    connect(repeat_, &QPushButton::clicked, this, [this] {
        // A throw from Repeat is refused by the wrapper; Wait then does not run, so the buttons
        // keep their state.
        platform::ui::RefusingOnError([&] {
            logic_->Repeat();
            Wait();
        });
    });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::SetCancelButton(*this, exit_);

    std::string error;
    ascan_ = host(polyva::kPolyvaProgId,
                  controls::multiascan::PolyvaDesign(controls::multiascan::StartView::Multi,
                                                     controls::multiascan::MultiView::Large),
                  *this, site_, &error);
    if (ascan_) {
        // The control's window starts at the form's top-left corner; the buttons sit below it.
        ascan_->Window()->move(0, 0);
        logic_ = std::make_unique<frmZeroCalib>(ascan_);
    } else {
        status_ = new QLabel(QString::fromStdString("The A-scan control could not be started (" + error + ")"), this);
        status_->setWordWrap(true);
        status_->setGeometry(platform::ui::TwipsPx(120), platform::ui::TwipsPx(120), platform::ui::TwipsPx(5760), platform::ui::TwipsPx(6000));
        repeat_->setEnabled(false);
    }
    timer_.setInterval(100);
    timer_.setSingleShot(true);
    // The tick runs inside FireGuarded rather than straight from the timer.
    connect(&timer_, &QTimer::timeout, this, [this] { platform::outside::FireGuarded([this] { TimerTick(); }); });
}

frmZeroCalibView::~frmZeroCalibView() {
    // The logic, built on the control, goes before the control's window is destroyed and its site
    // cleared.
    logic_.reset();  // Exit, when the window was never left
    if (ascan_) {
        ascan_->DestroyControlWindow();
        ascan_->SetSite(nullptr);
    }
}

void frmZeroCalibView::AttachVoxtra(const instrument::ChannelList& channels) {
    for (std::size_t i = 0; i < 2; ++i) {
        // The first two entries must both exist and be non-null: a one-channel list or a null
        // second entry throws before anything is kept. Entries past the second are dropped.
        if (i >= channels.size() || !channels[i]) throw platform::AutomationError(platform::err::ObjectNotSet);
    }
    channels_.assign(channels.begin(), channels.begin() + 2);
}

void frmZeroCalibView::ShowModal() {
    Load();
    platform::ui::RunModal(*this);
}

void frmZeroCalibView::Load() {
    platform::ui::CentreFrame(*this);
    // With no logic the window is only centred and no timer starts, so Exit stays enabled.
    if (!logic_) return;
    logic_->AttachVoxtra(channels_);
    // channels_ is emptied once its channels are handed over.
    channels_.clear();
    logic_->Load();
    Wait();
}

void frmZeroCalibView::Wait() {
    SetButtonsEnabled(false);
    timer_.start();
}

void frmZeroCalibView::SetButtonsEnabled(bool enabled) {
    repeat_->setEnabled(enabled);
    exit_->setEnabled(enabled);
}

void frmZeroCalibView::TimerTick() {
    // The timer is single-shot; stopping it leaves TimerOn false for the rest of the tick.
    timer_.stop();
    // A tick with no logic, or one the logic does not expect, leaves the buttons as they are.
    if (!logic_ || !logic_->TimerOn()) return;
    logic_->Tick();
    SetButtonsEnabled(logic_->ButtonsEnabled());
}

void frmZeroCalibView::done(int result) {
    // Esc reaches here too; while the calibration waits, the buttons are disabled.
    if (!exit_->isEnabled()) return;
    timer_.stop();
    // The logic hears Exit only when it exists, after the timer is stopped so no tick follows.
    if (logic_) logic_->Exit();
    QDialog::done(result);
}

}  // namespace dialogs
