#pragma once
#include "graphics/materials/MaterialBinding.h"
#include "graphics/materials/MaterialParameter.h"
#include "graphics/materials/MaterialPass.h"

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace Vo
{

class MaterialLibrary;

// A material: in which passes its objects are drawn, with which effect in each, and which
// textures those effects receive. Read from "materials/" + name + ".txt", whose lines are
//   PASS pass effect
//   PARAM TEXTURE parameter texture
//   LOAD MATERIAL other      (takes over the other material's passes and parameters)
// Other lines are ignored.
class RenderMaterial
{
public:
    // Reads the material's lines; LOAD MATERIAL fetches the other material from the library.
    void ParseFile(std::istream& file, MaterialLibrary& library);
    // Added, or replacing the parameter of the same name.
    void SetParameter(const MaterialParameter& parameter);
    // For each pass line, the material parameters its effect declares with a semantic.
    void BuildBindings();
    // The "Default" material's one line: pass "Default" with the effect "Default".
    void AddDefaultPass();
    // Changes the texture of an existing parameter; does nothing for an unknown name.
    void SetTexture(const std::string& parameterName, const char* textureName);
    // Sets the material's textures on the effect of one pass line.
    void ApplyPassTextures(int passLine) const;

    std::string name;
    std::map<std::string, int> parameterIndex;
    std::vector<MaterialParameter> parameters;
    // One vector per pass line.
    std::vector<std::vector<MaterialBinding>> bindings;
    std::vector<MaterialPass> passes;
};

} // namespace Vo
