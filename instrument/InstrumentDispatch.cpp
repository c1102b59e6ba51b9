// The dispatch interface _Instrument: the members with their own behaviour, and the
// forwarding of every other member to the same member of the current channel.
#include <cstdint>
#include <string>

#include "instrument/Instrument.h"
#include "instrument/InstrumentIds.h"
#include "instrument/PRNotify.h"
#include "instrument/PRProperty.h"
#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/com/DispatchTable.h"

namespace instrument {

namespace {

using platform::Args;
using platform::Variant;
namespace id = instrument_id;
using Table = platform::DispatchTable<Instrument>;

VOXTRA& Ch(Instrument& i) { return i.Current(); }

VOXTRA::Object ObjectOrNothing(const Variant& v) { return v.IsMissing() ? nullptr : v.ToObject(); }

void AddOwnMembers(Table& t) {
    t.Property(id::CurrentChannel, "CurrentChannel", [](Instrument& i) { return i.CurrentChannel(); },
               [](Instrument& i, const Variant& v) { i.SetCurrentChannel(v.ToInt16()); });
    t.Property(id::TOFDDOn, "TOFDDOn", [](Instrument&) { return Module().TOFDFlag; },
               [](Instrument&, const Variant& v) { Module().TOFDFlag = v.ToBool(); });
    // No range check: the windows hand it to the A-scan control as it is.
    t.Property(id::Averaging, "Averaging", [](Instrument&) { return Module().AveragingDefault; },
               [](Instrument&, const Variant& v) { Module().AveragingDefault = v.ToInt16(); });
    t.Put(id::AScanColorScheme, "AScanColorScheme",
          [](Instrument& i, const Variant& v) { i.SetAScanColorScheme(v.ToInt16()); });
    t.Method(id::Initialize, "Initialize", 4, [](Instrument& i, Args& a) {
        return i.Initialize(a[0].ToText(), a[1].ToArray(), a[2].ToArray(), a[3]);
    });
    t.IndexedGet(id::InstrumentName, "InstrumentName", 1,
                 [](Instrument& i, Args& a) { return i.InstrumentName(a[0].ToInt16()); });

    // Windows, notifications and the hot-key notifier.
    t.Method(id::ShowLargeWindow, "ShowLargeWindow", 0, [](Instrument& i, Args&) { i.Session().ShowLargeWindow(); });
    t.Method(id::ShowSmallWindow, "ShowSmallWindow", 3, [](Instrument& i, Args& a) {
        i.Session().ShowSmallWindow(a[0].ToSingle(), a[1].ToSingle(), a[2]);
    });
    t.Method(id::HidePRWindow, "HidePRWindow", 0, [](Instrument& i, Args&) { i.Session().HidePRWindow(); });
    t.Method(id::CalibrateZero, "CalibrateZero", 0, [](Instrument& i, Args&) { i.Session().CalibrateZero(); });
    t.PutRef(id::NotifyObject, "NotifyObject",
             [](Instrument& i, const Variant& v) { i.Session().SetNotifyObject(v.ToObjectOf<PRNotify>()); });
    t.PutRef(id::HotKeyManager, "HotKeyManager",
             [](Instrument& i, const Variant& v) { i.Session().SetHotKeyManager(v.ToObject()); });
}

// Settings: the channel's own object, not a copy.
void AddSettings(Table& t) {
    struct Entry {
        platform::DispId id;
        const char* name;
        VOXTRA::Setting (VOXTRA::*get)();
    };
    static constexpr Entry kSettings[] = {
        {id::DacCurve, "DacCurve", &VOXTRA::DacCurve},
        {id::DacPoints, "DacPoints", &VOXTRA::DacPoints},
        {id::DacMode, "DacMode", &VOXTRA::DacMode},
        {id::Angle, "Angle", &VOXTRA::Angle},
        {id::MeasMode, "MeasMode", &VOXTRA::MeasMode},
        {id::MeasValue, "MeasValue", &VOXTRA::MeasValue},
        {id::AlarmSwitch, "AlarmSwitch", &VOXTRA::AlarmSwitch},
        {id::AlarmLogic, "AlarmLogic", &VOXTRA::AlarmLogic},
        {id::SetupGate, "SetupGate", &VOXTRA::SetupGate},
        {id::AStart, "AStart", &VOXTRA::AStart},
        {id::AThreshold, "AThreshold", &VOXTRA::AThreshold},
        {id::AWidth, "AWidth", &VOXTRA::AWidth},
        {id::ASwitch, "ASwitch", &VOXTRA::ASwitch},
        {id::BStart, "BStart", &VOXTRA::BStart},
        {id::BSwitch, "BSwitch", &VOXTRA::BSwitch},
        {id::BThreshold, "BThreshold", &VOXTRA::BThreshold},
        {id::BWidth, "BWidth", &VOXTRA::BWidth},
        {id::ProbeDelay, "ProbeDelay", &VOXTRA::ProbeDelay},
        {id::HighFFT, "HighFFT", &VOXTRA::HighFFT},
        {id::LowFFT, "LowFFT", &VOXTRA::LowFFT},
        {id::Reject, "Reject", &VOXTRA::Reject},
        {id::Display, "Display", &VOXTRA::Display},
        {id::DisplayDelay, "DisplayDelay", &VOXTRA::DisplayDelay},
        {id::USVelocity, "USVelocity", &VOXTRA::USVelocity},
        {id::Range, "Range", &VOXTRA::Range},
        {id::TransferLoss, "TransferLoss", &VOXTRA::TransferLoss},
        {id::MatAtten, "MatAtten", &VOXTRA::MatAtten},
        {id::RefAtten, "RefAtten", &VOXTRA::RefAtten},
        {id::Gain, "Gain", &VOXTRA::Gain},
        {id::HPF, "HPF", &VOXTRA::HPF},
        {id::BPF, "BPF", &VOXTRA::BPF},
        {id::Frequency, "Frequency", &VOXTRA::Frequency},
        {id::LPF, "LPF", &VOXTRA::LPF},
        {id::PulserMode, "PulserMode", &VOXTRA::PulserMode},
        {id::PRF, "PRF", &VOXTRA::PRF},
        {id::Damping, "Damping", &VOXTRA::Damping},
        {id::PulseWidth, "PulseWidth", &VOXTRA::PulseWidth},
        {id::Tuning, "Tuning", &VOXTRA::Tuning},
        {id::PulseEnergy, "PulseEnergy", &VOXTRA::PulseEnergy},
    };
    for (const Entry& e : kSettings) {
        t.Get(e.id, e.name, [get = e.get](Instrument& i) { return (Ch(i).*get)(); });
    }
}

// Object links the windows and the host hand to the channel; Nothing detaches.
void AddObjectLinks(Table& t) {
    struct Entry {
        platform::DispId id;
        const char* name;
        void (VOXTRA::*set)(VOXTRA::Object);
    };
    static constexpr Entry kLinks[] = {
        {id::AScan, "AScan", &VOXTRA::AScan},
        {id::MeasureDisplay, "MeasureDisplay", &VOXTRA::MeasureDisplay},
        {id::AScanPicture, "AScanPicture", &VOXTRA::AScanPicture},
        {id::FreezeButton, "FreezeButton", &VOXTRA::FreezeButton},
        {id::SpecialButton, "SpecialButton", &VOXTRA::SpecialButton},
        {id::DGSPrbCombobox, "DGSPrbCombobox", &VOXTRA::DGSPrbCombobox},
        {id::DGSDiamCombobox, "DGSDiamCombobox", &VOXTRA::DGSDiamCombobox},
        {id::MyFFTPanel, "MyFFTPanel", &VOXTRA::MyFFTPanel},
        {id::MyMenu, "MyMenu", &VOXTRA::MyMenu},
    };
    for (const Entry& e : kLinks) {
        t.PutRef(e.id, e.name, [set = e.set](Instrument& i, const Variant& v) { (Ch(i).*set)(v.ToObject()); });
    }
    t.Get(id::SpecialPic, "SpecialPic", [](Instrument& i) { return Variant(Ch(i).SpecialPic()); });
    t.PutRef(id::SpecialPic, "SpecialPic", [](Instrument& i, const Variant& v) { Ch(i).SpecialPic(v.ToObject()); });
}

void AddValues(Table& t) {
    // Booleans.
    t.Property(id::AScanTOFDMode, "AScanTOFDMode", [](Instrument& i) { return Ch(i).AScanTOFDMode(); },
               [](Instrument& i, const Variant& v) { Ch(i).AScanTOFDMode(v.ToBool()); });
    t.Get(id::DGSEnabled, "DGSEnabled", [](Instrument& i) { return Ch(i).DGSEnabled(); });
    t.IndexedPut(id::DGSEnabled, "DGSEnabled", 0, [](Instrument& i, Args& a) {
        bool enabled = a.back().ToBool();
        Ch(i).DGSEnabled(enabled);
        if (a.back().IsByRef()) a.back().Assign(enabled);
    });
    t.Property(id::DGSMode, "DGSMode", [](Instrument& i) { return Ch(i).DGSMode(); },
               [](Instrument& i, const Variant& v) { Ch(i).DGSMode(v.ToBool()); });
    t.Property(id::ShowLangButton, "ShowLangButton", [](Instrument& i) { return Ch(i).ShowLangButton(); },
               [](Instrument& i, const Variant& v) { Ch(i).ShowLangButton(v.ToBool()); });
    t.Property(id::Multilanguage, "Multilanguage", [](Instrument& i) { return Ch(i).Multilanguage(); },
               [](Instrument& i, const Variant& v) { Ch(i).Multilanguage(v.ToBool()); });
    t.Property(id::Enabled, "Enabled", [](Instrument& i) { return Ch(i).Enabled(); },
               [](Instrument& i, const Variant& v) { Ch(i).Enabled(v.ToBool()); });
    t.Get(id::IsFreezed, "IsFreezed", [](Instrument& i) { return Ch(i).IsFreezed(); });

    // Numbers.
    t.Property(id::DGSAddGain, "DGSAddGain", [](Instrument& i) { return Ch(i).DGSAddGain(); },
               [](Instrument& i, const Variant& v) { Ch(i).DGSAddGain(v.ToSingle()); });
    t.Property(id::TOFDDirection, "TOFDDirection", [](Instrument& i) { return Ch(i).TOFDDirection(); },
               [](Instrument& i, const Variant& v) { Ch(i).TOFDDirection(v.ToInt16()); });
    t.Property(id::MenuNo, "MenuNo", [](Instrument& i) { return Ch(i).MenuNo(); },
               [](Instrument& i, const Variant& v) { Ch(i).MenuNo(v.ToInt16()); });
    t.Get(id::TOFDLineDC, "TOFDLineDC", [](Instrument& i) { return Ch(i).TOFDLineDC(); });
    t.Get(id::RangeMCS, "RangeMCS", [](Instrument& i) { return Ch(i).RangeMCS(); });
    t.Property(id::MultilanguageID, "MultilanguageID", [](Instrument& i) { return Ch(i).MultilanguageID(); },
               [](Instrument& i, const Variant& v) { i.Session().SetLanguage(static_cast<std::uint32_t>(v.ToInt32())); });
    // The firing level index as a variant of 16-bit subtype.
    t.Get(id::FiringLevel, "FiringLevel", [](Instrument& i) { return Ch(i).FiringLevel(); });
    t.IndexedGet(id::GateLogic, "GateLogic", 1, [](Instrument& i, Args& a) { return Ch(i).GateLogic(a[0].ToInt16()); });

    // Texts.
    t.Property(id::Caption, "Caption", [](Instrument& i) { return Ch(i).Caption(); },
               [](Instrument& i, const Variant& v) { Ch(i).Caption(v.ToText()); });
    t.Property(id::SpecialCaption, "SpecialCaption", [](Instrument& i) { return Ch(i).SpecialCaption(); },
               [](Instrument& i, const Variant& v) { Ch(i).SpecialCaption(v.ToText()); });
    t.Get(id::DGSProbName, "DGSProbName", [](Instrument& i) { return Ch(i).DGSProbName(); });
    t.IndexedPut(id::DGSProbName, "DGSProbName", 0, [](Instrument& i, Args& a) {
        std::string name = a.back().ToText();
        Ch(i).DGSProbName(name);
        if (a.back().IsByRef()) a.back().Assign(name);
    });
    t.Get(id::DGSDiam, "DGSDiam", [](Instrument& i) { return Ch(i).DGSDiam(); });
    t.Get(id::MetricSystem, "MetricSystem", [](Instrument& i) { return Ch(i).MetricSystem(); });
    t.Get(id::RegKeyName, "RegKeyName", [](Instrument& i) { return Ch(i).RegKeyName(); });
}

void AddMethods(Table& t) {
    t.Method(id::ChangeDGS2DAC, "ChangeDGS2DAC", 0, [](Instrument& i, Args&) { Ch(i).ChangeDGS2DAC(); });
    t.Method(id::PrintResults, "PrintResults", 0, [](Instrument& i, Args&) { Ch(i).PrintResults(); });
    t.Method(id::ParameterOpen, "ParameterOpen", 0, [](Instrument& i, Args&) { Ch(i).ParameterOpen(); });
    t.Method(id::ParameterSave, "ParameterSave", 0, [](Instrument& i, Args&) { Ch(i).ParameterSave(); });
    t.Method(id::Fire, "Fire", 1, [](Instrument& i, Args& a) { Ch(i).Fire(a[0].ToBool()); });
    t.Method(id::GetLangString, "GetLangString", 1,
             [](Instrument& i, Args& a) { return Ch(i).GetLangString(a[0].ToInt32()); });
    t.Method(id::SetGate, "SetGate", 3, [](Instrument& i, Args& a) {
        Ch(i).SetGate(a[0].ToInt16(), a[1].ToSingle(), a[2].ToSingle());
    });
    t.Method(id::CreateDGSCurve, "CreateDGSCurve", 1,
             [](Instrument& i, Args& a) { return Ch(i).CreateDGSCurve(a[0].ToBool()); });
    t.Method(id::GetMeasurement, "GetMeasurement", 2, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        float result = a[1].ToSingle();
        const std::int32_t status = channel.GetMeasurement(a[0].ToInt16(), result);
        if (a[1].IsByRef()) a[1].Assign(result);
        return status;
    });
    t.Method(id::InitializeFromRegistry, "InitializeFromRegistry", 1, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        VOXTRA::Object picture = ObjectOrNothing(a[0]);
        channel.InitializeFromRegistry(picture);
        if (a[0].IsByRef()) a[0].Assign(Variant(picture));
    });
    t.Method(id::ShowMediumWindow, "ShowMediumWindow", 3, [](Instrument& i, Args& a) {
        Ch(i).ShowMediumWindow(a[0].ToSingle(), a[1].ToSingle(), a[2]);
    });

