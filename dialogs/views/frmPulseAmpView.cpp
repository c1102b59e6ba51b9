/*
 * Implements a modeless firing-level box whose value steps through frmPulseAmp and is shown in a
 * StepValuePanel, with every input wrapped by ThroughDoor using the owner's door. Load positions,
 * shows and focuses the box and binds the hot keys and the focus-window watch. Unload, reached
 * from done or from the destructor, undoes those once and then runs the opener's callback.
 */
#include "dialogs/views/frmPulseAmpView.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

#include "dialogs/views/LibraryWindow.h"
#include "instrument/PRModule.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"

namespace dialogs {

frmPulseAmpView::frmPulseAmpView(std::shared_ptr<instrument::VOXTRA> channel, std::function<void()> unloaded,
                                 QWidget* parent, OwnerDoor door)
    : QDialog(parent),
      panel_(*this, 98, StepValuePanel::StepPart::Hidden),
      unloaded_(std::move(unloaded)),
      door_(std::move(door)) {
    MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(platform::ui::TwipsPx(3330), platform::ui::TwipsPx(1245));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // The channel goes to the logic before Redraw, which reads the logic's value text.
    logic_.AttachVoxtra(std::move(channel));
    panel_.Caption().SetCaption("Firing Level");

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(platform::ui::TwipsPx(1043), platform::ui::TwipsPx(773), platform::ui::TwipsPx(1245), platform::ui::TwipsPx(405));
    QFont bold = ok->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    ok->setFont(bold);
    platform::ui::SetControlId(*ok, kOKId);
    connect(ok, &QPushButton::clicked, this, ThroughDoor(door_, [this] { accept(); }));
    // OK is the default and the cancel button, Enter and Esc in the level box too: the box
    // would take them otherwise.
    platform::ui::SetDefaultButton(*this, ok);
    // OK is both default and cancel, so Enter and Esc in the value box both accept.
    platform::ui::SetCancelButton(*this, ok);

    // The scoped connections in events_ end with the view, so no panel event reaches a destroyed
    // form.
    events_.emplace_back(panel_.Button().StepUp.Connect(ThroughDoor(door_, [this] { Step([this] { logic_.Up(); }); })));
    events_.emplace_back(
        panel_.Button().StepDown.Connect(ThroughDoor(door_, [this] { Step([this] { logic_.Down(); }); })));
    events_.emplace_back(panel_.Value().KeyDown.Connect(ThroughDoor(
        door_, [this](int key, platform::ui::KeyShift) { Step([this, key] { logic_.KeyDown(key); }); })));
    Redraw();
}

// Unload's loaded_ guard makes this do nothing once done has unloaded, and for a box never loaded,
// whose callback then never runs.
frmPulseAmpView::~frmPulseAmpView() { Unload(); }

void frmPulseAmpView::Load() {
    hotKeys_ = std::make_unique<HotKeyBinding>([this](int key) {
        // Key 1 moves the focus into the value box; while it is already there the key does
        // nothing.
        if (key == 1 && !panel_.Value().hasFocus()) panel_.FocusValue();
    });
    const auto& module = instrument::Module();
    // The anchor is converted with TwipsPx and marks the box's bottom-right corner, so the width
    // and height are taken off it.
    move(platform::ui::TwipsPx(module.FiringDialogPosX) - width(), platform::ui::TwipsPx(module.FiringDialogPosY) - height());
    loaded_ = true;
    show();
    activateWindow();
    panel_.FocusValue();
    // Connected only after the box is shown and focused.
    focusChanged_ = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, ThroughDoor(door_, [this] {
                                OnFocusWindowChanged();
                            }));
}

// A host's own windows leave the dialog open: only the library's others close it.
void frmPulseAmpView::OnFocusWindowChanged() {
    const QWindow* active = QGuiApplication::focusWindow();
    // close() goes through QDialog's reject to done, so this also unloads.
    if (active != windowHandle() && IsLibraryWindow(active) && isVisible()) close();
}

void frmPulseAmpView::Redraw() { panel_.ShowValue(logic_.ValueText()); }

void frmPulseAmpView::Step(const std::function<void()>& step) {
    const std::string before = logic_.ValueText();
    // Example: at the top level Up leaves the text unchanged, so neither the panel nor the focus
    // is touched.
    step();
    // Beyond the levels nothing happens, the focus included.
    if (logic_.ValueText() == before) return;
    Redraw();
    panel_.FocusValue();
}

void frmPulseAmpView::done(int result) {
    // Unloading first drops the hot keys and the focus watch before the dialog is hidden.
    Unload();
    QDialog::done(result);
}

void frmPulseAmpView::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    disconnect(focusChanged_);
    hotKeys_.reset();
    logic_.Unload();
    // The callback is moved out of unloaded_ before it runs.
    if (auto unloaded = std::move(unloaded_)) unloaded();
}

}  // namespace dialogs
