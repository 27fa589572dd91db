#pragma once
// The console table as usual, then one line per operation: our time over the peer's. A
// benchmark named "Hexmoor_Operation/arg" pairs with the peer's "Peer_Operation/arg", the
// peer being whatever other library prefix runs the same operation.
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
            // With repetitions the median stands for the benchmark; without, the one run.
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
            times[operation][name.substr(0, split)] = run.GetAdjustedRealTime();
            fromMedians = fromMedians || median;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-24s %-8s %14s %14s %8s%s\n", "operation", "peer", "Hexmoor", "peer", "ratio",
                    fromMedians ? "  (medians of the repetitions)" : "");
        for (const auto& [operation, byLibrary] : times)
        {
            const auto ours = byLibrary.find("Hexmoor");
            if (ours == byLibrary.end())
                continue;
            for (const auto& [library, time] : byLibrary)
                if (library != "Hexmoor")
                    std::printf("%-24s %-8s %14.1f %14.1f %8.2f\n", operation.c_str(), library.c_str(),
                                ours->second, time, ours->second / time);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times;
    bool fromMedians = false;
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
