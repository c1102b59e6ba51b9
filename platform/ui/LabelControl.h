// The label as system code drives it: a caption drawn in a fore colour on a back
// colour in a font, with its visible and enabled states and its mouse events; no Qt.
//   label.SetCaption("Gain  0.5");
//   label.SetForeColor(gfx::colors::White);
#pragma once

#include <string>
#include <utility>

#include "platform/gfx/Color.h"
#include "platform/gfx/FontDesc.h"
#include "platform/ui/FontHolder.h"
#include "platform/ui/MouseEvents.h"

namespace platform::ui {

enum class TextAlignment : int { Left = 0, Right = 1, Center = 2 };

class LabelControl : public FontHolder, public MouseEvents {
public:
    ~LabelControl() override = default;

    virtual const std::string& Caption() const = 0;
    virtual void SetCaption(std::string caption) = 0;

    virtual gfx::Color ForeColor() const = 0;
    virtual void SetForeColor(gfx::Color color) = 0;
    virtual gfx::Color BackColor() const = 0;
    virtual void SetBackColor(gfx::Color color) = 0;

    // Font, SetFont and the one-attribute setters: FontHolder.

    virtual TextAlignment Alignment() const = 0;
    virtual void SetAlignment(TextAlignment alignment) = 0;

    // The label's own settings; a hidden or disabled form hides or disables it as well.
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // Click, DblClick and MouseUp: MouseEvents.
};

}  // namespace platform::ui
