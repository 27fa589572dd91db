/*
 * Builds techniques from effect source text and runs their passes on the device. Creation parses
 * the text, sets up a value store for each declared parameter and an OpenGL sampler object for
 * each sampler, writes the uniform declarations and compiles the programs that the passes name.
 * Setters change only the stored values and stamp them from a running counter. The values reach
 * OpenGL when a pass opens or changes are committed, where the stamps are compared with what the
 * program last received. The calls run Begin, BeginPass, draws with CommitChanges after changes,
 * EndPass, End, and the render states that Begin saved come back in End.
 */
#include "platform/gfx/Effect.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>

namespace Gfx
{

// A declared parameter with its current value. Each is allocated on its own, so the raw pointers
// handed out as handles and kept in texturedBy stay good for the life of the effect.
struct Effect::Parameter
{
    EffectSource::Parameter declaration;
    // Float values, packed row by row with array elements end to end. Bool and Int parameters use
    // ints instead, and the other vector stays empty.
    std::vector<float> floats;
    std::vector<int> ints;
    // Borrowed: the effect never frees it.
    const Texture* texture = nullptr;
    // The counter's value at the last change. Starting at 1, above a new program's synced of 0, it
    // marks the initial value as not yet uploaded.
    uint64_t version = 1;
    // Samplers: their texture unit, sampler object and the texture parameter they read.
    int unit = -1;
    unsigned samplerObject = 0;
    const Parameter* texturedBy = nullptr;
    // A filtered sampler of a picture loaded from a file, and the anisotropy its sampler object
    // holds.
    bool filtersPicture = false;
    // Starts at OpenGL's own default for a new sampler object, so nothing needs to be set while
    // the device also stands at 1.
    float anisotropy = 1.0f;

