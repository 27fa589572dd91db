/*
 * Fills an effect record with the handles the engine writes through. ScanEffectParameters resets
 * the record, looks up ten handles by fixed name, then walks the effect's parameters once by
 * index. A parameter with a semantic goes through Classify, which turns its type and size into an
 * engine kind or refuses it with a printed message; the semantic then decides its category and
 * lists. A refused parameter is skipped and the walk goes on.
 */
#include "graphics/ScanEffectParameters.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/resources/EffectResource.h"

#include <cstdio>
#include <cstring>

namespace Vo
{
namespace
{

bool Classify(const Gfx::ParameterDesc& desc, int& kind)
{
    // The element count alone picks the kind, so 1x4 and 4x1 both give 4 and become Kind_Float4,
    // while 4x3 gives 12 and is refused. The kind is written only when the result is true.
    const unsigned size = desc.rows * desc.columns;
    switch (desc.type)
    {
    case Gfx::ParameterType_Int:
        if (size != 1)
        {
            std::printf("Unsupported int size <%u>\n", size);
            return false;
        }
        kind = EffectParameter::Kind_Int;
        return true;
    case Gfx::ParameterType_Float:
        switch (size)
        {
        case 1:
            kind = EffectParameter::Kind_Float;
            return true;
        case 2:
            kind = EffectParameter::Kind_Float2;
            return true;
        case 3:
            kind = EffectParameter::Kind_Float3;
            return true;
        case 4:
            kind = EffectParameter::Kind_Float4;
            return true;
        case 9:
            kind = EffectParameter::Kind_Float3x3;
            return true;
        case 16:
            kind = EffectParameter::Kind_Float4x4;
            return true;
        default:
            std::printf("Unsupported Float size <%u>\n", size);
            return false;
        }
    case Gfx::ParameterType_Texture:
    case Gfx::ParameterType_Texture1D:
    case Gfx::ParameterType_Texture2D:
    case Gfx::ParameterType_Texture3D:
    case Gfx::ParameterType_TextureCube:
        kind = EffectParameter::Kind_Texture;
        return true;
    default:
        std::printf("Unsupported Type <%8.8X>\n", static_cast<unsigned>(desc.type));
        return false;
    }
}

} // namespace

void ScanEffectParameters(Hx::EffectResource& record, const GraphicsManager_& graphics)
{
    // Clearing comes before the null test below, so a record without an effect ends with empty
    // lists and null handles, and a second scan appends no duplicates.
    record.boundParameters.clear();
    record.predefinedParameters.clear();
    Gfx::Effect* effect = record.effect;
    record.color = effect ? effect->GetParameterByName("Color") : nullptr;
    record.color2 = effect ? effect->GetParameterByName("Color2") : nullptr;
    record.float1 = effect ? effect->GetParameterByName("Float1") : nullptr;
    record.float2 = effect ? effect->GetParameterByName("Float2") : nullptr;
    record.float3 = effect ? effect->GetParameterByName("Float3") : nullptr;
    record.objectID = effect ? effect->GetParameterByName("ObjectID") : nullptr;
    record.vel = effect ? effect->GetParameterByName("Vel") : nullptr;
    record.rotVel = effect ? effect->GetParameterByName("RotVel") : nullptr;
    record.posData = effect ? effect->GetParameterByName("PosData") : nullptr;
    record.lightData = effect ? effect->GetParameterByName("LightData") : nullptr;
    if (!effect)
        return;

    for (unsigned index = 0;; ++index)
    {
        const Gfx::Effect::ParameterHandle handle = effect->GetParameter(index);
        if (!handle)
            break;
        Gfx::ParameterDesc desc;
        // A null semantic must be dropped here, because strcmp below would read through it.
        if (!effect->GetParameterDesc(handle, desc) || !desc.semantic)
            continue;
        EffectParameter parameter;
        // This runs before the semantic is compared, so an unsupported type is reported even when
        // its semantic is none of the three.
        if (!Classify(desc, parameter.kind))
            continue;
        parameter.name = desc.name;
        parameter.handle = handle;
        // The match is exact and case-sensitive; any other semantic falls through all three tests
        // and is dropped without a message.
        if (std::strcmp(desc.semantic, "PREDEFINED") == 0)
        {
            // The lookup also supplies the id. A name the renderer does not know enters neither
            // list.
            if (!graphics.FindPredefinedParameter(parameter.name, parameter.id))
            {
                std::printf("param %s is NOT predefined!\n", desc.name);
                continue;
            }
            parameter.category = EffectParameter::Category_Predefined;
            record.boundParameters.push_back(parameter);
            record.predefinedParameters.push_back(parameter);
        }
        else if (std::strcmp(desc.semantic, "STATIC") == 0)
        {
            parameter.category = EffectParameter::Category_Static;
            record.boundParameters.push_back(parameter);
        }
        else if (std::strcmp(desc.semantic, "DYNAMIC") == 0)
        {
            parameter.category = EffectParameter::Category_Dynamic;
            record.boundParameters.push_back(parameter);
        }
    }
}

} // namespace Vo
