/*
 * Rewrites the w of the light's colour each frame as a sine-driven multiple of baseIntensity,
 * leaving x, y and z as they are. VInitialize reads the base before the first write, and scaling
 * starts from that stored value, since scaling the light's current w would compound from frame to
 * frame.
 */
#include "gameplay/lights/SimpleStreetLightPulseOnOffLogic.h"

#include "graphics/components/Light.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

Light* SimpleStreetLightPulseOnOffLogic::GetLight() const
{
    return owner ? static_cast<Light*>(owner->GetComponent(Light::ComponentId)) : nullptr;
}

void SimpleStreetLightPulseOnOffLogic::VInitialize(int)
{
    if (const Light* light = GetLight())
        baseIntensity = light->GetColor().w;
    phase = RandomRawFloat();
}

void SimpleStreetLightPulseOnOffLogic::VUpdate(float dt)
{
    Light* light = GetLight();
    if (!light)
        return;
    const Hx::Vec4 color = light->GetColor();
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        // What the author sets meanwhile becomes the light's own intensity.
        baseIntensity = color.w;
        phase = 0.0f;
        return;
    }
    // With a base of 8, a phase of 0 gives 5, and the sine's ends give 1 and 9.
    light->SetColor(color.x, color.y, color.z, (std::sin(phase) + 1.25f) * 0.5f * baseIntensity);
    phase += dt;
}

void SimpleStreetLightPulseOnOffLogic::VOnDevPauseBegin()
{
    phase = 0.0f;
    if (Light* light = GetLight())
    {
        const Hx::Vec4 color = light->GetColor();
        light->SetColor(color.x, color.y, color.z, 0.625f * baseIntensity);
    }
}
