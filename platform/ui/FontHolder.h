// What has a font that system code may change one attribute of at a time: the
// label and the picture box.
//   box.SetFontName("Symbol");  box.SetFontBold(true);
#pragma once

#include <string>
#include <utility>

#include "platform/gfx/FontDesc.h"

namespace platform::ui {

class FontHolder {
public:
    virtual ~FontHolder() = default;

    virtual const gfx::FontDesc& Font() const = 0;
    virtual void SetFont(const gfx::FontDesc& font) = 0;

    void SetFontName(std::string name) {
        gfx::FontDesc f = Font();
        f.name = std::move(name);
        SetFont(f);
    }
    void SetFontSize(double points) {
        gfx::FontDesc f = Font();
        f.size = points;
        SetFont(f);
    }
    void SetFontBold(bool bold) {
        gfx::FontDesc f = Font();
        f.bold = bold;
        SetFont(f);
    }
};

}  // namespace platform::ui
