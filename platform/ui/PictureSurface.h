// The picture box as system code drives it: a persistent picture with text metrics,
// colours, a current position and the box's input events, all in pixels, no Qt.
//   box.FillBox(0, 0, box.ScaleWidth(), box.ScaleHeight(), box.BackColor());
//   box.SetCurrentX((box.ScaleWidth() - box.TextWidth("30 dB")) / 2);
//   box.Print("30 dB");
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/base/Signal.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/FontDesc.h"
#include "platform/ui/FontHolder.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/MouseEvents.h"

namespace platform::ui {

class PictureSurface : public FontHolder, public MouseEvents {
public:
    ~PictureSurface() override = default;

    // Of the current font: the width of one line of text, and the line height.
    virtual double TextWidth(std::string_view text) const = 0;
    virtual double TextHeight(std::string_view text) const = 0;
    // The inner size.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;

    virtual gfx::Color BackColor() const = 0;
    // Erases the picture to the new colour, as the platform does.
    virtual void SetBackColor(gfx::Color color) = 0;
    virtual gfx::Color ForeColor() const = 0;
    virtual void SetForeColor(gfx::Color color) = 0;

    virtual double CurrentX() const = 0;
    virtual void SetCurrentX(double x) = 0;
    virtual double CurrentY() const = 0;
    virtual void SetCurrentY(double y) = 0;

    // The filled box of a line drawing, Line (x1, y1)-(x2, y2), color, BF: both corners
    // are inside; the current position moves to (x2, y2).
    virtual void FillBox(double x1, double y1, double x2, double y2, gfx::Color color) = 0;
    // Erases to the back colour; the current position goes to (0, 0).
    virtual void Cls() = 0;
    // Prints one line with its top-left at the current position, in the fore colour
    // and font, background untouched; CurrentX advances by its TextWidth, CurrentY stays.
    virtual void Print(std::string_view text) = 0;

    // Font, SetFont and the one-attribute setters: FontHolder.

    // Gives the box the keyboard focus, its window included.
    virtual void SetFocus() = 0;
    // The picture as a PNG file.
    [[nodiscard]] virtual bool SavePicture(const std::string& path) const = 0;

    Signal<int, KeyShift> KeyDown;  // key code (keys::), shift state
    Signal<> Paint;                 // the picture should be drawn again
    Signal<> GotFocus;
    Signal<> LostFocus;
    // Click, DblClick and MouseUp: MouseEvents.
};

}  // namespace platform::ui