    bool IsNumeric() const
    {
        return declaration.type == ParameterType_Bool || declaration.type == ParameterType_Int ||
               declaration.type == ParameterType_Float;
    }
    bool IsTexture() const
    {
        // The range tests here and in IsSampler rest on the order of the enumeration: the texture
        // types are contiguous, and nothing but samplers comes from ParameterType_Sampler2D on.
        return declaration.type >= ParameterType_Texture && declaration.type <= ParameterType_TextureCube;
    }
    bool IsSampler() const { return declaration.type >= ParameterType_Sampler2D; }
    size_t Components() const
    {
        // An element count of 0 means a plain value, not an array, and counts as one. A 4x3 matrix
        // holds 12 components, and an array of two of them 24.
        return static_cast<size_t>(declaration.rows) * declaration.columns *
               std::max(1u, declaration.elements);
    }
};

// A compiled pair of vertex and fragment programs, shared by the passes that name the same pair.
// Uniform values live in the OpenGL program, so what has been uploaded is tracked here and not per
// pass.
struct Effect::Program
{
    std::string vertex;
    std::string fragment;
    std::unique_ptr<ShaderProgram> shader;
    // Runs parallel to the effect's parameters by index, so that list must keep its order once
    // programs exist.
    std::vector<int> locations; // per parameter, -1 when the program does not use it
    // The change counter at the last upload; a parameter with a higher version is out of date in
    // this program.
    uint64_t synced = 0;
};

struct Effect::PassData
{
    std::string name;
    // Borrowed from the effect's list of programs, which outlives the pass.
    Program* program = nullptr;
    // Applied in this order, so the later of two entries for the same state wins.
    std::vector<std::pair<RenderState, uint32_t>> states;
};

struct Effect::Technique
{
    std::string name;
    std::vector<PassData> passes;
};

namespace
{

// Gives the GLSL type of the uniform to declare, or an empty string for a parameter that gets no
// uniform. Textures are among those: shaders reach them through the sampler that names them.
std::string GlslType(const EffectSource::Parameter& p)
{
    static const char* const vectors[] = {"float", "vec2", "vec3", "vec4"};
    static const char* const ints[] = {"int", "ivec2", "ivec3", "ivec4"};
    switch (p.type)
    {
    case ParameterType_Bool:
        return "bool";
    case ParameterType_Int:
        return ints[p.columns - 1];
    case ParameterType_Float:
        // A single row or a single column becomes a vector of the same length: 1x3 and 3x1 are
        // both vec3. Upload makes the same test, and the two must agree or the glUniform call
        // would not fit the declared type.
        if (p.rows == 1 || p.columns == 1)
        {
            const unsigned n = p.rows * p.columns;
            return n <= 4 ? vectors[n - 1] : "";
        }
        if (p.rows == p.columns)
            return "mat" + std::to_string(p.rows);
        // A matrix of R rows and C columns is OpenGL's matCxR.
        return "mat" + std::to_string(p.columns) + "x" + std::to_string(p.rows);
    case ParameterType_Sampler2D:
        return "sampler2D";
    case ParameterType_Sampler3D:
        return "sampler3D";
    case ParameterType_SamplerCube:
        return "samplerCube";
    default:
        return "";
    }
}

GLint MinFilter(uint32_t min, uint32_t mip)
{
    // OpenGL sets anisotropy apart from the minification filter, so Filter_Anisotropic counts as
    // linear here and FollowAnisotropy supplies the rest.
    const bool linear = min == Filter_Linear || min == Filter_Anisotropic;
    // Without a mip filter only the base level is read, which also lets a texture without mipmaps
    // be sampled.
    if (mip == Filter_None)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == Filter_Point)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLint Address(uint32_t address)
{
    switch (address)
    {
    case Address_Mirror:
        return GL_MIRRORED_REPEAT;
    case Address_Clamp:
    // OpenGL 3.3 has no mirror-once mode. Clamping gives the same result for coordinates from 0
    // up, but below 0 it repeats the edge instead of the mirrored picture.
    case Address_MirrorOnce:
        return GL_CLAMP_TO_EDGE;
    case Address_Border:
        // No border colour is set on the sampler objects, so they keep OpenGL's default of
        // transparent black.
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Puts a #line directive before the code, so that compile errors are numbered from the code's
// firstLine and not from the top of the text assembled from several pieces.
std::string Located(const EffectSource::Code& code)
{
    return "#line " + std::to_string(code.firstLine) + "\n" + code.text;
}

} // namespace

// Returns null with the reason added to errors when parsing or a compile fails or there are too
// many samplers. The half-built effect is then destroyed, and its destructor frees the sampler
// objects made so far. Needs the device's OpenGL context to be current.
std::unique_ptr<Effect> Effect::Create(Device& device, const std::string& name, const char* text, size_t size,
                                       std::string& errors)
{
    EffectSource source;
    if (!text || !source.Parse(name, text, size, errors))
        return nullptr;

    std::unique_ptr<Effect> effect(new Effect(device));
    std::string declarations;
    unsigned nextUnit = 0;
    for (const EffectSource::Parameter& declaration : source.parameters)
    {
        auto parameter = std::make_unique<Parameter>();
        parameter->declaration = declaration;
        if (parameter->declaration.type == ParameterType_Float)
        {
            // Fewer defaults than components are allowed: the values are zeroed first and the rest
            // stay zero.
            parameter->floats.assign(parameter->Components(), 0.0f);
            std::copy(declaration.defaults.begin(), declaration.defaults.end(), parameter->floats.begin());
        }
        else if (parameter->IsNumeric())
        {
            parameter->ints.assign(parameter->Components(), 0);
            for (size_t i = 0; i < declaration.defaults.size(); ++i)
                parameter->ints[i] = static_cast<int>(declaration.defaults[i]);
        }
        else if (parameter->IsSampler())
        {
            if (nextUnit >= Device::MaxTextureUnits)
            {
                errors += name + ": more than " + std::to_string(Device::MaxTextureUnits) + " samplers\n";
                return nullptr;
            }
            // Units are given out in order of declaration and never change afterwards, which is
            // why each program needs to be told them only once.
            parameter->unit = static_cast<int>(nextUnit++);
            glGenSamplers(1, &parameter->samplerObject);
            const GLuint sampler = parameter->samplerObject;
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                                MinFilter(declaration.minFilter, declaration.mipFilter));
            // Magnification has no mip levels to choose from, so only nearest and linear exist; no
            // filter at all becomes nearest.
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                                declaration.magFilter == Filter_Point || declaration.magFilter == Filter_None
                                    ? GL_NEAREST
                                    : GL_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(declaration.address[0]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(declaration.address[1]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(declaration.address[2]));
        }
        const std::string type = GlslType(declaration);
        if (!type.empty())
        {
            declarations += "uniform " + type + " " + declaration.name;
            if (declaration.elements)
                declarations += "[" + std::to_string(declaration.elements) + "]";
            declarations += ";\n";
        }
        effect->parameters.push_back(std::move(parameter));
    }
    // Links samplers to textures by name only after all parameters exist, so a sampler may be
    // declared before the texture it reads. A sampler whose name finds no match keeps a null link
    // and is bound to no texture.
    for (const std::unique_ptr<Parameter>& sampler : effect->parameters)
        for (const std::unique_ptr<Parameter>& texture : effect->parameters)
            if (sampler->IsSampler() && texture->IsTexture() &&
                texture->declaration.name == sampler->declaration.texture)
                sampler->texturedBy = texture.get();
    // A picture loaded from a file carries its mipmaps: a linear sampler of one reads them, and
    // filters anisotropically where the driver can, so that far and slanted surfaces neither
    // shimmer nor blur, as far as the device allows.
    for (const std::unique_ptr<Parameter>& sampler : effect->parameters)
    {
        const EffectSource::Parameter& states = sampler->declaration;
        if (!sampler->IsSampler() || !sampler->texturedBy ||
            sampler->texturedBy->declaration.semantic != "STATIC" ||
            (states.minFilter != Filter_Linear && states.minFilter != Filter_Anisotropic))
            continue;
        // Replaces the filter set above. A linear sampler with no mip filter goes from GL_LINEAR
        // to GL_LINEAR_MIPMAP_LINEAR, while an explicit point or linear mip filter is kept.
        glSamplerParameteri(
            sampler->samplerObject, GL_TEXTURE_MIN_FILTER,
            MinFilter(states.minFilter, states.mipFilter == Filter_None ? Filter_Linear : states.mipFilter));
        // Must be set before the call below, which does nothing for samplers without it.
        sampler->filtersPicture = true;
        effect->FollowAnisotropy(*sampler);
    }
    const std::string shared = declarations + Located(source.common);

    // Setting sampler units makes each new program current, so the caller's program is remembered
    // here and put back at the end, on failure too.
    const ShaderProgram* previous = device.GetProgram();
    bool compiled = true;
    for (const EffectSource::Technique& techniqueSource : source.techniques)
    {
        auto technique = std::make_unique<Technique>();
        technique->name = techniqueSource.name;
        for (const EffectSource::Pass& passSource : techniqueSource.passes)
        {
            PassData pass;
            pass.name = passSource.name;
            pass.states = passSource.states;
            // Looks for a program already built from the same two names. Two passes that both use,
            // say, vertex A with fragment B compile it once and share its locations and uploaded
            // values.
            for (const std::unique_ptr<Program>& program : effect->programs)
                if (program->vertex == passSource.vertex && program->fragment == passSource.fragment)
                    pass.program = program.get();
            if (!pass.program)
            {
                auto program = std::make_unique<Program>();
                program->vertex = passSource.vertex;
                program->fragment = passSource.fragment;
                std::string vertexText;
                std::string fragmentText;
                // Each text is the uniform declarations, the common code and then the named
                // program, in that order, since GLSL needs names declared before use.
                for (const EffectSource::Code& code : source.vertexPrograms)
                    if (code.name == passSource.vertex)
                        vertexText = shared + Located(code);
                for (const EffectSource::Code& code : source.fragmentPrograms)
                    if (code.name == passSource.fragment)
                        fragmentText = shared + Located(code);
                std::string log;
                program->shader = ShaderProgram::Create(vertexText, fragmentText, log);
                // The log is passed on even when the program was made, so errors can hold warnings
                // although creation succeeds.
                if (!log.empty())
                    errors += name + ": programs " + passSource.vertex + " and " + passSource.fragment +
                              ":\n" + log;
                if (!program->shader)
                {
                    // Carries on with the remaining passes so that one attempt reports the errors
                    // of all of them. The pass is left out, which does no harm because the whole
                    // effect is dropped below.
                    compiled = false;
                    continue;
                }
                // glUniform1i writes to the current program, so this one has to be bound before
                // its sampler units are set.
                device.SetProgram(program->shader.get());
                for (const std::unique_ptr<Parameter>& parameter : effect->parameters)
                {
                    const int location =
                        parameter->IsNumeric() || parameter->IsSampler()
                            ? program->shader->GetUniformLocation(parameter->declaration.name.c_str())
                            : -1;
                    // Textures get -1 as well, which keeps one entry per parameter and the indices
                    // in step.
                    program->locations.push_back(location);
                    if (parameter->IsSampler() && location >= 0)
                        glUniform1i(location, parameter->unit);
                }
                pass.program = program.get();
                effect->programs.push_back(std::move(program));
            }
            technique->passes.push_back(pass);
        }
        effect->techniques.push_back(std::move(technique));
    }
    device.SetProgram(previous);
    // From here on each pass has a program, and BeginPass relies on that without checking.
    if (!compiled)
        return nullptr;
    // The first technique is in use until SetTechnique picks another.
    effect->technique = effect->techniques.front().get();
    return effect;
}

Effect::Effect(Device& device) : device(device)
{
}

Effect::~Effect()
{
    // Sampler objects belong to the OpenGL context, so nothing is deleted once the device is gone.
    // The device drops its binding first, because OpenGL may give a deleted name to a new sampler,
    // which would then look already bound.
    for (const std::unique_ptr<Parameter>& parameter : parameters)
        if (parameter->samplerObject && Device::Exists())
        {
            Device::ForgetSampler(parameter->samplerObject);
            glDeleteSamplers(1, &parameter->samplerObject);
        }
    // Runs before the members are destroyed, so the device lets go of each program while it still
    // exists.
    for (const std::unique_ptr<Program>& program : programs)
        Device::Forget(program->shader.get());
    Device::Forget(this);
}

Effect::ParameterHandle Effect::GetParameter(unsigned index) const
{
    return index < parameters.size() ? parameters[index].get() : nullptr;
}

Effect::ParameterHandle Effect::GetParameterByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const std::unique_ptr<Parameter>& parameter : parameters)
        if (parameter->declaration.name == name)
            return parameter.get();
    return nullptr;
}

// Describes a parameter through pointers into its own strings, so they are good only while the
// effect lives. A missing semantic is given as null, not as an empty string.
bool Effect::GetParameterDesc(ParameterHandle parameter, ParameterDesc& desc) const
{
    if (!parameter)
        return false;
    const EffectSource::Parameter& d = parameter->declaration;
    desc = {d.name.c_str(), d.semantic.empty() ? nullptr : d.semantic.c_str(), d.type, d.rows, d.columns,
            d.elements};
    return true;
}

// Turns a read-only handle into a parameter that can be changed, by finding it among this effect's
// own. Null and the handles of another effect give null, which makes the setters return false.
Effect::Parameter* Effect::Writable(ParameterHandle parameter)
{
    for (const std::unique_ptr<Parameter>& own : parameters)
        if (own.get() == parameter)
            return own.get();
    return nullptr;
}

// Only a value that changed is handed to the programs again.
void Effect::Touch(Parameter& parameter)
{
    // The counter only grows, so one comparison tells whether a program or the texture bindings
    // are behind. With the counter at 7, a change gets version 8, and a program synced at 5 or at
    // 7 uploads it at its next commit.
    parameter.version = ++changeCounter;
}

// Writes the first count components and leaves the rest as they were; a count beyond the
// parameter's size is cut down. Returns true for an accepted value even when it equals the stored
// one and nothing is marked changed.
bool Effect::SetFloatArray(ParameterHandle handle, const float* values, unsigned count)
{
    Parameter* parameter = Writable(handle);
    if (!parameter || !parameter->IsNumeric() || !values)
        return false;
    const size_t n = std::min<size_t>(count, parameter->Components());
    bool changed = false;
    if (parameter->declaration.type == ParameterType_Float)
    {
        // Compared before the copy, which would otherwise hide the difference.
        changed = !std::equal(values, values + n, parameter->floats.begin());
        std::copy(values, values + n, parameter->floats.begin());
    }
    else
        for (size_t i = 0; i < n; ++i)
        {
            // A Bool takes any value but zero as 1, so 0.5 gives 1; an Int drops the fraction, so
            // 2.9 gives 2.
            const int value = parameter->declaration.type == ParameterType_Bool ? values[i] != 0.0f
                                                                                : static_cast<int>(values[i]);
            changed = changed || parameter->ints[i] != value;
            parameter->ints[i] = value;
        }
    if (changed)
        Touch(*parameter);
    return true;
}

bool Effect::SetFloat(ParameterHandle parameter, float value)
{
    return SetFloatArray(parameter, &value, 1);
}

bool Effect::SetVector(ParameterHandle parameter, const float values[4])
{
    // The count is cut to the parameter's size, so a three-component vector takes the first three
    // values and ignores the fourth.
    return SetFloatArray(parameter, values, 4);
}

// Sets the first component only, converted to the parameter's type; further components and array
// elements keep their values.
bool Effect::SetInt(ParameterHandle handle, int value)
{
    Parameter* parameter = Writable(handle);
    if (!parameter || !parameter->IsNumeric())
        return false;
    bool changed;
    if (parameter->declaration.type == ParameterType_Float)
    {
        changed = parameter->floats[0] != static_cast<float>(value);
        parameter->floats[0] = static_cast<float>(value);
    }
    else
    {
        const int stored = parameter->declaration.type == ParameterType_Bool ? value != 0 : value;
        changed = parameter->ints[0] != stored;
        parameter->ints[0] = stored;
    }
    if (changed)
        Touch(*parameter);
    return true;
}

bool Effect::SetBool(ParameterHandle parameter, bool value)
{
    return SetInt(parameter, value ? 1 : 0);
}

// Takes 4x4 matrices of 16 floats each and keeps the upper left rows x columns part of each one,
// packed without gaps. Elements beyond the declared array are ignored.
bool Effect::SetMatrixArray(ParameterHandle handle, const float* matrices, unsigned count)
{
    Parameter* parameter = Writable(handle);
    if (!parameter || parameter->declaration.type != ParameterType_Float || !matrices)
        return false;
    const unsigned rows = parameter->declaration.rows;
    const unsigned columns = parameter->declaration.columns;
    const unsigned elements = std::min(count, std::max(1u, parameter->declaration.elements));
    bool changed = false;
    for (unsigned e = 0; e < elements; ++e)
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned c = 0; c < columns; ++c)
            {
                // For a 4x3 parameter, element 1, row 2, column 1 is stored at (1*4+2)*3+1 = 19
                // and read from 1*16+2*4+1 = 25.
                float& stored = parameter->floats[(e * rows + r) * columns + c];
                changed = changed || stored != matrices[e * 16 + r * 4 + c];
                stored = matrices[e * 16 + r * 4 + c];
            }
    if (changed)
        Touch(*parameter);
    return true;
}

