#pragma once
#include "platform/gfx/EffectSource.h"
#include "platform/gfx/RenderStates.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Gfx
{

class Device;
class ShaderProgram;
class Texture;

// What GetParameterDesc tells of a parameter.
struct ParameterDesc
{
    const char* name;
    const char* semantic; // null without a semantic
    ParameterType type;
    unsigned rows;
    unsigned columns;
    unsigned elements;
};

// Begin flags by their D3DX numbers.
enum EffectBeginFlags : unsigned
{
    Effect_DoNotSaveState = 1,
};

// An effect: parameters kept on the effect and given to every pass's program, techniques
// of ordered passes, each pass with its GLSL programs and render states. Parameter values
// persist between draws. Begin saves the device's render states and End restores them; the
// last pass's programs stay on the device, as shaders stay set on a Direct3D device.
class Effect
{
public:
    struct Parameter;
    struct Technique;
    using ParameterHandle = const Parameter*;
    using TechniqueHandle = const Technique*;

    // Reads and compiles an effect file held in memory. Null when the text or a program
    // is faulty, with the messages in `errors`; warnings may fill `errors` on success too.
    static std::unique_ptr<Effect> Create(Device& device, const std::string& name, const char* text,
                                          size_t size, std::string& errors);
    ~Effect();

    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Top-level parameters in file order; null past the last.
    ParameterHandle GetParameter(unsigned index) const;
    ParameterHandle GetParameterByName(const char* name) const;
    bool GetParameterDesc(ParameterHandle parameter, ParameterDesc& desc) const;

    // Numeric setters convert between int, bool and float as needed; a count beyond the
    // parameter's size is cut. Matrices come in the engine's row-major form for column
    // vectors (translation in elements 3, 7, 11), and a program computes `M * v`; a
    // smaller matrix parameter takes the top-left part.
    bool SetFloat(ParameterHandle parameter, float value);
    bool SetFloatArray(ParameterHandle parameter, const float* values, unsigned count);
    bool SetVector(ParameterHandle parameter, const float values[4]);
    bool SetInt(ParameterHandle parameter, int value);
    bool SetBool(ParameterHandle parameter, bool value);
    bool SetMatrix(ParameterHandle parameter, const float matrix[16]);
    bool SetMatrixArray(ParameterHandle parameter, const float* matrices, unsigned count);
    bool SetTexture(ParameterHandle parameter, const Texture* texture);
    bool SetFloat(const char* name, float value) { return SetFloat(GetParameterByName(name), value); }
    bool SetVector(const char* name, const float values[4])
    {
        return SetVector(GetParameterByName(name), values);
    }
    bool SetInt(const char* name, int value) { return SetInt(GetParameterByName(name), value); }
    bool SetMatrix(const char* name, const float matrix[16])
    {
        return SetMatrix(GetParameterByName(name), matrix);
    }
    bool SetTexture(const char* name, const Texture* texture)
    {
        return SetTexture(GetParameterByName(name), texture);
    }
    // The current value as floats; false when `count` exceeds the parameter's size.
    bool GetFloatArray(ParameterHandle parameter, float* values, unsigned count) const;

    TechniqueHandle GetTechnique(unsigned index) const;
    TechniqueHandle GetTechniqueByName(const char* name) const;
    // The next technique after `previous` (null: the first) that the device can run.
    TechniqueHandle FindNextValidTechnique(TechniqueHandle previous) const;
    bool SetTechnique(TechniqueHandle technique);
    TechniqueHandle GetCurrentTechnique() const { return technique; }
    const char* GetTechniqueName(TechniqueHandle technique) const;

    // Begin gives the number of passes of the current technique.
    bool Begin(unsigned& passes, unsigned flags);
    bool BeginPass(unsigned pass);
    // Hands changed values to the open pass; draws do it by themselves as well.
    void CommitChanges();
    bool EndPass();
    bool End();

    // Nothing of an effect is lost with an OpenGL context; kept for the reset protocol.
    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    explicit Effect(Device& device);

    struct Program;
    struct PassData;

    Parameter* Writable(ParameterHandle parameter);
    void Touch(Parameter& parameter);
    void Upload(const Parameter& parameter, int location);
    void BindSamplers(bool all);
    // Sets the device's anisotropy on a sampler of a picture where it holds another.
    void FollowAnisotropy(Parameter& sampler);

    Device& device;
    std::vector<std::unique_ptr<Parameter>> parameters;
    std::vector<std::unique_ptr<Program>> programs;
    std::vector<std::unique_ptr<Technique>> techniques;
    TechniqueHandle technique = nullptr;
    const PassData* openPass = nullptr;
    bool begun = false;
    bool savedStates = false;
    RenderStates saved;
    uint64_t changeCounter = 1;
    uint64_t texturesSynced = 0;
};

} // namespace Gfx
