// The picture object a host reads from the A-scan control's Snapshot and
// FFTSnapshot: a fixed image with its size, which the host can save as PNG.
//   DispatchPtr pic = ctl->Get(vistel::id::Snapshot).ToObject();  // Nothing before MakeSnapshot
//   pic->Call(vistel::picture::SavePng, "/tmp/ascan.png");
#pragma once

#include <memory>
#include <string_view>

#include "controls/ascan/screen/SnapshotPicture.h"
#include "platform/com/Dispatch.h"

namespace controls::ascan {

class PictureDispatch final : public platform::Dispatch {
public:
    explicit PictureDispatch(std::shared_ptr<const SnapshotPicture> picture);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    const SnapshotPicture& Picture() const { return *picture_; }

private:
    std::shared_ptr<const SnapshotPicture> picture_;
};

}  // namespace controls::ascan
