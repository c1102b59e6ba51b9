// The automation members of the TOFD post-processing control, by dispatch number.
#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "platform/com/control/ControlDispatchTable.h"

namespace controls::scanimage {

namespace {

using platform::Args;
using platform::Variant;
using platform::com::Access;
using Ctl = CTofdPPCtrl;
namespace id = tervask::tofdpp;

// A host's call that answers nothing ends with its member: a member stopped by a handler
// of its last event returns here, with nothing left to skip, and the host gets no value.
const platform::com::ControlDispatchTable<Ctl>& Members() {
    // Built once, on the first call of Members, by an immediately invoked lambda; C++ initialises
    // a function-local static exactly once, even when two threads arrive together. InvokeMember
    // and GetIdOfName both read this one table, and each row pairs a member number with its name,
    // so a row added here is both callable by number and found by name.
    static const auto table = [] {
        // Short aliases keep each row narrow. In a Property row the first access goes with the
        // getter and the second with the setter, in the order of the two lambdas: GainChange is
        // read under Run but written under Any, while TOFDLogic, TOFDRange and Mode08 use Any on
        // both sides.
        constexpr Access Any = Access::Always;
        constexpr Access Run = Access::RunTime;
        // Used only by Instrument's setter, whose lambda is empty, so Instrument takes an index
        // for reading but offers no working write.
        constexpr Access Never = Access::Never;
        // Every registration below is chained onto t in one expression statement, and t is then
        // returned as the finished table.
        platform::com::ControlDispatchTable<Ctl> t;
        // Getters reach the engine through this helper as a const reference, so a read cannot
        // change processing state; every write goes through a member of the control, such as
        // SetRectified, SetColorMode or SetGainChange, and never through the engine directly. Each
        // lambda captures e by copy; this reference binds the temporary lambda and keeps it alive
        // only for this block.
        const auto& e = [](Ctl& c) -> const TofdPPEngine& { return c.Engine(); };
        // Each Method row gives its argument count and converts a[0], a[1] and so on with ToInt32,
        // ToInt16, ToSingle or ToText before the call. Among the Method rows only LoadFromFile,
        // SetParams, GetZoomPercent and IsSnapMeasVisible hand the host a value; the rows with if
        // and return only consume a nodiscard answer and return nothing either way. The Snap rows
        // read Pictures().State(), which GetSnapshot fills, so a host calls GetSnapshot(index)
        // before reading them. SnapMeasurement's setter only marks the control modified.
        t.Property(id::kRectified, "Rectified", Run, Run, [e](Ctl& c) { return e(c).Rectified(); },
                   [](Ctl& c, const Variant& v) { c.SetRectified(v.ToBool()); })
            .Property(id::kColorMode, "ColorMode", Run, Run, [e](Ctl& c) { return static_cast<std::int32_t>(e(c).ColorMode()); },
                      [](Ctl& c, const Variant& v) { c.SetColorMode(v.ToInt32()); })
            .ReadOnly(id::kMeasUnit, "MeasUnit", Run, [e](Ctl& c) { return static_cast<std::int32_t>(e(c).Header().common.measUnit); })
            .ReadOnly(id::kBase, "Base", Run, [e](Ctl& c) { return e(c).Base(); })
            .ReadOnly(id::kScanLength, "ScanLength", Run, [e](Ctl& c) { return e(c).Header().scanDistance; })
            .ReadOnly(id::kUSVelocity, "USVelocity", Run, [e](Ctl& c) { return e(c).USVelocity(); })
            .ReadOnly(id::kProbeDelay, "ProbeDelay", Run, [e](Ctl& c) { return e(c).ProbeDelay(); })
            .ReadOnly(id::kTime, "Time", Run, [e](Ctl& c) { return e(c).Header().common.time; })
            .ReadOnly(id::kTimeOut, "TimeOut", Run, [e](Ctl& c) { return e(c).Header().common.timeOut; })
            .ReadOnly(id::kEncoderName, "EncoderName", Run, [e](Ctl& c) { return e(c).Header().common.encoderName; })
            .ReadOnly(id::kAveraging, "Averaging", Run, [e](Ctl& c) { return e(c).Header().averaging; })
            .ReadOnly(id::kAScanRecovery, "AScanRecovery", Any, [](Ctl& c) { return c.Modes().PopupColumn() >= 0; })
            .ReadOnly(id::kMeasCount, "MeasCount", Run, [e](Ctl& c) { return e(c).MeasCount(); })
            .ReadOnly(id::kLinearized, "Linearized", Run, [e](Ctl& c) { return e(c).Linearized(); })
            .ReadOnly(id::kLatRemoved, "LatRemoved", Run, [e](Ctl& c) { return e(c).LatRemoved(); })
            .ReadOnly(id::kStraightened, "Straightened", Run, [e](Ctl& c) { return e(c).Straightened(); })
            .Property(id::kGainChange, "GainChange", Run, Any, [e](Ctl& c) { return e(c).GainChange(); },
                      [](Ctl& c, const Variant& v) { c.SetGainChange(v.ToSingle()); })
            .ReadOnly(id::kCommentsCharset, "CommentsCharset", Run, [e](Ctl& c) { return e(c).Header().common.commentsCharset; })
            .ReadOnly(id::kComments, "Comments", Run, [e](Ctl& c) { return e(c).Header().common.comments; })
            .ReadOnly(id::kSnapCount, "SnapCount", Any, [e](Ctl& c) { return e(c).SnapCount(); })
            .ReadOnly(id::kFullPic, "FullPic", Any, [](Ctl& c) { return c.FullPic(); })
            .ReadOnly(id::kAScanPic, "AScanPic", Run, [](Ctl& c) { return c.AScanPic(); })
            .ReadOnly(id::kCurrentPic, "CurrentPic", Run, [](Ctl& c) { return c.CurrentPic(); })
            .WriteOnly(id::kTmpGainChange, "TmpGainChange", Run, [](Ctl& c, const Variant& v) { c.SetTmpGainChange(v.ToSingle()); })
            .Method(id::kLoadFromFile, "LoadFromFile", 1, [](Ctl& c, Args& a) { return c.LoadFromFile(a[0].ToText()); })
            .Method(id::kSetParams, "SetParams", 3,
                    [](Ctl& c, Args& a) { return c.SetParams(a[0].ToSingle(), a[1].ToSingle(), a[2].ToSingle()); })
            .Method(id::kRecoverAScan, "RecoverAScan", 3,
                    [](Ctl& c, Args& a) { c.RecoverAScan(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kStopAScanRecovery, "StopAScanRecovery", 0,
                    [](Ctl& c, Args&) { if (!c.StopAScanRecovery()) return; })
            .Method(id::kAddMeasure, "AddMeasure", 4,
                    [](Ctl& c, Args& a) { c.AddMeasure(a[0].ToInt32(), a[1].ToInt32(), a[2].ToInt16(), a[3].ToInt16()); })
            .Method(id::kClearLast, "ClearLast", 0, [](Ctl& c, Args&) { c.ClearLast(); })
            .Method(id::kClearAll, "ClearAll", 0, [](Ctl& c, Args&) { c.ClearAll(); })
            .Method(id::kRemoveLateral, "RemoveLateral", 3,
                    [](Ctl& c, Args& a) { c.RemoveLateral(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kRestoreLateralWave, "RestoreLateralWave", 0,
                    [](Ctl& c, Args&) { if (!c.RestoreLateralWave()) return; })
            .Method(id::kStraighten, "Straighten", 3,
                    [](Ctl& c, Args& a) { c.Straighten(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kUndoStraightening, "UndoStraightening", 0,
                    [](Ctl& c, Args&) { if (!c.UndoStraightening()) return; })
            .Method(id::kLinearize, "Linearize", 0, [](Ctl& c, Args&) { c.Linearize(); })
            .Method(id::kUnLinearize, "UnLinearize", 0, [](Ctl& c, Args&) { c.UnLinearize(); })
            .Method(id::kStopGainChange, "StopGainChange", 0, [](Ctl& c, Args&) { if (!c.StopGainChange()) return; })
            .Method(id::kStartGainChange, "StartGainChange", 3,
                    [](Ctl& c, Args& a) { c.StartGainChange(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kAddSnapshot, "AddSnapshot", 0, [](Ctl& c, Args&) { if (!c.AddSnapshot()) return; })
            .Method(id::kDeleteSnapshot, "DeleteSnapshot", 1,
                    [](Ctl& c, Args& a) { if (!c.DeleteSnapshot(a[0].ToInt16())) return; })
            .Method(id::kRestoreSnapshot, "RestoreSnapshot", 1, [](Ctl& c, Args& a) { c.RestoreSnapshot(a[0].ToInt16()); })
            .Method(id::kSetZeroLine, "SetZeroLine", 3,
                    [](Ctl& c, Args& a) { c.SetZeroLine(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .IndexedProperty(
                id::kInstrument, "Instrument", 1, Run, Never, [](Ctl& c, Args& a) { return c.Instrument(a[0].ToInt16()); },
                [](Ctl&, Args&) {})
            .Property(id::kZoomIndex, "ZoomIndex", Run, Run, [e](Ctl& c) { return e(c).ZoomIndex(); },
                      [](Ctl& c, const Variant& v) { c.SetZoomIndex(v.ToInt16()); })
            .ReadOnly(id::kMaxZoom, "MaxZoom", Run, [e](Ctl& c) { return e(c).MaxZoom(); })
            .Method(id::kGetZoomPercent, "GetZoomPercent", 1, [e](Ctl& c, Args& a) { return e(c).GetZoomPercent(a[0].ToInt16()); })
            .Method(id::kFlip, "Flip", 0, [](Ctl& c, Args&) { c.Flip(); })
            .Property(id::kTOFDLogic, "TOFDLogic", Any, Any, [e](Ctl& c) { return e(c).TOFDLogic(); },
                      [](Ctl& c, const Variant& v) { c.SetTOFDLogic(v.ToInt16()); })
            .Property(id::kTOFDRange, "TOFDRange", Any, Any, [e](Ctl& c) { return e(c).TOFDRange(); },
                      [](Ctl& c, const Variant& v) { c.SetTOFDRange(v.ToInt16()); })
            .Method(id::kReadTOFDSettings, "ReadTOFDSettings", 1, [](Ctl& c, Args& a) { c.ReadTOFDSettings(a[0].ToInt16()); })
            .Method(id::kSaveTOFDSettings, "SaveTOFDSettings", 1, [](Ctl& c, Args& a) { c.SaveTOFDSettings(a[0].ToInt16()); })
            .Method(id::kGetSnapshot, "GetSnapshot", 1, [](Ctl& c, Args& a) { c.GetSnapshot(a[0].ToInt16()); })
            .ReadOnly(id::kSnapGainChange, "SnapGainChange", Run, [](Ctl& c) { return c.Pictures().State().gain; })
            .ReadOnly(id::kSnapBase, "SnapBase", Run, [](Ctl& c) { return c.Pictures().State().base; })
            .ReadOnly(id::kSnapUSVelocity, "SnapUSVelocity", Run, [](Ctl& c) { return c.Pictures().State().velocity; })
            .ReadOnly(id::kSnapProbeDelay, "SnapProbeDelay", Run, [](Ctl& c) { return c.Pictures().State().probeDelay; })
            .ReadOnly(id::kSnapMeasCount, "SnapMeasCount", Run,
                      [](Ctl& c) { return static_cast<std::int16_t>(c.Pictures().State().measurements.size()); })
            .ReadOnly(id::kSnapLateral, "SnapLateral", Run, [](Ctl& c) { return c.Pictures().State().lateral; })
            .ReadOnly(id::kSnapStraightened, "SnapStraightened", Run, [](Ctl& c) { return c.Pictures().State().straightened; })
            .ReadOnly(id::kSnapAScanPos, "SnapAScanPos", Run, [](Ctl& c) { return c.Pictures().State().ascanPosition; })
            .ReadOnly(id::kSnapZoomIndex, "SnapZoomIndex", Run, [](Ctl& c) { return c.Pictures().State().zoom; })
            .ReadOnly(id::kSnapVisibleMeasures, "SnapVisibleMeasures", Run, [](Ctl& c) { return c.Pictures().State().visibleMeasures; })
            .IndexedProperty(
                id::kSnapMeasurement, "SnapMeasurement", 1, Run, Any,
                [](Ctl& c, Args& a) { return c.Pictures().Measurement(c.Engine(), a[0].ToInt16()); },
                [](Ctl& c, Args&) { c.MarkModified(); })
            .Method(id::kIsSnapMeasVisible, "IsSnapMeasVisible", 1,
                    [](Ctl& c, Args& a) { return c.Pictures().IsMeasVisible(a[0].ToInt16()); })
            .Property(id::kMode08, "Mode08", Any, Any, [](Ctl& c) { return c.Mode08(); },
                      [](Ctl& c, const Variant& v) { c.SetMode08(v.ToBool()); });
        // The finished table is the lambda's result and initialises the static; later calls of
        // Members skip the lambda entirely.
        return t;
    }();
    // Returned by const reference: the static lives until program exit, so callers neither own nor
    // change the table.
    return table;
}

}  // namespace

// The table picks the row by member number and uses kind to choose between getter, setter and
// method. A parameter named id, as in the declaration, would hide the namespace alias id declared
// above in this file.
platform::Variant CTofdPPCtrl::InvokeMember(platform::DispId member, platform::InvokeKind kind, platform::Args& args) {
    // Argument conversion and any returned value come from the chosen row's lambda in Members, not
    // from this forwarding call.
    return Members().Invoke(*this, member, kind, args);
}

// Maps a name such as "LoadFromFile" to the number registered with it, here id::kLoadFromFile,
// using the same static table; the lookup reads no control state, so it can be const.
platform::DispId CTofdPPCtrl::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

}  // namespace controls::scanimage
