/*
 * Exposes a snapshot picture to automation callers. A dispatch table, built once, maps member ids
 * and names to three getters (Type, Width, Height) and a SavePng method that takes one argument.
 * InvokeMember and GetIdOfName both go through that same table on the object's shared picture.
 */
#include "controls/ascan/PictureDispatch.h"

#include <cstdint>
#include <utility>

#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/DispatchTable.h"

namespace controls::ascan {

namespace {

using platform::Args;
using platform::Variant;
using Pic = PictureDispatch;

// Type always answers with this constant, whatever the picture holds.
constexpr std::int32_t kBitmap = 1;

// A function-local static is initialised once, on first use, and C++ makes that initialisation
// safe from several threads.
const platform::DispatchTable<Pic>& Table() {
    static const auto table = platform::DispatchTable<Pic>()
        .Get(vistel::picture::Type, "Type", [](Pic&) { return kBitmap; })
        .Get(vistel::picture::Width, "Width", [](Pic& p) { return static_cast<std::int32_t>(p.Picture().Width()); })
        .Get(vistel::picture::Height, "Height", [](Pic& p) { return static_cast<std::int32_t>(p.Picture().Height()); })
        .Method(vistel::picture::SavePng, "SavePng", 1, [](Pic& p, Args& a) { return p.Picture().SavePng(a[0].ToText()); });
    return table;
}

}  // namespace

// Holding a shared pointer keeps the picture alive for as long as this object exists.
PictureDispatch::PictureDispatch(std::shared_ptr<const SnapshotPicture> picture) : picture_(std::move(picture)) {}

Variant PictureDispatch::InvokeMember(platform::DispId id, platform::InvokeKind kind, Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId PictureDispatch::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

}  // namespace controls::ascan
