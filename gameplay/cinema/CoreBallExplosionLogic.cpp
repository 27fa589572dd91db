/*
 * Drives the owner's mesh and light from a single timer, through stages laid end to end.
 * VInitialize must run first: it rewinds the timer and takes the starting glow and light intensity
 * that the pulse in VUpdate blends from. The light changes during the pulse only, while the later
 * ramps need the mesh.
 */
#include "gameplay/cinema/CoreBallExplosionLogic.h"

#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"

#include <cstdio>

namespace
{

RenderMesh* MeshOf(Hx::GameObject* object)
{
    return static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
}

Light* LightOf(Hx::GameObject* object)
{
    return static_cast<Light*>(object->GetComponent(Light::ComponentId));
}

} // namespace

void CoreBallExplosionLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on CoreBallExplosionLogic Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(crazyPulseTime, "Crazy Pulse Time", "Float");
    stream->Serialize(explosionTime, "Explosion Time", "Float");
    stream->Serialize(fallTime, "Fall Time", "Float");
}

void CoreBallExplosionLogic::VInitialize(int)
{
    timer = 0.0f;
    if (!owner)
        return;
    if (const RenderMesh* mesh = MeshOf(owner))
        baseGlow = mesh->GetGlow1();
    // The light's intensity is the fourth component of its colour.
    if (const Light* light = LightOf(owner))
        baseLightIntensity = light->GetColor().w;
}

void CoreBallExplosionLogic::VUpdate(float dt)
{
    // Outside play the timer stands still, so the sequence resumes where it stopped.
    if (!owner || Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationPlay)
        return;
    timer += dt;
    RenderMesh* mesh = MeshOf(owner);
    const float pulseEnd = crazyPulseTime;
    const float explosionEnd = pulseEnd + explosionTime;
    if (timer < pulseEnd)
    {
        // Runs from 0 to just under 1.25, so the base's share turns negative near the end: a base
        // glow of 4 starts at 6, passes 2 when p is 1 and ends near 1.
        const float p = timer / pulseEnd * 1.25f;
        if (mesh)
        {
            mesh->float3 = p;
            mesh->SetGlow1(baseGlow * (1.0f - p) + 2.0f);
        }
        if (Light* light = LightOf(owner))
        {
            const Hx::Vec4& colour = light->GetColor();
            light->SetColor(colour.x, colour.y, colour.z, baseLightIntensity * (1.0f - p) + 1.0f);
        }
        return;
    }
    if (!mesh)
        return;
    // Climbs from 0 towards 15 and then keeps its last value. An explosion of no length never
    // enters this branch, so it cannot divide by zero.
    if (timer < explosionEnd)
        mesh->float1 = (timer - pulseEnd) / explosionTime * 15.0f;
    // Reached during the explosion too, where the fraction is still below zero. A fall of no
    // length has no ramp.
    if (timer < explosionEnd + fallTime && fallTime != 0.0f)
    {
        // Squaring turns the negative part positive: with an explosion of 2 and a fall of 1,
        // float2 drops from 52 to 0 during the explosion, then rises towards 13.
        const float fraction = (timer - explosionEnd) / fallTime;
        mesh->float2 = 13.0f * fraction * fraction;
    }
}
