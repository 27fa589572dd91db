#include "graphics/resources/ResourceManager_.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/ScanEffectParameters.h"
#include "platform/PathResolver.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Hx
{

ResourceManager_* ResourceManager_::instance = nullptr;

namespace
{

// Blue dots on an orange surface, one per world unit.
const char* const defaultEffect = R"(parameter float4x4 ViewProj : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ModelWorld : PREDEFINED

vertex VS
in vec3 POSITION0;
out vec3 worldPosition;
void main()
{
    vec4 world = ModelWorld * vec4(POSITION0, 1.0);
    worldPosition = world.xyz;
    gl_Position = ViewProj * (WorldView * vec4(world.xyz, 1.0));
}
end

fragment PS
in vec3 worldPosition;
void main()
{
    COLOR0 = length(fract(worldPosition) - 0.5) < 0.4 ? vec4(0.0, 0.5, 1.0, 1.0) : vec4(1.0, 0.5, 0.0, 1.0);
}
end

technique test
    pass p0
        vertex VS
        fragment PS
        zenable true
        zwriteenable true
    end
end
)";

} // namespace

ResourceManager_::ResourceManager_()
{
    instance = this;
}

ResourceManager_::~ResourceManager_()
{
    if (instance == this)
        instance = nullptr;
}

void ResourceManager_::VShutdown()
{
    textures.clear();
    effects.clear();
    ownedTextures.clear();
    ownedEffects.clear();
}

bool ResourceManager_::ReadResourceFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(Platform::ResolvePath(path), std::ios::binary);
    if (!file)
    {
        std::printf("failed to open: %s\n", path.c_str());
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad())
    {
        std::printf("file read failed\n");
        return false;
    }
    bytes = content.str();
    return true;
}

bool ResourceManager_::LoadTexture(TextureResource& record, const std::string& bytes)
{
    std::string error;
    std::unique_ptr<Gfx::Texture> texture =
        Gfx::Texture::CreateFromFileInMemory(bytes.data(), bytes.size(), error);
    if (!texture)
    {
        std::printf("texture load failed %s\n", record.name.c_str());
        std::printf("D3DXERR_INVALIDDATA \n");
        return false;
    }
    record.texture = texture.get();
    ownedTextures.push_back(std::move(texture));
    return true;
}

bool ResourceManager_::LoadEffect(EffectResource& record, const char* text, size_t size)
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics || !graphics->GetDevice())
        return false;
    record.secondTechnique = nullptr;
    std::string errors;
    std::unique_ptr<Gfx::Effect> effect =
        Gfx::Effect::Create(*graphics->GetDevice(), record.name, text, size, errors);
    if (!effect)
    {
        if (!errors.empty())
            std::printf("effect load failed %s\n%s\n", record.name.c_str(), errors.c_str());
        return false;
    }
    if (!errors.empty())
        std::printf("effect warnings %s:\n%s\n", record.name.c_str(), errors.c_str());
    record.technique = effect->FindNextValidTechnique(nullptr);
    if (!record.technique)
    {
        std::printf("no tech for %s found.\n", record.name.c_str());
        return false;
    }
    record.secondTechnique = effect->FindNextValidTechnique(record.technique);
    record.effect = effect.get();
    ownedEffects.push_back(std::move(effect));
    Vo::ScanEffectParameters(record, *graphics);
    return true;
}

TextureResource* ResourceManager_::GetTexture(const char* name)
{
    const std::string key = name ? name : "";
    auto found = textures.find(key);
    if (found != textures.end())
    {
        ++found->second.requestCount;
        return &found->second;
    }
    TextureResource record;
    record.name = key;
    record.fromFile = true;
    std::string bytes;
    const std::string path = "textures/" + key;
    if (ReadResourceFile(path, bytes) && LoadTexture(record, bytes))
    {
        record.path = path;
        record.requestCount = 1;
        return &textures.emplace(key, record).first->second;
    }
    TextureResource fallback = textures["Default"];
    fallback.name = key;
    fallback.fromFile = true;
    ++fallback.requestCount;
    return &textures.emplace(key, fallback).first->second;
}

EffectResource* ResourceManager_::GetEffect(const char* name)
{
    const std::string key = name ? name : "";
    auto found = effects.find(key);
    if (found != effects.end())
    {
        ++found->second.requestCount;
        return &found->second;
    }
    EffectResource record;
    record.name = key;
    record.fromFile = true;
    std::string bytes;
    const std::string path = "effects/" + key;
    if (ReadResourceFile(path, bytes) && LoadEffect(record, bytes.data(), bytes.size()))
    {
        record.path = path;
        record.requestCount = 1;
        return &effects.emplace(key, record).first->second;
    }
    std::printf("failed to open shader: <%s>\n", key.c_str());
    EffectResource fallback = effects["Default"];
    fallback.name = key;
    fallback.fromFile = true;
    ++fallback.requestCount;
    return &effects.emplace(key, fallback).first->second;
}

void ResourceManager_::CreateDefaultResources()
{
    CreateDefaultTexture();
    CreateDefaultEffect();
}

void ResourceManager_::CreateDefaultTexture()
{
    TextureResource& record = textures["Default"];
    record.name = "Default";
    std::unique_ptr<Gfx::Texture> texture = Gfx::Texture::Create(64, 64, 1, Gfx::Format::A8R8G8B8, false);
    if (!texture)
    {
        std::printf("fail on texture creation\n");
        return;
    }
    uint32_t pixels[64 * 64];
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            pixels[y * 64 + x] = ((x ^ y) & 4) ? 0xFF80FF00 : 0xFFFF00FF;
    texture->Upload(0, pixels);
    record.texture = texture.get();
    ownedTextures.push_back(std::move(texture));
}

void ResourceManager_::CreateDefaultEffect()
{
    EffectResource& record = effects["Default"];
    record.name = "Default";
    LoadEffect(record, defaultEffect, std::strlen(defaultEffect));
    record.secondTechnique = nullptr;
}

void ResourceManager_::OnLostDevice()
{
    for (auto& entry : effects)
        if (entry.second.effect)
            entry.second.effect->OnLostDevice();
}

void ResourceManager_::OnResetDevice()
{
    for (auto& entry : effects)
        if (entry.second.effect)
            entry.second.effect->OnResetDevice();
}

} // namespace Hx
