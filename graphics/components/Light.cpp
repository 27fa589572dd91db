/*
 * Holds a light's settings, moves them through several stored forms and hands them to the
 * renderer. Activation puts the light in the graphics list and the material library's queues, and
 * deactivation or destruction takes it out of both. While it is listed, GetCullBounds supplies its
 * box and PackInstance or GetShading its values. Two fields are shared between kinds: they hold a
 * spot's outer cosine and tangent, a quad's width and height or, the second one, a tube's length,
 * so whatever writes them must suit the current kind.
 */
#include "graphics/components/Light.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/data/StreamFloat4.h"
#include "hexmoor/math/Vec3.h"
#include "platform/gfx/HalfFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr float RadiansPerDegree = 0.017453292f;
constexpr float SaveTolerance = 0.001f;
constexpr const char* Step = " step = 0.05 ";
constexpr float LargestHalf = 65504.0f;

// Held to the halves' finite range (NaN as 0): an intensity beyond it would reach the light
// buffer as infinity and spoil the whole frame's exposure.
uint16_t SaturatedHalf(float value)
{
    // Tested before the clamp, whose comparisons are all false for NaN and would let it through.
    // An ordinary value of 100000 comes out as 65504.
    if (std::isnan(value))
        return 0;
    return Gfx::FloatToHalf(std::clamp(value, -LargestHalf, LargestHalf));
}

void SaveFloat(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent, const char* key,
               float value)
{
    // A key the blueprint lacks is skipped, even if the value was changed. With 5.0 in the
    // blueprint, 5.0005 counts as unchanged and 5.01 is written.
    Hx::HexialValue* original = blueprintComponent->findChild(key);
    if (!original || std::fabs(value - original->getFloat()) <= SaveTolerance)
        return;
    if (Hx::HexialValue* child = objectComponent->appendChildOfType("Float"))
        child->assignFloat(value, key, "Float");
}

} // namespace

// A light that leaves without its owner's deactivation still leaves the list and the queues,
// so that neither points at a gone component.
Light::~Light()
{
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
    {
        graphics->lightList.Remove(this);
        // Entries remain only if the light was queued, so the material library is left alone for a
        // light that never was.
        if (!queueEntries.empty())
            graphics->GetMaterialLibrary().RemoveLight(*this);
    }
}

void Light::SetAttenuation(float nearDistance, float farDistance)
{
    attenuationNear = nearDistance;
    attenuationFar = farDistance;
}

void Light::SetSpotAnglesDegrees(float inner, float outer)
{
    innerAngle = inner;
    outerAngle = outer;
    RecomputeAngleCache();
}

void Light::SetQuadSize(float width, float height)
{
    // These are the fields that cache a spot's outer cosine and tangent; a later
    // RecomputeAngleCache would replace both sizes.
    cosOuterOrWidth = width;
    tanOuterOrLength = height;
}

void Light::RecomputeAngleCache()
{
    cosInner = std::cos(innerAngle * RadiansPerDegree);
    // Overwrites the two shared fields, so a quad's sizes or a tube's length do not survive this
    // call. An outer angle of 60 gives a cosine of 0.5 and a tangent of about 1.732; the angle is
    // used whole, so it is measured from the axis to the edge of the cone.
    cosOuterOrWidth = std::cos(outerAngle * RadiansPerDegree);
    tanOuterOrLength = std::tan(outerAngle * RadiansPerDegree);
}

void Light::VLoad(Data::IDataStream& stream, unsigned version)
{
    if (version == 0)
    {
        stream.get(color.x);
        stream.get(color.y);
        stream.get(color.z);
        // This version stores no intensity, so the colour is taken at full strength.
        color.w = 1.0f;
    }
    else if (version == 2)
        Hx::StreamFloat4(stream, color);
    else
    {
        // The layout is unknown, so nothing is read and the fields keep their values.
        std::printf("unrecognized version on Light::VLoad <%u>\n", version);
        return;
    }
    stream.get(specularStrength);
    stream.get(ambientStrength);
    stream.get(attenuationNear);
    stream.get(attenuationFar);
    stream.get(innerAngle);
    stream.get(outerAngle);
    unsigned readKind = 0;
    // The kind is stored only if the read succeeds; otherwise the light keeps the kind it had
    // instead of turning into a point light through the zero.
    if (stream.get(readKind))
        kind = static_cast<int>(readKind);
    // The stream carries angles in degrees but not their cosines and tangent, which have to be
    // derived again after each load.
    RecomputeAngleCache();
}

