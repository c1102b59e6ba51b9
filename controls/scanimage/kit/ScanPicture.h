// The picture object a post-processing control hands its host: it keeps pointing at
// the control's bitmap, so the host reads what the last drawing left there.
//   auto pic = std::make_shared<ScanPicture>(canvas);   // canvas: shared_ptr<Canvas>
//   pic->Call(tervask::picture::kSavePng, "/tmp/map.png");
#pragma once

#include <memory>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

class ScanPicture final : public platform::Dispatch {
public:
    explicit ScanPicture(std::shared_ptr<const platform::gfx::Canvas> canvas);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    const platform::gfx::Canvas& Canvas() const { return *canvas_; }

private:
    std::shared_ptr<const platform::gfx::Canvas> canvas_;
};

}  // namespace controls::scanimage
