#pragma once
#include "graphics/materials/InstanceRecord.h"
#include "graphics/materials/QueueEntry.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/meta/Editable.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "physics/AABB.h"
#include "scripting/bindings/IScriptLight.h"

#include <string>
#include <vector>

// Lights the scene in the deferred light pass: a colour with an intensity, specular and
// ambient strengths, an attenuation range and a kind. While active it is listed with the
// graphics system and its light volume sits in the pass queues; it is drawn while both its
// in-view flag (culling) and its visible flag (game code) are set.
class Light : public Hx::Component, public Hx::Reflection::Editable, public Hx::IScriptLight
{
public:
    static constexpr int ComponentId = Hx::CID_Light;
    static constexpr unsigned ShadingFloats = 12;

    enum Kind : int
    {
        Point = 0,
        Spot = 1,
        Sun = 2,
        Tube = 3,
        Quad = 4,
        None = 5,
    };

    Light() = default;
    ~Light() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 2; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VStreamOut(Data::IDataStream& stream) override;
    void VSerializeIn(Hx::HexialValue* value, bool byName) override;
    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    // Each does nothing when the light is already listed (or unlisted): the component base
    // already deactivates on sleep and activates on wake, and the hooks repeat it.
    void VActivate() override;
    void VDeactivate() override;
    void VOnSleep() override;
    void VOnAwake() override;

    // Red, green, blue and the intensity that scales them.
    void SetColor(float r, float g, float b, float a) override { color = Hx::Vec4(r, g, b, a); }
    void SetSpecularStrength(float strength) override { specularStrength = strength; }
    void SetAmbientStrength(float strength) override { ambientStrength = strength; }
    void SetAttenuation(float nearDistance, float farDistance) override;
    // The tube length of a tube light; the same field holds a quad's height and a spot's
    // cached tangent.
    void SetTubeLength(float length) override { tanOuterOrLength = length; }
    // Stores both angles and recomputes the cached cosines and tangent (angles as they are,
    // not halved).
    void SetSpotAnglesDegrees(float inner, float outer) override;
    void SetQuadSize(float width, float height);
    void SetKind(int newKind) { kind = newKind; }

    // Everything but the listing, the flags and the queue entries.
    void CopySettings(const Light& source);
    // The world box the light reaches: its position, the tube or quad around it, grown by the
    // attenuation far distance. False for kinds without a box (sun, none).
    bool GetCullBounds(Hx::AABB& box) const;
    // The light layout: the X axis, the Y axis and the position of the owner's world matrix,
    // the colour and four shading values as halves, near, far and the third size as floats.
    void PackInstance(Vo::InstanceRecord& record) const;
    // The twelve floats the light effects receive as one block, from the colour on; the last
    // is left for the drawing's world z.
    void GetShading(float (&shading)[ShadingFloats]) const;

    const Hx::Vec4& GetColor() const { return color; }
    float GetSpecularStrength() const { return specularStrength; }
    float GetAmbientStrength() const { return ambientStrength; }
    float GetAttenuationNear() const { return attenuationNear; }
    float GetAttenuationFar() const { return attenuationFar; }
    float GetCosInner() const { return cosInner; }
    float GetCosOuter() const { return cosOuterOrWidth; }
    float GetTanOuter() const { return tanOuterOrLength; }
    float GetTubeLength() const { return tanOuterOrLength; }
    float GetQuadWidth() const { return cosOuterOrWidth; }
    float GetQuadHeight() const { return tanOuterOrLength; }
    float GetInnerAngle() const { return innerAngle; }
    float GetOuterAngle() const { return outerAngle; }
    int GetKind() const { return kind; }
    const std::string& GetImageName() const { return imageName; }
    // Listed with the graphics system (and so queued).
    bool IsListed() const { return systemLink.IsLinked(); }

    // Set by culling; true once initialised.
    bool inView = false;
    // Game code switches lights off and on through it.
    bool visible = true;
    std::vector<Vo::QueueEntry> queueEntries;

private:
    static void SetInnerAngle(const void* value, void* light);
    static void GetInnerAngle(void* value, void* light);
    static void SetOuterAngle(const void* value, void* light);
    static void GetOuterAngle(void* value, void* light);

    void RecomputeAngleCache();
    void SerializeKindValues(Hx::IStream* stream);

    Hx::Vec4 color = Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    float specularStrength = 0.0f;
    float ambientStrength = 0.0f;
    float attenuationNear = 0.0f;
    float attenuationFar = 0.0f;
    float cosInner = 1.0f;
    float cosOuterOrWidth = 1.0f;
    float tanOuterOrLength = 0.0f;
    float innerAngle = 0.0f;
    float outerAngle = 0.0f;
    int kind = Point;
    std::string imageName;
};
