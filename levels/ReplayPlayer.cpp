/*
 * Moves a replayed object between two recorded poses. TakeState shifts the newest state in, and
 * Interpolate writes a blend of the pair into the owner's transform, so a state has to be taken
 * before the object can move towards it. Activation and deactivation enter and remove the player
 * at the replay manager, while destruction detaches it from its linked replay.
 */
#include "levels/ReplayPlayer.h"

#include "hexmoor/objects/GameObject.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayManager_.h"

namespace Vo
{

ReplayPlayer::~ReplayPlayer()
{
    if (linkedReplay)
        linkedReplay->UnlinkPlayer(this);
}

void ReplayPlayer::VInitialize(int)
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    previousState.position = transform.GetPos();
    previousState.orientation = Hx::Quat::FromMtx33(transform.GetOrient());
    currentState = previousState;
    firstState = true;
}

void ReplayPlayer::VActivate()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->RegisterPlayer(this);
}

void ReplayPlayer::VDeactivate()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->UnregisterPlayer(this);
}

void ReplayPlayer::TakeState(const ReplayObjectState& state)
{
    // With no earlier state both ends are the same pose, so the object appears there instead of
    // sliding in from where it was initialised.
    previousState = firstState ? state : currentState;
    currentState = state;
    firstState = false;
}

void ReplayPlayer::Interpolate(float t)
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    // With t = 0.25, an x going from 0 to 8 gives 2.
    transform.SetPos(previousState.position * (1.0f - t) + currentState.position * t);
    Hx::Quat q =
        Hx::Quat::Scale(previousState.orientation, 1.0f - t) + Hx::Quat::Scale(currentState.orientation, t);
    // Opposite or zero quaternions blend to nothing: the orientation then stays as it was.
    const float length = Hx::Quat::Length(q);
    if (length > 1e-6f)
        transform.SetOrient(Hx::Quat::ToMtx33(Hx::Quat::Scale(q, 1.0f / length)));
}

} // namespace Vo
