#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

namespace Hx
{
class GameObject;
}

// The state of a laser gate's beams and what the gates share: how a beam looks in each state,
// the state machine that arms the gate while the viewer is within 200 units, and the removal
// of the beams.
enum LaserState : int
{
    LaserOff = 0,
    LaserWarmUp = 1,
    LaserCharge = 2,
    LaserFire = 3,
    LaserShutDown = 4,
};

// One beam's colours, lights and visibility, the owner's light and the laser-intensity parameter
// for this state. With `applyHits`, a firing beam whose bit is set in `hitMask` heats the car by
// 3000 a second of the frame time. Off and Fire restart the timer.
void UpdateLaserLook(const Hx::GameObjectHandle& beam, LaserState state, Hx::GameObject* owner, float& timer,
                     float duration, bool applyHits, unsigned hitMask, int beamIndex);
// Once per update, after the looks.
void UpdateLaserState(float& timer, LaserState& state, float& duration, Hx::GameObject* owner);
void DestroyBeams(std::vector<Hx::GameObjectHandle>& beams);
