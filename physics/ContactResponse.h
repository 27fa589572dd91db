#pragma once
#include "physics/CollisionInfo.h"
#include "physics/ContactBody.h"

namespace Vo
{

// The response to one contact, side a and side b built before either step: first a
// positional correction, then one impulse along the normal with restitution and a Coulomb
// friction impulse along the sliding direction. No iteration: each contact once per pass.

// Moves the two positions apart along the normal: a quarter of the depth beyond a slop of
// 0.02, shared by inverse mass.
void CorrectPenetration(const CollisionInfo& contact, const ContactBody& a, const ContactBody& b);
// Changes the bodies' velocities when they approach: restitution is the smaller of the two
// sides', friction the larger.
void ApplyContactImpulse(const CollisionInfo& contact, const ContactBody& a, const ContactBody& b);

} // namespace Vo
