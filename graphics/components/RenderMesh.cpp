/*
 * Holds a mesh's per-instance colours, floats and material names, and packs them into the record
 * used for drawing. Reading sets an option flag for each colour or float the data names; writing,
 * reflection and level-layer saving then handle just the flagged ones. Activation hands the
 * component to the graphics manager's material library, and deactivation, or destruction while
 * queue entries remain, takes it out again. PackInstance lays out the record in one of two forms,
 * chosen by the pass kind.
 */
#include "graphics/components/RenderMesh.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/gfx/HalfFloat.h"

#include <cmath>
#include <cstdio>

uint32_t RenderMesh::nextObjectId = 0;

namespace
{

// Truncated toward zero and held to a byte: values out of range (and NaN) saturate instead
// of being converted out of range.
uint32_t SaturatedByte(float value)
{
    // Written as a negated test so that NaN, which fails every ordered comparison, also ends up as
    // 0.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint32_t>(value);
}

// Two steps of a packed colour channel, 2 / 255 or about 0.0078, still fall below this, so the
// truncation of red, green or blue is not saved as an edit.
constexpr float SaveTolerance = 0.008f;

// Ties a stream key to its option bit and to the member holding the value, so that writing and
// level-layer saving share one table.
struct ColorOption
{
    const char* key;
    uint32_t bit;
    uint32_t RenderMesh::*field;
};

// The same for the floats, whose table also serves reading. VReflect names its values by hand, so
// a new option must be added there as well.
struct FloatOption
{
    const char* key;
    uint32_t bit;
    float RenderMesh::*field;
};

const ColorOption colorOptions[] = {{"Color1", RenderMesh::Option_Color1, &RenderMesh::color1},
                                    {"Color2", RenderMesh::Option_Color2, &RenderMesh::color2}};
const FloatOption floatOptions[] = {{"Float1", RenderMesh::Option_Float1, &RenderMesh::float1},
                                    {"Float2", RenderMesh::Option_Float2, &RenderMesh::float2},
                                    {"Float3", RenderMesh::Option_Float3, &RenderMesh::float3}};

// Null when there is no graphics manager; callers then skip their queue work.
Vo::MaterialLibrary* Library()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    return graphics ? &graphics->GetMaterialLibrary() : nullptr;
}

// Plain function for the visitor's button; its argument is the component that VReflect passes
// along as an untyped pointer.
void PrintDebugStuffButton(void* renderMesh)
{
    static_cast<RenderMesh*>(renderMesh)->PrintDebugStuff();
}

} // namespace

// A mesh that leaves without its owner's deactivation still takes its items out of the
// queues, so that no item points at a gone component.
RenderMesh::~RenderMesh()
{
    if (!queueEntries.empty())
        if (Vo::MaterialLibrary* library = Library())
            library->RemoveRenderMesh(*this);
}

uint32_t RenderMesh::PackColor(const Hx::Vec4& color)
{
    // (1, 0.5, 0, 2) packs to 0x14FF7F00: red 255, green 127 after truncation, blue 0, and 2 * 10
    // = 20 in the top byte. The fourth component therefore tops out at 25.5.
    return SaturatedByte(color.z * 255.0f) | SaturatedByte(color.y * 255.0f) << 8 |
           SaturatedByte(color.x * 255.0f) << 16 | SaturatedByte(color.w * 10.0f) << 24;
}

Hx::Vec4 RenderMesh::UnpackColor(uint32_t packed)
{
    // The factor is 1 / 255. Truncation is not undone: 0.5 packs to 127 and comes back as about
    // 0.498, and the fourth component returns in steps of 0.1.
    return Hx::Vec4(static_cast<float>((packed >> 16) & 0xFF) * 0.003921569f,
                    static_cast<float>((packed >> 8) & 0xFF) * 0.003921569f,
                    static_cast<float>(packed & 0xFF) * 0.003921569f,
                    static_cast<float>(packed >> 24) * 0.1f);
}

void RenderMesh::SetColor1(const Hx::Vec4& color)
{
    color1 = PackColor(color);
}

void RenderMesh::SetGlow1(float glow)
{
    color1 = (color1 & 0x00FFFFFFu) | SaturatedByte(glow * 10.0f) << 24;
}

void RenderMesh::VInitialize(int)
{
    // Ids run from 0 to 255 and then start over, so meshes can share one once more than 256 have
    // been initialised. The range is small enough for PackInstance's half float to hold exactly.
    objectId = nextObjectId;
    nextObjectId = (nextObjectId + 1) & 255;
    inView = true;
    visible = true;
}

