#include "Silence.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/GlobalLogger.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>

// The CPU time of the post-processing of one frame at 1024x768: the intensity chain (step 8),
// the bloom blur (step 20) and the final composite with the frame capture (step 21), with
// bloom on and off, under the new exposure (adapted on the device) and the old one (read
// back to the CPU at the next update, included here). Full-screen draws per frame are
// reported as a counter.
namespace
{

class Renderer
{
public:
    static Renderer& Get()
    {
        static Renderer renderer;
        return renderer;
    }
    ~Renderer()
    {
        graphics.reset();
        resources.reset();
    }

    bool Ready() const { return graphics && graphics->GetDevice(); }

    Debug::GlobalLogger logger;
    std::unique_ptr<Hx::ResourceManager_> resources;
    std::unique_ptr<Vo::GraphicsManager_> graphics;

private:
    Renderer()
    {
        if (!std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        resources = std::make_unique<Hx::ResourceManager_>();
        graphics = std::make_unique<Vo::GraphicsManager_>();
        Silence silence;
        graphics->VInitialize();
    }
};

void PostProcessing(benchmark::State& state)
{
    Renderer& renderer = Renderer::Get();
    if (!renderer.Ready())
    {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    Vo::GraphicsManager_& graphics = *renderer.graphics;
    graphics.bloomEnabled = state.range(0) != 0;
    graphics.newExposure = state.range(1) != 0;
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

BENCHMARK(PostProcessing)->Args({1, 1})->ArgNames({"bloom", "new"})->Unit(benchmark::kMillisecond);
BENCHMARK(PostProcessing)->Args({0, 1})->ArgNames({"bloom", "new"})->Unit(benchmark::kMillisecond);
BENCHMARK(PostProcessing)->Args({1, 0})->ArgNames({"bloom", "new"})->Unit(benchmark::kMillisecond);
BENCHMARK(PostProcessing)->Args({0, 0})->ArgNames({"bloom", "new"})->Unit(benchmark::kMillisecond);
