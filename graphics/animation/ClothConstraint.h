#pragma once
#include <cstdint>

// Keeps two cloth particles at their rest distance: along a triangle edge, or (weaker, a bend
// constraint) across the edge two triangles share, between their far corners.
struct ClothConstraint
{
    enum Flags : uint32_t
    {
        Edge = 0,
        Bend = 1,
    };

    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t flags = Edge;
    float restLength = 0.0f;
};
