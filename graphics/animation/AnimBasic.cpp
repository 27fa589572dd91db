/*
 * Drives an object's transform from a running time value. VInitialize captures the pose that
 * ApplyPose later adds its deltas to, so it must come before the first step. VActivate joins the
 * animation manager, whose update calls Step; Step moves the time by the play mode and writes the
 * transform only while the applied flag is clear. VLoad, VSerializeIn and VSerialize handle the
 * same fields in the same order, and both readers depend on that order.
 */
#include "graphics/animation/AnimBasic.h"

#include "graphics/animation/AnimationManager_.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// A data-map child taken as its raw four bytes, whatever its kind.
void ReadRaw(Hx::HexialValue*& cursor, float& out)
{
    // A null cursor means the children have run out. The field keeps its value and the cursor
    // stays null, so a map with two children sets only the start and end times.
    if (!cursor)
        return;
    // The integer carries the bits of a float: 0x3F800000 becomes 1.0f, where a plain conversion
    // would give 1065353216.
    const int32_t bits = cursor->getInteger();
    std::memcpy(&out, &bits, sizeof out);
    cursor = cursor->getNext();
}

void ReadRaw(Hx::HexialValue*& cursor, Hx::Vec3& out)
{
    if (!cursor)
        return;
    // A vector is one child with three children of its own, so the outer cursor moves on by a
    // single step.
    Hx::HexialValue* child = cursor->getFirstChild();
    ReadRaw(child, out.x);
    ReadRaw(child, out.y);
    ReadRaw(child, out.z);
    cursor = cursor->getNext();
}

} // namespace

void AnimBasic::VLoad(Data::IDataStream& stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on AnimBasic::VLoad <%u>\n", version);
        return;
    }
    for (float* value : {&startTime, &endTime, &deltaScale.x, &deltaScale.y, &deltaScale.z, &deltaPosition.x,
                         &deltaPosition.y, &deltaPosition.z, &deltaRotation, &rotationAxis.x, &rotationAxis.y,
                         &rotationAxis.z, &timeValue})
        stream.get(*value);
    // Read through a local so that a failed read leaves the state as it was.
    unsigned readState = 0;
    if (stream.get(readState))
        state = static_cast<int>(readState);
}

// By position, not by name.
void AnimBasic::VSerializeIn(Hx::HexialValue* value, bool)
{
    Hx::HexialValue* cursor = value && value->isContainer() ? value->getFirstChild() : nullptr;
    ReadRaw(cursor, startTime);
    ReadRaw(cursor, endTime);
    ReadRaw(cursor, deltaScale);
    ReadRaw(cursor, deltaPosition);
    ReadRaw(cursor, deltaRotation);
    ReadRaw(cursor, rotationAxis);
    ReadRaw(cursor, timeValue);
    if (cursor)
        state = cursor->getInteger();
}

void AnimBasic::VInitialize(int)
{
    if (owner)
    {
        Hx::Transform& transform = owner->GetTransform();
        initialPosition = transform.GetLocalPos();
        initialScale = transform.GetScale();
        initialOrientation = transform.GetOrient();
    }
    // With applied clear, the first step writes the pose even if the time stands still. The time
    // itself is not reset, so play starts from the loaded value.
    applied = false;
    forward = false;
}

void AnimBasic::VSerialize(Hx::IStream* stream, unsigned version)
{
    stream->Serialize(startTime, "Start Time", "Float");
    stream->Serialize(endTime, "End Time", "Float");
    Hx::SerializeVec3(deltaScale, "Delta Scale", stream);
    Hx::SerializeVec3(deltaPosition, "Delta Pos", stream);
    stream->Serialize(deltaRotation, "Delta Rotation", "Float");
    Hx::SerializeVec3(rotationAxis, "Rotation Vector", stream);
    stream->Serialize(timeValue, "Time Value", "Float");
    stream->Serialize(state, "State", "Integer");
}

void AnimBasic::VActivate()
{
    if (Hx::AnimationManager_* animations = Hx::AnimationManager_::GetInstance())
        animations->Join(this);
}

void AnimBasic::VDeactivate()
{
    if (Hx::AnimationManager_* animations = Hx::AnimationManager_::GetInstance())
        animations->Leave(this);
}

// The base sleep has already deactivated the component; leaving again changes nothing.
void AnimBasic::VOnSleep()
{
    VDeactivate();
}

// The base wake has already activated the component; joining again changes nothing.
void AnimBasic::VOnAwake()
{
    VActivate();
}

void AnimBasic::Step(float dt)
{
    AdvanceTime(dt);
    // An animation at rest leaves the transform alone. Code that sets timeValue directly must
    // clear applied too, or the new time may not show.
    if (applied)
        return;
    ApplyPose();
    applied = true;
}

void AnimBasic::Loop(float dt)
{
    timeValue += dt;
    // With a range of 0 to 2, a time of 1.9 and a step of 0.2, the sum 2.1 wraps to 0. Landing
    // exactly on the end does not wrap.
    if (timeValue > endTime)
        timeValue = startTime;
    applied = false;
}

void AnimBasic::AdvanceTime(float dt)
{
    switch (state)
    {
    case LoopWhileForward:
        if (forward)
            Loop(dt);
        break;
    case FinishCycle:
        // The exact comparison works because Loop assigns startTime itself when it wraps. A time
        // loaded away from the start also runs until that wrap, even if forward was never set.
        if (forward || timeValue != startTime)
            Loop(dt);
        break;
    case ForwardBackward:
        if (forward && timeValue != endTime)
        {
            // The clamp stores endTime exactly, so the test above then fails and the pose is no
            // longer rewritten.
            timeValue = std::fmin(timeValue + dt, endTime);
            applied = false;
        }
        else if (!forward && timeValue != startTime)
        {
            timeValue = std::fmax(timeValue - dt, startTime);
            applied = false;
        }
        break;
    case FollowParent:
        for (Hx::GameObject* ancestor = owner ? owner->GetParent() : nullptr; ancestor;
             ancestor = ancestor->GetParent())
        {
            // An ancestor without this component ends the search, while one that also follows is
            // passed over.
            auto* leader = static_cast<AnimBasic*>(ancestor->GetComponent(ComponentId));
            if (!leader)
                break;
            if (leader->state != FollowParent)
            {
                // The raw time is copied, not the fraction: a leader at 3 puts a follower with
                // range 0 to 2 at its end pose. Steps run in joining order, so a leader that
                // joined later gives last frame's time.
                timeValue = leader->timeValue;
                applied = false;
                break;
            }
        }
        break;
    default:
        break;
    }
}

void AnimBasic::ApplyPose()
{
    if (!owner)
        return;
    // A range of no length has no middle: the animation holds its initial pose.
    const float length = endTime - startTime;
    float t = length != 0.0f ? (timeValue - startTime) / length : 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    if (t < 0.0f)
        t = 0.0f;
    Hx::Transform& transform = owner->GetTransform();
    // Each part starts from the captured pose, not the current one, so repeated writes do not
    // accumulate. A zero delta leaves that part of the transform to other code.
    if (deltaPosition.LengthSq() > 0.0f)
        transform.SetPos(initialPosition + deltaPosition * t);
    if (deltaScale.LengthSq() > 0.0f)
        transform.SetScale(initialScale + deltaScale * t);
    if (std::fabs(deltaRotation) > 0.0f)
    {
        const Hx::Mtx33 turn =
            Hx::Mtx33::Rotate(rotationAxis.x, rotationAxis.y, rotationAxis.z, deltaRotation * t);
        transform.RotateToOrient(turn * initialOrientation);
    }
}