    // Arrays, the caller's own, by reference.
    t.Method(id::GetValues, "GetValues", 1, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        return channel.GetValues(a[0].MutableArray());
    });
    t.Method(id::GetAveragedAScan, "GetAveragedAScan", 1, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        return channel.GetAverageValues(a[0].MutableArray());
    });
    t.Method(id::FindAllPoints, "FindAllPoints", 1, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        return channel.FindAllPoints(a[0].MutableArray());
    });
    t.Method(id::FindAll, "FindAll", 1, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        return channel.FindAll(a[0].MutableArray());
    });
    t.Method(id::GetDacArray, "GetDacArray", 1, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        return channel.GetDacArray(a[0].MutableArray());
    });
    t.Method(id::GetPRParArray, "GetPRParArray", 1, [](Instrument& i, Args& a) {
        VOXTRA& channel = Ch(i);
        channel.GetPRParArray(a[0].MutableArray());
    });
}

Table Build() {
    Table t;
    AddOwnMembers(t);
    AddSettings(t);
    AddObjectLinks(t);
    AddValues(t);
    AddMethods(t);
    return t;
}

}  // namespace

const Table& Instrument::DispatchMembers() {
    static const Table table = Build();
    return table;
}

Variant Instrument::Invoke(platform::DispId id, platform::InvokeKind kind, Args& args) {
    return DispatchMembers().Invoke(*this, id, kind, args);
}

platform::DispId Instrument::GetIdOfName(std::string_view name) const { return DispatchMembers().IdOfName(name); }

}  // namespace instrument
