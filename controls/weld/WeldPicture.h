// A picture object of the weld control: a canvas the control redraws on GetSnapshot
// and a host reads by size or saves as PNG.
//   auto pic = std::make_shared<WeldPicture>(634, 259);  pic->Canvas().Fill(kWhite);
//   host: pic->Call(quarn::picture::kSavePng, "/tmp/weld.png");
#pragma once

#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/gfx/Canvas.h"

namespace controls::weld {

class WeldPicture final : public platform::Dispatch {
public:
    WeldPicture(int width, int height);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    platform::gfx::Canvas& Picture() { return canvas_; }
    const platform::gfx::Canvas& Picture() const { return canvas_; }

private:
    platform::gfx::Canvas canvas_;
};

}  // namespace controls::weld
