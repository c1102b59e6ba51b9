// The dispatch interface _Instrument: the members with their own behaviour, and the
// forwarding of every other member to the same member of the current channel.
#include <cstdint>
#include <string>

#include "instrument/Instrument.h"
#include "instrument/InstrumentForwarding.h"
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
    t.Put(id::MultilanguageID, "MultilanguageID",
          [](Instrument& i, const Variant& v) { i.Session().SetLanguage(static_cast<std::uint32_t>(v.ToInt32())); });
}

Table Build() {
    Table t;
    AddOwnMembers(t);
    AddForwardingMembers(t, [](platform::DispId n) { return n; });
    return t;
}

}  // namespace

const Table& Instrument::DispatchMembers() {
    static const Table table = Build();
    return table;
}

Variant Instrument::InvokeMember(platform::DispId id, platform::InvokeKind kind, Args& args) {
    return DispatchMembers().Invoke(*this, id, kind, args);
}

std::shared_ptr<void> Instrument::HoldWork(platform::DispId member) {
    if (member == id::Initialize) return nullptr;
    return std::make_shared<ChannelList>(m_channels);
}

// A channel the call started with that Initialize has replaced since, or whose boards a
// newer channel claimed (the host released this instrument and made another on them):
// the call writes nothing more to what the newer owner holds, its control included.
bool Instrument::WorkGaveWay(const std::shared_ptr<void>& work) const {
    const auto& held = *static_cast<const ChannelList*>(work.get());
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (!held[i]) continue;
        if (i < m_channels.size() && held[i] != m_channels[i]) return true;
        if (held[i]->BoardsSuperseded()) return true;
    }
    return false;
}

platform::DispId Instrument::GetIdOfName(std::string_view name) const { return DispatchMembers().IdOfName(name); }

}  // namespace instrument