bool Effect::SetMatrix(ParameterHandle parameter, const float matrix[16])
{
    return SetMatrixArray(parameter, matrix, 1);
}

bool Effect::SetTexture(ParameterHandle handle, const Texture* texture)
{
    Parameter* parameter = Writable(handle);
    if (!parameter || !parameter->IsTexture())
        return false;
    // Only the pointer is compared, so new contents in the same texture do not count as a change,
    // and need none, since the binding stays the same.
    if (parameter->texture != texture)
    {
        parameter->texture = texture;
        Touch(*parameter);
    }
    return true;
}

// Reads back the stored values, converted to float. Unlike the setters it refuses a count larger
// than the parameter instead of cutting it down.
bool Effect::GetFloatArray(ParameterHandle parameter, float* values, unsigned count) const
{
    if (!parameter || !parameter->IsNumeric() || count > parameter->Components())
        return false;
    for (unsigned i = 0; i < count; ++i)
        values[i] = parameter->declaration.type == ParameterType_Float
                        ? parameter->floats[i]
                        : static_cast<float>(parameter->ints[i]);
    return true;
}

Effect::TechniqueHandle Effect::GetTechnique(unsigned index) const
{
    return index < techniques.size() ? techniques[index].get() : nullptr;
}

Effect::TechniqueHandle Effect::GetTechniqueByName(const char* name) const
{
    for (const std::unique_ptr<Technique>& t : techniques)
        if (name && t->name == name)
            return t.get();
    return nullptr;
}

