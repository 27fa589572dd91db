/*
 * Steers an airship by giving its rigid body new linear and angular velocities every frame, so the
 * transform is only read here and the body does the moving. Initialization builds the searchlight
 * children once and stretches their light range to the owner's scale. Each update then takes a
 * point in front of the camera, compares its level direction with the blimp's forward axis and
 * turns that into a yaw rate.
 */
#include "gameplay/lights/BlimpLogic.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <cmath>
#include <string>

void BlimpLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&speed, "speed_", " step = 0.05");
    visitor->VVisitFloat(&rotSpeed, "rot_speed_", " step = 0.05");
    visitor->VVisitFloat(&targetDist, "target_dist_", " step = 1.0");
}

void BlimpLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(speed, "speed_", "Float");
    stream->Serialize(rotSpeed, "rot_speed_", "Float");
    stream->Serialize(targetDist, "target_dist_", "Float");
}

void BlimpLogic::VInitialize(int)
{
    if (!owner || !G::Factory)
        return;
    const Hx::Vec3& scale = owner->GetTransform().GetScale();
    // The mean size of the three axes, with signs dropped so that a mirrored scale cannot give a
    // negative reach: (2, -2, 5) gives 3.
    const float s = (std::fabs(scale.x) + std::fabs(scale.y) + std::fabs(scale.z)) * 0.33333334f;
    for (int i = 1; i <= SearchlightCount; ++i)
    {
        const std::string name = "searchlight" + std::to_string(i);
        Hx::GameObject* child = G::Factory->CreateObject(name.c_str(), owner);
        if (!child)
            continue;
        // The beams reach as far as the blimp is big.
        if (auto* light = static_cast<Light*>(child->GetComponent(Light::ComponentId)))
            light->SetAttenuation(light->GetAttenuationNear() * s, light->GetAttenuationFar() * s);
        child->Initialize(0);
    }
}

void BlimpLogic::VUpdate(float)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    if (!owner || !camera)
        return;
    Vo::BodyRigid* body = Vo::BodyRigid::FromComponent(owner->GetComponent(Vo::BodyRigid::ComponentId));
    if (!body)
    {
        if (!bodyReported)
        {
            bodyReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "BlimpLogic",
                           "blimp \"%s\" has no rigid body; it stays put", owner->GetBlueprintName().c_str());
        }
        return;
    }
    Hx::Transform& cameraTransform = camera->GetTransform();
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 target = cameraTransform.GetPos() - cameraTransform.GetOrient().GetColumn(2) * targetDist;
    const Hx::Vec3 position = transform.GetPos();
    // Height is left out, so the blimp yaws toward the target but does not climb or dive to it.
    Hx::Vec3 d(target.x - position.x, target.y - position.y, 0.0f);
    const Hx::Mtx33& orient = transform.GetOrient();
    const Hx::Vec3 forward = orient.GetColumn(1);
    body->SetVelocity(forward * speed);
    // Right under its target point it has no way to turn to: it cruises straight on.
    if (d.LengthSq() < 1e-8f)
    {
        body->SetAngularVelocity(Hx::Vec3());
        return;
    }
    d.NormalizeThis();
    // With the target on the side of the first axis the yaw about Z must be negative to bring the
    // second axis round to it. A target dead astern gives a dot of 0 and still picks a side.
    const float o = d.Dot(orient.GetColumn(0)) > 0.0f ? -1.0f : 1.0f;
    const float f = forward.Dot(d);
    // Full rate until the heading is within about 37 degrees (cosine 0.8), then easing off to
    // nothing. The factor 5 makes the two parts meet: at 0.8 it gives 1, at 0.9 it gives 0.5.
    const float turn = f <= 0.8f ? o * rotSpeed : (1.0f - f) * 5.0000005f * o * rotSpeed;
    body->SetAngularVelocity(Hx::Vec3(0.0f, 0.0f, turn));
}
