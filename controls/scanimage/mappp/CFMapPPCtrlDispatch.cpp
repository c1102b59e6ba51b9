// The automation members of the map post-processing control, by dispatch number.
#include "controls/scanimage/mappp/CFMapPPCtrl.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "platform/com/control/ControlDispatchTable.h"

namespace controls::scanimage {

namespace {

using platform::Args;
using platform::Variant;
using platform::com::Access;
using Ctl = CFMapPPCtrl;
namespace id = tervask::fmappp;

// Builds the dispatch table on first use and keeps it in a function-local static, so one table
// serves every control and both InvokeMember and GetIdOfName. Each entry pairs a dispatch number
// with its name and a lambda that converts the arguments and calls the control's member.
const platform::com::ControlDispatchTable<Ctl>& Members() {
    // An immediately invoked lambda fills the table and returns it by value into the static, which
    // C++ initialises once, even when first called from several threads.
    static const auto table = [] {
        // Any marks the snapshot and picture members (SnapCount, FullPic, AScanPic, the Snap…
        // readers) and Mode08, which this table opens with Access::Always.
        constexpr Access Any = Access::Always;
        // Run marks the scan's header readers, ColorMode, DACNormalize, TmpGainChange, CurrentPic,
        // ROIState and SnapVisibleMeasures, which this table opens with Access::RunTime.
        constexpr Access Run = Access::RunTime;
        platform::com::ControlDispatchTable<Ctl> t;
        // The Stop… and ClearAll members answer whether their caller may go on; their lambdas
        // discard that answer with (void), so the automation caller gets nothing back. Instrument
        // and SnapMeasurement are indexed properties with one index argument, write access Never
        // and an empty setter. Method counts give how many arguments each expects, for example
        // AddMeasure takes mode, parent, left and top, with left and top narrowed through ToInt16.
        t.ReadOnly(id::kMeasUnit, "MeasUnit", Run, [](Ctl& c) { return c.MeasUnit(); })
            .ReadOnly(id::kScanLength, "ScanLength", Run, [](Ctl& c) { return c.ScanLength(); })
            .ReadOnly(id::kRegionWidth, "RegionWidth", Run, [](Ctl& c) { return c.RegionWidth(); })
            .ReadOnly(id::kInitialized, "Initialized", Run, [](Ctl& c) { return c.Initialized(); })
            .Property(id::kColorMode, "ColorMode", Run, Run, [](Ctl& c) { return c.ColorMode(); },
                      [](Ctl& c, const Variant& v) { c.SetColorMode(v.ToInt32()); })
            .ReadOnly(id::kMeasCount, "MeasCount", Run, [](Ctl& c) { return c.MeasCount(); })
            .ReadOnly(id::kGainChange, "GainChange", Run, [](Ctl& c) { return c.GainChange(); })
            .ReadOnly(id::kFiltLevel, "FiltLevel", Run, [](Ctl& c) { return c.FiltLevel(); })
            .ReadOnly(id::kCommentsCharset, "CommentsCharset", Run, [](Ctl& c) { return c.CommentsCharset(); })
            .ReadOnly(id::kHasDAC, "HasDAC", Run, [](Ctl& c) { return c.HasDAC(); })
            .Property(id::kDACNormalize, "DACNormalize", Run, Run, [](Ctl& c) { return c.DACNormalize(); },
                      [](Ctl& c, const Variant& v) { c.SetDACNormalize(v.ToBool()); })
            .ReadOnly(id::kScanTime, "ScanTime", Run, [](Ctl& c) { return c.ScanTime(); })
            .ReadOnly(id::kEncoderName, "EncoderName", Run, [](Ctl& c) { return c.EncoderName(); })
            .ReadOnly(id::kComments, "Comments", Run, [](Ctl& c) { return c.Comments(); })
            .ReadOnly(id::kSnapCount, "SnapCount", Any, [](Ctl& c) { return c.SnapCount(); })
            .ReadOnly(id::kFullPic, "FullPic", Any, [](Ctl& c) { return c.FullPic(); })
            .ReadOnly(id::kSnapMeasCount, "SnapMeasCount", Any, [](Ctl& c) { return c.SnapMeasCount(); })
            .ReadOnly(id::kSnapFiltLevel, "SnapFiltLevel", Any, [](Ctl& c) { return c.SnapFiltLevel(); })
            .ReadOnly(id::kSnapNormalized, "SnapNormalized", Any, [](Ctl& c) { return c.SnapNormalized(); })
            .ReadOnly(id::kSnapAScanPos, "SnapAScanPos", Any, [](Ctl& c) { return c.SnapAScanPos(); })
            .ReadOnly(id::kSnapGainChange, "SnapGainChange", Any, [](Ctl& c) { return c.SnapGainChange(); })
            .ReadOnly(id::kAScanPic, "AScanPic", Any, [](Ctl& c) { return c.AScanPic(); })
            .WriteOnly(id::kTmpGainChange, "TmpGainChange", Run,
                       [](Ctl& c, const Variant& v) { c.SetTmpGainChange(v.ToSingle()); })
            .ReadOnly(id::kCurrentPic, "CurrentPic", Run, [](Ctl& c) { return c.CurrentPic(); })
            .Method(id::kLoadFromFile, "LoadFromFile", 1, [](Ctl& c, Args& a) { return c.LoadFromFile(a[0].ToText()); })
            .Method(id::kRecoverAScan, "RecoverAScan", 3,
                    [](Ctl& c, Args& a) { c.RecoverAScan(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kStopAScanRecovery, "StopAScanRecovery", 0, [](Ctl& c, Args&) { (void)c.StopAScanRecovery(); })
            .Method(id::kAddMeasure, "AddMeasure", 4,
                    [](Ctl& c, Args& a) { c.AddMeasure(a[0].ToInt32(), a[1].ToInt32(), a[2].ToInt16(), a[3].ToInt16()); })
            .Method(id::kClearLast, "ClearLast", 0, [](Ctl& c, Args&) { c.ClearLast(); })
            .Method(id::kClearAll, "ClearAll", 0, [](Ctl& c, Args&) { (void)c.ClearAll(); })
            .Method(id::kStartFiltering, "StartFiltering", 0, [](Ctl& c, Args&) { c.StartFiltering(); })
            .Method(id::kStopFiltering, "StopFiltering", 0, [](Ctl& c, Args&) { (void)c.StopFiltering(); })
            .Method(id::kStartGainChange, "StartGainChange", 3,
                    [](Ctl& c, Args& a) { c.StartGainChange(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kStopGainChange, "StopGainChange", 0, [](Ctl& c, Args&) { (void)c.StopGainChange(); })
            .Method(id::kAddSnapshot, "AddSnapshot", 0, [](Ctl& c, Args&) { c.AddSnapshot(); })
            .Method(id::kRestoreSnapshot, "RestoreSnapshot", 1, [](Ctl& c, Args& a) { c.RestoreSnapshot(a[0].ToInt16()); })
            .Method(id::kDeleteSnapshot, "DeleteSnapshot", 1, [](Ctl& c, Args& a) { c.DeleteSnapshot(a[0].ToInt16()); })
            .Method(id::kGetSnapshot, "GetSnapshot", 1, [](Ctl& c, Args& a) { c.GetSnapshot(a[0].ToInt16()); })
            .IndexedProperty(
                id::kInstrument, "Instrument", 1, Run, Access::Never,
                [](Ctl& c, Args& a) { return c.Instrument(a[0].ToInt16()); }, [](Ctl&, Args&) {})
            .IndexedProperty(
                id::kSnapMeasurement, "SnapMeasurement", 1, Any, Access::Never,
                [](Ctl& c, Args& a) { return c.SnapMeasurement(a[0].ToInt16()); }, [](Ctl&, Args&) {})
            .ReadOnly(id::kSnapVisibleMeasures, "SnapVisibleMeasures", Run, [](Ctl& c) { return c.SnapVisibleMeasures(); })
            .Method(id::kIsSnapMeasVisible, "IsSnapMeasVisible", 1,
                    [](Ctl& c, Args& a) { return c.IsSnapMeasVisible(a[0].ToInt16()); })
            .Method(id::kStartROI, "StartROI", 3,
                    [](Ctl& c, Args& a) { c.StartROI(a[0].ToInt32(), a[1].ToInt16(), a[2].ToInt16()); })
            .Method(id::kStopROI, "StopROI", 0, [](Ctl& c, Args&) { (void)c.StopROI(); })
            .ReadOnly(id::kROIState, "ROIState", Run, [](Ctl& c) { return c.ROIState(); })
            .Method(id::kFlip, "Flip", 0, [](Ctl& c, Args&) { c.Flip(); })
            .Property(id::kMode08, "Mode08", Any, Any, [](Ctl& c) { return c.Mode08(); },
                      [](Ctl& c, const Variant& v) { c.SetMode08(v.ToBool()); });
        // The chain of calls has filled t in place, so the finished table is returned whole.
        return t;
    }();
    // Every later call gets the same table back, so an entry added above reaches both the name
    // lookup and the invocation.
    return table;
}

}  // namespace

// The table finds the entry by its dispatch number, checks the call kind against the entry's
// getter, setter or method and its access, and runs the lambda on this control.
platform::Variant CFMapPPCtrl::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Members().Invoke(*this, id, kind, args);
}

// A name resolves to the number of the entry registered under it, so the number a host looks up
// here is the one InvokeMember dispatches on.
platform::DispId CFMapPPCtrl::GetIdOfName(std::string_view name) const { return Members().IdOfName(name); }

}  // namespace controls::scanimage
