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

    // The A-scan window: open where the host says (false: the host named no window).
    virtual bool OpenAScanWindow() { return false; }
    virtual void CloseAScanWindow() {}
    virtual void SetAScanGate(const RoiGate&, SampleKind, std::int16_t /*curveMode*/, const Curve* /*curve*/) {}
    virtual void ShowAScan(Samples) {}
    // The read-out label (false: no window named).
    virtual bool OpenLabel(bool /*straightBeam*/, bool /*withCurve*/) { return false; }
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
