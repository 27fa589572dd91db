/*
 * Pulses the owner's size and glow together and keeps it turned to the camera. One phase, tVal,
 * runs back and forth between 0 and 1, with tInc holding its direction. Each update advances the
 * phase, then blends both the glow and the scale from it, so the two stay in step. Without a
 * camera nothing advances.
 */
#include "gameplay/lights/ScalePulseLogic.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";
} // namespace

void ScalePulseLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&tVal, "t_val_", TweakStep);
    visitor->VVisitFloat(&minScale, "min_scale_", TweakStep);
    visitor->VVisitFloat(&maxScale, "max_scale_", TweakStep);
    visitor->VVisitFloat(&minBrightness, "min_brightness_", TweakStep);
    visitor->VVisitFloat(&maxBrightness, "max_brightness_", TweakStep);
    visitor->VVisitBool(&tInc, "t_inc_", TweakStep);
    visitor->VVisitFloat(&speed, "speed_", TweakStep);
}

void ScalePulseLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(tVal, "t_val_", "Float");
    stream->Serialize(minScale, "min_scale_", "Float");
    stream->Serialize(maxScale, "max_scale_", "Float");
    stream->Serialize(minBrightness, "min_brightness_", "Float");
    stream->Serialize(maxBrightness, "max_brightness_", "Float");
    stream->Serialize(tInc, "t_inc_", "Boolean");
    stream->Serialize(speed, "speed_", "Float");
    // A phase outside 0..1 would run the step's rate negative and never come back.
    tVal = std::clamp(tVal, 0.0f, 1.0f);
}

void ScalePulseLogic::VUpdate(float dt)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    if (!owner || !camera)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33 view = camera->GetTransform().GetOrient();
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        DebugSetShapeColor(Hx::Vec3(0.0f, 1.0f, 1.0f));
        const Hx::Vec3 centre = transform.GetPos();
        // The circles face the camera and show the smallest and largest scale as radii.
        DebugDrawCircle(centre, view.GetColumn(2), minScale);
        DebugDrawCircle(centre, view.GetColumn(2), maxScale);
        // The pulse keeps running while the author edits.
        if (const Hx::Core* core = Hx::Core::GetInstance())
            dt = static_cast<float>(core->GetSmoothedFrameTime());
    }
    // Fastest in the middle and slow at the ends: the bracket is 0.55 at a phase of 0.5 and 0.05
    // at 0 or 1. Without that 0.05 the phase would stick at an end, where the rest of the bracket
    // is zero.
    const float step = (0.5f - std::fabs(tVal - 0.5f) + 0.05f) * speed * dt;
    if (tInc)
    {
        tVal += step;
        if (tVal > 1.0f)
        {
            // An overshoot is cut to the end exactly before turning round, which keeps the phase
            // in the range the rate above depends on.
            tVal = 1.0f;
            tInc = false;
        }
    }
    else
    {
        tVal -= step;
        if (tVal < 0.0f)
        {
            tVal = 0.0f;
            tInc = true;
        }
    }
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->SetGlow1(minBrightness * (1.0f - tVal) + maxBrightness * tVal);
    // With scales 1 and 3, a phase of 0.25 gives 1.5. The result replaces the owner's own scale on
    // all three axes.
    const float scale = minScale * (1.0f - tVal) + maxScale * tVal;
    transform.SetScale(Hx::Vec3(scale, scale, scale));
    // Taking over the camera's orientation keeps a flat shape parallel to the screen, and
    // overwrites any rotation the owner was given.
    transform.SetOrient(view);
}
