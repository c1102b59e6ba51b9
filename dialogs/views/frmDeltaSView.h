// The delta-s tool's form: its own sound velocity (caption, box, step button), the
// title and the read-out of the gates' path difference at that velocity, OK and Print.
// Modeless at the owner's bottom-right corner; the owner is disabled while it is open.
// OK, Esc and every other close end it alike and delete it. Print goes the owner's way.
// Every input of the tool enters through the owner's door.
//   auto tool = new frmDeltaSView(window, [](VOXTRA& c) { /* the window's report */ }, door);  tool->show();
//   tool->NewRealValue(12.4f);   // from the window's read-out tick; OK deletes the tool
#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QPointer>

#include "dialogs/frmDeltaS.h"
#include "dialogs/views/OwnerDoor.h"

class QPushButton;

namespace platform::outside {
class ParamControl;
}
namespace platform::ui {
class Label;
class PictureBox;
}  // namespace platform::ui

namespace dialogs {

class frmDeltaSView : public QDialog {
public:
    enum ControlId { Command1Ok = 1, Command2Print };

    // Takes the channel from the library-wide hand-over; `owner` may be null. Print keeps
    // the legend's values and prints by `printRoad` (the channel's own PrintResults without).
    // Each input (OK, Print, Esc, a close, the velocity's steps) runs through `door`, the
    // owner's (straight on without one).
    frmDeltaSView(QWidget* owner, frmDeltaS::Report printRoad, OwnerDoor door = {});
    ~frmDeltaSView() override;

    void NewRealValue(std::optional<float> value);
    // The OK button: the hand-over cleared, the owner enabled, the tool closed and deleted.
    void Ok();
    dialogs::frmDeltaS& Logic() { return tool_; }
    platform::ui::PictureBox& ReadOut() const { return *caption_; }
    platform::ui::PictureBox& VelocityBox() const { return *value_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A resize (the first show included) puts the focus on the velocity's value box.
    void resizeEvent(QResizeEvent* event) override;

private:
    // An input handler of the tool that enters through the door.
    template <class F>
    auto Door(F handler) {
        return ThroughDoor(door_, std::move(handler));
    }
    void ShowText();
    // The velocity's bindings, the hand-over and the owner's input given back, once.
    void Release();

    QPointer<QWidget> owner_;
    OwnerDoor door_;
    frmDeltaS::Report print_;
    dialogs::frmDeltaS tool_;
    platform::ui::Label* label_ = nullptr;
    platform::ui::PictureBox *value_ = nullptr, *title_ = nullptr, *caption_ = nullptr;
    platform::outside::ParamControl* button_ = nullptr;
    bool closed_ = false;
};

}  // namespace dialogs
