// The picture object a host reads from the A-scan control's Snapshot and
// FFTSnapshot: a fixed image with its size, which the host can save as PNG.
//   DispatchPtr pic = ctl->Get(53).ToObject();       // Nothing before MakeSnapshot
//   pic->Get(4);  pic->Call(7, "/tmp/ascan.png");     // width; save
#pragma once

#include <memory>
#include <string_view>

#include "controls/ascan/SnapshotPicture.h"
#include "platform/com/Dispatch.h"

namespace controls::ascan {

class PictureDispatch final : public platform::Dispatch {
public:
    // Members by number.
    static constexpr platform::DispId kType = 3;    // 1: a bitmap
    static constexpr platform::DispId kWidth = 4;   // pixels
    static constexpr platform::DispId kHeight = 5;  // pixels
    static constexpr platform::DispId kSavePng = 7; // (path) -> Boolean

    explicit PictureDispatch(std::shared_ptr<const SnapshotPicture> picture);

    platform::Variant Invoke(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    const SnapshotPicture& Picture() const { return *picture_; }

private:
    std::shared_ptr<const SnapshotPicture> picture_;
};

}  // namespace controls::ascan
