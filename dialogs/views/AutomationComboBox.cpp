/*
 * Maps dispatch ids and names to the combo box's properties and methods through one static table.
 * Both a ListIndex put and the user's choice raise Click. Each click goes first to the connection
 * point's sinks, and reaches the Click signal only when Raise returns true.
 */
#include "dialogs/views/AutomationComboBox.h"

#include "platform/com/DispatchTable.h"
#include "platform/outside/ControlSupport.h"

namespace dialogs {

namespace {

using platform::Variant;

const platform::DispatchTable<AutomationComboBox>& Table() {
    // The table is built once on first use and shared by every box; both Invoke and name lookup go
    // through it.
    static const auto table =
        platform::DispatchTable<AutomationComboBox>()
            .Get(1, "Text", [](AutomationComboBox& c) { return c.currentText().toStdString(); })
            .Property(2, "ListIndex", [](AutomationComboBox& c) { return static_cast<std::int16_t>(c.currentIndex()); },
                      [](AutomationComboBox& c, const Variant& v) { c.SetListIndex(v.ToInt16()); })
            .Get(3, "ListCount", [](AutomationComboBox& c) { return static_cast<std::int16_t>(c.count()); })
            .Method(4, "Clear", 0, [](AutomationComboBox& c, platform::Args&) { c.clear(); })
            .Method(5, "AddItem", 1, [](AutomationComboBox& c, platform::Args& a) {
                // Signals are blocked while adding. When the list had been empty, the new first
                // item is then deselected, so ListIndex stays -1 until something is chosen.
                const QSignalBlocker quiet(c);  // adding to an empty list selects nothing
                c.addItem(QString::fromStdString(a.at(0).ToText()));
                if (c.count() == 1) c.setCurrentIndex(-1);
            });
    return table;
}

}  // namespace

AutomationComboBox::AutomationComboBox(QWidget* parent) : QComboBox(parent) {
    // The user's choice raises Click inside FireGuarded, the same path a ListIndex put reaches
    // through SetListIndex.
    connect(this, &QComboBox::activated, this, [this](int) { platform::outside::FireGuarded([&] { RaiseClick(); }); });
}

void AutomationComboBox::SetListIndex(int index) {
    // Only -1 to count-1 is accepted; anything else throws InvalidPropertyValue before the
    // selection or Click changes.
    if (index < -1 || index >= count()) throw platform::AutomationError(platform::err::InvalidPropertyValue);
    setCurrentIndex(index);
    RaiseClick();
}

void AutomationComboBox::RaiseClick() {
    // A host's sink that ended the box leaves the dialog's own handler unasked.
    if (events_.Raise(kClickEvent)) Click.Emit();
}

platform::Variant AutomationComboBox::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId AutomationComboBox::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

}  // namespace dialogs
