#pragma once

namespace Hx
{

// What scripts may change on a light component. The renderer's light implements it, so the
// script package reaches lights without depending on the renderer.
class IScriptLight
{
public:
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void SetSpecularStrength(float strength) = 0;
    virtual void SetAmbientStrength(float strength) = 0;
    virtual void SetAttenuation(float nearDistance, float farDistance) = 0;
    virtual void SetTubeLength(float length) = 0;
    virtual void SetSpotAnglesDegrees(float inner, float outer) = 0;

protected:
    ~IScriptLight() = default;
};

} // namespace Hx
