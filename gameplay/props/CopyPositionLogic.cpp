/*
 * Looks up the target by name on each update and overwrites the flagged axes of the owner's
 * position with the target's. Nothing is kept between frames, so a missing target just leaves the
 * prop where it is until one is found.
 */
#include "gameplay/props/CopyPositionLogic.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

void CopyPositionLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(objectName, "Object Name", "String");
    stream->Serialize(axisFlags, "Axis Flags", "Integer");
}

// Only the three axes exist; other bits are dropped rather than read as some axis.
void CopyPositionLogic::VInitialize(int)
{
    // A value of 13 has bit 3 set beyond the mask of 7, so it is reported and cut to 5, which
    // copies x and z.
    if ((axisFlags & ~AllAxes) == 0)
        return;
    if (!flagsReported)
    {
        flagsReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "CopyPositionLogic::VInitialize",
                       "\"Axis Flags\" %d names axes beyond 0 to 2; only bits 0 to 2 are kept", axisFlags);
    }
    axisFlags &= AllAxes;
}

void CopyPositionLogic::VUpdate(float dt)
{
    if (dt == 0.0f || !owner || !G::Factory)
        return;
    Hx::GameObject* target = G::Factory->GetGameObject(objectName);
    if (!target)
        return;
    const Hx::Vec3 from = target->GetTransform().GetPos();
    Hx::Transform& transform = owner->GetTransform();
    // Starts from the owner's own position so that unflagged axes keep their values: flags 5 with
    // own (1, 2, 3) and target (7, 8, 9) give (7, 2, 9).
    Hx::Vec3 position = transform.GetPos();
    for (int axis = 0; axis < 3; ++axis)
        if (axisFlags & (1 << axis))
            position.Axis(axis) = from.Axis(axis);
    if (auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId)))
    {
        body->SetPosition(position);
        body->SetSavedPosition(position);
    }
    else
        transform.SetPos(position);
}
