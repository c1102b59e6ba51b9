// Registry writes to the store on disk: one value on its own (its whole root file
// written, synced and renamed) against 60 values in one write group, as a channel's
// save writes them, flushed once at the group's end. The store holds the channel's keys
// alone, or 300 KiB of other values beside them. Besides, the import of a saved hive of
// 500 values into the channel's key, which writes the store once.
//   bench/registry_write_bench [--benchmark_filter=GroupOf60]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>


#include <benchmark/benchmark.h>

#include "bench/CaseTimesReporter.h"

#include "instrument/PRModule.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// The number of values each GroupOf60 iteration writes before its one commit; Summarise also
// multiplies one value's time by it to give the cost of that many single writes.
constexpr int kGroupValues = 60;
// Spread by i % 3 over three subkeys, the 500 values give them 167, 167 and 166 values.
constexpr int kHiveValues = 500;

struct StoreSize {
    const char* name;
    std::size_t otherBytes;
};
// Each entry adds one case of each benchmark, named by the part after the slash: "small" adds no
// other values, "300KiB" adds 300 blocks of 1 KiB, which go to keys Key0 to Key5.
constexpr StoreSize kStores[] = {{"small", 0}, {"300KiB", 300 * 1024}};

// A store in a fresh temporary folder, with `otherBytes` of other values: 1 KiB blocks,
// 50 to a key.
class TempStore {
public:
    // The block count is otherBytes / 1024 rounded up, because the loop runs while i * 1024 <
    // otherBytes: 0 writes nothing, 300 KiB writes 300 blocks, and 1025 bytes would write 2. All
    // the blocks share one write group and one commit.
    explicit TempStore(std::size_t otherBytes) {
        std::string pattern = (fs::temp_directory_path() / "registry-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer; on
        // failure the constructor throws before the store folder changes.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        // The store folder is set before any key is made, so every write of this object and of the
        // benchmark using it lands in the fresh folder.
        reg::SetStoreFolder(folder_);
        reg::RegWriteGroup group;
        const std::vector<std::uint8_t> block(1024, 0x5A);
        for (std::size_t i = 0; i * block.size() < otherBytes; ++i) {
            // i / 50 puts Block0 to Block49 under Key0, Block50 to Block99 under Key1, and so on.
            const reg::RegKey other = Create("Software\\Other\\Key" + std::to_string(i / 50));
            if (reg::RegSetValue(other, "Block" + std::to_string(i), reg::ValueType::Binary, block.data(),
                                 static_cast<std::uint32_t>(block.size())) != reg::RegStatus::Success) {
                throw std::runtime_error("cannot fill the store");
            }
        }
        if (group.Commit() != reg::RegStatus::Success) throw std::runtime_error("cannot write the store");
    }
    ~TempStore() {
        // The store is pointed away from the folder before the folder goes; the error_code
        // overload of remove_all reports a failed removal there instead of throwing from the
        // destructor.
        reg::SetStoreFolder(folder_ / "gone");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // Copies are deleted: two objects would both remove the same folder.
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    // Any status other than Success throws, so a caller either gets a key or leaves the benchmark.
    static reg::RegKey Create(const std::string& path) {
        reg::RegKey key;
        if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), path, key) != reg::RegStatus::Success) {
            throw std::runtime_error("cannot create " + path);
        }
        return key;
    }

private:
    fs::path folder_;
};

// A setting's text as the channel writes it, changing with n so that every write changes the store.
reg::RegStatus WriteText(const reg::RegKey& key, const std::string& name, std::uint32_t n) {
    // For example n = 1234 gives "234.4". Two writes of one name get the same text only if their n
    // differ by a multiple of 1000, which neither OneValue (step 1) nor GroupOf60 (step 60 per
    // name) produces.
    const std::string text = std::to_string(n % 1000) + "." + std::to_string(n % 10);
    // The length counts the terminating NUL that c_str provides, so the Sz value is stored with
    // its terminator.
    return reg::RegSetValue(key, name, reg::ValueType::Sz, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                            static_cast<std::uint32_t>(text.size() + 1));
}

// No RegWriteGroup is alive here, so each iteration's write stands alone; making the store and the
// key happens before the loop and stays out of the timing.
void OneValue(benchmark::State& state, std::size_t otherBytes) {
    TempStore store(otherBytes);
    const reg::RegKey key = TempStore::Create("Software\\Kelvark\\Kovra\\Receiver");
    std::uint32_t n = 0;
    for (auto _ : state) {
        if (WriteText(key, "Gain", ++n) != reg::RegStatus::Success) state.SkipWithError("write failed");
    }
}

