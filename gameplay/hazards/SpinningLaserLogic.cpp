/*
 * Builds a ring of laser objects as children of the owner and keeps their handles, so that
 * switching off can destroy them and switching on can build them anew. An empty list is the sign
 * that the ring has to be built.
 */
#include "gameplay/hazards/SpinningLaserLogic.h"

#include "gameplay/hazards/LaserState.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

namespace
{
// Fifteen of these make 6.283 radians, a hair short of a full turn.
constexpr float AngleStep = 0.41886666f;
constexpr float Radius = 3.0f;
} // namespace

void SpinningLaserLogic::VInitialize(int)
{
    initialized = true;
    if (children.empty())
        CreateChildren();
}

void SpinningLaserLogic::CreateChildren()
{
    if (!G::Factory || !owner)
        return;
    for (int i = 0; i < LaserCount; ++i)
    {
        Hx::GameObject* laser = G::Factory->CreateObject("SingleLaser", owner);
        if (!laser)
        {
            Debug::Warning(2, __FILE__, __LINE__, "SpinningLaserLogic::VInitialize",
                           "no blueprint \"SingleLaser\"");
            // Lasers made before the failure stay in the list, which then no longer counts as
            // empty.
            return;
        }
        laser->Initialize(0);
        children.push_back(laser->GetHandle());
        Hx::Transform& transform = laser->GetTransform();
        // The turn comes first because the offset follows the turned Y axis: laser 5 is turned
        // 2.094 radians, about 120 degrees, and sits three units out that way.
        transform.RotateLocalXRad(AngleStep * static_cast<float>(i));
        transform.SetPos(transform.GetOrient().GetColumn(1) * Radius);
    }
}

void SpinningLaserLogic::VOnActivate()
{
    // Switched on again after a switch-off took its lasers away: the wheel is whole again.
    if (initialized && children.empty())
        CreateChildren();
}

void SpinningLaserLogic::VOnDeactivate()
{
    DestroyBeams(children);
}

void SpinningLaserLogic::VOnSleep()
{
    DeactivateIfActive();
}

void SpinningLaserLogic::VOnAwake()
{
    UpdateActivation();
}
