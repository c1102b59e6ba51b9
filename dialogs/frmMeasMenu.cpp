#include "dialogs/frmMeasMenu.h"

#include "instrument/PRModule.h"

namespace dialogs {

frmMeasMenu::frmMeasMenu() : flags_(instrument::Module().MeasToolMask) {
    // A menu left without a choice, by Esc or otherwise, chose nothing.
    instrument::Module().MeasToolChoice = 0;
}

bool frmMeasMenu::Enabled(int row) const {
    if (row == kRows) return true;
    return row >= 1 && row < kRows && (flags_ & (1 << (row - 1))) != 0;
}

bool frmMeasMenu::Choose(int row) {
    if (!Enabled(row)) return false;
    instrument::Module().MeasToolChoice = Tool(row);
    return true;
}

}  // namespace dialogs
