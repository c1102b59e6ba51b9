/*
 * Lays out the demo window: a caption with the virtual board's facts, the control's own window and
 * a monospace read-out label. In Gates mode a timer refreshes the label from GateReadout::Poll
 * every kReadoutIntervalMs. In Fixed mode, or after ShowReadout, the label keeps the text it is
 * given. Measurement errors are written into the label rather than passed on.
 */
#include "host/DemoWindow.h"

#include <QPixmap>
#include <QVBoxLayout>

#include "host/DemoBoard.h"
#include "host/GateReadout.h"
#include "host/HostWrites.h"
#include "platform/com/AutomationError.h"

namespace host {

DemoWindow::DemoWindow(std::shared_ptr<platform::com::Control> control, QWidget* parent, Readout readout)
    : QWidget(parent), control_(std::move(control)) {
    setWindowTitle("ORVEX demo: live A-scan on the virtual board");
    auto* layout = new QVBoxLayout(this);
    // The window takes the size of its children, so the control's window sets it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    scene_ = new QLabel(QString("Virtual board: %1 mm steel, %2 m/s, flaw at %3 mm")
                            .arg(DemoBoard::kThicknessMm)
                            .arg(DemoBoard::kVelocityMps)
                            .arg(DemoBoard::kFlawDepthMm),
                        this);
    layout->addWidget(scene_);
    view_ = control_->CreateControlWindow(this);
    // When the control gives no window, none is added. HasControl then reads false and
    // RefreshReadout does nothing.
    if (view_ != nullptr) layout->addWidget(view_);
    readout_ = new QLabel(this);
    QFont mono = readout_->font();
    mono.setFamily("Liberation Mono");
    mono.setStyleHint(QFont::Monospace);
    readout_->setFont(mono);
    layout->addWidget(readout_);

    // A Fixed read-out starts no timer and never polls.
    if (readout == Readout::Fixed) {
        fixedReadout_ = true;
        return;
    }
    // Refreshes once now so that the line is filled before the first tick.
    RefreshReadout();
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { RefreshReadout(); });
    timer_.start(kReadoutIntervalMs);
}

DemoWindow::~DemoWindow() { timer_.stop(); }

void DemoWindow::SetCaption(const std::string& text) { scene_->setText(QString::fromStdString(text)); }

void DemoWindow::ShowReadout(const std::string& text) {
    // Stopping the timer and setting the flag keeps a later refresh from overwriting the text.
    timer_.stop();
    fixedReadout_ = true;
    readout_->setText(QString::fromStdString(text));
}

void DemoWindow::RefreshReadout() {
    if (!HasControl() || fixedReadout_) return;
    try {
        readout_->setText(QString::fromStdString(GateReadout::Poll(*control_)));
    } catch (const platform::AutomationError& e) {
        readout_->setText(QString("Measurement error %1: %2").arg(e.Number()).arg(QString::fromStdString(e.Text())));
    }
}

std::optional<std::string> DemoWindow::SavePicture(const std::filesystem::path& file) { return WritePicture(*this, file); }

}  // namespace host
