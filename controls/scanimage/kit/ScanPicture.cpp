/*
 * Exposes the shared canvas to the host through a dispatch table of four members: the type, which
 * is always bitmap, the width, the height and SavePng.
 */
#include "controls/scanimage/kit/ScanPicture.h"

#include "controls/scanimage/kit/ShellSupport.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "platform/com/DispatchTable.h"

namespace controls::scanimage {

namespace {

using platform::Args;
using Pic = ScanPicture;
namespace id = tervask::picture;

constexpr std::int32_t kBitmap = 1;

// The table is built once, on first use, and shared by every picture object.
const platform::DispatchTable<Pic>& Table() {
    static const auto table = platform::DispatchTable<Pic>()
        .Get(id::kType, "Type", [](Pic&) { return kBitmap; })
        .Get(id::kWidth, "Width", [](Pic& p) { return static_cast<std::int32_t>(p.Canvas().Width()); })
        .Get(id::kHeight, "Height", [](Pic& p) { return static_cast<std::int32_t>(p.Canvas().Height()); })
        .Method(id::kSavePng, "SavePng", 1, [](Pic& p, Args& a) {
            const auto path = HostPath(a[0].ToText());
            // The short-circuit skips SavePng for an empty host path and returns false instead.
            return !path.empty() && p.Canvas().SavePng(path.string());
        });
    return table;
}

}  // namespace

ScanPicture::ScanPicture(std::shared_ptr<const platform::gfx::Canvas> canvas) : canvas_(std::move(canvas)) {}

// Every call, by id and kind, goes through the table; GetIdOfName maps a member name to its id.
platform::Variant ScanPicture::InvokeMember(platform::DispId id, platform::InvokeKind kind, Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId ScanPicture::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

}  // namespace controls::scanimage
