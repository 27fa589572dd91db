/*
 * Turns a material's text lines into pass lines and parameters, then joins the two so that drawing
 * can set textures by index. ParseFile fills both lists; BuildBindings has to run after it, since
 * ApplyPassTextures does nothing for a pass line without bindings. Parameters are found by name
 * through parameterIndex and keep their position once added, so bindings stay valid when
 * SetParameter or SetTexture changes a value. Effects and textures come from the resource manager
 * and stay null when it has no instance.
 */
#include "graphics/materials/RenderMaterial.h"

#include "graphics/materials/MaterialLibrary.h"
#include "graphics/resources/ResourceManager_.h"

#include <cstdio>
#include <sstream>

namespace Vo
{
namespace
{

// A line shorter than the keyword simply fails to match, and so does a keyword that is indented.
bool StartsWith(const std::string& line, const char* keyword)
{
    return line.compare(0, std::char_traits<char>::length(keyword), keyword) == 0;
}

bool Contains(const std::string& line, const char* part)
{
    return line.find(part) != std::string::npos;
}

// Splits at whitespace, so repeated spaces give no empty words and a blank line gives an empty
// list.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Searches the whole line, effect name included, and "GBuff" wins: "PASS Light GBuffFill" becomes
// G-buffer, not light.
int PassKind(const std::string& line)
{
    if (Contains(line, "GBuff"))
        return MaterialPass::Kind_GBuffer;
    if (Contains(line, "Light"))
        return MaterialPass::Kind_Light;
    return MaterialPass::Kind_Plain;
}

Hx::EffectResource* FetchEffect(const std::string& effectName)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    return resources ? resources->GetEffect(effectName.c_str()) : nullptr;
}

Hx::TextureResource* FetchTexture(const std::string& textureName)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    return resources ? resources->GetTexture(textureName.c_str()) : nullptr;
}

} // namespace

// A line that lacks a name its keyword needs is left out with a report, so it never takes
// the names of another line.
void RenderMaterial::ParseFile(std::istream& file, MaterialLibrary& library)
{
    std::string line;
    for (bool first = true; std::getline(file, line); first = false)
    {
        // A UTF-8 byte order mark would keep the first line's keyword from matching at position 0.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> words = Words(line);
        if (StartsWith(line, "PASS"))
        {
            if (words.size() < 3)
            {
                std::printf("material %s: incomplete line <%s>\n", name.c_str(), line.c_str());
                continue;
            }
            MaterialPass pass;
            pass.pass = words[1];
            pass.effect = FetchEffect(words[2]);
            pass.kind = PassKind(line);
            passes.push_back(pass);
        }
        else if (StartsWith(line, "PARAM") && Contains(line, "TEXTURE"))
        {
            // In "PARAM TEXTURE diffuse brick", word 2 names the parameter and word 3 the texture,
            // so four words are needed.
            if (words.size() < 4)
            {
                std::printf("material %s: incomplete line <%s>\n", name.c_str(), line.c_str());
                continue;
            }
            MaterialParameter parameter;
            parameter.name = words[2];
            parameter.type = MaterialParameter::Type_Texture;
            parameter.texture = FetchTexture(words[3]);
            parameter.textureName = words[3];
            SetParameter(parameter);
        }
        else if (StartsWith(line, "LOAD") && Contains(line, "MATERIAL"))
        {
            if (words.size() < 3)
            {
                std::printf("material %s: incomplete line <%s>\n", name.c_str(), line.c_str());
                continue;
            }
            // Copied first: a material may load itself while it is being read.
            const RenderMaterial* other = library.GetMaterial(words[2]);
            const std::vector<MaterialPass> otherPasses = other->passes;
            const std::vector<MaterialParameter> otherParameters = other->parameters;
            // Drops the pass lines read so far, while PASS lines further down are appended.
            // Parameters are merged by name instead: a loaded value replaces an earlier one and
            // gives way to a later one.
            passes = otherPasses;
            for (const MaterialParameter& parameter : otherParameters)
                SetParameter(parameter);
        }
    }
}

void RenderMaterial::SetParameter(const MaterialParameter& parameter)
{
    const auto found = parameterIndex.find(parameter.name);
    if (found != parameterIndex.end())
    {
        // Overwritten in place, so the index that bindings may already hold still leads to this
        // parameter.
        parameters[static_cast<size_t>(found->second)] = parameter;
        return;
    }
    parameterIndex[parameter.name] = static_cast<int>(parameters.size());
    parameters.push_back(parameter);
}

// Has to run again when pass lines or parameters are added, because bindings store positions found
// at the time of the call.
void RenderMaterial::BuildBindings()
{
    bindings.assign(passes.size(), {});
    for (size_t line = 0; line < passes.size(); ++line)
    {
        const Hx::EffectResource* effect = passes[line].effect;
        // The line keeps its empty list, so that bindings and passes share the same index.
        if (!effect)
            continue;
        for (const EffectParameter& bound : effect->boundParameters)
        {
            const auto found = parameterIndex.find(bound.name);
            if (found != parameterIndex.end())
                bindings[line].push_back({bound.handle, found->second});
        }
    }
}

void RenderMaterial::AddDefaultPass()
{
    MaterialPass pass;
    pass.pass = "Default";
    pass.effect = FetchEffect("Default");
    pass.kind = MaterialPass::Kind_Plain;
    passes.push_back(pass);
}

void RenderMaterial::SetTexture(const std::string& parameterName, const char* textureName)
{
    const auto found = parameterIndex.find(parameterName);
    if (found == parameterIndex.end())
        return;
    MaterialParameter& parameter = parameters[static_cast<size_t>(found->second)];
    parameter.texture = FetchTexture(textureName ? textureName : "");
    // Stores the name of the resource that was fetched, not the requested one; it is empty when
    // the fetch gave none.
    parameter.textureName = parameter.texture ? parameter.texture->name : std::string();
}

void RenderMaterial::ApplyPassTextures(int passLine) const
{
    // Also covers a material whose bindings are not built yet, where the list is empty.
    if (passLine < 0 || static_cast<size_t>(passLine) >= bindings.size())
        return;
    Gfx::Effect* effect = passes[static_cast<size_t>(passLine)].effect
                              ? passes[static_cast<size_t>(passLine)].effect->effect
                              : nullptr;
    if (!effect)
        return;
    for (const MaterialBinding& binding : bindings[static_cast<size_t>(passLine)])
    {
        const MaterialParameter& parameter = parameters[static_cast<size_t>(binding.parameter)];
        // A missing texture is set as null, so the effect does not keep one from an earlier call.
        if (parameter.type == MaterialParameter::Type_Texture)
            effect->SetTexture(binding.handle, parameter.texture ? parameter.texture->texture : nullptr);
    }
}

} // namespace Vo
