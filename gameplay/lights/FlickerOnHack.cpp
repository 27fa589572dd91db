/*
 * Plays an on/off pattern into the owner's light and mesh glow. VUpdate first settles this frame's
 * value from the trigger and the pattern position, then writes it to whichever of the two
 * components the owner has.
 */
#include "gameplay/lights/FlickerOnHack.h"

#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

void FlickerOnHack::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&low, "low_", " step = 0.05 ");
    visitor->VVisitFloat(&high, "high_", " step = 0.05 ");
    visitor->VVisitFloat(&freq, "freq_", " step = 0.05 ");
    visitor->VVisitBool(&triggered, "triggered_", nullptr);
    visitor->VVisitString(&flicker, "flicker_", nullptr);
    visitor->VVisitInt(&flickerIndex, "flicker_index_", nullptr);
}

void FlickerOnHack::VInitialize(int)
{
    // Initialization puts every setting back to these values, whatever was set before it.
    low = 0.1f;
    high = 2.0f;
    triggered = false;
    freq = 6.0f;
    flicker = "10101110101";
    flickerIndex = 0;
}

void FlickerOnHack::VUpdate(float)
{
    float value = low;
    if (triggered)
    {
        // An empty pattern (or an index edited out of it) has no character to play: it is low.
        const int last = static_cast<int>(flicker.size()) - 1;
        if (last >= 0)
        {
            flickerIndex = std::clamp(flickerIndex, 0, last);
            value = flicker[static_cast<size_t>(flickerIndex)] == '1' ? high : low;
            // Stopping at the last character is what holds it: "100" plays high, low, low and then
            // stays low until the trigger is released.
            flickerIndex = std::min(flickerIndex + 1, last);
        }
    }
    else
        flickerIndex = 0;
    if (!owner)
        return;
    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
    {
        const Hx::Vec4 color = light->GetColor();
        // Only the fourth component is driven; the light keeps its own colour.
        light->SetColor(color.x, color.y, color.z, value);
    }
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->SetGlow1(value);
}
