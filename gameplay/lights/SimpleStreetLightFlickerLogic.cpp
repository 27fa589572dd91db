/*
 * Alternates a lamp between a steady span and a flickering one, writing each result to the owner's
 * light and mesh through Show. Capture records the full brightness that the flicker is scaled
 * from. In VUpdate `timer` measures the current span, while `level` runs up and down between 0 and
 * `period` to shape a single drop. Since Show overwrites the values Capture reads, the lamp has to
 * be back at full brightness before a capture.
 */
#include "gameplay/lights/SimpleStreetLightFlickerLogic.h"

#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

void SimpleStreetLightFlickerLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&onTime, "Amount Of Time The Light Is Normally On For", nullptr);
    visitor->VVisitFloat(&flickerTime, "Amount Of Time The Light Is Flickering For", nullptr);
    visitor->VVisitUnsigned(&flickerModNumber, "Flicker Mod Number", 0, nullptr);
}

void SimpleStreetLightFlickerLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(onTime, "Amount Of Time The Light Is Normally On For", "Float");
    stream->Serialize(flickerTime, "Amount Of Time The Light Is Flickering For", "Float");
    // Read as a signed number so that a negative entry is caught below; converted straight to
    // unsigned it would become a huge modulus.
    int mod = static_cast<int>(flickerModNumber);
    stream->Serialize(mod, "Flicker Mod Number", "Integer");
    if (mod < 1)
    {
        // A modulus of zero has no remainder to draw; 1 flickers the most a lamp can.
        if (!modReported)
        {
            modReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "SimpleStreetLightFlickerLogic",
                           "\"Flicker Mod Number\" %d is below 1; 1 is used", mod);
        }
        mod = 1;
    }
    // The cap of 16384 keeps the doubled modulus in VUpdate at 32768 at most.
    flickerModNumber = static_cast<unsigned>(std::min(mod, 1 << 14));
}

void SimpleStreetLightFlickerLogic::Capture(float flickerPeriod)
{
    if (!owner)
        return;
    if (const auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        baseGlow = mesh->GetGlow1();
    if (const auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
        baseIntensity = light->GetColor().w;
    current = baseIntensity;
    state = StateOn;
    direction = Rising;
    timer = 0.0f;
    level = flickerPeriod;
    period = flickerPeriod;
}

void SimpleStreetLightFlickerLogic::VInitialize(int)
{
    Capture(0.1f);
}

void SimpleStreetLightFlickerLogic::Show(float intensity, float glow)
{
    if (!owner)
        return;
    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
    {
        const Hx::Vec4 color = light->GetColor();
        light->SetColor(color.x, color.y, color.z, intensity);
    }
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->SetGlow1(glow);
}

void SimpleStreetLightFlickerLogic::VUpdate(float dt)
{
    const int mode = Hx::GameStateManager_::GetCurrentMode();
    if (mode == Hx::ActivationDevPause)
    {
        Capture(0.1f);
        return;
    }
    if (mode != Hx::ActivationPlay)
        return;
    timer += dt;
    if (state == StateOn)
    {
        Show(baseIntensity, baseGlow);
        if (timer > onTime)
        {
            state = StateFlickering;
            direction = Rising;
            timer = 0.0f;
            // Level equal to period is full brightness, so a flickering span opens with a hold and
            // not with a sudden dark frame.
            level = 0.1f;
            period = 0.1f;
        }
        return;
    }
    if (direction == Rising)
    {
        // Rising is three times as fast as falling: with a period of 0.1 the lamp takes 0.1 s to
        // go dark and about 0.033 s to come back.
        level += 3.0f * dt;
        current = std::clamp(level / period * baseIntensity, 0.0f, baseIntensity);
        // The draw is made only at full brightness. With a modulus of 5 each held frame has 1
        // chance in 10 of ending the hold, so a hold averages ten frames and varies with the frame
        // rate.
        if (level >= period && RandomU32() % (2 * flickerModNumber) == 0)
        {
            // The span is tested only when a hold ends, so it can overrun flickerTime, but the
            // lamp is then fully lit and passes to the steady state without a jump.
            if (timer > flickerTime)
            {
                state = StateOn;
                timer = 0.0f;
            }
            direction = Falling;
            // Level kept growing during the hold, hidden by the clamp; without this reset the fall
            // would start late.
            level = period;
        }
    }
    else
    {
        level -= dt;
        current = std::clamp(level / period * baseIntensity, 0.0f, baseIntensity);
        if (level <= 0.0f)
        {
            direction = Rising;
            level = 0.0f;
        }
    }
    if (state == StateFlickering)
        Show(current, baseIntensity > 0.0f ? current / baseIntensity * baseGlow : 0.0f);
}

void SimpleStreetLightFlickerLogic::VOnDevPauseBegin()
{
    // Restores full brightness first, because VUpdate captures the lamp during the pause and would
    // otherwise take a half-dark value as the base.
    Show(baseIntensity, baseGlow);
}

void SimpleStreetLightFlickerLogic::VOnDevPauseEnd()
{
    Capture(0.03f);
}
