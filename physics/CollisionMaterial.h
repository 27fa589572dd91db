#pragma once
#include <cstdint>

namespace Vo
{

// What a collider's surface gives the contact response and the layer filters. Shared by
// every collider that names it.
struct CollisionMaterial
{
    // The contact takes the smaller of the two sides' restitutions and the larger friction.
    float Restitution = 0.0f;
    float Friction = 0.0f;
    // Bit i: the material belongs to layer i / collides with layer i.
    uint16_t Layer = 0;
    uint16_t Collides = 0;

    // A pair is formed when either side is interested in the other's layers.
    static bool Pairs(const CollisionMaterial& a, const CollisionMaterial& b)
    {
        return (a.Layer & b.Collides) != 0 || (a.Collides & b.Layer) != 0;
    }
};

} // namespace Vo
