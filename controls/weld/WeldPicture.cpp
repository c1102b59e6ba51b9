/*
 * Exposes a canvas to a dispatch host: one table maps the names Type, Width, Height and SavePng to
 * ids and handlers, and both InvokeMember and GetIdOfName go through it.
 */
#include "controls/weld/WeldPicture.h"

#include <cstdint>

#include "controls/weld/QuarnIds.h"
#include "platform/com/DispatchTable.h"

namespace controls::weld {

namespace {

using platform::Args;
using Pic = WeldPicture;

const platform::DispatchTable<Pic>& Table() {
    // Built on first use and then kept. Type always reports 1, Width and Height read the canvas,
    // and SavePng takes one argument as text.
    static const auto table = platform::DispatchTable<Pic>()
        .Get(quarn::picture::kType, "Type", [](Pic&) { return std::int32_t{1}; })
        .Get(quarn::picture::kWidth, "Width", [](Pic& p) { return static_cast<std::int32_t>(p.Picture().Width()); })
        .Get(quarn::picture::kHeight, "Height", [](Pic& p) { return static_cast<std::int32_t>(p.Picture().Height()); })
        .Method(quarn::picture::kSavePng, "SavePng", 1,
                [](Pic& p, Args& a) { return p.Picture().SavePng(a[0].ToText()); });
    return table;
}

}  // namespace

WeldPicture::WeldPicture(int width, int height) : canvas_(width, height) {}

platform::Variant WeldPicture::InvokeMember(platform::DispId id, platform::InvokeKind kind, Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId WeldPicture::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

}  // namespace controls::weld
