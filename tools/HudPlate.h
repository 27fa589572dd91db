#pragma once
#include <algorithm>
#include <cmath>

// The HUD's panel, as distance fields: a dark, see-through plate with a bright rim. The HUD's
// frame, the tutorial prompt's plate and the story pages' words stand on it, so every text set
// over the moving scene is read against the same backing. Distances and texel sizes share one
// unit, whatever the picture's.
class HudPlate
{
public:
    // Signed distance to a rectangle of centre (cx, cy), half sizes (hx, hy) and corner radius r.
    static float Box(float x, float y, float cx, float cy, float hx, float hy, float r)
    {
        const float dx = std::max(std::fabs(x - cx) - (hx - r), 0.0f);
        const float dy = std::max(std::fabs(y - cy) - (hy - r), 0.0f);
        const float inside = std::min(std::max(std::fabs(x - cx) - hx, std::fabs(y - cy) - hy), 0.0f);
        return std::sqrt(dx * dx + dy * dy) - r + inside;
    }

    static float Coverage(float distance, float texel)
    {
        return std::clamp(0.5f - distance / texel, 0.0f, 1.0f);
    }

    // The plate at that distance from its edge: dim inside, bright on a rim `rimWidth` wide.
    static float Grey(float distance, float rimWidth) { return std::max(0.14f, Rim(distance, rimWidth)); }
    static float Alpha(float distance, float texel, float rimWidth)
    {
        return Coverage(distance, texel) * std::max(0.55f, Rim(distance, rimWidth));
    }

private:
    static float Rim(float distance, float rimWidth)
    {
        return std::clamp(1.0f - std::fabs(distance + rimWidth) / rimWidth, 0.0f, 1.0f);
    }
};
