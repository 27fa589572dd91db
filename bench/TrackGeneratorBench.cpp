// The track generator on the shipped chunk library: every seed from 1 to 100 builds its whole
// layout (the goal is under a second each); the counters give the median and the worst seed.
#include "Silence.h"
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <vector>

namespace
{

void BuildSeeds1To100(benchmark::State& state)
{
    std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    std::vector<double> seconds;
    for (auto _ : state)
    {
        Silence quiet;
        for (uint32_t seed = 1; seed <= 100; ++seed)
        {
            Vo::LevelAutogen generator(&catalogue);
            generator.SetSeed(seed);
            generator.GenerateLevel();
            const auto start = std::chrono::steady_clock::now();
            generator.GenerateTrack();
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (!generator.HasFinish())
                state.SkipWithError("a seed made no track");
            benchmark::DoNotOptimize(generator.GetPlacedChunks().data());
        }
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
    state.counters["worst_ms"] = seconds.back() * 1000.0;
    state.counters["chunks"] = static_cast<double>(catalogue.GetAllChunks().size());
}
BENCHMARK(BuildSeeds1To100)->Unit(benchmark::kMillisecond);

} // namespace
