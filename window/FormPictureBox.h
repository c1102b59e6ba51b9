// A picture box of the instrument windows that is also an automation object, so the
// window can hand it to a channel (read-out caption, frozen-trace picture).
//   auto box = MakeSharedWidget<FormPictureBox>(form);
//   channel.MeasureDisplay(box);   // the channel draws through its PictureSurface face
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/ui/PictureBox.h"

namespace window {

class FormPictureBox : public platform::ui::PictureBox, public platform::Dispatch {
public:
    explicit FormPictureBox(QWidget* parent = nullptr) : platform::ui::PictureBox(parent) {}

    // "Visible" only.
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;
};

}  // namespace window
