/*
 * Turns a tree of bone nodes into flat records, then builds one object per record and joins it to
 * its partner. Parsing appends each record before its subtree and its later siblings, so a bone's
 * partner has the lower index. Initialisation relies on this: it puts the owner in the first
 * record and goes upwards, finding each partner's object already made and placed if it could be.
 */
#include "graphics/animation/RagdollLogic.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/constraints/CP_Pos.h"
#include "physics/constraints/CP_RevoluteLimit.h"

#include <cstdio>

namespace
{

Vo::BodyRigid* BodyOf(Hx::GameObject* object)
{
    return object ? Vo::BodyRigid::FromComponent(object->GetComponent(Hx::CID_BodyRigid)) : nullptr;
}

// A missing node gives a joint at the origin of the body's frame.
Hx::Vec3 ReadJoint(Hx::HexialValue* node)
{
    float values[3] = {0.0f, 0.0f, 0.0f};
    if (node)
        Hx::HexialValue::readFloats(node, values, 3, "RagdollLogic::ParseBone");
    return Hx::Vec3(values[0], values[1], values[2]);
}

} // namespace

void RagdollLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    if (stream->IsWriting())
        return;
    Hx::HexialValue* value = stream->GetCurrentValue();
    Hx::HexialValue* skeleton = value && value->isContainer() ? value->findChild("Skeleton") : nullptr;
    if (!skeleton)
        return;
    bones.push_back(RagdollBone());
    const int root = static_cast<int>(bones.size()) - 1;
    if (!skeleton->hasChildren())
        return;
    // ParseBone appends its first record at the current end, so the index is known before the
    // call.
    bones[root].firstChild = static_cast<int>(bones.size());
    ParseBone(skeleton->getFirstChild(), root);
}

void RagdollLogic::ParseBone(Hx::HexialValue* node, int partner)
{
    for (; node; node = node->getNext())
    {
        // The record is reached by index throughout, since the recursive call can grow the vector
        // and move the records.
        const int k = static_cast<int>(bones.size());
        RagdollBone bone;
        bone.partner = partner;
        bones.push_back(bone);
        // A bone without its items gets an empty blueprint, which initialisation skips.
        if (!node->hasChildren())
            Hx::ShowErrorBox(__FILE__, __LINE__, "a ragdoll bone without its blueprint and joints");
        else
        {
            Hx::HexialValue* item = node->getFirstChild();
            bones[k].blueprint = item->getText();
            item = item->getNext();
            bones[k].partnerJoint = ReadJoint(item);
            item = item ? item->getNext() : nullptr;
            bones[k].ownJoint = ReadJoint(item);
            if (Hx::HexialValue* child = node->findChild("Bone"))
            {
                bones[k].firstChild = static_cast<int>(bones.size());
                ParseBone(child, k);
            }
        }
        // By now the subtree is stored, so the next sibling lands at the current end. If the root
        // holds A and C, and A holds B, the order is root 0, A 1, B 2, C 3: A gets nextSibling 3.
        if (node->getNext())
            bones[k].nextSibling = static_cast<int>(bones.size());
        // The following sibling hangs from this bone, which makes a row of siblings a chain: C
        // above gets partner 1.
        partner = k;
    }
}

// A second initialisation would build a second set of bodies on the same records.
void RagdollLogic::VInitialize(int)
{
    // With no records yet the flag stays unset, so a call after reading can still build.
    if (built || bones.empty())
        return;
    built = true;
    bones[0].object = owner;
    for (size_t i = 1; i < bones.size(); ++i)
        BuildBone(bones[i]);
}

// A bone that cannot be made or joined is reported and left out; its descendants then find
// no body to hang from and are left out too.
void RagdollLogic::BuildBone(RagdollBone& bone)
{
    Hx::GameObject* partner = bones[bone.partner].object;
    Vo::BodyRigid* partnerBody = BodyOf(partner);
    if (!partnerBody)
    {
        std::printf("RagdollLogic: bone \"%s\" hangs from an object without a rigid body\n",
                    bone.blueprint.c_str());
        return;
    }
    Hx::GameObject* object =
        G::Factory && !bone.blueprint.empty() ? G::Factory->CreateObject(bone.blueprint.c_str()) : nullptr;
    if (!object)
    {
        std::printf("RagdollLogic: no blueprint \"%s\" for a bone\n", bone.blueprint.c_str());
        return;
    }
    // Stored before the body is looked up: an object without a rigid body is still placed and
    // initialised, but its descendants find no body to join.
    bone.object = object;
    Vo::BodyRigid* body = BodyOf(object);
    if (!body)
        std::printf("RagdollLogic: the bone \"%s\" has no rigid body\n", bone.blueprint.c_str());
    else if (Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance())
    {
        physics->AddConstraint(new Vo::CP_Pos(body, partnerBody, bone.ownJoint, bone.partnerJoint));
        const Hx::Vec3 x(1, 0, 0);
        const Hx::Vec3 y(0, 1, 0);
        const Hx::Vec3 z(0, 0, 1);
        physics->AddConstraint(new Vo::CP_RevoluteLimit(body, partnerBody, x, x, y, z, y, y));
    }
    // Brings the two joint points together for unrotated bodies. A partner at y = 10 with its
    // joint at -1, and a bone with its own joint at 1, put the bone at 10 - 1 - 1 = 8, and both
    // joints at 9.
    object->GetTransform().SetPos(partner->GetTransform().GetLocalPos() + bone.partnerJoint - bone.ownJoint);
    object->Initialize(0);
}
