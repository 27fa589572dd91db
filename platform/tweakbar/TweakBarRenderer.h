#pragma once
#include <memory>
#include <string>

struct ImDrawData;

namespace Gfx
{
class Device;
class ShaderProgram;
class Texture;
class VertexDeclaration;
} // namespace Gfx

namespace Platform
{

// Draws Dear ImGui's frame through the engine's device, over whatever the back buffer holds,
// leaving the device's states, viewport and program as it found them. Each draw command is
// clipped by giving it a viewport of its clip rectangle.
class TweakBarRenderer
{
public:
    // Needs the current ImGui context, whose font atlas it uploads. Null with the reason.
    static std::unique_ptr<TweakBarRenderer> Create(Gfx::Device& device, std::string& error);
    ~TweakBarRenderer();

    TweakBarRenderer(const TweakBarRenderer&) = delete;
    TweakBarRenderer& operator=(const TweakBarRenderer&) = delete;

    void Render(const ImDrawData& data);

private:
    explicit TweakBarRenderer(Gfx::Device& device);

    Gfx::Device& device;
    std::unique_ptr<Gfx::ShaderProgram> program;
    std::unique_ptr<Gfx::VertexDeclaration> declaration;
    std::unique_ptr<Gfx::Texture> font;
    int placementLocation = -1;
    int fontLocation = -1;
};

} // namespace Platform
