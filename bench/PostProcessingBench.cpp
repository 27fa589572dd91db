#include "OffscreenRenderer.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/NamedVariables.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

// The CPU time of the post-processing of one frame at 1024x768: the intensity chain (step 8),
// the bloom blur (step 20) and the final composite with the frame capture (step 21), with
// bloom on and off, under the new exposure (adapted on the device) and the old one (read
// back to the CPU at the next update, included here), and the edge smoothing on and off.
// Full-screen draws per frame are reported as a counter.
namespace
{

OffscreenRenderer& Renderer()
{
    static Debug::GlobalLogger logger;
    static OffscreenRenderer renderer(TARVIC_SOURCE_DIR "/content");
    return renderer;
}

void PostProcessing(benchmark::State& state)
{
    OffscreenRenderer& renderer = Renderer();
    if (!renderer.Ready(state))
        return;
    Vo::GraphicsManager_& graphics = *renderer.graphics;
    graphics.bloomEnabled = state.range(0) != 0;
    graphics.newExposure = state.range(1) != 0;
    Hx::NamedVariables::GetInstance()->GetOrCreate("AntiAliasing", "1")->SetText(state.range(2) ? "1" : "0");
    graphics.resetExposureChain = true;
    for (auto _ : state)
    {
        if (!graphics.newExposure)
            graphics.ReadExposure(0.016f);
        graphics.drawnTriangles = 0;
        graphics.BeginFrame();
        graphics.RunBuiltinStep(8);
        graphics.RunBuiltinStep(20);
        graphics.RunBuiltinStep(21);
        graphics.GetDevice()->EndScene();
        glFinish();
    }
    // Every full-screen effect draws the two triangles of the quad.
    state.counters["draws"] = static_cast<double>(graphics.drawnTriangles / 2);
}

} // namespace

BENCHMARK(PostProcessing)->Args({1, 1, 1})->ArgNames({"bloom", "new", "aa"})->Unit(benchmark::kMillisecond);
BENCHMARK(PostProcessing)->Args({1, 1, 0})->ArgNames({"bloom", "new", "aa"})->Unit(benchmark::kMillisecond);
BENCHMARK(PostProcessing)->Args({0, 1, 0})->ArgNames({"bloom", "new", "aa"})->Unit(benchmark::kMillisecond);
BENCHMARK(PostProcessing)->Args({1, 0, 0})->ArgNames({"bloom", "new", "aa"})->Unit(benchmark::kMillisecond);
BENCHMARK(PostProcessing)->Args({0, 0, 0})->ArgNames({"bloom", "new", "aa"})->Unit(benchmark::kMillisecond);
