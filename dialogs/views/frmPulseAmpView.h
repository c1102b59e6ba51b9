// The firing-level dialog's Qt form: a title-less topmost box at the instrument window's
// bottom-right corner that steps the channel's firing level and closes as soon as
// another window of the library becomes active.
//   auto* d = new frmPulseAmpView(channel, [w] { w->TakeHotKeysBack(); });
//   d->setAttribute(Qt::WA_DeleteOnClose);  d->Load();   // shows it modeless
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include "dialogs/frmPulseAmp.h"
#include "dialogs/views/HotKeyBinding.h"
#include "dialogs/views/OwnerDoor.h"
#include "dialogs/views/StepValuePanel.h"

namespace instrument {
class VOXTRA;
}

namespace dialogs {

class frmPulseAmpView : public QDialog {
public:
    static constexpr int kOKId = 1;

    // `unloaded` runs once when the dialog goes: the opener takes its hot keys back. Each
    // input (a step, an arrow key, OK, Esc, the close on another window's activation)
    // runs through `door`, the opening window's.
    frmPulseAmpView(std::shared_ptr<instrument::VOXTRA> channel, std::function<void()> unloaded,
                    QWidget* parent = nullptr, OwnerDoor door = {});
    ~frmPulseAmpView() override;

    // Binds the hot keys, moves the corner to the anchor of the library-wide variables,
    // shows the dialog modeless on top of every window and focuses its value box.
    void Load();
    const StepValuePanel& Panel() const { return panel_; }

    void done(int result) override;

private:
    void Redraw();
    void Step(const std::function<void()>& step);
    void Unload();
    void OnFocusWindowChanged();

    frmPulseAmp logic_;
    StepValuePanel panel_;
    std::function<void()> unloaded_;
    OwnerDoor door_;
    QMetaObject::Connection focusChanged_;
    std::unique_ptr<HotKeyBinding> hotKeys_;
    std::vector<platform::ScopedConnection> events_;
    bool loaded_ = false;
};

}  // namespace dialogs