void RenderMesh::VSerialize(Hx::IStream* stream, unsigned)
{
    // Counts every call, writes and updates included, so the mesh is looked up only if the
    // component's very first call is a read.
    ++readCount;
    if (!stream->IsWriting() && readCount == 1)
    {
        std::string name;
        stream->Serialize(name, "Mesh", "String");
        Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
        mesh = resources ? resources->GetMesh(name.c_str()) : nullptr;
    }
    else if (!stream->IsUpdating())
    {
        // A local copy goes through the stream: a name read here moves the stream along but does
        // not replace the mesh.
        std::string name = mesh ? mesh->name : std::string();
        stream->Serialize(name, "Mesh", "String");
    }

    if (!stream->IsUpdating())
    {
        int count = static_cast<int>(materialNames.size());
        stream->Serialize(count, "Material Count", "Integer");
        // Held to the range before the resize, since a negative count cast to size_t would ask for
        // an enormous vector.
        if (count < 0 || count > MaxMaterials)
        {
            std::printf("RenderMesh: Material Count %d is outside 0 to %d\n", count, MaxMaterials);
            count = count < 0 ? 0 : MaxMaterials;
        }
        materialNames.resize(static_cast<size_t>(count));
        char key[] = "MaterialX";
        for (int i = 0; i < count; ++i)
        {
            // Overwrites the X, the last character before the terminator. Index 0 gives
            // "Material1" and index 8 "Material9"; index 9 gives the character after '9', a colon,
            // not "Material10".
            key[sizeof(key) - 2] = static_cast<char>('1' + i);
            stream->Serialize(materialNames[static_cast<size_t>(i)], key, "String");
        }
    }

    if (stream->IsWriting())
    {
        for (const ColorOption& option : colorOptions)
            if (optionFlags & option.bit)
            {
                // The stream holds colours as four floats, so the packed value is expanded first.
                Hx::Vec4 color = UnpackColor(this->*option.field);
                Hx::SerializeVec4(color, option.key, stream);
            }
        for (const FloatOption& option : floatOptions)
            if (optionFlags & option.bit)
                stream->Serialize(this->*option.field, option.key, "Float");
        return;
    }

    // The stream may stand on the component's own value or on something directly inside it; in the
    // second case the parent is searched.
    Hx::HexialValue* value = stream->GetCurrentValue();
    if (value && value->getTypeName() != "RenderMesh")
        value = value->getParent();
    if (!value || !value->isContainer())
        return;
    // "Color" and "Color1" both fill color1. They are tried in this order, so "Color1" wins when
    // both are present.
    const struct
    {
        const char* key;
        uint32_t bit;
        uint32_t* field;
    } colors[] = {{"Color", Option_Color1, &color1},
                  {"Color1", Option_Color1, &color1},
                  {"Color2", Option_Color2, &color2}};
    for (const auto& color : colors)
        if (Hx::HexialValue* child = value->findChild(color.key))
        {
            // If the four floats cannot be read, both the colour and its flag stay as they were.
            float read[4];
            if (Hx::HexialValue::readFloats(child, read, 4, "RenderMesh::VSerialize"))
            {
                *color.field = PackColor(Hx::Vec4(read[0], read[1], read[2], read[3]));
                optionFlags |= color.bit;
            }
        }
    for (const FloatOption& option : floatOptions)
        if (Hx::HexialValue* child = value->findChild(option.key))
        {
            // Naming the key is enough to set the flag, even when the value equals the default.
            this->*option.field = child->getFloat();
            optionFlags |= option.bit;
        }
}

// Only what differs from the blueprint by more than the tolerance is written, and only for
// values the blueprint itself names.
void RenderMesh::VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent)
{
    if (!objectComponent || !blueprintComponent || !blueprintComponent->isContainer())
        return;
    for (const ColorOption& option : colorOptions)
    {
        Hx::HexialValue* original =
            (optionFlags & option.bit) ? blueprintComponent->findChild(option.key) : nullptr;
        float before[4];
        if (!original || !Hx::HexialValue::readFloats(original, before, 4, "RenderMesh::VSaveToLevelLayer"))
            continue;
        // Compared after unpacking, so both sides are floats: a blueprint 0.5 against an unpacked
        // 0.498 differs by 0.002 and counts as unchanged.
        const Hx::Vec4 now = UnpackColor(this->*option.field);
        const float current[4] = {now.x, now.y, now.z, now.w};
        bool differs = false;
        for (int i = 0; i < 4; ++i)
            differs = differs || std::fabs(current[i] - before[i]) > SaveTolerance;
        // One component beyond the tolerance is enough to write all four.
        if (!differs)
            continue;
        if (Hx::HexialValue* child = objectComponent->appendChildOfType("Vector4"))
        {
            child->setName(option.key);
            child->writeFloats(current, 4);
        }
    }
    for (const FloatOption& option : floatOptions)
    {
        Hx::HexialValue* original =
            (optionFlags & option.bit) ? blueprintComponent->findChild(option.key) : nullptr;
        if (!original || std::fabs(this->*option.field - original->getFloat()) <= SaveTolerance)
            continue;
        if (Hx::HexialValue* child = objectComponent->appendChildOfType("Float"))
            child->assignFloat(this->*option.field, option.key, "Float");
    }
}