// Every technique of an effect that compiled runs on the device.
Effect::TechniqueHandle Effect::FindNextValidTechnique(TechniqueHandle previous) const
{
    if (!previous)
        return GetTechnique(0);
    // Writing the bound as i + 1 keeps it from wrapping when there are no techniques. The last
    // technique, or one from another effect, ends the search with null.
    for (size_t i = 0; i + 1 < techniques.size(); ++i)
        if (techniques[i].get() == previous)
            return techniques[i + 1].get();
    return nullptr;
}

bool Effect::SetTechnique(TechniqueHandle wanted)
{
    for (const std::unique_ptr<Technique>& t : techniques)
        if (t.get() == wanted)
        {
            technique = wanted;
            return true;
        }
    return false;
}

const char* Effect::GetTechniqueName(TechniqueHandle wanted) const
{
    return wanted ? wanted->name.c_str() : nullptr;
}

// Starts the current technique and reports its number of passes. It cannot be nested: a second
// call before End returns false and leaves passes untouched.
bool Effect::Begin(unsigned& passes, unsigned flags)
{
    if (!technique || begun)
        return false;
    passes = static_cast<unsigned>(technique->passes.size());
    // Only render states are saved. The program, textures and samplers that the passes bind stay
    // bound after End.
    savedStates = !(flags & Effect_DoNotSaveState);
    if (savedStates)
        saved = device.GetRenderStates();
    begun = true;
    return true;
}

