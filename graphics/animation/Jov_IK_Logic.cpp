/*
 * Runs a creature through a cycle of walking to the first queued point, striking it and recoiling.
 * Idle calls ChooseNext, which fixes the start, direction and length of a walk, or goes straight
 * to the strike when the point is near. The strike hands the point to the solver and raises the
 * armature's blend to 1, where the point leaves the queue; the recoil lowers the blend to 0 and
 * returns to Idle. Each update runs one state, so a change of state takes effect on the next
 * update.
 */
#include "graphics/animation/Jov_IK_Logic.h"

#include "graphics/animation/Armature.h"
#include "graphics/animation/Jov_InverseKinematics.h"
#include "graphics/animation/PointList.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

#include <cmath>

namespace
{

// Eases the walk in and out: 0, 0.5 and 1 map to themselves, 0.25 gives 0.15625, and the slope is
// zero at both ends. The steepest slope is 1.5, so mid-walk the creature moves at one and a half
// times moveSpeed.
float Smoothstep(float u)
{
    return 3.0f * u * u - 2.0f * u * u * u;
}

} // namespace

void Jov_IK_Logic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&moveSpeed, "move_speed_", " step = 0.05 ");
    visitor->VVisitFloat(&strikeSpeed, "strike_speed_", " step = 0.05 ");
    visitor->VVisitFloat(&recoilSpeed, "recoil_speed_", " step = 0.05 ");
    visitor->VVisitButton([](void* self) { static_cast<Jov_IK_Logic*>(self)->AddPointAtCursor(); },
                          "AddPointAtCursor", this, nullptr);
}

void Jov_IK_Logic::VSerialize(Hx::IStream* stream, unsigned)
{
    // The list reader works on a vector, so the queue is copied over and taken back only on
    // success; a stream without the group leaves the queue alone.
    std::vector<Hx::Vec3> points(targets.begin(), targets.end());
    if (PointList::Serialize(stream, "StrikePoints", points, MaxPoints))
        targets.assign(points.begin(), points.end());
}

void Jov_IK_Logic::VInitialize(int)
{
    // The speeds return to their defaults here, replacing tweaked values, while the queued points
    // are kept.
    strikeBlend = 0.0f;
    state = Idle;
    strikeSpeed = 5.0f;
    recoilSpeed = 2.0f;
    moveSpeed = 5.0f;
}

void Jov_IK_Logic::AddPointAtCursor()
{
    Hx::GameObject* cursor = G::Factory ? G::Factory->GetGameObject("EditorCursor") : nullptr;
    if (cursor && targets.size() < MaxPoints)
        targets.push_back(cursor->GetTransform().GetLocalPos());
}

void Jov_IK_Logic::ChooseNext()
{
    if (targets.empty() || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 p = targets.front();
    const Hx::Vec3 q = transform.GetPos();
    const float c = transform.GetScaleY();
    // Only x and y count towards the distance and direction; the walk keeps the z it started with.
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // A point straight above or below has no direction to walk in: it is struck from here.
    if (d < 5.0f * c || !(d > 0.0f))
    {
        state = StartStrike;
        return;
    }
    direction[0] = dx / d;
    direction[1] = dy / d;
    // The creature stops 3.5 times its scale short of the point. At scale 1 a point 10 away gives
    // 10 - 5 + 1.5 = 6.5. The near test above has already taken distances under 5 scales, so the
    // result is positive and VUpdate can divide by it.
    travelDistance = d - 5.0f * c + 0.3f * 5.0f * c;
    progress = 0.0f;
    start = q;
    state = Moving;
}

void Jov_IK_Logic::VUpdate(float dtArgument)
{
    if (!owner)
        return;
    const Hx::Core* core = Hx::Core::GetInstance();
    // The smoothed frame time replaces the argument whenever the core exists.
    const float dt = core ? static_cast<float>(core->GetSmoothedFrameTime()) : dtArgument;
    auto* armature = static_cast<Armature*>(owner->GetComponent(Hx::CID_Armature));
    auto* solver = static_cast<Jov_InverseKinematics*>(owner->GetComponent(Hx::CID_Jov_InverseKinematics));
    // The targets and the walk are the developer's marks: seen while laying them out, never in play.
    Hx::IDebugDraw* draw = Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause
                               ? Hx::IDebugDraw::GetCurrent()
                               : nullptr;
    if (draw && !targets.empty())
    {
        draw->VSetShapeColor(Hx::Vec3(1, 1, 0));
        draw->VDrawPoint(targets.front());
        draw->VSetShapeColor(Hx::Vec3(1, 0, 1));
        for (size_t i = 1; i < targets.size(); ++i)
            draw->VDrawPoint(targets[i]);
    }
    Hx::Transform& transform = owner->GetTransform();
    switch (state)
    {
    case Idle:
        if (armature)
            armature->AdvanceByDistance(0.0f);
        ChooseNext();
        break;
    case Moving:
    {
        // The share of the walk covered this frame: at speed 5 and length 6.5 the whole walk takes
        // 1.3 seconds.
        float g = moveSpeed / travelDistance * dt;
        if (progress + g >= 1.0f)
        {
            state = StartStrike;
            // Trims the last step so that progress ends at 1: from 0.95, a step of 0.1 becomes
            // 0.05. The code below still runs this frame, placing the creature at the end and
            // advancing the cycle by the trimmed step.
            g = 1.0f - progress;
        }
        progress += g;
        const float h = Smoothstep(progress) * travelDistance;
        // Computed from the start each time rather than added to the last position, so rounding
        // does not build up along the walk.
        transform.SetPos(Hx::Vec3(start.x + h * direction[0], start.y + h * direction[1], start.z));
        transform.SetInvalid(true);
        const float c = transform.GetScaleY();
        // The walk cycle is measured in the creature's own size; without a size it has none.
        if (armature && c > 0.0f)
            armature->AdvanceByDistance((Smoothstep(progress) - Smoothstep(progress - g)) * travelDistance /
                                        c);
        if (draw)
        {
            draw->VSetLineColor(Hx::Vec3(0, 1, 0));
            const Hx::Vec3 walk(direction[0] * travelDistance, direction[1] * travelDistance, 0.0f);
            draw->VDrawLine(start + walk, start);
        }
        break;
    }
    case StartStrike:
        // The solver gets its own copy of the point, so removing it from the queue at the peak
        // leaves the recoil's target unchanged.
        if (solver && !targets.empty())
            solver->target = targets.front();
        state = Striking;
        break;
    case Striking:
        // At the default speeds the blend rises in 0.2 seconds and falls in 0.5.
        strikeBlend += strikeSpeed * dt;
        if (strikeBlend >= 1.0f)
        {
            strikeBlend = 1.0f;
            // The queue is public and can be emptied during a strike, hence the test before
            // removing.
            if (!targets.empty())
                targets.pop_front();
            state = Recoiling;
        }
        if (armature)
            armature->blend = strikeBlend;
        break;
    case Recoiling:
        strikeBlend -= recoilSpeed * dt;
        if (strikeBlend <= 0.0f)
        {
            strikeBlend = 0.0f;
            state = Idle;
        }
        if (armature)
            armature->blend = strikeBlend;
        break;
    default:
        state = Idle;
        break;
    }
}