void Light::VStreamOut(Data::IDataStream& stream)
{
    // Must keep the order in which VLoad reads version 2, the version VGetVersion reports: the
    // values carry no names, so a field moved here has to move there as well.
    for (const float value : {color.x, color.y, color.z, color.w, specularStrength, ambientStrength,
                              attenuationNear, attenuationFar, innerAngle, outerAngle})
        stream.write(value);
    stream.write(static_cast<unsigned>(kind));
}

// By position: the colour, then the strengths, attenuations, angles and the kind.
void Light::VSerializeIn(Hx::HexialValue* value, bool)
{
    Hx::HexialValue* cursor = value ? value->getFirstChild() : nullptr;
    if (!cursor)
        return;
    float read[4];
    // A colour that cannot be read is left as it was, and reading still goes on with the next
    // value.
    if (Hx::HexialValue::readFloats(cursor, read, 4, "Light::VSerializeIn"))
        color = Hx::Vec4(read[0], read[1], read[2], read[3]);
    cursor = cursor->getNext();
    // The order of this list is the stored order. The first value that fails ends the reading, so
    // that field's successors, the kind included, keep what they had.
    for (float* field :
         {&specularStrength, &ambientStrength, &attenuationNear, &attenuationFar, &innerAngle, &outerAngle})
        if (!Hx::HexialValue::readNext(cursor, *field))
            return;
    Hx::HexialValue::readNext(cursor, kind);
}

void Light::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version == 0)
    {
        // The local starts from the current colour and is copied back afterwards, with the
        // intensity set to 1 because this version has none.
        Hx::Vec3 rgb(color.x, color.y, color.z);
        Hx::SerializeVec3(rgb, nullptr, stream);
        color = Hx::Vec4(rgb.x, rgb.y, rgb.z, 1.0f);
    }
    else if (version == 1 || version == 2)
    {
        Hx::SerializeVec4(color, "Color", stream);
        if (version == 2)
            stream->Serialize(imageName, "Image Name", "String");
    }
    else
        std::printf("unrecognized version on Light::Serialize <%u>\n", version);
    stream->Serialize(specularStrength, "Specular Strength", "Float");
    stream->Serialize(ambientStrength, "Ambient Strength", "Float");
    stream->Serialize(attenuationNear, "Attenuation Near", "Float");
    stream->Serialize(attenuationFar, "Attenuation Far", "Float");
    stream->Serialize(kind, "Type", "Integer");
    SerializeKindValues(stream);
}

// The kind read just before decides which values follow.
void Light::SerializeKindValues(Hx::IStream* stream)
{
    if (kind == Spot)
    {
        stream->Serialize(innerAngle, "Inner Spot Angle", "Float");
        stream->Serialize(outerAngle, "Outer Spot Angle", "Float");
        // The cosines and the tangent follow from the angles just handled, and the shading reads
        // only those, not the angles.
        RecomputeAngleCache();
    }
    else if (kind == Tube)
        stream->Serialize(tanOuterOrLength, "Tube Length", "Float");
    else if (kind == Quad)
    {
        stream->Serialize(cosOuterOrWidth, "Quad Width", "Float");
        stream->Serialize(tanOuterOrLength, "Quad Height", "Float");
    }
}

