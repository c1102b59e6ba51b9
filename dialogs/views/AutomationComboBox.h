// A drop-down list that is also an automation object, so a dialog can hand it to a
// channel: Text, ListIndex, ListCount, Clear and AddItem by name, and the Click event.
//   auto list = MakeSharedWidget<AutomationComboBox>(dialog);
//   channel.DGSPrbCombobox(list);   // a put of ListIndex, or the user's choice, clicks
#pragma once

#include <QComboBox>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/base/Signal.h"

namespace dialogs {

class AutomationComboBox : public QComboBox, public platform::Dispatch {
public:
    static constexpr platform::DispId kClickEvent = -600;

    explicit AutomationComboBox(QWidget* parent = nullptr);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override { return &events_; }

    // Selects `index` (-1: none) and raises Click, as the list's ListIndex put does.
    void SetListIndex(int index);
    // Raised after the event's sinks, for the form that owns the list.
    platform::Signal<> Click;

private:
    void RaiseClick();

    platform::ConnectionPoint events_{*this};
};

}  // namespace dialogs
