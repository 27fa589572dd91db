#pragma once
#include <string>

namespace Hx
{
struct EffectResource;
}

namespace Vo
{

// One pass line of a material: the pass it draws in and the effect it draws with.
struct MaterialPass
{
    enum Kind
    {
        Kind_Plain = 0,
        Kind_GBuffer = 1,
        Kind_Light = 2,
    };

    std::string pass;
    Hx::EffectResource* effect = nullptr;
    // Selects the instance layout: G-buffer when the line names "GBuff", light when it
    // names "Light", else plain.
    int kind = Kind_Plain;
};

} // namespace Vo