// Opens a pass by binding its program, applying its states and bringing samplers and uniforms up
// to date. States set by an earlier pass stay in force unless this one sets them again, since
// nothing is restored before End.
bool Effect::BeginPass(unsigned pass)
{
    if (!begun || pass >= technique->passes.size())
        return false;
    const PassData& data = technique->passes[pass];
    device.SetProgram(data.program->shader.get());
    for (const auto& state : data.states)
        device.SetRenderState(state.first, state.second);
    // Has to precede CommitChanges, which returns at once when no pass is open.
    openPass = &data;
    device.SetPassEffect(this);
    // Binds all samplers, changed or not, because other effects use the same units and may have
    // replaced the bindings since.
    BindSamplers(true);
    CommitChanges();
    return true;
}

// Binds textures and sampler objects to their units: all of them when a pass opens, otherwise only
// those whose texture parameter changed since the last time.
void Effect::BindSamplers(bool all)
{
    for (const std::unique_ptr<Parameter>& parameter : parameters)
    {
        if (!parameter->IsSampler())
            continue;
        const Parameter* source = parameter->texturedBy;
        if (!all && (!source || source->version <= texturesSynced))
            continue;
        // Checked only when a pass opens, so a new anisotropy limit set during a pass waits for
        // the next one.
        if (all)
            FollowAnisotropy(*parameter);
        device.SetTexture(static_cast<unsigned>(parameter->unit), source ? source->texture : nullptr);
        device.SetSampler(static_cast<unsigned>(parameter->unit), parameter->samplerObject);
    }
    // The counter also moves on numeric changes, so a later commit may scan the samplers and find
    // nothing to bind; setting this ends the repeat.
    texturesSynced = changeCounter;
}

