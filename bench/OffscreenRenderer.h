#pragma once
#include "Silence.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/resources/ResourceManager_.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>

// The renderer and its resource manager started as at start-up, on a hidden window of SDL's
// off-screen driver unless another driver is asked for.
class OffscreenRenderer
{
public:
    OffscreenRenderer() = default;
    explicit OffscreenRenderer(const std::filesystem::path& content) { Start(content); }
    ~OffscreenRenderer() { Stop(); }
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // `content` becomes the working directory, as the data tree is for the game.
    void Start(const std::filesystem::path& content)
    {
        if (!std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::filesystem::current_path(content);
        resources = std::make_unique<Hx::ResourceManager_>();
        graphics = std::make_unique<Vo::GraphicsManager_>();
        Silence silence;
        graphics->VInitialize();
    }

    // The device goes before the resources made on it.
    void Stop()
    {
        graphics.reset();
        resources.reset();
    }

    // False, with the benchmark skipped, when there is no device to measure.
    bool Ready(benchmark::State& state) const
    {
        if (graphics && graphics->GetDevice())
            return true;
        state.SkipWithError("no OpenGL 3.3 device");
        return false;
    }

    // Times drawing one pass's queue into the targets that built-in step `targetStep` binds,
    // each draw finished on the device, after one untimed frame; `items` objects a draw.
    // Reports the draw calls.
    void TimePass(benchmark::State& state, int targetStep, int pass, int items)
    {
        graphics->BeginFrame();
        graphics->RunBuiltinStep(targetStep);
        Vo::MaterialLibrary& library = graphics->GetMaterialLibrary();
        // The driver compiles its shader variants on the first draw: that frame is not timed.
        library.DrawPass(pass);
        glFinish();
        for (auto _ : state)
        {
            graphics->drawCalls = 0;
            library.DrawPass(pass);
            glFinish();
        }
        state.counters["draw calls"] = static_cast<double>(graphics->drawCalls);
        state.SetItemsProcessed(state.iterations() * items);
    }

    std::unique_ptr<Hx::ResourceManager_> resources;
    std::unique_ptr<Vo::GraphicsManager_> graphics;
};
