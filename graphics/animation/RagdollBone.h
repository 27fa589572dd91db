#pragma once
#include "hexmoor/math/Vec3.h"

#include <cstdint>
#include <string>

namespace Hx
{
class GameObject;
}

// One body of a ragdoll and where it hangs from the body before it.
struct RagdollBone
{
    // Empty for the root, whose body is the owner's.
    std::string blueprint;
    // The joint point in the partner body's frame, and in this body's own.
    Hx::Vec3 partnerJoint;
    Hx::Vec3 ownJoint;
    Hx::GameObject* object = nullptr;
    int32_t partner = -1;
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
};
