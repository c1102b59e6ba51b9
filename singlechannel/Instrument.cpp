/*
 * Exposes the single-channel instrument to an automation host through a dispatch table built once.
 * Its own members (colour scheme, hot-key manager, Initialize, name) are handled here. Engine
 * members are forwarded to the current engine, and forwarded dual-channel members are renumbered
 * to this build's ids. Initialize releases any old engine, probes the boards (or falls back to
 * simulation) and makes a fresh engine from the factory. Every engine member throws ObjectNotSet
 * until an Initialize succeeds. HoldWork and WorkGaveWay let a caller tell whether the engine a
 * call began with is still the one in charge.
 */
#include "singlechannel/Instrument.h"

#include <cstdint>

#include "instrument/Instrument.h"
#include "instrument/InstrumentForwarding.h"
#include "instrument/InstrumentIds.h"
#include "instrument/InstrumentSession.h"
#include "instrument/PRModule.h"
#include "instrument/PRNotify.h"
#include "instrument/VOXTRA.h"
#include "platform/com/AutomationError.h"
#include "platform/com/DispatchTable.h"
#include "singlechannel/SolvanIds.h"
#include "singlechannel/WarningBeep.h"

namespace singlechannel {

namespace {

using platform::Args;
using platform::AutomationError;
using platform::Variant;
using Table = platform::DispatchTable<Instrument>;
using Boards = instrument::Instrument::Boards;
namespace id = solvan_id;

constexpr const char* kBoardModel = "Tesvin";
constexpr const char* kSimulatedModel = "Tesvin (Simulation)";

// A missing argument takes the default. Any other value must convert to a 16-bit integer, or
// ToInt16 throws.
std::int16_t BaseOr(const Variant& base, std::int16_t fallback) {
    return base.IsMissing() ? fallback : base.ToInt16();
}

// Without CurrentChannel every member after it moves up a slot: the methods and the two
// A-scan members before it take the next lower number.
platform::DispId ToSolvanNumber(platform::DispId dual) {
    // AScanTOFDMode has its own number in this build, so it is mapped directly instead of by the
    // shift.
    if (dual == instrument_id::AScanTOFDMode) return id::AScanTOFDMode;
    // Ids with 0x60 in the top byte are methods and drop by one: 0x60000005 becomes 0x60000004.
    // Every other id keeps its number.
    const bool method = (static_cast<std::uint32_t>(dual) >> 24) == 0x60;
    return method ? dual - 1 : dual;
}

void AddOwnMembers(Table& t) {
    t.Put(id::AScanColorScheme, "AScanColorScheme",
          [](Instrument&, const Variant& v) { instrument::Module().AScanColorScheme = v.ToInt16(); });
    t.PutRef(id::HotKeyManager, "HotKeyManager", [](Instrument&, const Variant& v) {
        instrument::InstrumentSession::SetHotKeyManager(v.ToObject());
    });
    t.Method(id::Initialize, "Initialize", 4,
             [](Instrument& i, Args& a) { return i.Initialize(a[0].ToText(), a[1], a[2], a[3]); });
    t.Get(id::InstrumentName, "InstrumentName", [](Instrument& i) { return i.InstrumentName(); });
}

// Members the dual-channel instrument answers itself, which reach the engine here.
void AddEngineMembers(Table& t) {
    // Each of these calls Current() first, so it throws ObjectNotSet before any Initialize has
    // made an engine.
    t.Property(id::TOFDDOn, "TOFDDOn", [](Instrument& i) { return i.Current().TOFDDOn(); },
               [](Instrument& i, const Variant& v) { i.Current().TOFDDOn(v.ToBool()); });
    t.Property(id::Averaging, "Averaging", [](Instrument& i) { return i.Current().Averaging(); },
               [](Instrument& i, const Variant& v) { i.Current().Averaging(v.ToInt16()); });
    t.Put(id::MultilanguageID, "MultilanguageID",
          [](Instrument& i, const Variant& v) { i.Current().MultilanguageID(v.ToInt32()); });
    t.PutRef(id::NotifyObject, "NotifyObject", [](Instrument& i, const Variant& v) {
        i.Current().NotifyObject(v.ToObjectOf<instrument::PRNotify>());
    });
    t.Method(id::CalibrateZero, "CalibrateZero", 0, [](Instrument& i, Args&) { i.Current().CalibrateZero(); });
    t.Method(id::ShowSmallWindow, "ShowSmallWindow", 3, [](Instrument& i, Args& a) {
        i.Current().ShowSmallWindow(a[0].ToSingle(), a[1].ToSingle(), a[2]);
    });
    t.Method(id::ShowLargeWindow, "ShowLargeWindow", 0, [](Instrument& i, Args&) { i.Current().ShowLargeWindow(); });
    t.Method(id::HidePRWindow, "HidePRWindow", 0, [](Instrument& i, Args&) { i.Current().HidePRWindow(); });
}

Table Build() {
    Table t;
    AddOwnMembers(t);
    AddEngineMembers(t);
    // Forwarded members are added after the ones above and renumbered by ToSolvanNumber.
    instrument::AddForwardingMembers(t, ToSolvanNumber);
    return t;
}

}  // namespace

Instrument::Instrument(EngineFactory makeEngine) : m_makeEngine(std::move(makeEngine)) {
    // Both run once per instrument, before any Initialize.
    InstallWarningBeep();
    instrument::Instrument::ReadUnitSystem();
}

std::shared_ptr<Instrument> Instrument::Create(EngineFactory makeEngine) {
    return std::make_shared<Instrument>(std::move(makeEngine));
}

std::int16_t Instrument::Initialize(const std::string& registryKey, const Variant& pulserBase,
                                    const Variant& adcBase, const Variant& simulation) {
    std::string key = registryKey;
    // The key always ends in a backslash before the model name is appended: "K" and "K\" both give
    // "K\Tesvin".
    if (!key.ends_with('\\')) key += '\\';
    // The old engine goes first: a base that does not convert leaves no engine.
    if (m_engine) m_engine->ReleaseBoard();
    m_engine.reset();
    m_name.clear();
    // BaseOr may throw here, after the old engine is gone. The instrument is then left with no
    // engine and an empty name.
    const std::int16_t pulser = BaseOr(pulserBase, kDefaultPulserBase);
    const std::int16_t adc = BaseOr(adcBase, kDefaultADCBase);
    m_pulserBase = pulser;
    m_ADCBase = adc;

    std::int16_t result = 0;
    // Real boards give result 0. Otherwise simulation is chosen when the argument is missing or is
    // the text "Tesvin", giving kSimulated. Any other value returns kNoInstrument and leaves no
    // engine.
    if (instrument::Instrument::ProbeHardware(pulser, adc) == Boards::Found) {
        m_name = kBoardModel;
    } else if (simulation.IsMissing() ||
               (simulation.Type() == platform::VarType::Text && simulation.ToText() == kBoardModel)) {
        m_name = kSimulatedModel;
        result = kSimulated;
    } else {
        return kNoInstrument;
    }
    // An empty factory, or one returning null, is reported as MemberNotSupported after the name is
    // already set.
    m_engine = m_makeEngine ? m_makeEngine() : nullptr;
    if (!m_engine) throw AutomationError(platform::err::MemberNotSupported);
    // The engine is the instrument's from here: one whose own Initialize fails stays,
    // under the name just given, and the failure reaches the host.
    m_engine->Initialize(Variant(key + kBoardModel), Variant(pulser), Variant(adc));
    return result;
}

instrument::VOXTRA& Instrument::Current() const {
    if (!m_engine) throw AutomationError(platform::err::ObjectNotSet);
    return *m_engine;
}

const Table& Instrument::DispatchMembers() {
    // Built on the first call and shared by every instance afterwards; C++ makes this static's
    // initialisation happen once.
    static const Table table = Build();
    return table;
}

Variant Instrument::InvokeMember(platform::DispId id, platform::InvokeKind kind, Args& args) {
    return DispatchMembers().Invoke(*this, id, kind, args);
}

std::shared_ptr<void> Instrument::HoldWork(platform::DispId member) {
    // Initialize replaces the engine itself, so it holds none. Any other member keeps the current
    // engine alive for the length of the call.
    if (member == id::Initialize) return nullptr;
    return m_engine;
}

// The engine the call started with, replaced by an Initialize since, or whose boards a
// newer engine claimed (the host released this instrument and made another on them).
bool Instrument::WorkGaveWay(const std::shared_ptr<void>& work) const {
    // A held null compared with an engine made since counts as given way. A null held while there
    // is still no engine does not.
    return work != m_engine || (work && static_cast<const instrument::VOXTRA*>(work.get())->BoardsSuperseded());
}

platform::DispId Instrument::GetIdOfName(std::string_view name) const { return DispatchMembers().IdOfName(name); }

}  // namespace singlechannel