// Only what differs from the blueprint by more than the tolerance is written, and only for
// values the blueprint itself names; the image name and the quad sizes stay the blueprint's.
void Light::VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent)
{
    if (!objectComponent || !blueprintComponent || !blueprintComponent->isContainer())
        return;
    float before[4];
    if (Hx::HexialValue* original = blueprintComponent->findChild("Color");
        original && Hx::HexialValue::readFloats(original, before, 4, "Light::VSaveToLevelLayer"))
    {
        const float current[4] = {color.x, color.y, color.z, color.w};
        // The colour is written whole: one component beyond the tolerance, for example an
        // intensity of 1.0 changed to 1.2, stores all four.
        bool differs = false;
        for (int i = 0; i < 4; ++i)
            differs = differs || std::fabs(current[i] - before[i]) > SaveTolerance;
        if (differs)
            if (Hx::HexialValue* child = objectComponent->appendChildOfType("Vector4"))
            {
                child->setName("Color");
                child->writeFloats(current, 4);
            }
    }
    SaveFloat(objectComponent, blueprintComponent, "Specular Strength", specularStrength);
    SaveFloat(objectComponent, blueprintComponent, "Ambient Strength", ambientStrength);
    SaveFloat(objectComponent, blueprintComponent, "Attenuation Near", attenuationNear);
    SaveFloat(objectComponent, blueprintComponent, "Attenuation Far", attenuationFar);
    // Kinds are whole numbers, so they are compared exactly, without the tolerance.
    if (Hx::HexialValue* original = blueprintComponent->findChild("Type");
        original && original->getInteger() != kind)
        if (Hx::HexialValue* child = objectComponent->appendChildOfType("Integer"))
            child->assignInteger(kind, "Type", "Integer");
    // For other kinds the shared fields and the angles carry no meaning worth storing, so only the
    // current kind's values are compared.
    if (kind == Spot)
    {
        SaveFloat(objectComponent, blueprintComponent, "Inner Spot Angle", innerAngle);
        SaveFloat(objectComponent, blueprintComponent, "Outer Spot Angle", outerAngle);
    }
    else if (kind == Tube)
        SaveFloat(objectComponent, blueprintComponent, "Tube Length", tanOuterOrLength);
}

void Light::SetInnerAngle(const void* value, void* light)
{
    // The pointer must have been made from a Light pointer, as VReflect does with this. Light has
    // several bases, and a pointer to one of them passed through void could point elsewhere in the
    // object.
    Light& self = *static_cast<Light*>(light);
    self.SetSpotAnglesDegrees(*static_cast<const float*>(value), self.outerAngle);
}

void Light::GetInnerAngle(void* value, void* light)
{
    *static_cast<float*>(value) = static_cast<Light*>(light)->innerAngle;
}

void Light::SetOuterAngle(const void* value, void* light)
{
    Light& self = *static_cast<Light*>(light);
    self.SetSpotAnglesDegrees(self.innerAngle, *static_cast<const float*>(value));
}

void Light::GetOuterAngle(void* value, void* light)
{
    *static_cast<float*>(value) = static_cast<Light*>(light)->outerAngle;
}

void Light::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitVec4(&color, "LightColor", 2, nullptr);
    visitor->VVisitFloat(&specularStrength, "specular_str_", Step);
    visitor->VVisitFloat(&ambientStrength, "ambient_str_", Step);
    visitor->VVisitFloat(&attenuationNear, "atten_near_", Step);
    visitor->VVisitFloat(&attenuationFar, "atten_far_", Step);
    if (kind == Spot)
    {
        // The angles go through accessors instead of plain addresses, so that an edit also
        // refreshes the cached cosines and tangent; written directly, the new angle would not
        // reach the shading.
        visitor->VVisitMathProperty(SetInnerAngle, GetInnerAngle, 3, "inner_spot_angle", this, Step);
        visitor->VVisitMathProperty(SetOuterAngle, GetOuterAngle, 3, "outer_spot_angle", this, Step);
    }
    else if (kind == Tube || kind == None)
        visitor->VVisitFloat(&tanOuterOrLength, "tube_length_", Step);
    else if (kind == Quad)
    {
        visitor->VVisitFloat(&cosOuterOrWidth, "quad_width_", Step);
        visitor->VVisitFloat(&tanOuterOrLength, "quad_height_", Step);
    }
}

void Light::VInitialize(int)
{
    inView = true;
}

void Light::VActivate()
{
    // The listed test keeps a repeated call, such as the one from VOnAwake, from linking the light
    // and queuing it twice.
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics || IsListed())
        return;
    graphics->lightList.PushBack(this);
    graphics->GetMaterialLibrary().AddLight(*this);
}

