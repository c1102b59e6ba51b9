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

    // Requests the host answers through its arguments.
    virtual void GeometryRequest(WeldGeometry&) {}
    virtual void AScanInfoRequest(float /*requiredRange*/, bool& /*rfMode*/, std::int32_t& /*rangePoints*/) {}
    virtual void DACRequest(std::int16_t& /*curveMode*/, Curve& /*curve*/) {}
    // False when the host's handler ended the control's window: the change ends with it.
    virtual bool GainChangeRequest(float& /*newGainChange*/) { return true; }

    // Events.
    virtual void NewMeasurement(std::int32_t /*measMode*/) {}
    // False when the host's handler ended the control's window.
    virtual bool AScanClosed() { return true; }
    virtual void NewAScan(float /*position*/) {}
    virtual void FilterChanged() {}
    virtual void GainChangeEvent() {}
    virtual void SnapCountChanged() {}
    virtual void SnapshotMeasurement(std::int32_t /*measMode*/, float /*pos1*/, float /*pos2*/) {}
    virtual void SnapshotInfo(bool /*normalized*/, float /*gainChange*/, float /*filtLevel*/, float /*position*/) {}
    virtual void ROIChanged() {}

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
