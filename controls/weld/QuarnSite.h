// What the weld engine needs of the control around it: the host's requests and the
// events it fires, the kit windows the shell owns, the cursor and the redraw.
//   class Shell : public QuarnSite { void NewMeasurement(int mode) override { Fire(...); } };
//   QuarnEngine engine(site, Work::PostProcessing);
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "controls/weld/WeldBeam.h"
#include "controls/weld/WeldLayout.h"
#include "controls/weld/WeldMeasure.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::weld {

using Samples = std::optional<std::span<const std::uint16_t>>;

// Where the host wants a kit window: one of its windows by handle (0: none) and the
// rectangle in it (the A-scan window takes only the corner).
struct WindowPlace {
    std::int32_t parent = 0;
    std::int16_t left = 0, top = 0, width = 0, height = 0;
};

class QuarnSite {
public:
    virtual ~QuarnSite() = default;

    // Each request and event answers whether the member that raised it may go on: the
    // control and its window are the ones it raised it for, with the same scan (a
    // handler may load another, end the window or release the control).
    // Requests the host answers through its arguments.
    [[nodiscard]] virtual bool GeometryRequest(WeldGeometry&) { return true; }
    [[nodiscard]] virtual bool AScanInfoRequest(float /*requiredRange*/, bool& /*rfMode*/, std::int32_t& /*rangePoints*/) {
        return true;
    }
    [[nodiscard]] virtual bool DACRequest(std::int16_t& /*curveMode*/, Curve& /*curve*/) { return true; }
    [[nodiscard]] virtual bool GainChangeRequest(float& /*newGainChange*/) { return true; }
    // Where the A-scan window and the read-out label go.
    [[nodiscard]] virtual bool IHaveAScan(WindowPlace& /*place*/) { return true; }
    [[nodiscard]] virtual bool IHaveLabel(WindowPlace& /*place*/) { return true; }

    // Events.
    [[nodiscard]] virtual bool NewMeasurement(std::int32_t /*measMode*/) { return true; }
    [[nodiscard]] virtual bool AScanClosed() { return true; }
    [[nodiscard]] virtual bool NewAScan(float /*position*/) { return true; }
    [[nodiscard]] virtual bool FilterChanged() { return true; }
    [[nodiscard]] virtual bool GainChangeEvent() { return true; }
    [[nodiscard]] virtual bool SnapCountChanged() { return true; }
    [[nodiscard]] virtual bool SnapshotMeasurement(std::int32_t /*measMode*/, float /*pos1*/, float /*pos2*/) { return true; }
    [[nodiscard]] virtual bool SnapshotInfo(bool /*normalized*/, float /*gainChange*/, float /*filtLevel*/,
                                            float /*position*/) {
        return true;
    }
    [[nodiscard]] virtual bool ROIChanged() { return true; }

    // The A-scan window: open at the place the host's answer named (false: it named no
    // window of this program).
    virtual bool OpenAScanWindow(const WindowPlace& /*place*/) { return false; }
    virtual void CloseAScanWindow() {}
    virtual void SetAScanGate(const RoiGate&, SampleKind, std::int16_t /*curveMode*/, const Curve* /*curve*/) {}
    virtual void ShowAScan(Samples) {}
    // The read-out label at the place the host's answer named (false: no window named).
    virtual bool OpenLabel(const WindowPlace& /*place*/, bool /*straightBeam*/, bool /*withCurve*/) { return false; }
    virtual void CloseLabel() {}
    virtual void SetReadout(const ReadoutTexts&) {}
    // The modal region-of-interest dialog; nothing on Cancel.
    virtual std::optional<RoiGate> RunROIDialog(const RoiGate& gate, std::span<const std::uint16_t> /*samples*/) {
        (void)gate;
        return std::nullopt;
    }
    // The filter strip at `strip` (client coordinates), started at `level`.
    virtual void OpenFilterStrip(const platform::gfx::Rect& /*strip*/, std::int32_t /*level*/) {}

    // Cursor and focus, in client coordinates. A mode starts only while the control's
    // window is on the screen or not shown yet, where the cursor is held from its first
    // appearance: a host's handler may hide or end it on the way.
    virtual bool MayStartMode() const { return true; }
    virtual void TakeFocus() {}
    virtual void ConfineCursor(const platform::gfx::Rect& /*area*/, int /*x*/, int /*y*/) {}
    virtual void FreeCursor() {}
    virtual void WaitCursor(bool /*on*/) {}

    // The picture changed.
    virtual void Changed() {}
};

}  // namespace controls::weld
