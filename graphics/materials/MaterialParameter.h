#pragma once
#include <string>

namespace Hx
{
struct TextureResource;
}

namespace Vo
{

// A value a material gives to the effect parameter of the same name.
struct MaterialParameter
{
    enum Type
    {
        Type_Texture = 0,
    };

    std::string name;
    int type = Type_Texture;
    Hx::TextureResource* texture = nullptr;
    std::string textureName;
};

} // namespace Vo