// Brings a picture sampler's anisotropy to the device's present value. Where the device stays at 1
// the first test returns, so the extension's setting is never touched on a driver without it.
void Effect::FollowAnisotropy(Parameter& sampler)
{
    if (!sampler.filtersPicture || sampler.anisotropy == device.GetAnisotropy())
        return;
    sampler.anisotropy = device.GetAnisotropy();
    glSamplerParameterf(sampler.samplerObject, GL_TEXTURE_MAX_ANISOTROPY_EXT, sampler.anisotropy);
}

// Sends a numeric parameter's whole value, with all array elements, to the current program. The
// choice of call must match the type that GlslType declared.
void Effect::Upload(const Parameter& parameter, int location)
{
    const EffectSource::Parameter& d = parameter.declaration;
    const GLsizei count = static_cast<GLsizei>(std::max(1u, d.elements));
    if (d.type == ParameterType_Float)
    {
        const float* v = parameter.floats.data();
        if (d.rows == 1 || d.columns == 1)
        {
            switch (d.rows * d.columns)
            {
            case 1:
                glUniform1fv(location, count, v);
                break;
            case 2:
                glUniform2fv(location, count, v);
                break;
            case 3:
                glUniform3fv(location, count, v);
                break;
            default:
                glUniform4fv(location, count, v);
                break;
            }
            return;
        }
        // Values are kept row by row; OpenGL reads them so with transpose set.
        switch (d.columns * 10 + d.rows)
        {
        case 22:
            glUniformMatrix2fv(location, count, GL_TRUE, v);
            break;
        case 33:
            glUniformMatrix3fv(location, count, GL_TRUE, v);
            break;
        case 44:
            glUniformMatrix4fv(location, count, GL_TRUE, v);
            break;
        case 23:
            glUniformMatrix2x3fv(location, count, GL_TRUE, v);
            break;
        case 32:
            glUniformMatrix3x2fv(location, count, GL_TRUE, v);
            break;
        case 24:
            glUniformMatrix2x4fv(location, count, GL_TRUE, v);
            break;
        case 42:
            glUniformMatrix4x2fv(location, count, GL_TRUE, v);
            break;
        case 34:
            glUniformMatrix3x4fv(location, count, GL_TRUE, v);
            break;
        case 43:
            glUniformMatrix4x3fv(location, count, GL_TRUE, v);
            break;
        }
        return;
    }
    const int* v = parameter.ints.data();
    // Bools are declared as a single bool whatever their columns, so they go out one integer per
    // element.
    switch (d.type == ParameterType_Bool ? 1 : d.columns)
    {
    case 1:
        glUniform1iv(location, count, v);
        break;
    case 2:
        glUniform2iv(location, count, v);
        break;
    case 3:
        glUniform3iv(location, count, v);
        break;
    default:
        glUniform4iv(location, count, v);
        break;
    }
}

// Uploads what changed since this program was last current in a commit, then rebinds changed
// textures. When both counters match it does no work, so calling it before each draw is cheap.
void Effect::CommitChanges()
{
    if (!openPass)
        return;
    Program& program = *openPass->program;
    if (program.synced != changeCounter)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const Parameter& parameter = *parameters[i];
            // Samplers are left out because their units were set at creation. Versions are
            // compared per program, so a value already sent to one program is still sent to
            // another when its pass opens.
            if (program.locations[i] >= 0 && parameter.IsNumeric() && parameter.version > program.synced)
                Upload(parameter, program.locations[i]);
        }
        program.synced = changeCounter;
    }
    if (texturesSynced != changeCounter)
        BindSamplers(false);
}

// Closes the pass so that later changes are only stored until another pass opens. The program and
// the render states stay as they are.
bool Effect::EndPass()
{
    if (!openPass)
        return false;
    openPass = nullptr;
    device.SetPassEffect(nullptr);
    return true;
}

bool Effect::End()
{
    if (!begun)
        return false;
    // Closes a pass that is still open; with none open the call does nothing and its result does
    // not matter.
    EndPass();
    if (savedStates)
        device.SetRenderStates(saved);
    begun = false;
    return true;
}

} // namespace Gfx