void RenderMesh::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    // The visitor gets the packed integer itself, so an edit lands in the field without repacking.
    if (optionFlags & Option_Color1)
        visitor->VVisitUnsigned(&color1, "color1", 2, nullptr);
    if (optionFlags & Option_Color2)
        visitor->VVisitUnsigned(&color2, "color2", 2, nullptr);
    if (optionFlags & Option_Float1)
        visitor->VVisitFloat(&float1, "float1", " step = 0.05 ");
    if (optionFlags & Option_Float2)
        visitor->VVisitFloat(&float2, "float2", " step = 0.05 ");
    if (optionFlags & Option_Float3)
        visitor->VVisitFloat(&float3, "float3", " step = 0.05 ");
    visitor->VVisitButton(PrintDebugStuffButton, "PrintDebugStuff", this, nullptr);
}

void RenderMesh::VActivate()
{
    if (Vo::MaterialLibrary* library = Library())
        library->AddRenderMesh(*this);
}

void RenderMesh::VDeactivate()
{
    if (Vo::MaterialLibrary* library = Library())
        library->RemoveRenderMesh(*this);
}

// Both layouts share bytes 0 to 47, the first three rows of the world matrix, and the id at 62.
// Bytes 48 to 61 depend on the kind, so whatever reads the record must assume the same one.
void RenderMesh::PackInstance(int kind, Vo::InstanceRecord& record, const Hx::Mtx44& worldView,
                              float frameTime) const
{
    Hx::Transform* transform = owner ? &owner->GetTransform() : nullptr;
    const Hx::Mtx44 world = transform ? transform->GetWorld() : Hx::Mtx44::Identity();
    for (unsigned i = 0; i < 12; ++i)
        record.Set<float>(i * 4, world.m[i]);
    record.Set<uint16_t>(62, Gfx::FloatToHalf(static_cast<float>(objectId)));
    if (kind != Vo::MaterialPass::Kind_GBuffer)
    {
        record.Set<uint32_t>(48, color1);
        record.Set<uint32_t>(52, color2);
        record.Set<uint16_t>(56, Gfx::FloatToHalf(float1));
        record.Set<uint16_t>(58, Gfx::FloatToHalf(float2));
        record.Set<uint16_t>(60, Gfx::FloatToHalf(float3));
        return;
    }
    // Without a frame time there is no motion to show.
    const float perSecond = frameTime > 0.0f ? 1.0f / frameTime : 0.0f;
    // Dividing by the frame time makes the motion independent of frame length: 0.5 over 0.02
    // becomes 25. Without an owner it is zero.
    const Hx::Vec3 velocity =
        transform ? worldView.MultVecSR(transform->GetVelocity() * perSecond) : Hx::Vec3();
    const Hx::Vec3 spin =
        transform ? worldView.MultVecSR(transform->GetPrevRotation() * perSecond) : Hx::Vec3();
    record.Set<uint16_t>(48, Gfx::FloatToHalf(velocity.x));
    record.Set<uint16_t>(50, Gfx::FloatToHalf(velocity.y));
    record.Set<uint16_t>(52, Gfx::FloatToHalf(velocity.z));
    // float1 sits at 54 here but at 56 in the plain layout. The colours and the other two floats
    // have no place in this record.
    record.Set<uint16_t>(54, Gfx::FloatToHalf(float1));
    record.Set<uint16_t>(56, Gfx::FloatToHalf(spin.x));
    record.Set<uint16_t>(58, Gfx::FloatToHalf(spin.y));
    record.Set<uint16_t>(60, Gfx::FloatToHalf(spin.z));
}

// Prints the values whether or not their option flags are set, unlike VReflect.
void RenderMesh::PrintDebugStuff() const
{
    if (mesh)
        std::printf("Mesh: %s\n", mesh->name.c_str());
    std::printf("flags: %8.8X\n", optionFlags);
    std::printf("color1: %8.8X\n", color1);
    std::printf("color2: %8.8X\n", color2);
    std::printf("float1: %f\n", float1);
    std::printf("float2: %f\n", float2);
    std::printf("float3: %f\n", float3);
    std::printf("Mat count: %i\n", static_cast<int>(materialNames.size()));
    for (const std::string& name : materialNames)
        std::printf("\t%s\n", name.c_str());
}