void Light::VDeactivate()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics || !IsListed())
        return;
    // List and queues are left together, which keeps IsListed a true answer for both.
    graphics->lightList.Remove(this);
    graphics->GetMaterialLibrary().RemoveLight(*this);
}

void Light::VOnSleep()
{
    VDeactivate();
}

// A light that stays inactive while awake (not enabled in the current mode) is not listed.
void Light::VOnAwake()
{
    if (IsActive())
        VActivate();
}

void Light::CopySettings(const Light& source)
{
    color = source.color;
    specularStrength = source.specularStrength;
    ambientStrength = source.ambientStrength;
    attenuationNear = source.attenuationNear;
    attenuationFar = source.attenuationFar;
    // The cached values are copied, not recomputed from the angles: for a quad or tube the shared
    // fields hold sizes, which RecomputeAngleCache would destroy.
    cosInner = source.cosInner;
    cosOuterOrWidth = source.cosOuterOrWidth;
    tanOuterOrLength = source.tanOuterOrLength;
    innerAngle = source.innerAngle;
    outerAngle = source.outerAngle;
    kind = source.kind;
    imageName = source.imageName;
}

bool Light::GetCullBounds(Hx::AABB& box) const
{
    // Without an owner there is no position to build a box around; in both cases the caller's box
    // is left untouched.
    if (!owner || (kind != Point && kind != Spot && kind != Tube && kind != Quad))
        return false;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    box = Hx::AABB{position, position};
    auto add = [&box](const Hx::Vec3& point) { box = box.Union(Hx::AABB{point, point}); };
    const Hx::Vec3 xAxis = transform.GetOrient().GetColumn(0);
    const Hx::Vec3 yAxis = transform.GetOrient().GetColumn(1);
    if (kind == Tube)
    {
        // The length is laid off on both sides of the position, so the tube spans twice the field.
        // With a length of 3, a far distance of 5 and no rotation, the box reaches 8 up and down
        // and 5 along the other axes.
        add(position + yAxis * tanOuterOrLength);
        add(position - yAxis * tanOuterOrLength);
    }
    else if (kind == Quad)
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f})
                add(position + xAxis * (sx * cosOuterOrWidth) + yAxis * (sy * tanOuterOrLength));
    // Growing comes last, so that the far distance is added around the whole shape; for a point or
    // spot it is the entire extent. A spot's direction is ignored, which makes its box larger than
    // its cone but still enclosing.
    box = box.Grown(attenuationFar);
    return true;
}

void Light::PackInstance(Vo::InstanceRecord& record) const
{
    const Hx::Mtx44 world = owner ? owner->GetTransform().GetWorld() : Hx::Mtx44::Identity();
    // Skips column 2, the Z axis, to save space. The three remaining columns fill bytes 0 to 35,
    // twelve bytes each: the position's y, with c 2 and row 1, is read from element 7 of the
    // matrix and stored at byte 28.
    const unsigned columns[] = {0, 1, 3};
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned row = 0; row < 3; ++row)
            record.Set<float>(c * 12 + row * 4, world.m[row * 4 + columns[c]]);
    // Eight halves of two bytes fill 36 to 51, directly after the axes and the position. The three
    // floats that follow end the record's data at byte 64, so a value added here would shift or
    // overlap them.
    const float halves[] = {color.x,          color.y,         color.z,  color.w,
                            specularStrength, ambientStrength, cosInner, cosOuterOrWidth};
    for (unsigned i = 0; i < 8; ++i)
        record.Set<uint16_t>(36 + i * 2, SaturatedHalf(halves[i]));
    record.Set<float>(52, attenuationNear);
    record.Set<float>(56, attenuationFar);
    record.Set<float>(60, tanOuterOrLength);
}

void Light::GetShading(float (&shading)[ShadingFloats]) const
{
    // The order is part of the contract with the light effects, and it differs from the instance
    // record, where the distances come after the cosines.
    const float values[ShadingFloats] = {color.x,          color.y,         color.z,          color.w,
                                         specularStrength, ambientStrength, attenuationNear,  attenuationFar,
                                         cosInner,         cosOuterOrWidth, tanOuterOrLength, 0.0f};
    std::copy(values, values + ShadingFloats, shading);
}
