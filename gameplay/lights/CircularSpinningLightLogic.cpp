/*
 * Creates a ring of light objects round the owner and moves them along the circle. Loading fills
 * the settings, VInitialize checks the count and picks the start angle, and PlaceLights makes the
 * lights or lays out those that exist. After that VUpdate advances each light's own angle, or lays
 * the ring out afresh while the game is in development pause. The handles and the angles are
 * parallel lists, so an index must mean the same light in both.
 */
#include "gameplay/lights/CircularSpinningLightLogic.h"

#include "graphics/components/Light.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";
constexpr float TwoPi = 6.2831855f;
} // namespace

CircularSpinningLightLogic::~CircularSpinningLightLogic()
{
    // A light that has already gone resolves to null and is skipped, as is the whole ring once the
    // factory no longer exists.
    for (const Hx::GameObjectHandle& handle : lights)
        if (Hx::GameObject* object = handle.getNonConst(); object && G::Factory)
            G::Factory->DestroyGameObject(object);
    lights.clear();
}

void CircularSpinningLightLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&radius, "Radius That Lights Are On", TweakStep);
    visitor->VVisitFloat(&spinSpeed, "Spin Speed Of Lights", TweakStep);
    visitor->VVisitVec4(&color, "Color", 2, TweakStep);
    visitor->VVisitFloat(&specularStrength, "Specular Strength", TweakStep);
    visitor->VVisitFloat(&ambientStrength, "Ambient Strength", TweakStep);
    visitor->VVisitFloat(&attenuationNear, "Attenuation Near", TweakStep);
    visitor->VVisitFloat(&attenuationFar, "Attenuation Far", TweakStep);
}

void CircularSpinningLightLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    // The count is streamed but not offered by VReflect: lights are made only from VInitialize, so
    // a later change would not add any to the ring.
    stream->Serialize(lightCount, "Number Of Lights", "Integer");
    stream->Serialize(radius, "Radius That Lights Are On", "Float");
    stream->Serialize(spinSpeed, "Spin Speed Of Lights", "Float");
    Hx::SerializeVec4(color, "Color", stream);
    stream->Serialize(specularStrength, "Specular Strength", "Float");
    stream->Serialize(ambientStrength, "Ambient Strength", "Float");
    stream->Serialize(attenuationNear, "Attenuation Near", "Float");
    stream->Serialize(attenuationFar, "Attenuation Far", "Float");
}

void CircularSpinningLightLogic::VInitialize(int)
{
    if (lightCount < 0 || lightCount > MaxLights)
    {
        if (!countReported)
        {
            countReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "CircularSpinningLightLogic",
                           "\"Number Of Lights\" %d is outside 0 to %d; clamped", lightCount, MaxLights);
        }
        // 100 becomes 64 and -3 becomes 0, which leaves the ring empty.
        lightCount = std::clamp(lightCount, 0, MaxLights);
    }
    // Taken about the circle once: a raw draw runs to 131072 radians, where a float angle keeps
    // too few digits to hold the lights' spacing.
    startAngle = std::fmod(RandomRawFloat(), TwoPi);
    // Lights are made only while there are none, so a second initialization moves the existing
    // ring to its new start angle instead of adding another on top.
    PlaceLights(lights.empty());
}

void CircularSpinningLightLogic::PlaceLights(bool create)
{
    if (!owner || lightCount <= 0)
        return;
    // The return above for a count of zero keeps this division valid. Eight lights stand about
    // 0.785 radians apart.
    const float step = TwoPi / static_cast<float>(lightCount);
    const Hx::Vec3 centre = owner->GetTransform().GetPos();
    for (int i = 0; i < lightCount; ++i)
    {
        const float angle = startAngle + static_cast<float>(i) * step;
        Hx::GameObject* object = nullptr;
        if (create)
        {
            object = G::Factory ? G::Factory->CreateObject("CircularSpinningLight") : nullptr;
            if (!object)
                continue;
            object->Initialize(0);
            // Handle and angle are added together, and a light that could not be made adds
            // neither, which keeps the two lists the same length.
            lights.push_back(object->GetHandle());
            angles.push_back(angle);
        }
        else if (static_cast<size_t>(i) < lights.size())
        {
            // Stored as well as used, so spinning resumes from this layout after a pause.
            angles[static_cast<size_t>(i)] = angle;
            object = lights[static_cast<size_t>(i)].getNonConst();
        }
        if (!object)
            continue;
        object->GetTransform().SetPos(
            Hx::Vec3(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z));
        if (auto* light = static_cast<Light*>(object->GetComponent(Light::ComponentId)))
        {
            light->SetColor(color.x, color.y, color.z, color.w);
            light->SetSpecularStrength(specularStrength);
            light->SetAmbientStrength(ambientStrength);
            light->SetAttenuation(attenuationNear, attenuationFar);
        }
    }
}

void CircularSpinningLightLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        // Laying out every paused frame makes edits to the radius, colour and ranges show at once.
        // It also holds the ring still at its start angle.
        PlaceLights(false);
        return;
    }
    // Read every frame, so the ring follows an owner that moves.
    const Hx::Vec3 centre = owner->GetTransform().GetPos();
    for (size_t i = 0; i < lights.size(); ++i)
    {
        // Wrapping keeps the angle small and its precision steady over a long run: 6.2 + 0.2
        // becomes about 0.117. A negative spin gives angles down to minus a full turn, which sine
        // and cosine take equally well.
        angles[i] = std::fmod(angles[i] + spinSpeed * dt, TwoPi);
        if (Hx::GameObject* object = lights[i].getNonConst())
            object->GetTransform().SetPos(Hx::Vec3(centre.x + radius * std::cos(angles[i]),
                                                   centre.y + radius * std::sin(angles[i]), centre.z));
    }
}
