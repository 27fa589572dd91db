#pragma once
// The console table as usual, then one line per operation: our time over the peer's. A
// benchmark named "Hexmoor_Operation/arg" pairs with the peer's "Peer_Operation/arg", the
// peer being whatever other library prefix runs the same operation.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

class PeerRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colour only on a terminal: results are kept as text files.
    PeerRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // The runs of a benchmark (its repetitions, or the same name registered again) stand
            // for it by their median; where only aggregates are reported, by the median's.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            const std::string& name = run.run_name.function_name;
            const std::size_t split = name.find('_');
            if (split == std::string::npos)
                continue;
            std::string operation = name.substr(split + 1);
            if (!run.run_name.args.empty())
                operation += "/" + run.run_name.args;
            Times& side = times[operation][name.substr(0, split)];
            (median ? side.medians : side.runs).push_back(run.GetAdjustedRealTime());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool fromMedians = false;
        for (const auto& [operation, byLibrary] : times)
            for (const auto& [library, side] : byLibrary)
                fromMedians = fromMedians || side.runs.size() > 1 || !side.medians.empty();
        std::printf("\n%-24s %-8s %14s %14s %8s%s\n", "operation", "peer", "Hexmoor", "peer", "ratio",
                    fromMedians ? "  (medians of the repetitions)" : "");
        for (const auto& [operation, byLibrary] : times)
        {
            const auto ours = byLibrary.find("Hexmoor");
            if (ours == byLibrary.end())
                continue;
            const double ourTime = ours->second.Time();
            for (const auto& [library, side] : byLibrary)
                if (library != "Hexmoor")
                    std::printf("%-24s %-8s %14.1f %14.1f %8.2f\n", operation.c_str(), library.c_str(),
                                ourTime, side.Time(), ourTime / side.Time());
        }
    }

private:
    struct Times
    {
        std::vector<double> runs;
        std::vector<double> medians;

        // The median of the runs (of an even count, the mean of the middle two, as Google
        // Benchmark's own); the reported medians' when no run was reported.
        double Time() const
        {
            std::vector<double> sorted = runs.empty() ? medians : runs;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t middle = sorted.size() / 2;
            return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
        }
    };
    std::map<std::string, std::map<std::string, Times>> times;
};

inline int RunWithPeerRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
