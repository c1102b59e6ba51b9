// A dialog control's help: a right-button release over it shows `topic` of the library's
// help file as a pop-up owned by the dialog, nothing while there is no help file.
//   HelpOnRightClick(*this, *exitButton, DGSSetup::HelpTopic("CommExit"));
#pragma once

#include <cstdint>

class QWidget;

namespace dialogs {

void HelpOnRightClick(QWidget& owner, QWidget& control, std::uint32_t topic);

}  // namespace dialogs
