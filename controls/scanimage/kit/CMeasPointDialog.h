// The measurement point box: four lines about a stored point and three picture
// buttons, close (0), output the point (801) and delete it (229); Esc gives 2.
//   CMeasPointDialog box;  box.centreOn = OwnerScreenRect();  box.line1 = "Point 3";
//   if (box.DoModal(this) == CMeasPointDialog::kDelete) DeletePoint(3);
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Canvas.h"
#include "platform/ui/MouseConfinement.h"

class QWidget;

namespace controls::scanimage::kit {

class CMeasPointDialog {
public:
    static constexpr int kClose = 0;
    static constexpr int kOutput = 801;
    static constexpr int kDelete = 229;
    static constexpr int kEscape = 2;
    // Button ids; their click ends the dialog with kClose, kOutput and kDelete.
    static constexpr int kCloseId = 1;
    static constexpr int kOutputId = 202;
    static constexpr int kDeleteId = 203;
    // Client size and button row, in pixels (115 x 72 dialog units of an 8-point face).
    static constexpr int kClientWidth = 173;
    static constexpr int kClientHeight = 117;
    static constexpr int kButtonTop = 85;

    CMeasPointDialog();
    ~CMeasPointDialog();

    platform::ui::ScreenRect centreOn;  // screen coordinates: the dialog is centred on it
    std::string line1;                  // black
    std::string line2;                  // the rest dark blue
    std::string line3;
    std::string line4;

    int DoModal(QWidget* parent = nullptr);

    // The four lines as drawn, the client's width by the height above the buttons;
    // drawn when the dialog starts.
    void DrawText();
    const platform::gfx::Canvas& TextSurface() const { return *text_; }

private:
    std::unique_ptr<platform::gfx::Canvas> text_;
};

}  // namespace controls::scanimage::kit
