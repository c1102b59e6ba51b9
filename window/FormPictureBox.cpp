/*
 * Exposes one property, Visible, through a one-entry dispatch table. Reading it gives !isHidden,
 * the widget's own flag, even while its form is hidden; writing it calls setVisible. InvokeMember
 * and GetIdOfName both look up that one table.
 */
#include "window/FormPictureBox.h"

#include "engine/WindowMembers.h"
#include "platform/com/DispatchTable.h"

namespace window {

namespace {

const platform::DispatchTable<FormPictureBox>& Table() {
    static const auto table = platform::DispatchTable<FormPictureBox>().Property(
        1, window_member::kVisible, [](FormPictureBox& b) { return !b.isHidden(); },
        [](FormPictureBox& b, const platform::Variant& v) { b.setVisible(v.ToBool()); });
    return table;
}

}  // namespace

platform::Variant FormPictureBox::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId FormPictureBox::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

}  // namespace window
