// A button of the instrument window that the channel parts show, hide or colour; the
// window hands its buttons to them through the library-wide references of PRModule.
//   if (auto b = Module().DBMMButton) b->SetVisible(dacMode == 3 && menuNo == 6);
#pragma once

#include <cstdint>

namespace instrument {

class WindowButton {
public:
    virtual ~WindowButton() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetBackColor(std::uint32_t rgb) = 0;  // 0x00BBGGRR
};

}  // namespace instrument
