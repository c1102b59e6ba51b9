// A command or graphical option button of the instrument windows, as the channel and
// the window logic reach it: Caption, Enabled, Visible, FontBold, Value (an option button's
// selection), Picture by name (drawn centred with the caption under it) and the click
// event window_member::kClickEvent; also the WindowButton the channel parts show and hide.
//   auto b = MakeSharedWidget<FormButton>(form);  b->setGeometry(...);
//   b->PutByName("Caption", "&Close");   // click() raises kClickEvent
#pragma once

#include <QImage>
#include <QPushButton>

#include "instrument/WindowButton.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace window {

class FormButton : public QPushButton, public platform::Dispatch, public instrument::WindowButton {
public:
    explicit FormButton(QWidget* parent = nullptr);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override { return &events_; }

    void SetVisible(bool visible) override { setVisible(visible); }
    void SetBackColor(std::uint32_t rgb) override;
    // Visible as the form sets it, whether or not the form is shown.
    bool ShownOnForm() const { return !isHidden(); }

    const platform::DispatchPtr& Picture() const noexcept { return picture_; }
    // Shows what the picture object saves as PNG; one that cannot is kept but not shown.
    void SetPicture(platform::DispatchPtr picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::ConnectionPoint events_{*this};
    platform::DispatchPtr picture_;  // the picture object the button was given, or none
    QImage shown_;                   // its pixels, null when none are shown
};

}  // namespace window
