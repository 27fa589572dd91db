/*
 * Keeps the settings of the quality levels in a table and picks a level from a renderer's name.
 */
#include "graphics/GraphicsQuality.h"

namespace Vo
{

namespace
{

// The rows follow the order of the Level enum, because Of uses the level as index.
const GraphicsQuality Levels[GraphicsQuality::LevelCount] = {
    {1.0f, true, true, 8.0f, "High"},
    {0.75f, true, false, 1.0f, "Medium"},
    {0.5f, false, false, 1.0f, "Low"},
};

} // namespace

const GraphicsQuality& GraphicsQuality::Of(int level)
{
    // A level out of range, Unset (-1) included, gets the row of High.
    return Levels[IsLevel(level) ? level : High];
}

int GraphicsQuality::ForRenderer(const std::string& rendererName)
{
    const bool software = rendererName.find("llvmpipe") != std::string::npos ||
                          rendererName.find("softpipe") != std::string::npos;
    return software ? Low : High;
}

} // namespace Vo
