#include "graphics/components/LightPulse.h"

#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/IAudioBeat.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

namespace
{

Light* LightOf(Hx::GameObject* object)
{
    return object ? static_cast<Light*>(object->GetComponent(Hx::CID_Light)) : nullptr;
}

RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(Hx::CID_RenderMesh)) : nullptr;
}

void SetLightIntensity(Light& light, float intensity)
{
    const Hx::Vec4& color = light.GetColor();
    light.SetColor(color.x, color.y, color.z, intensity);
}

// The packed colour's fourth byte holds the intensity times 10; it saturates like the rest
// of the packing, so a strong pulse cannot wrap around to a dim one.
void SetMeshIntensity(RenderMesh& mesh, float intensity)
{
    const uint32_t packed = RenderMesh::PackColor(Hx::Vec4(0.0f, 0.0f, 0.0f, intensity));
    mesh.color1 = (mesh.color1 & 0x00FFFFFFu) | (packed & 0xFF000000u);
}

float MeshIntensityByte(const RenderMesh& mesh)
{
    return static_cast<float>(mesh.color1 >> 24);
}

} // namespace

void LightPulse::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&pulseIntensity, "Pulse Intensity", nullptr);
}

void LightPulse::VInitialize(int)
{
    if (Light* light = LightOf(owner))
        baseIntensity = light->GetColor().w;
    if (RenderMesh* mesh = MeshOf(owner))
        baseMeshIntensity = MeshIntensityByte(*mesh) * 0.1f;
}

void LightPulse::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(pulseIntensity, "Pulse Intensity", "Float");
}

// Without an audio logic there is no beat to follow, and the values stay as they are.
void LightPulse::VUpdate(float)
{
    if (showingBase || Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
        return;
    const Hx::IAudioBeat* beat = Hx::IAudioBeat::GetInstance();
    if (!beat)
        return;
    const float fade = std::clamp(1.0f - beat->VGetTimeSinceBeat(), 0.0f, 1.0f);
    const float k = pulseIntensity * fade;
    if (Light* light = LightOf(owner))
        SetLightIntensity(*light, baseIntensity * k);
    if (RenderMesh* mesh = MeshOf(owner))
        SetMeshIntensity(*mesh, baseMeshIntensity * k);
}

// Developer pause shows the unpulsed base values, so that they can be edited.
void LightPulse::VOnDevPauseBegin()
{
    showingBase = true;
    if (Light* light = LightOf(owner))
        SetLightIntensity(*light, baseIntensity);
    if (RenderMesh* mesh = MeshOf(owner))
        SetMeshIntensity(*mesh, baseMeshIntensity);
}

// What is shown (edited or not) becomes the base again as it stands: dividing it by the pulse
// intensity would shrink the base at every pause. Updates run before this on the frame the
// pause ends; they leave the shown values alone until they are taken back.
void LightPulse::VOnDevPauseEnd()
{
    showingBase = false;
    if (Light* light = LightOf(owner))
        baseIntensity = light->GetColor().w;
    if (RenderMesh* mesh = MeshOf(owner))
        baseMeshIntensity = MeshIntensityByte(*mesh) * 0.1f;
}
