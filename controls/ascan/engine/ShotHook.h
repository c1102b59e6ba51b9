// What the control shell adds to every shot: the spectrum readers and, once the
// trace is built, gate evaluation and drawing into its canvas. Called on the
// acquisition worker with the acquisition lock held, so it must never wait for
// the user-interface thread; it hands pictures over through a slot instead.
//   class Shell : public ShotHook { std::shared_ptr<const FramePicture> TraceReady(...) override; };
//   acquisition.SetShotHook(&shell);
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "controls/ascan/engine/FrameSlot.h"
#include "controls/ascan/engine/TraceReader.h"

namespace controls::ascan {

class ShotHook {
public:
    virtual ~ShotHook() = default;

    // Spectrum display: reads the shot through `reader` (read address, data
    // register, skip, 150 display bins) and fills `trace` with the signal points.
    // Returns the number of points shown.
    virtual std::uint32_t ReadSpectrum(const TraceReader& reader, std::span<std::uint16_t> trace) { return 0; }

    // The host gave the trace (SetAScanPoints); it is drawn next. Marks placed on
    // the old trace no longer belong to it.
    virtual void TraceReplaced() {}

    // Unfreezing dropped the host's trace; what came with it (the spectrum) goes
    // too, before the cleared trace is drawn.
    virtual void HostDataCleared() {}

    // The trace is final, `points` in `displayMode`: after a shot, or when a still
    // trace changed. Returns the picture the window is to show, if one was drawn.
    virtual std::shared_ptr<const FramePicture> TraceReady(std::span<const std::uint16_t> points, int displayMode) {
        return nullptr;
    }
};

}  // namespace controls::ascan
