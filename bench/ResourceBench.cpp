/*
 * Times two kinds of resource work, with the log silenced inside each pass. The preload benchmark
 * keeps one renderer for the life of the process and swaps in a new resource manager on every
 * pass. The conversion benchmark builds its raw mesh in memory before the loop, so generating it
 * is not timed, and converts the same bytes each time.
 */
#include "OffscreenRenderer.h"
#include "Silence.h"
#include "graphics/resources/RawMeshConverter.h"
#include "graphics/resources/RawMeshCorner.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Loading the data tree's whole preload set (every list of ResourceLists/ into a fresh
// resource manager, under the loading screen as at start-up), and converting raw meshes of
// 10,000 and 50,000 corners: a rolling height field whose shared corners smooth and merge
// as a modelled surface's do.
namespace
{

OffscreenRenderer& Renderer()
{
    static OffscreenRenderer renderer(TARVIC_SOURCE_DIR "/content");
    return renderer;
}

void PreloadAll(benchmark::State& state)
{
    OffscreenRenderer& renderer = Renderer();
    if (!renderer.Ready(state))
        return;
    for (auto _ : state)
    {
        Silence silence;
        // The new manager is built before the assignment destroys the old one, so both exist for a
        // moment, and freeing the previous pass's resources is part of the time.
        renderer.resources = std::make_unique<Hx::ResourceManager_>();
        renderer.resources->CreateDefaultResources();
        renderer.resources->PreloadAll();
    }
}
BENCHMARK(PreloadAll)->Unit(benchmark::kMillisecond);

// A grid of two-triangle cells over a gentle height field: whole triangles, up to `corners`
// corners.
std::string HeightField(int corners)
{
    // Each cell gives six corners, so this is the smallest square grid that holds enough: for
    // 10,000, the root of 1666.7 is 40.8, rounded up to 41 cells a side, or 10,086 corners.
    const int cells = static_cast<int>(std::ceil(std::sqrt(corners / 6.0)));
    auto point = [](int x, int y)
    {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        Hx::RawMeshCorner c;
        c.position = Hx::Vec3(fx, fy, std::sin(fx * 0.3f) * std::cos(fy * 0.2f));
        c.normal = Hx::Vec3(-0.3f * std::cos(fx * 0.3f) * std::cos(fy * 0.2f),
                            0.2f * std::sin(fx * 0.3f) * std::sin(fy * 0.2f), 1.0f)
                       .Normalize();
        c.u = fx / 8.0f;
        c.v = fy / 8.0f;
        c.tangent = Hx::Vec3(1, 0, 0);
        c.binormal = Hx::Vec3(0, 1, 0);
        return c;
    };
    std::vector<Hx::RawMeshCorner> list;
    for (int y = 0; y < cells && static_cast<int>(list.size()) < corners; ++y)
        for (int x = 0; x < cells && static_cast<int>(list.size()) < corners; ++x)
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}})
                list.push_back(point(x + dx, y + dy));
    // The loops check the count only between cells and can overshoot: for 10,000 they stop at
    // 10,002, and this cuts the list to 9,999, which is 3,333 whole triangles.
    list.resize(static_cast<size_t>(corners / 3 * 3));
    std::string raw(12 + list.size() * Hx::RawMeshCorner::FileSize, '\0');
    const int32_t version = 1001;
    const float degrees = 30.0f;
    const uint32_t triangles = static_cast<uint32_t>(list.size() / 3);
    std::memcpy(&raw[0], &version, 4);
    std::memcpy(&raw[4], &degrees, 4);
    std::memcpy(&raw[8], &triangles, 4);
    for (size_t i = 0; i < list.size(); ++i)
        list[i].Write(reinterpret_cast<uint8_t*>(&raw[12 + i * Hx::RawMeshCorner::FileSize]));
    return raw;
}

void ConvertRawMesh(benchmark::State& state)
{
    const std::string raw = HeightField(static_cast<int>(state.range(0)));
    std::vector<uint8_t> meshFile;
    for (auto _ : state)
    {
        Silence silence;
        Hx::RawMeshConverter converter;
        if (!converter.Convert("bench.mdl", reinterpret_cast<const uint8_t*>(raw.data()), raw.size(),
                               meshFile))
            state.SkipWithError("conversion refused");
        benchmark::DoNotOptimize(meshFile.data());
    }
    // Counted from the data after its 12-byte header, so it shows the real number, 9,999 for the
    // argument 10,000.
    state.counters["corners"] = static_cast<double>((raw.size() - 12) / Hx::RawMeshCorner::FileSize);
    state.counters["bytes out"] = static_cast<double>(meshFile.size());
}
BENCHMARK(ConvertRawMesh)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
