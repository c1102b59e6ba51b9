/*
 * Ties a control's right-button release to a help pop-up for one topic, owned by the dialog.
 */
#include "dialogs/views/HelpOnRightClick.h"

#include <QPointer>
#include <QWidget>

#include "instrument/HelpPopup.h"
#include "platform/ui/ContextHelp.h"

namespace dialogs {

void HelpOnRightClick(QWidget& owner, QWidget& control, std::uint32_t topic) {
    if (topic == 0) return;
    // QPointer lets the pop-up get null instead of a dangling owner once the dialog is gone.
    platform::ui::OnRightButtonUp(control, [owner = QPointer<QWidget>(&owner), topic] {
        instrument::ShowHelpPopup(owner.data(), topic);
    });
}

}  // namespace dialogs
