// The console table of a benchmark program, keeping besides each benchmark's real time
// and counters by case and kind, from names "Kind/case[/...]": the median when the runs
// are repeated, else the single run. The programs print their comparisons from it.
//   int main(int argc, char** argv) { /* register */ return RunAndSummarise(argc, argv, Summarise); }
//   void Summarise(const CaseTimesReporter& r) { r.Time("small", "OneValue"); ... }   // 0: did not run
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

class CaseTimesReporter final : public benchmark::ConsoleReporter {
public:
    CaseTimesReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            const std::string name = run.run_name.str();
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            const auto end = name.find('/', slash + 1);
            const std::string caseName = name.substr(slash + 1, end == std::string::npos ? end : end - slash - 1);
            Entry& e = entries_[caseName][name.substr(0, slash)];
            if (e.median && !median) continue;
            e = {run.GetAdjustedRealTime(), median};
            for (const auto& [counter, value] : run.counters) counters_[caseName][counter] = value.value;
        }
    }

    // The real time in the benchmark's unit, 0 when it did not run.
    double Time(const std::string& caseName, const std::string& kind) const {
        const auto c = entries_.find(caseName);
        if (c == entries_.end()) return 0;
        const auto k = c->second.find(kind);
        return k == c->second.end() ? 0 : k->second.time;
    }
    // A counter a benchmark of the case set, 0 when none did.
    double Counter(const std::string& caseName, const std::string& counter) const {
        const auto c = counters_.find(caseName);
        if (c == counters_.end()) return 0;
        const auto k = c->second.find(counter);
        return k == c->second.end() ? 0 : k->second;
    }
    std::vector<std::string> Cases() const {
        std::vector<std::string> names;
        for (const auto& entry : entries_) names.push_back(entry.first);
        return names;
    }

private:
    struct Entry {
        double time = 0;
        bool median = false;
    };
    std::map<std::string, std::map<std::string, Entry>> entries_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

// Runs the registered benchmarks with the command line's options, then `summarise`; the
// exit status of a benchmark program.
inline int RunAndSummarise(int argc, char** argv, void (*summarise)(const CaseTimesReporter&)) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CaseTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summarise(reporter);
    benchmark::Shutdown();
    return 0;
}
