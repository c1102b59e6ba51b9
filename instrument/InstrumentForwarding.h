// The members of _Instrument that reach one channel engine unchanged, shared by the
// builds whose instruments differ only in how they pick the engine and number members.
//   AddForwardingMembers(table, [](platform::DispId n) { return n; });   // owner.Current() picks the engine
//   AddForwardingMembers(table, ToMyNumber);   // same members, this build's numbers
#pragma once

#include <cstdint>
#include <string>

#include "instrument/InstrumentIds.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/com/DispatchTable.h"

namespace instrument {

// From the dual-channel build's number of a member to the number a build publishes.
using Renumber = platform::DispId (*)(platform::DispId);

namespace forwarding {

using platform::Args;
using platform::Variant;
namespace id = instrument_id;

// Maps an omitted optional argument to a null object before conversion, so InitializeFromRegistry
// can be called without its picture and the channel then receives null.
inline VOXTRA::Object ObjectOrNothing(const Variant& v) { return v.IsMissing() ? nullptr : v.ToObject(); }

// Settings: the channel's own object, not a copy.
template <class Owner>
void AddSettings(platform::DispatchTable<Owner>& t, Renumber number) {
    // One row per setting: the dual-channel build's dispatch number (passed through `number` at
    // registration), the published name, and the VOXTRA getter that yields that setting object.
    struct Entry {
        platform::DispId id;
        const char* name;
        VOXTRA::Setting (VOXTRA::*get)();
    };
    // Adding a setting here needs a matching instrument_id constant and a VOXTRA member of exactly
    // the `get` signature, or the row will not compile.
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
    // Each row becomes a get-only member; none of these settings is registered with a let or set.
    for (const Entry& e : kSettings) {
        // The member pointer is captured by value, so each entry calls its own getter. `Current()`
        // is resolved at call time, so a change of CurrentChannel between two calls changes which
        // channel answers. With the identity renumbering, Gain is published as 0x6803000B.
        t.Get(number(e.id), e.name, [get = e.get](Owner& i) { return (i.Current().*get)(); });
    }
}

// Object links the windows and the host hand to the channel; Nothing detaches.
template <class Owner>
void AddObjectLinks(platform::DispatchTable<Owner>& t, Renumber number) {
    // Same table pattern as the settings, but each row holds a setter that takes the object the
    // host or a window passes.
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
    // These links are registered as set-by-reference only, so a host cannot read them back.
    for (const Entry& e : kLinks) {
        t.PutRef(number(e.id), e.name, [set = e.set](Owner& i, const Variant& v) { (i.Current().*set)(v.ToObject()); });
    }
    // SpecialPic is the one link with both a get and a set-by-reference, registered under one
    // number as the ids header's numbering rule requires.
    t.Get(number(id::SpecialPic), "SpecialPic", [](Owner& i) { return Variant(i.Current().SpecialPic()); });
    t.PutRef(number(id::SpecialPic), "SpecialPic", [](Owner& i, const Variant& v) { i.Current().SpecialPic(v.ToObject()); });
}

// Registers booleans, numbers and texts. Every accessor goes through `Current()` on each call, and
// each setter converts the value to the channel's type before forwarding.
template <class Owner>
void AddValues(platform::DispatchTable<Owner>& t, Renumber number) {
    // Booleans.
    t.Property(number(id::AScanTOFDMode), "AScanTOFDMode", [](Owner& i) { return i.Current().AScanTOFDMode(); },
               [](Owner& i, const Variant& v) { i.Current().AScanTOFDMode(v.ToBool()); });
    // The get and the put for DGSEnabled are registered separately: a plain Get, and a put that
    // takes its value as the last argument.
    t.Get(number(id::DGSEnabled), "DGSEnabled", [](Owner& i) { return i.Current().DGSEnabled(); });
    // With zero index arguments, the new value is `a.back()`, the only argument.
    t.IndexedPut(number(id::DGSEnabled), "DGSEnabled", 0, [](Owner& i, Args& a) {
        // The value is copied to a local first so the channel call and the write-back use the same
        // variable.
        bool enabled = a.back().ToBool();
        i.Current().DGSEnabled(enabled);
        // The local is written back only when the caller passed the value by reference. A by-value
        // argument is left untouched.
        if (a.back().IsByRef()) a.back().Assign(enabled);
    });
    t.Property(number(id::DGSMode), "DGSMode", [](Owner& i) { return i.Current().DGSMode(); },
               [](Owner& i, const Variant& v) { i.Current().DGSMode(v.ToBool()); });
    t.Property(number(id::ShowLangButton), "ShowLangButton", [](Owner& i) { return i.Current().ShowLangButton(); },
               [](Owner& i, const Variant& v) { i.Current().ShowLangButton(v.ToBool()); });
    t.Property(number(id::Multilanguage), "Multilanguage", [](Owner& i) { return i.Current().Multilanguage(); },
               [](Owner& i, const Variant& v) { i.Current().Multilanguage(v.ToBool()); });
    t.Property(number(id::Enabled), "Enabled", [](Owner& i) { return i.Current().Enabled(); },
               [](Owner& i, const Variant& v) { i.Current().Enabled(v.ToBool()); });
    t.Get(number(id::IsFreezed), "IsFreezed", [](Owner& i) { return i.Current().IsFreezed(); });

    // Numbers.
    t.Property(number(id::DGSAddGain), "DGSAddGain", [](Owner& i) { return i.Current().DGSAddGain(); },
               [](Owner& i, const Variant& v) { i.Current().DGSAddGain(v.ToSingle()); });
    // The value is narrowed with ToInt16 before it reaches the channel.
    t.Property(number(id::TOFDDirection), "TOFDDirection", [](Owner& i) { return i.Current().TOFDDirection(); },
               [](Owner& i, const Variant& v) { i.Current().TOFDDirection(v.ToInt16()); });
    t.Property(number(id::MenuNo), "MenuNo", [](Owner& i) { return i.Current().MenuNo(); },
               [](Owner& i, const Variant& v) { i.Current().MenuNo(v.ToInt16()); });
    // TOFDLineDC and RangeMCS are read-only here.
    t.Get(number(id::TOFDLineDC), "TOFDLineDC", [](Owner& i) { return i.Current().TOFDLineDC(); });
    t.Get(number(id::RangeMCS), "RangeMCS", [](Owner& i) { return i.Current().RangeMCS(); });
    // Its Let differs by build: the owner adds it.
    t.Get(number(id::MultilanguageID), "MultilanguageID", [](Owner& i) { return i.Current().MultilanguageID(); });
    // The firing level index as a variant of 16-bit subtype.
    t.Get(number(id::FiringLevel), "FiringLevel", [](Owner& i) { return i.Current().FiringLevel(); });
    // Takes one index argument, converted to 16 bits, and returns the channel's gate logic for
    // that index.
    t.IndexedGet(number(id::GateLogic), "GateLogic", 1, [](Owner& i, Args& a) { return i.Current().GateLogic(a[0].ToInt16()); });

    // Texts.
    t.Property(number(id::Caption), "Caption", [](Owner& i) { return i.Current().Caption(); },
               [](Owner& i, const Variant& v) { i.Current().Caption(v.ToText()); });
    t.Property(number(id::SpecialCaption), "SpecialCaption", [](Owner& i) { return i.Current().SpecialCaption(); },
               [](Owner& i, const Variant& v) { i.Current().SpecialCaption(v.ToText()); });
    // Same split get and indexed-put pattern as DGSEnabled, applied to a text value.
    t.Get(number(id::DGSProbName), "DGSProbName", [](Owner& i) { return i.Current().DGSProbName(); });
    t.IndexedPut(number(id::DGSProbName), "DGSProbName", 0, [](Owner& i, Args& a) {
        // The text is copied to a local so the same string is handed to the channel and written
        // back.
        std::string name = a.back().ToText();
        i.Current().DGSProbName(name);
        if (a.back().IsByRef()) a.back().Assign(name);
    });
    // DGSDiam, MetricSystem and RegKeyName are get-only, with no matching put.
    t.Get(number(id::DGSDiam), "DGSDiam", [](Owner& i) { return i.Current().DGSDiam(); });
    t.Get(number(id::MetricSystem), "MetricSystem", [](Owner& i) { return i.Current().MetricSystem(); });
    t.Get(number(id::RegKeyName), "RegKeyName", [](Owner& i) { return i.Current().RegKeyName(); });
}

// The argument count given to each Method is the number of arguments the lambda indexes into `a`.
template <class Owner>
void AddMethods(platform::DispatchTable<Owner>& t, Renumber number) {
    t.Method(number(id::ChangeDGS2DAC), "ChangeDGS2DAC", 0, [](Owner& i, Args&) { i.Current().ChangeDGS2DAC(); });
    t.Method(number(id::PrintResults), "PrintResults", 0, [](Owner& i, Args&) { i.Current().PrintResults(); });
    t.Method(number(id::ParameterOpen), "ParameterOpen", 0, [](Owner& i, Args&) { i.Current().ParameterOpen(); });
    t.Method(number(id::ParameterSave), "ParameterSave", 0, [](Owner& i, Args&) { i.Current().ParameterSave(); });
    // Fire converts its one argument to a boolean, and StopFiring in the session calls the channel
    // with false.
    t.Method(number(id::Fire), "Fire", 1, [](Owner& i, Args& a) { i.Current().Fire(a[0].ToBool()); });
    t.Method(number(id::GetLangString), "GetLangString", 1,
             [](Owner& i, Args& a) { return i.Current().GetLangString(a[0].ToInt32()); });
    // Argument order is a 16-bit gate index followed by two single-precision values.
    t.Method(number(id::SetGate), "SetGate", 3, [](Owner& i, Args& a) {
        i.Current().SetGate(a[0].ToInt16(), a[1].ToSingle(), a[2].ToSingle());
    });
    t.Method(number(id::CreateDGSCurve), "CreateDGSCurve", 1,
             [](Owner& i, Args& a) { return i.Current().CreateDGSCurve(a[0].ToBool()); });
    // `a[1]` is both input and output. Its incoming value seeds `result`, and the channel's status
    // code is the method's return value.
    t.Method(number(id::GetMeasurement), "GetMeasurement", 2, [](Owner& i, Args& a) {
        // The channel is looked up before any argument is converted, so a missing channel raises
        // its error first.
        VOXTRA& channel = i.Current();
        float result = a[1].ToSingle();
        const std::int32_t status = channel.GetMeasurement(a[0].ToInt16(), result);
        // The result goes back only into a by-reference argument. A by-value caller sees only the
        // status.
        if (a[1].IsByRef()) a[1].Assign(result);
        return status;
    });
    // The picture argument is optional and in/out: an omitted one becomes null via
    // ObjectOrNothing.
    t.Method(number(id::InitializeFromRegistry), "InitializeFromRegistry", 1, [](Owner& i, Args& a) {
        VOXTRA& channel = i.Current();
        VOXTRA::Object picture = ObjectOrNothing(a[0]);
        channel.InitializeFromRegistry(picture);
        // Whatever `picture` holds after the channel call is wrapped in a Variant and stored back,
        // but only when passed by reference.
        if (a[0].IsByRef()) a[0].Assign(Variant(picture));
    });
    // Unlike the small and large windows, which the owner's session opens, the medium window is
    // the channel's own. Its position argument is forwarded unconverted.
    t.Method(number(id::ShowMediumWindow), "ShowMediumWindow", 3, [](Owner& i, Args& a) {
        i.Current().ShowMediumWindow(a[0].ToSingle(), a[1].ToSingle(), a[2]);
    });

    // Arrays, the caller's own, by reference.
    t.Method(number(id::GetValues), "GetValues", 1, [](Owner& i, Args& a) {
        // Each array method hands the caller's array to the channel through MutableArray, so the
        // channel fills it in place rather than returning a copy.
        VOXTRA& channel = i.Current();
        return channel.GetValues(a[0].MutableArray());
    });
    // The published name GetAveragedAScan calls the channel's GetAverageValues.
    t.Method(number(id::GetAveragedAScan), "GetAveragedAScan", 1, [](Owner& i, Args& a) {
        VOXTRA& channel = i.Current();
        return channel.GetAverageValues(a[0].MutableArray());
    });
    t.Method(number(id::FindAllPoints), "FindAllPoints", 1, [](Owner& i, Args& a) {
        VOXTRA& channel = i.Current();
        return channel.FindAllPoints(a[0].MutableArray());
    });
    t.Method(number(id::FindAll), "FindAll", 1, [](Owner& i, Args& a) {
        VOXTRA& channel = i.Current();
        return channel.FindAll(a[0].MutableArray());
    });
    t.Method(number(id::GetDacArray), "GetDacArray", 1, [](Owner& i, Args& a) {
        VOXTRA& channel = i.Current();
        return channel.GetDacArray(a[0].MutableArray());
    });
    // Unlike the other array methods, this lambda returns nothing, so the call yields no value
    // from the channel.
    t.Method(number(id::GetPRParArray), "GetPRParArray", 1, [](Owner& i, Args& a) {
        VOXTRA& channel = i.Current();
        channel.GetPRParArray(a[0].MutableArray());
    });
}

}  // namespace forwarding

// Owner::Current() returns the engine (or raises 91 without one). Every member except
// the owner's own: CurrentChannel, TOFDDOn, Averaging, AScanColorScheme, Initialize,
// InstrumentName, the window members but ShowMediumWindow, CalibrateZero, NotifyObject,
// HotKeyManager and MultilanguageID's Let.
template <class Owner>
void AddForwardingMembers(platform::DispatchTable<Owner>& t, Renumber number) {
    // The same `number` function goes to all four groups, so every forwarded member of a build
    // uses one numbering scheme.
    forwarding::AddSettings(t, number);
    forwarding::AddObjectLinks(t, number);
    forwarding::AddValues(t, number);
    forwarding::AddMethods(t, number);
}

}  // namespace instrument
