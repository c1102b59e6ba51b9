// The public instrument of the single-channel library: one engine, made by Initialize
// when the boards answer or are simulated, which nearly every member reaches unchanged.
//   auto inst = singlechannel::Instrument::Create(MakeSolvanEngine);
//   inst->Call(solvan_id::Initialize, std::string("MyHost"));   // -32768 without the boards
//   float gain = inst->Get(solvan_id::Gain).ToObjectOf<instrument::PRProperty>()->Value();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace platform {
template <class T>
class DispatchTable;
}

namespace instrument {
class VOXTRA;
}

namespace singlechannel {

class Instrument : public platform::Dispatch {
public:
    using EngineFactory = std::function<std::shared_ptr<instrument::VOXTRA>()>;

    static constexpr std::int16_t kDefaultPulserBase = 800;
    static constexpr std::int16_t kDefaultADCBase = 576;
    // Initialize's results besides 0 (the boards answered).
    static constexpr std::int16_t kSimulated = -32768;
    static constexpr std::int16_t kNoInstrument = -1;

    // Reads the unit system and makes refusals beep; no engine until Initialize.
    explicit Instrument(EngineFactory makeEngine);
    static std::shared_ptr<Instrument> Create(EngineFactory makeEngine);

    // Bases Missing: 800 and 576; simulation Missing: "Tesvin". A base that is no 16-bit
    // Integer raises 13 or 6 and keeps the engine there was; otherwise the old engine
    // goes first. 0 with the boards, -32768 simulating, -1 (no engine) otherwise.
    std::int16_t Initialize(const std::string& registryKey, const platform::Variant& pulserBase,
                            const platform::Variant& adcBase, const platform::Variant& simulation);
    const std::string& InstrumentName() const noexcept { return m_name; }

    // The engine; AutomationError 91 without one.
    instrument::VOXTRA& Current() const;

    platform::DispId GetIdOfName(std::string_view name) const override;

protected:
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    // The engine: a host that initialises again inside an event of a call replaces it.
    // Initialize itself holds none: the old engine goes before the new one is made.
    std::shared_ptr<void> HoldWork(platform::DispId member) override;
    bool WorkGaveWay(const std::shared_ptr<void>& work) const override;

private:
    static const platform::DispatchTable<Instrument>& DispatchMembers();

    EngineFactory m_makeEngine;
    std::shared_ptr<instrument::VOXTRA> m_engine;
    std::int16_t m_pulserBase = kDefaultPulserBase;
    std::int16_t m_ADCBase = kDefaultADCBase;
    std::string m_name;
};

}  // namespace singlechannel
