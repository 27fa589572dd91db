#pragma once
#include <string>

namespace Vo
{

// How much of the picture the renderer draws. High is the whole picture; the levels below draw
// the scene into smaller targets, which the final composite stretches over the back buffer
// (the HUD stays sharp), and leave out post-processing and anisotropic filtering, so that a
// machine that rasterises in software holds 30 frames a second.
struct GraphicsQuality
{
    enum Level
    {
        High,
        Medium,
        Low,
        LevelCount,
    };
    // No level chosen yet: the device picks one for its renderer.
    static constexpr int Unset = -1;

    // The scene's targets against the back buffer, in both dimensions.
    float sceneScale;
    // Bloom and the speed blur follow the options' switches; below, they are off.
    bool bloomAndBlur;
    // The edge smoothing follows the "AntiAliasing" option; below, it is off.
    bool edgeSmoothing;
    // The most anisotropic filtering of the pictures on surfaces (the driver may allow less).
    // Mesa's software rasteriser filters a slanted road anisotropically at many times the cost
    // of the rest of the scene, the more so the smaller the scene is drawn.
    float anisotropy;
    // The level's name in the log.
    const char* name;

    // The entry of a level in [0, LevelCount).
    static const GraphicsQuality& Of(int level);
    static bool IsLevel(int level) { return level >= High && level < LevelCount; }
    // Low on Mesa's software rasterisers, High on a GPU.
    static int ForRenderer(const std::string& rendererName);
};

} // namespace Vo
