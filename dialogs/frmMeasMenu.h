// The measuring-tool menu: four rows (curved object, two-echo calibration, delta-s,
// none) of which the first three follow the window's tool flags; the chosen row's
// tool is what the window reads afterwards.
//   frmMeasMenu menu;                      // takes Module().MeasToolMask, choice 0
//   if (menu.Choose(2)) ...                // Module().MeasToolChoice == 2
#pragma once

#include <cstdint>

namespace dialogs {

class frmMeasMenu {
public:
    static constexpr int kRows = 4;

    frmMeasMenu();

    // Rows 1 to 4 from the top; row 4 (none) is always enabled.
    bool Enabled(int row) const;
    // The tool of a row: 1 curved object, 2 two-echo calibration, 3 delta-s, 0 none.
    static std::int16_t Tool(int row) { return row >= 1 && row <= 3 ? static_cast<std::int16_t>(row) : 0; }
    // Writes the row's tool as the choice; false, changing nothing, for a disabled row.
    bool Choose(int row);
    // Hot keys 1 to 4 choose their row when it is enabled; false when nothing was chosen.
    bool HotKey(int key) { return key >= 1 && key <= kRows && Choose(key); }

private:
    std::int32_t flags_ = 0;
};

}  // namespace dialogs
