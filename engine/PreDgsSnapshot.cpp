/*
 * Moves a channel's PreDGS registry key to and from the hive bytes a parameter file carries. Save
 * opens the key under the machine root, has the registry save it into a fresh temporary file and
 * reads that file back. Check writes a file's hive bytes to a temporary file, reads them as a hive
 * and accepts them only when the key layout and each value pass Known. Restore deletes the key and
 * recreates it from Check's values inside one write group. Every temporary file comes from
 * TempFile, which removes it when it goes out of scope.
 */
#include "engine/PreDgsSnapshot.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <unistd.h>

#include "platform/fs/SaveTemp.h"
#include "platform/fs/SystemFolders.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyNode.h"

namespace engine {

namespace {

namespace reg = platform::registry;

// Limits are inclusive, so a 64-byte text counting its NUL passes while 65 bytes refuses the whole
// hive.
constexpr std::uint32_t kMaxText = 64;       // a setting's text with its NUL
constexpr std::uint32_t kMaxCurve = 40 * 10;  // DACArray, DGSArray
constexpr std::uint32_t kMaxPicture = 2 + 1600 * 2;

// Names of settings, each also with "Step" behind it.
const std::set<std::string> kPulserSettings = {"PulseWidth", "Damping", "PRF", "Tuning"};
// Texts are matched by exact name only, without IsSetting, so "FiringLevelStep" or "FrzGainStep"
// is refused.
const std::set<std::string> kPulserTexts = {"FiringLevel"};
const std::set<std::string> kReceiverSettings = {"Gain", "Frequency", "Filter", "PulserMode"};
const std::set<std::string> kReceiverTexts = {"FrzGain"};
const std::set<std::string> kDigitalSettings = {
    "Angle", "aStart", "aSwitch", "aWidth", "aThreshold", "bStart", "bSwitch", "bWidth", "bThreshold",
    "DisplayDelay", "Display", "HighFFT", "LowFFT", "MeasMode", "MeasValue", "ProbeDelay", "Range", "Reject",
    "SetupGate", "USVelocity", "DacPoints", "DacMode", "DacCurve"};
const std::set<std::string> kDigitalTexts = {
    "GateALogic", "GateBLogic", "OldDacCurve", "DGSPoints", "dgsMode", "dgsProbeName", "dgsAngle",
    "dgsCrstEffDia", "dgsPoints", "dgsDelayMM", "dgsDelayUSVel", "dgsProbeFreq", "dgsMetUSVel", "dgsMatAtten",
    "dgsTransferLoss", "dgsRefAtten", "dgsAddGain", "dgsDiameter", "dgsLastEquDia", "OldAngle", "OldCurve",
    "OldDacMode", "OldDacPoints", "OldDispDelay", "OldGain", "dgsGain", "OldProbDelay", "OldRange", "OldUSVel",
    "CurvedObj", "Diameter", "KnownThick", "Thickness", "FreezePic"};

// Accepts a listed name or that name with Step appended: "GainStep" has 8 characters, more than 4,
// ends in Step and leaves "Gain", which is listed; "Step" alone never counts as a suffix form.
bool IsSetting(const std::set<std::string>& settings, const std::string& name) {
    if (settings.contains(name)) return true;
    constexpr std::string_view kStep = "Step";
    return name.size() > kStep.size() && name.ends_with(kStep) &&
           settings.contains(name.substr(0, name.size() - kStep.size()));
}

// Whether a value of this subkey, name, type and size is one the channel writes.
bool Known(const std::string& subkey, const reg::RegValue& v) {
    // Any subkey other than Pulser and Receiver falls to the Digital rules; Check only ever passes
    // those three names. Only DACArray, DGSArray and PicData may be Binary and every other
    // accepted value must be Sz, so a Dword of any name is refused.
    const auto type = static_cast<reg::ValueType>(v.type);
    const auto size = v.data.size();
    const bool text = type == reg::ValueType::Sz && size <= kMaxText;
    if (subkey == "Pulser") return text && (IsSetting(kPulserSettings, v.name) || kPulserTexts.contains(v.name));
    if (subkey == "Receiver")
        return text && (IsSetting(kReceiverSettings, v.name) || kReceiverTexts.contains(v.name));
    if (v.name == "DACArray" || v.name == "DGSArray") return type == reg::ValueType::Binary && size <= kMaxCurve;
    if (v.name == "PicData") return type == reg::ValueType::Binary && size <= kMaxPicture;
    return text && (IsSetting(kDigitalSettings, v.name) || kDigitalTexts.contains(v.name));
}

// A file of its own in the temporary folder, made afresh (never one that was there),
// removed when this goes. Named as a save's temporary file, never committed: one that
// a killed process left goes with the next.
class TempFile {
public:
    // A false Ok makes Save report WriteFailed and Check return nullopt.
    bool Ok() const { return temp_.IsOpen(); }
    std::filesystem::path Path() const { return temp_.Path(); }
    // Loops because write may take fewer bytes than asked; an error or a zero-byte write returns
    // false, and Check then gives nullopt without reading the partial file.
    bool Write(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(temp_.Descriptor(), bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    // Opened with owner-only permissions 0600 under the predgs name in the temporary folder.
    platform::fs::SaveTemp temp_{platform::fs::GetTempFolder() / "predgs", 0600};
};

}  // namespace

// For "Kovra1" the path ends in \Kovra1\PreDGS, a subkey below the channel's own key.
std::string PreDgsSnapshot::KeyPath(const std::string& regKeyName) {
    return "Software\\Kelvark\\" + regKeyName + "\\PreDGS";
}

reg::RegStatus PreDgsSnapshot::Save(const std::string& regKeyName, std::vector<std::uint8_t>& hive) {
    reg::RegKey key;
    // A failed open returns the registry's status unchanged, which is how a channel without a
    // snapshot reports NotFound.
    if (const auto st = reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), KeyPath(regKeyName), key);
        st != reg::RegStatus::Success) {
        return st;
    }
    const TempFile temp;
    if (!temp.Ok()) return reg::RegStatus::WriteFailed;
    // The hive goes to the temporary path and is read back whole; the file is removed when temp
    // leaves scope, on every return.
    if (const auto st = reg::RegSaveKey(key, temp.Path(), reg::Durability::Scratch); st != reg::RegStatus::Success) return st;
    std::ifstream in(temp.Path(), std::ios::binary);
    hive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only a stream error becomes WriteFailed; the caller's vector is replaced only after
    // RegSaveKey succeeded.
    return in.bad() ? reg::RegStatus::WriteFailed : reg::RegStatus::Success;
}

std::optional<std::vector<PreDgsSnapshot::Value>> PreDgsSnapshot::Check(std::span<const std::uint8_t> hive) {
    TempFile temp;
    // The bytes go through a file because HiveFile::Read takes a path.
    if (!temp.Ok() || !temp.Write(hive)) return std::nullopt;
    std::shared_ptr<reg::KeyNode> top;
    // The top key must exist and hold no values of its own.
    if (reg::HiveFile::Read(temp.Path(), "PreDGS", reg::KeyNode::Kind::LoadedHive, top) != reg::RegStatus::Success ||
        !top || !top->Values().empty()) {
        return std::nullopt;
    }
    std::vector<Value> values;
    for (const auto& child : top->Children()) {
        const std::string& name = child->Name();
        // Any other subkey name, or a subkey nested one level deeper, rejects the whole hive
        // rather than being skipped.
        if ((name != "Pulser" && name != "Receiver" && name != "Digital") || !child->Children().empty())
            return std::nullopt;
        for (const reg::RegValue& v : child->Values()) {
            if (!Known(name, v)) return std::nullopt;
            // Values keep the order the hive was read in; a top key without subkeys yields an
            // empty vector, not nullopt.
            values.push_back({name, v.name, static_cast<reg::ValueType>(v.type), v.data});
        }
    }
    return values;
}

reg::RegStatus PreDgsSnapshot::Restore(const std::string& regKeyName, const std::vector<Value>& values) {
    const reg::RegKey machine = reg::RegKey::Root(reg::RootKey::LocalMachine);
    reg::RegWriteGroup group;
    // Deleting first means values missing from the list do not survive; a key that is not there is
    // not an error.
    auto st = reg::RegDeleteTree(machine, KeyPath(regKeyName));
    if (st == reg::RegStatus::NotFound) st = reg::RegStatus::Success;
    reg::RegKey top;
    if (st == reg::RegStatus::Success) st = reg::RegCreateKey(machine, KeyPath(regKeyName), top);
    // Subkeys are made in this fixed order and only when some value names them, so an empty list
    // leaves a bare PreDGS key. After any failure the checks on st skip every later create and
    // set.
    for (const std::string subkey : {"Pulser", "Receiver", "Digital"}) {
        if (st != reg::RegStatus::Success) break;
        const bool used = std::any_of(values.begin(), values.end(), [&](const Value& v) { return v.subkey == subkey; });
        if (!used) continue;
        reg::RegKey key;
        st = reg::RegCreateKey(top, subkey, key);
        for (const Value& v : values) {
            if (st != reg::RegStatus::Success) break;
            if (v.subkey != subkey) continue;
            st = reg::RegSetValue(key, v.name, v.type, v.data.data(), static_cast<std::uint32_t>(v.data.size()));
        }
    }
    // The commit runs even when a write failed; both statuses go to FirstFailure, the write's
    // listed first.
    return reg::FirstFailure({st, group.Commit()});
}

}  // namespace engine
