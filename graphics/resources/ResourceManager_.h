#pragma once
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/TextureResource.h"
#include "hexmoor/ISystem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gfx
{
class Effect;
class Texture;
} // namespace Gfx

namespace Hx
{

// Loads textures and effects by name on first request and keeps them until exit; a file
// that cannot be loaded is answered with the "Default" resource of its kind.
class ResourceManager_ : public Hx::ISystem
{
public:
    ResourceManager_();
    ~ResourceManager_() override;

    static ResourceManager_* GetInstance() { return instance; }

    const char* VName() override { return "ResourceManager"; }
    // Frees every resource while the renderer's device still stands.
    void VShutdown() override;
    void VUpdate(float) override {}

    // Never null.
    TextureResource* GetTexture(const char* name);
    EffectResource* GetEffect(const char* name);

    // The "Default" texture (a yellow-green and magenta checker) and the "Default" effect.
    void CreateDefaultResources();
    void CreateDefaultTexture();
    void CreateDefaultEffect();

    void OnLostDevice();
    void OnResetDevice();

private:
    static ResourceManager_* instance;

    bool ReadResourceFile(const std::string& path, std::string& bytes);
    bool LoadTexture(TextureResource& record, const std::string& bytes);
    bool LoadEffect(EffectResource& record, const char* text, size_t size);

    std::map<std::string, TextureResource> textures;
    std::map<std::string, EffectResource> effects;
    std::vector<std::unique_ptr<Gfx::Texture>> ownedTextures;
    std::vector<std::unique_ptr<Gfx::Effect>> ownedEffects;
};

} // namespace Hx
