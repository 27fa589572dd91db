#pragma once
#include <cstdint>
#include <vector>

namespace Vo
{

// One cross-section of a loft: at `at` along the loft's axis, a bevelled trapezoid whose
// bottom edge lies at `bottom` with half width `bottomHalf`, whose top edge lies at `top` with
// half width `topHalf`, both centred on `centre` across the axis.
struct ModelSection
{
    float at = 0.0f;
    float bottomHalf = 0.0f;
    float topHalf = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float centre = 0.0f;
};

// One ring of a lathe: a circle of `radius` at `at` along the lathe's axis.
struct ModelRing
{
    float at = 0.0f;
    float radius = 0.0f;
};

// A closed solid of a model source, with the surface settings that held where it was written.
struct ModelShape
{
    enum Kind
    {
        Box,
        Loft,
        Lathe,
    };

    Kind kind = Box;
    // The axis of a loft or lathe: 0 x, 1 y, 2 z.
    int axis = 1;
    // A box's centre, a lathe's point on its axis.
    float centre[3] = {};
    // A box's half extents.
    float half[3] = {};
    // The width of the bevel along every edge of a box or loft.
    float bevel = 0.0f;
    // A lathe's number of sides, and the texture band of its two end caps.
    int sides = 0;
    int capBand = 0;
    std::vector<ModelSection> sections;
    std::vector<ModelRing> rings;
    // A copy mirrored across x = 0 is added.
    bool mirror = false;

    int group = 0;
    // Which of the texture's four horizontal bands the surface reads.
    int band = 0;
    // A8R8G8B8; an alpha of 255 lets the object's colour tint the surface.
    uint32_t color = 0x00FFFFFF;
};

} // namespace Vo