// The group lives inside the loop: each iteration opens a group, writes 60 values, commits once,
// and ends the group before the next. The names are built before the loop, so their string
// building is not timed.
void GroupOf60(benchmark::State& state, std::size_t otherBytes) {
    TempStore store(otherBytes);
    // With i % 3, Setting0 goes to Receiver, Setting1 to Pulser, Setting2 to Digital, Setting3
    // back to Receiver.
    const reg::RegKey keys[] = {TempStore::Create("Software\\Kelvark\\Kovra\\Receiver"),
                                TempStore::Create("Software\\Kelvark\\Kovra\\Pulser"),
                                TempStore::Create("Software\\Kelvark\\Kovra\\Digital")};
    std::vector<std::string> names;
    for (int i = 0; i < kGroupValues; ++i) names.push_back("Setting" + std::to_string(i));
    std::uint32_t n = 0;
    for (auto _ : state) {
        reg::RegWriteGroup group;
        for (int i = 0; i < kGroupValues; ++i) {
            // n carries across iterations: iteration k writes n = 60k + 1 to 60k + 60.
            if (WriteText(keys[i % 3], names[i], ++n) != reg::RegStatus::Success) state.SkipWithError("write failed");
        }
        if (group.Commit() != reg::RegStatus::Success) state.SkipWithError("commit failed");
    }
}

void ImportHive(benchmark::State& state, std::size_t otherBytes) {
    TempStore store(otherBytes);
    // The hive file sits inside the temporary store folder, so TempStore's destructor removes it
    // with the store.
    const fs::path hive = fs::path(reg::StoreFolder()) / "snapshot.hive";
    {
        reg::RegWriteGroup group;
        const reg::RegKey keys[] = {TempStore::Create("Snapshot\\Receiver"), TempStore::Create("Snapshot\\Pulser"),
                                    TempStore::Create("Snapshot\\Digital")};
        // The text uses i itself rather than a running counter, so the hive holds "0.0", "1.1" up
        // to "499.9".
        for (int i = 0; i < kHiveValues; ++i) {
            if (WriteText(keys[i % 3], "Setting" + std::to_string(i), static_cast<std::uint32_t>(i)) != reg::RegStatus::Success)
                state.SkipWithError("write failed");
        }
        if (group.Commit() != reg::RegStatus::Success) state.SkipWithError("commit failed");
        reg::RegKey snapshot;
        // The || chain stops at the first failing step. Deleting the Snapshot tree after saving
        // leaves the store as TempStore made it, plus the channel key, before the timed imports
        // begin.
        if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Snapshot", snapshot) != reg::RegStatus::Success ||
            reg::RegSaveKey(snapshot, hive) != reg::RegStatus::Success ||
            reg::RegDeleteTree(reg::RegKey::Root(reg::RootKey::LocalMachine), "Snapshot") != reg::RegStatus::Success) {
            state.SkipWithError("cannot save the hive");
        }
    }
    for (auto _ : state) {
        // Only the import is timed: every iteration imports the same file into the same key.
        if (instrument::ImportRegistryHive(hive, "Software\\Kelvark\\Kovra\\PreDGS") != reg::RegStatus::Success)
            state.SkipWithError("import failed");
    }
}

// For each store the group's time as a multiple of one value's.
void Summarise(const CaseTimesReporter& reporter) {
    std::printf("\n%d values in one group against one value on its own:\n", kGroupValues);
    for (const std::string& store : reporter.Cases()) {
        const double one = reporter.Time(store, "OneValue"), group = reporter.Time(store, "GroupOf60");
        // The ratio needs both times, so a store lacking either is skipped, and so is its import
        // line. For example one = 2000 us and group = 2500 us print 1.25x and 120000 us for 60
        // single writes.
        if (one == 0 || group == 0) continue;
        std::printf("  %-7s one value %7.0f us, %d values in one group %7.0f us: %.2fx one value "
                    "(%d single writes: %.0f us)\n",
                    store.c_str(), one, kGroupValues, group, group / one, kGroupValues, one * kGroupValues);
        if (const double import = reporter.Time(store, "ImportHive"); import > 0) {
            std::printf("  %-7s import of a hive of %d values %7.0f us\n", store.c_str(), kHiveValues, import);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const StoreSize& s : kStores) {
        // UseRealTime reports wall-clock time, which includes waits for file I/O that CPU time
        // leaves out.
        benchmark::RegisterBenchmark((std::string("OneValue/") + s.name).c_str(), OneValue, s.otherBytes)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("GroupOf60/") + s.name).c_str(), GroupOf60, s.otherBytes)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("ImportHive/") + s.name).c_str(), ImportHive, s.otherBytes)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    return RunAndSummarise(argc, argv, Summarise);
}
