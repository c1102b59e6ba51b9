// The small icon in the A-scan's top-left corner: a snowflake while the trace is
// frozen, a snowflake with an echo peak during peak hold, black otherwise.
//   CStateIcon icon;  icon.Repaint.Connect([&] { view.ShowIcon(icon.Picture()); });
//   icon.SetState(CStateIcon::kFrozen);
#pragma once

#include <cstdint>

#include "controls/ascan/screen/CDibCanvas.h"
#include "platform/base/Signal.h"

namespace controls::ascan {

class CStateIcon {
public:
    static constexpr std::int32_t kBlank = -1;
    static constexpr std::int32_t kFrozen = 0;
    static constexpr std::int32_t kPeakHold = 1;
    static constexpr int kSize = 32;
    static constexpr int kIdentifier = 39030;
    static constexpr int kLeft = 2, kTop = 2;              // in the control
    static constexpr int kZoomedLeft = 4, kZoomedTop = 4;  // while zoomed

    CStateIcon();

    // Stores the state and repaints at once.
    void SetState(std::int32_t state);
    std::int32_t State() const { return state_; }

    // 32 × 32, painted for the current state.
    const CDibCanvas& Picture() const { return picture_; }

    platform::Signal<> Repaint;

private:
    void Paint();

    CDibCanvas peakIcon_;    // resource 216
    CDibCanvas frozenIcon_;  // resource 220
    CDibCanvas picture_;
    std::int32_t state_ = kBlank;
};

}  // namespace controls::ascan
