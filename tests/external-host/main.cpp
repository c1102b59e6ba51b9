// A host outside the source tree: registers the deliverables, creates the A-scan control
// and the dual- and single-channel instruments by their ProgIDs and calls them by
// dispatch number.
//   external_host <registry folder> <folder of the installed libraries>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "controls/ascan/ids/VistelIds.h"
#include "instrument/InstrumentIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"
#include "singlechannel/SolvanIds.h"

namespace {

using platform::Array;
using platform::DispatchPtr;
using platform::Variant;
using platform::VarType;
using platform::com::CreateObject;

// Counted by Check; main's exit code is 1 when this is not zero.
int failures = 0;

// Prints each check with an ok or FAIL prefix and carries on, so one run reports every check
// rather than stopping at the first failure.
void Check(bool ok, const std::string& what) {
    std::cout << (ok ? "ok   " : "FAIL ") << what << "\n";
    if (!ok) ++failures;
}

// Creates the control by its ProgID constant and reads Range by its dispatch number.
void Vistel() {
    DispatchPtr control = CreateObject(vistel::kVistelProgId);
    Check(control->Get(vistel::id::Range).ToSingle() == 100.0f, "Vistel Range is 100");
}

// The notify object's event handler records the first argument of each event. It is connected
// before the object is handed to the instrument, so any notification raised during the later calls
// is recorded.
void Dravon() {
    std::vector<std::int16_t> notifications;
    DispatchPtr notify = CreateObject("Dravon.PRNotify");
    notify->Events()->Connect([&](platform::DispId, platform::Args& a) { notifications.push_back(a[0].ToInt16()); });

    DispatchPtr instrument = CreateObject("Dravon.Instrument");
    instrument->PutRef(instrument_id::NotifyObject, notify);
    // No boards on this machine: both channels are simulated.
    Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
    Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
    const Variant result =
        instrument->Call(instrument_id::Initialize, "MyHost", Variant::Ref(pulser), Variant::Ref(adc));
    Check(result.ToInt16() == 0, "Initialize answers 0");
    // Both channels, 0 and 1, must report a simulated instrument; the message numbers them from 1.
    for (std::int16_t channel = 0; channel < 2; ++channel) {
        Check(instrument->Get(instrument_id::InstrumentName, channel).ToText() == "Tesvin (Simulation)",
              "channel " + std::to_string(channel + 1) + " is simulated");
    }
    // Selecting channel 1 makes RegKeyName end in Channel2, under the host name "MyHost" given to
    // Initialize.
    instrument->Put(instrument_id::CurrentChannel, std::int16_t{1});
    Check(instrument->Get(instrument_id::RegKeyName).ToText() == "MyHost\\Tesvin\\Channel2", "channel 2's key");
    DispatchPtr gain = instrument->Get(instrument_id::Gain).ToObject();
    // Two reads of Gain must give the same object, so a change through one is a change to the
    // channel's setting.
    Check(gain != nullptr && gain == instrument->Get(instrument_id::Gain).ToObject(), "Gain is the channel's setting");
    const float before = gain->Get(0).ToSingle();
    gain->Put(0, before + 6.0f);
    // Reads the value back through a fresh Get of Gain, so the change must show through the
    // instrument, not only through the held object.
    Check(instrument->Get(instrument_id::Gain).ToObject()->Get(0).ToSingle() == before + 6.0f, "Gain takes a value");
    // With no window open, hiding it must raise no notification, which the check below confirms
    // through the recorded list.
    instrument->Call(instrument_id::HidePRWindow);  // no window open
    Check(notifications.empty(), "no notification without a window");

    // Creating DACData must throw an AutomationError numbered kCannotCreateObject; if it returns,
    // Check(false) records the failure.
    try {
        CreateObject("Dravon.DACData");
        Check(false, "DACData is not creatable");
    } catch (const platform::AutomationError& e) {
        Check(e.Number() == platform::com::kCannotCreateObject, "DACData is not creatable");
    }
}

// Unlike Dravon, Initialize is called before NotifyObject is set, with only the host name as
// argument.
void Solvan() {
    std::vector<std::int16_t> notifications;
    DispatchPtr notify = CreateObject(solvan::kPRNotifyProgId);
    notify->Events()->Connect([&](platform::DispId, platform::Args& a) { notifications.push_back(a[0].ToInt16()); });

    DispatchPtr instrument = CreateObject(solvan::kInstrumentProgId);
    // No board on this machine: the one channel is simulated.
    Check(instrument->Call(solvan_id::Initialize, "MyHost").ToInt16() == -32768, "Initialize answers -32768");
    instrument->PutRef(solvan_id::NotifyObject, notify);
    Check(instrument->Get(solvan_id::InstrumentName).ToText() == "Tesvin (Simulation)", "the channel is simulated");
    Check(instrument->Get(solvan_id::RegKeyName).ToText() == "MyHost\\Tesvin", "the channel's key");
    DispatchPtr gain = instrument->Get(solvan_id::Gain).ToObject();
    Check(gain != nullptr && gain == instrument->Get(solvan_id::Gain).ToObject(), "Gain is the channel's setting");
    const float before = gain->Get(0).ToSingle();
    gain->Put(0, before + 6.0f);
    Check(instrument->Get(solvan_id::Gain).ToObject()->Get(0).ToSingle() == before + 6.0f, "Gain takes a value");
    // Not a module of the host: the built-in codes, whose library is not installed.
    instrument->Put(solvan_id::MultilanguageID, std::int32_t{12345});
    Check(instrument->Get(solvan_id::MultilanguageID).ToInt32() == 0, "no language library is loaded");
    instrument->Call(solvan_id::HidePRWindow);  // no window open
    Check(notifications.empty(), "no notification without a window");
}

}  // namespace

// The registry store folder is set before any library is registered. A library that fails to
// register ends the run with 1, and so does an AutomationError from any group, which also skips
// the groups after it; a wrong argument count exits with 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: external_host <registry folder> <library folder>\n";
        return 2;
    }
    platform::registry::SetStoreFolder(argv[1]);
    const std::filesystem::path libraries = argv[2];
    for (const char* name : {"libvistel.so", "libdravon.so", "libsolvan.so"}) {
        if (platform::com::RegisterServer(libraries / name) != platform::com::hresult::Ok) {
            std::cerr << "cannot register " << (libraries / name) << "\n";
            return 1;
        }
    }
    try {
        Vistel();
        Dravon();
        Solvan();
    } catch (const platform::AutomationError& e) {
        std::cerr << "error " << e.Number() << ": " << e.Text() << "\n";
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
