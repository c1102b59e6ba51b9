// A channel's full parameter file (settings, 40 DGS points, a frozen trace, the PreDGS
// hive and the gain offset) saved and opened through the channel, against a plain
// write, flush and rename of the same bytes. The open's registry changes are one write;
// the receiver's 20 ms settle waits for the board pass on a fake clock, as they measure
// the board, not the file.
//   bench/parameter_file_bench [--benchmark_repetitions=9]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/CaseTimesReporter.h"
#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "engine/ParameterFile.h"
#include "engine/PreDgsSnapshot.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/fs/SystemFolders.h"
#include "platform/portio/EmptyBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/registry/Registry.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/PolyvaDouble.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using platform::Variant;
using testsupport::ObjectDouble;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A channel with its control and a window (its caption, DGS button and save/open control,
// as the channel uses them) whose save/open control answers `file`, in
// a store and temporary folder of their own, holding a full DGS set-up, frozen.
class Bench {
public:
    Bench() {
        std::string pattern = (fs::temp_directory_path() / "paramfile-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        fs::create_directories(folder_ / "store");
        reg::SetStoreFolder(folder_ / "store");
        platform::fs::SetTempFolder(folder_);
        auto& module = instrument::Module();
        module.UnitFactor = 1.0f;
        module.UnitText = "mm";
        file = folder_ / "PU1.PAR";
        saveOpen_->SetProp("SaveFileName", Variant(file.string()));
        saveOpen_->SetProp("OpenFileName", Variant(file.string()));
        window_->SetProp("CmdDGS", Variant(platform::DispatchPtr(ObjectDouble::Button())));
        window_->SetProp("SaveOpen", Variant(platform::DispatchPtr(saveOpen_)));
        channel = std::make_unique<engine::Kovra>();
        channel->Initialize(Variant("Kovra1"), Variant::Missing(), Variant::Missing());
        channel->ChannelID(0);
        channel->AScan(ascan_);
        channel->BigScreen(window_);
        ascan_->SetTrace(0, std::vector<std::int16_t>(400, 300));
        channel->Gain()->SetValue(40);

        // The PreDGS key as the parts write it, and a DGS curve of 40 points.
        reg::RegKey key;
        if (reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), engine::PreDgsSnapshot::KeyPath("Kovra1"),
                              key) != reg::RegStatus::Success ||
            channel->Pulser()->SavePulserSettings(key) != reg::RegStatus::Success ||
            channel->Receiver()->SaveReceiverSettings(key) != reg::RegStatus::Success ||
            channel->Digital()->SaveDigitalSettings(key) != reg::RegStatus::Success) {
            throw std::runtime_error("cannot write the PreDGS key");
        }
        channel->Freeze();
        channel->ParameterSave();
        auto parsed = engine::ParameterFile::Parse(ReadAll(file), module.UnitFactor);
        auto& content = parsed.content;
        content.display.dgsMode = true;
        content.display.dgsCurve.assign(40, display::DACPoint{10, 200, 0, 40});
        if (engine::PreDgsSnapshot::Save("Kovra1", content.preDgs) != reg::RegStatus::Success)
            throw std::runtime_error("cannot save the PreDGS key");
        content.frozenOffset = 2.0f;
        bytes = engine::ParameterFile::Serialize(content);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        channel->ParameterOpen();  // the channel now holds the full set-up
    }
    ~Bench() {
        channel.reset();
        reg::SetStoreFolder(folder_ / "gone");
        platform::fs::SetTempFolder({});
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path file;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<engine::Kovra> channel;

private:
    fs::path folder_;
    platform::clock::ScopedClock clock_{std::make_shared<platform::clock::FakeClock>()};
    platform::portio::ScopedPortBus bus_{std::make_shared<platform::portio::EmptyBus>()};
    std::shared_ptr<testsupport::PolyvaDouble> ascan_ = std::make_shared<testsupport::PolyvaDouble>();
    std::shared_ptr<ObjectDouble> saveOpen_ = std::make_shared<ObjectDouble>(
        std::map<std::string, platform::DispId>{{"FilePrefix", 5}, {"SaveFileName", 6}, {"OpenFileName", 7}});
    std::shared_ptr<ObjectDouble> window_ =
        std::make_shared<ObjectDouble>(std::map<std::string, platform::DispId>{{"Caption", 1}, {"CmdDGS", 2}, {"SaveOpen", 3}});
};

// What any safe save of the bytes costs at least.
bool PlainWrite(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    const std::string temp = file.string() + ".plain";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok && ::rename(temp.c_str(), file.c_str()) == 0;
}

void Plain(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        if (!PlainWrite(bench.file, bench.bytes)) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(bench.bytes.size());
}

void Save(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) bench.channel->ParameterSave();
    state.counters["bytes"] = static_cast<double>(fs::file_size(bench.file));
}

void Open(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) bench.channel->ParameterOpen();
}

void Summarise(const CaseTimesReporter& r) {
    const double plain = r.Time("full", "Plain");
    if (plain <= 0) return;
    for (const char* kind : {"Save", "Open"}) {
        const double t = r.Time("full", kind);
        if (t > 0) std::printf("%s: %.2f x a plain write, flush and rename (%s)\n", kind, t / plain,
                               t <= 3 * plain ? "within 3x" : "ABOVE 3x");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Plain/full", Plain)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Save/full", Save)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Open/full", Open)->Unit(benchmark::kMicrosecond)->UseRealTime();
    return RunAndSummarise(argc, argv, Summarise);
}
