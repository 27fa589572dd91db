#pragma once
#include "hexmoor/Component.h"
#include "hexmoor/ComponentID.h"
#include "hexmoor/Vec4.h"
#include "scripting/IScriptLight.h"

// The light component. So far it holds its values and lets scripts set them; it joins the
// renderer's light pass when that is built.
class Light : public Hx::Component, public Hx::IScriptLight
{
public:
    static constexpr int ComponentId = Hx::CID_Light;

    enum Kind : int
    {
        Point = 0,
        Spot = 1,
        Sun = 2,
        Tube = 3,
        Quad = 4,
        None = 5,
    };

    int VGetID() override { return Hx::CID_Light; }
    unsigned VGetVersion() override { return 2; }
    void VActivate() override {}
    void VDeactivate() override {}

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

    const Hx::Vec4& GetColor() const { return color; }
    float GetSpecularStrength() const { return specularStrength; }
    float GetAmbientStrength() const { return ambientStrength; }
    float GetAttenuationNear() const { return attenuationNear; }
    float GetAttenuationFar() const { return attenuationFar; }
    float GetCosInner() const { return cosInner; }
    float GetCosOuter() const { return cosOuterOrWidth; }
    float GetTanOuter() const { return tanOuterOrLength; }
    float GetTubeLength() const { return tanOuterOrLength; }
    float GetInnerAngle() const { return innerAngle; }
    float GetOuterAngle() const { return outerAngle; }
    int GetKind() const { return kind; }

private:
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
};
