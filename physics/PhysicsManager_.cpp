/*
 * Steps a rigid-body world at a fixed time step and answers ray casts against the same colliders.
 * Frame time gathers in an accumulator, and each full step taken from it runs one pass: save body
 * states, integrate, refit the moving trees, solve constraints, update controllers, then detect
 * and resolve contacts. Static, kinematic and dynamic colliders each have a list and a tree; the
 * trees propose pairs through a callback, the colliders confirm them, and confirmed contacts wait
 * in a shared vector for the response. The time left over sets the interpolation factor for the
 * bodies. Linked objects are borrowed and not deleted here.
 */
#include "physics/PhysicsManager_.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/ContactBody.h"
#include "physics/ContactResponse.h"
#include "physics/ControllerAbstract.h"
#include "physics/RaySegmentBox.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/WireBox.h"
#include "physics/volumes/TriggerVolumeAbstract.h"

#include <cmath>
#include <initializer_list>

namespace Vo
{

namespace
{

// The cast is unchecked, so the two body lists must hold nothing but BodyRigid components.
BodyRigid* AsBody(Hx::Component* component)
{
    return static_cast<BodyRigid*>(component);
}

ColliderAbstract* AsCollider(Hx::Component* component)
{
    return static_cast<ColliderAbstract*>(component);
}

// One side of a contact for the response. A kinematic body moves the other side with its
// point velocity but is not moved itself.
ContactBody MakeContactBody(const ColliderAbstract* collider, const Hx::Vec3& point)
{
    ContactBody side;
    // A side without a material keeps the friction and restitution that ContactBody starts with.
    if (const CollisionMaterial* material = collider->GetMaterial())
    {
        side.friction = material->Friction;
        side.restitution = material->Restitution;
    }
    BodyRigid* body = collider->GetBody();
    if (!body)
        return side;
    side.leverArm = point - body->GetWorldCenterOfMass();
    // Velocity of the contact point itself, spin included. With linear (1, 0, 0), angular (0, 0,
    // 2) and lever arm (0, 1, 0), the cross product is (-2, 0, 0) and the point moves at (-1, 0,
    // 0).
    side.pointVelocity = body->GetLinearVelocity() + body->GetAngularVelocity().Cross(side.leverArm);
    if (body->IsKinematic())
        return side;
    side.inverseInertia = body->GetWorldInverseInertia();
    side.inverseMass = body->GetInverseMass();
    // These point into the body rather than at copies, so a ContactBody must not outlive its body.
    // The lever arm and point velocity above are snapshots and do not follow later changes.
    side.position = &body->GetPosition();
    side.linearVelocity = &body->GetLinearVelocity();
    side.angularVelocity = &body->GetAngularVelocity();
    return side;
}

// Builds the record from one side's view: the caller passes that side's own point, normal and
// body, and the relative velocity is the other side's motion as seen from this one. If the other
// point moves at (3, 0, 0) and this one at (1, 0, 0), the record holds (2, 0, 0). Without a body
// the two velocities keep their defaults.
CollectedCollision Collected(const Hx::Vec3& point, const Hx::Vec3& normal, const ContactBody& self,
                             const ContactBody& other, const BodyRigid* body, ColliderAbstract* otherCollider)
{
    CollectedCollision record;
    record.point = point;
    record.normal = normal;
    record.relativeVelocity = other.pointVelocity - self.pointVelocity;
    if (body)
    {
        record.linearVelocity = body->GetLinearVelocity();
        record.angularVelocity = body->GetAngularVelocity();
    }
    record.other = otherCollider;
    return record;
}

} // namespace

PhysicsManager_* PhysicsManager_::instance = nullptr;

// The latest manager constructed becomes the shared instance. AcceptPair is static and reaches the
// pair list through the context pointer given here, so the manager must stay at this address while
// its trees are in use; RayFilter needs no manager state and gets no context.
PhysicsManager_::PhysicsManager_()
{
    instance = this;
    staticTree.SetPairCallback(&PhysicsManager_::AcceptPair, this);
    kinematicTree.SetPairCallback(&PhysicsManager_::AcceptPair, this);
    dynamicTree.SetPairCallback(&PhysicsManager_::AcceptPair, this);
    staticTree.SetRayCallback(&PhysicsManager_::RayFilter);
    kinematicTree.SetRayCallback(&PhysicsManager_::RayFilter);
    dynamicTree.SetRayCallback(&PhysicsManager_::RayFilter);
}

// Members still linked are let go, so that nothing leaves these lists after they are gone.
PhysicsManager_::~PhysicsManager_()
{
    // Taking the first entry until none is left avoids iterating over a list that is being
    // changed. Membership goes back to None so that a later RemoveCollider returns at once instead
    // of touching the trees.
    for (Hx::ComponentList* list : {&dynamicColliders, &kinematicColliders, &staticColliders})
        while (Hx::Component* component = list->First())
        {
            AsCollider(component)->membership = ColliderAbstract::Membership::None;
            list->Remove(component);
        }
    dynamicBodies.Clear();
    kinematicBodies.Clear();
    controllers.Clear();
    collectors.Clear();
    triggerVolumes.Clear();
    // The bodies still own the constraints and delete them when they deactivate.
    constraints.Clear();
    // A newer manager may have taken over the instance, in which case it is left in place.
    if (instance == this)
        instance = nullptr;
}

// Resets the clock and settings and loads the materials; lists and trees are not touched, so
// objects linked earlier stay linked.
void PhysicsManager_::VInitialize()
{
    accumulator = 0.0f;
    fixedStep = DefaultFixedStep;
    debugDrawing = false;
    singlePassMode = false;
    gravity = DefaultGravity;
    materials.LoadCollisionMaterials();
}

// Runs as many fixed passes as the gathered time holds. With a step of 0.02, 0.01 left over and a
// frame of 0.035, the accumulator reaches 0.045, two passes run and 0.005 remains for the next
// frame.
void PhysicsManager_::VUpdate(float dt)
{
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        DebugDrawTriggerVolumes();
        return;
    }
    // A frame without time leaves everything as it was, including the records the collectors hold
    // from the last frame that had time.
    if (dt == 0.0f)
        return;
    // Cleared once per frame and not per pass, so a collector gathers the contacts of all passes
    // in this frame.
    ClearCollectors();
    // Limits how many passes one long frame can demand; time beyond the limit is dropped, not
    // caught up later.
    dt = Min(dt, MaxFrameTime);
    if (singlePassMode)
        SinglePass(dt);
    else if (fixedStep > 0.0f)
    {
        // Volumes act once per frame with the whole frame time, before the passes, and do not act
        // at all in single-pass mode. The test for a positive step above also keeps the loop below
        // from running forever.
        ApplyTriggerVolumes(dt);
        accumulator += dt;
        while (accumulator >= fixedStep)
        {
            Pass(dt);
            accumulator -= fixedStep;
        }
    }
    if (debugDrawing)
        DebugDraw();
    InterpolateTransforms();
}

void PhysicsManager_::StepAndDetect(bool solveConstraints, float dt)
{
    // The order matters: states are saved before anything moves, so they mark the start of the
    // pass for RestoreBodyStates and for interpolation. Detection comes last, after bodies,
    // constraints and controllers have had their turn.
    SaveBodyStates();
    IntegrateBodies();
    if (solveConstraints)
        SolveConstraints(dt);
    UpdateControllers();
    DetectCollisions();
}

void PhysicsManager_::Pass(float dt)
{
    StepAndDetect(true, dt);
    ResolveContacts();
    if (debugDrawing)
        DebugDrawContacts();
}

// The world stands still with its contacts in view: one pass is found and then undone.
void PhysicsManager_::SinglePass(float dt)
{
    StepAndDetect(true, dt);
    if (debugDrawing)
        DebugDrawContacts();
    // Contacts are not resolved on this path, so collectors get no records from it, and putting
    // the bodies back lets the next frame start from the same state.
    RestoreBodyStates();
}

// Advances a world held in single-pass mode by one fixed step that is kept, since nothing restores
// the states afterwards. Constraints are not solved, so the zero time passed along goes unused.
// Outside that mode the call does nothing.
void PhysicsManager_::DebugStep()
{
    if (!singlePassMode)
        return;
    StepAndDetect(false, 0.0f);
    ResolveContacts();
}

void PhysicsManager_::SolveConstraints(float dt)
{
    // Solving one constraint can disturb another that shares a body, so the whole list is swept
    // several times to bring them closer to agreement. Solve must not add or remove constraints,
    // because the list is being iterated.
    for (int sweep = 0; sweep < ConstraintSweeps; ++sweep)
        for (ConstraintAbstract* constraint : constraints)
            constraint->Solve(dt);
}

// Listing the constraint makes the passes solve it, and linking makes its bodies know of it;
// RemoveConstraint undoes both, so the two calls belong in pairs.
void PhysicsManager_::AddConstraint(ConstraintAbstract* constraint)
{
    constraints.PushBack(constraint);
    constraint->LinkToBodies();
}

// Hands the unlinked constraint back without deleting it, so from here on its fate is up to the
// caller.
ConstraintAbstract* PhysicsManager_::RemoveConstraint(ConstraintAbstract* constraint)
{
    constraints.Remove(constraint);
    constraint->UnlinkFromBodies();
    return constraint;
}

// Offers the dynamic colliders to each volume in turn; kinematic and static ones are never
// offered. EndApply is called once the volume has seen them all, even when there were none.
void PhysicsManager_::ApplyTriggerVolumes(float dt)
{
    triggerVolumes.ForEach(
        [this, dt](Hx::Component* component)
        {
            TriggerVolumeAbstract* volume = static_cast<TriggerVolumeAbstract*>(component);
            for (Hx::Component* collider : dynamicColliders)
                volume->ApplyToCollider(dt, AsCollider(collider));
            volume->EndApply();
        });
}

void PhysicsManager_::DebugDrawTriggerVolumes()
{
    for (Hx::Component* component : triggerVolumes)
        static_cast<TriggerVolumeAbstract*>(component)->DebugDraw();
}

void PhysicsManager_::AddTriggerVolume(TriggerVolumeAbstract* volume)
{
    triggerVolumes.PushBack(volume);
}

void PhysicsManager_::RemoveTriggerVolume(TriggerVolumeAbstract* volume)
{
    triggerVolumes.Remove(volume);
}

void PhysicsManager_::ClearCollectors()
{
    for (Hx::Component* component : collectors)
        static_cast<CollisionInfoCollector*>(component)->Clear();
}

void PhysicsManager_::SaveBodyStates()
{
    for (Hx::Component* component : dynamicBodies)
        AsBody(component)->SaveState();
    for (Hx::Component* component : kinematicBodies)
        AsBody(component)->SaveState();
}

void PhysicsManager_::RestoreBodyStates()
{
    for (Hx::Component* component : dynamicBodies)
        AsBody(component)->RestoreState();
    for (Hx::Component* component : kinematicBodies)
        AsBody(component)->RestoreState();
}

void PhysicsManager_::IntegrateBodies()
{
    // Up is positive z, so a positive gravity value pulls downwards.
    const Hx::Vec3 fall(0.0f, 0.0f, -gravity);
    for (Hx::Component* component : dynamicBodies)
    {
        BodyRigid* body = AsBody(component);
        // Only a body that is dynamic now takes up its gravity: one whose flag turned
        // kinematic would store it up and leap with it when the flag turns back.
        if (!body->IsKinematic())
            body->AddAcceleration(fall);
        body->Integrate(fixedStep);
    }
    for (Hx::Component* component : kinematicBodies)
        AsBody(component)->Integrate(fixedStep);
    // Boxes must be refitted after the bodies move and before DetectCollisions, or the trees would
    // propose pairs from the previous positions. Static colliders are left out; see
    // RebuildStaticColliders.
    RefitColliders(dynamicColliders, dynamicTree);
    RefitColliders(kinematicColliders, kinematicTree);
}

void PhysicsManager_::RefitColliders(const Hx::ComponentList& list, ColliderTree& tree)
{
    for (Hx::Component* component : list)
    {
        ColliderAbstract* collider = AsCollider(component);
        // The bounds are taken after the transform is brought up to date, and the tree gets them
        // last. A collider without a body is reported but still refitted, with zero velocity.
        collider->UpdateTransform();
        collider->UpdateBounds();
        const BodyRigid* body = collider->GetBody();
        if (!body)
            Hx::ShowErrorBox(__FILE__, __LINE__, "Collider without a body among the moving colliders");
        tree.Update(collider, collider->GetBounds(), body ? body->GetLinearVelocity() : Hx::Vec3());
    }
}

void PhysicsManager_::UpdateControllers()
{
    const float step = fixedStep;
    controllers.ForEach([step](Hx::Component* component)
                        { static_cast<ControllerAbstract*>(component)->VUpdate(step); });
}

// Called by the trees for candidate pairs. Both colliders need a material and the two materials
// must pair, so a collider without one never makes a contact here, though rays can still hit it.
// The pair is only stored; the exact test waits until all queries are done.
void PhysicsManager_::AcceptPair(void* context, ColliderAbstract* a, ColliderAbstract* b)
{
    const CollisionMaterial* ma = a->GetMaterial();
    const CollisionMaterial* mb = b->GetMaterial();
    if (ma && mb && CollisionMaterial::Pairs(*ma, *mb))
        static_cast<PhysicsManager_*>(context)->pairs.push_back({a, b});
}

void PhysicsManager_::DetectCollisions()
{
    contacts.clear();
    pairs.clear();
    // Two leaves and their parent at least: a lone collider has no pair.
    if (dynamicTree.GetCount() >= 3)
        dynamicTree.QuerySelf();
    // Only the dynamic tree asks, so a pair always includes a dynamic collider: kinematic against
    // static and kinematic against kinematic are never tested.
    dynamicTree.QueryTree(staticTree);
    dynamicTree.QueryTree(kinematicTree);
    // One record is reused for all pairs; AddContact stores a copy, so the next Collide may
    // overwrite it.
    CollisionInfo record;
    for (const ColliderPair& pair : pairs)
        if (pair.first->Collide(record, pair.second))
            AddContact(record);
}

// Separates reporting from rejecting. Non-finite normals, points or depths are dropped, the depth
// without a message, because one such value would spread through the velocities of the bodies it
// touched. A finite normal of the wrong length is reported but kept.
void PhysicsManager_::AddContact(const CollisionInfo& contact)
{
    const Hx::Vec3& n = contact.normal;
    if (std::fabs(n.x) < 0.0001f && std::fabs(n.y) < 0.0001f && std::fabs(n.z) < 0.0001f)
        Hx::ShowErrorBox(__FILE__, __LINE__, "Zero Vec for Normal");
    const bool finiteNormal = Hx::AABB::IsFinite(n);
    if (!finiteNormal)
        Hx::ShowErrorBox(__FILE__, __LINE__, "Non-Real Normal");
    const bool finiteA = Hx::AABB::IsFinite(contact.pointOnA);
    if (!finiteA)
        Hx::ShowErrorBox(__FILE__, __LINE__, "Non-Real Intersect Pos");
    const bool finiteB = Hx::AABB::IsFinite(contact.pointOnB);
    if (!finiteB)
        Hx::ShowErrorBox(__FILE__, __LINE__, "Non-Real Intersect Pos");
    // Compares the squared length, which lets the length stray by about half a percent: 1.004
    // gives 1.008 and passes, 1.01 gives 1.0201 and is reported.
    if (std::fabs(n.LengthSq() - 1.0f) > 0.01f)
        Hx::ShowErrorBox(__FILE__, __LINE__, "Non-Normalized Normal");
    if (!finiteNormal || !finiteA || !finiteB || !std::isfinite(contact.depth))
        return;
    contacts.push_back(contact);
}

void PhysicsManager_::ResolveContacts()
{
    for (const CollisionInfo& contact : contacts)
        ResolveContact(contact);
}

// Contacts are handled one after another, so each one reads velocities already changed by those
// before it in the same pass.
void PhysicsManager_::ResolveContact(const CollisionInfo& contact)
{
    const ContactBody a = MakeContactBody(contact.a, contact.pointOnA);
    const ContactBody b = MakeContactBody(contact.b, contact.pointOnB);
    // Records are taken before the response below, so they hold the velocities from before this
    // contact's impulse. The normal is flipped for the first collider, giving each side its own
    // direction.
    if (CollisionInfoCollector* collector = contact.a->GetCollector())
        collector->Add(Collected(contact.pointOnA, -contact.normal, a, b, contact.a->GetBody(), contact.b));
    if (CollisionInfoCollector* collector = contact.b->GetCollector())
        collector->Add(Collected(contact.pointOnB, contact.normal, b, a, contact.b->GetBody(), contact.a));
    CorrectPenetration(contact, a, b);
    ApplyContactImpulse(contact, a, b);
}

void PhysicsManager_::InterpolateTransforms()
{
    // After the stepping loop the remainder is below one step, so the factor lies from 0 up to but
    // not including 1: 0.005 left of a 0.02 step gives 0.25. With stepping turned off the factor
    // is 1.
    const float f = fixedStep > 0.0f ? accumulator / fixedStep : 1.0f;
    for (Hx::Component* component : dynamicBodies)
        AsBody(component)->Interpolate(f);
    for (Hx::Component* component : kinematicBodies)
        AsBody(component)->Interpolate(f);
}

void PhysicsManager_::GetInterpolatedState(const BodyRigid* body, float t, Hx::Vec3& position,
                                           Hx::Quat& orientation) const
{
    const float f = (accumulator - t) / fixedStep;
    position = body->GetSavedPosition() * (1.0f - f) + body->GetPosition() * f;
    orientation = body->GetSavedQuaternion();
}

// Sorts the collider by its body at this moment. If the body later turns kinematic or dynamic, the
// collider stays where it is until added again, which first removes it from its old place. The
// bounds go into the tree as they stand, so they must be current beforehand.
void PhysicsManager_::AddCollider(ColliderAbstract* collider)
{
    using Membership = ColliderAbstract::Membership;
    if (collider->membership != Membership::None)
        RemoveCollider(collider);
    const BodyRigid* body = collider->GetBody();
    if (!body)
    {
        collider->membership = Membership::Static;
        staticColliders.PushBack(collider);
        staticTree.Insert(collider->GetBounds(), collider);
    }
    else if (body->IsKinematic())
    {
        collider->membership = Membership::Kinematic;
        kinematicColliders.PushBack(collider);
        kinematicTree.Insert(collider->GetBounds(), collider);
    }
    else
    {
        collider->membership = Membership::Dynamic;
        dynamicColliders.PushBack(collider);
        dynamicTree.Insert(collider->GetBounds(), collider);
    }
}

// Goes by the membership stored when the collider was added, not by its body's present state, so
// it finds the right list and tree even if the body has changed since. Calling it for an unlinked
// collider is harmless.
void PhysicsManager_::RemoveCollider(ColliderAbstract* collider)
{
    using Membership = ColliderAbstract::Membership;
    switch (collider->membership)
    {
    case Membership::None:
        return;
    case Membership::Static:
        staticColliders.Remove(collider);
        // A collider of a cleared static tree is no longer in it.
        if (collider->GetProxyIndex() != ColliderTree::NullNode)
            staticTree.Remove(collider);
        break;
    case Membership::Kinematic:
        kinematicColliders.Remove(collider);
        kinematicTree.Remove(collider);
        break;
    case Membership::Dynamic:
        dynamicColliders.Remove(collider);
        dynamicTree.Remove(collider);
        break;
    }
    collider->membership = Membership::None;
}

void PhysicsManager_::AddBody(BodyRigid* body, bool kinematic)
{
    (kinematic ? kinematicBodies : dynamicBodies).PushBack(body);
}

// Nothing here remembers which list a body joined, so pass the same flag as in AddBody, even if
// the body's own kinematic state has changed meanwhile.
void PhysicsManager_::RemoveBody(BodyRigid* body, bool kinematic)
{
    (kinematic ? kinematicBodies : dynamicBodies).Remove(body);
}

void PhysicsManager_::AddController(ControllerAbstract* controller)
{
    controllers.PushBack(controller);
}

void PhysicsManager_::RemoveController(ControllerAbstract* controller)
{
    controllers.Remove(controller);
}

void PhysicsManager_::AddCollector(CollisionInfoCollector* collector)
{
    collectors.PushBack(collector);
}

void PhysicsManager_::RemoveCollector(CollisionInfoCollector* collector)
{
    collectors.Remove(collector);
}

// Passes never refit static colliders, so this must be called after any of them has been moved;
// until then the tree keeps their old boxes.
void PhysicsManager_::RebuildStaticColliders()
{
    for (Hx::Component* component : staticColliders)
    {
        ColliderAbstract* collider = AsCollider(component);
        collider->UpdateTransform();
        collider->UpdateBounds();
    }
    staticTree.Rebuild();
}

// Empties only the tree. The colliders stay listed as static, so RayCastColliders still finds
// them, while contacts and the tree-based ray casts do not. Resetting the index tells
// RemoveCollider to skip the tree.
void PhysicsManager_::ClearStaticTree()
{
    staticTree.Clear();
    for (Hx::Component* component : staticColliders)
        AsCollider(component)->SetProxyIndex(ColliderTree::NullNode);
}

// Exact ray test for one collider, used by the trees and directly by RayCastAmong so that both
// follow the same rules. A collider on layer 0 matches no mask and is never hit. The outputs are
// written only when it returns true.
bool PhysicsManager_::RayFilter(float& t, Hx::Vec3& normal, ColliderAbstract* collider,
                                const Hx::Vec3& origin, const Hx::Vec3& delta,
                                const ColliderTree::RayFilter& filter)
{
    if (collider == filter.ignore || (collider->GetLayer() & filter.layerMask) == 0)
        return false;
    RayCastHit hit;
    if (!collider->RayTest(hit, origin, delta))
        return false;
    t = hit.t;
    normal = hit.normal;
    return true;
}

bool PhysicsManager_::RayCastTrees(std::initializer_list<ColliderTree*> trees, const Hx::Vec3& origin,
                                   const Hx::Vec3& delta, const ColliderAbstract* ignore, RayCastHit& hit)
{
    const ColliderTree::RayFilter filter{ignore, 0xFFFF};
    RayCastHit nearest;
    // Starts beyond the end of the segment, so a hit at exactly 1 still counts as nearer than
    // none.
    nearest.t = 1.1f;
    for (ColliderTree* tree : trees)
        OfferTreeHit(*tree, origin, delta, filter, nearest);
    return TakeNearest(nearest, origin, delta, hit);
}

void PhysicsManager_::OfferTreeHit(ColliderTree& tree, const Hx::Vec3& origin, const Hx::Vec3& delta,
                                   const ColliderTree::RayFilter& filter, RayCastHit& nearest)
{
    float t;
    Hx::Vec3 normal;
    ColliderAbstract* collider = nullptr;
    // The strict comparison keeps the earlier hit on a tie, which makes the order in which callers
    // offer their trees significant.
    if (tree.RayQuery(t, normal, collider, origin, delta, filter) && t < nearest.t)
    {
        nearest.t = t;
        nearest.normal = normal;
        nearest.collider = collider;
    }
}

bool PhysicsManager_::TakeNearest(const RayCastHit& nearest, const Hx::Vec3& origin, const Hx::Vec3& delta,
                                  RayCastHit& hit)
{
    // Written as a negated test so that a NaN fraction is refused as well. The caller's hit is
    // left untouched on a miss.
    if (!nearest.collider || !(nearest.t <= 1.0f))
        return false;
    hit = nearest;
    // The fraction runs along the whole of delta: origin (0, 0, 10), delta (0, 0, -20) and 0.4
    // give the point (0, 0, 2).
    hit.point = origin + delta * nearest.t;
    return true;
}

bool PhysicsManager_::RayCast(const Hx::Vec3& origin, const Hx::Vec3& delta, const ColliderAbstract* ignore,
                              RayCastHit& hit)
{
    return RayCastTrees({&kinematicTree, &staticTree, &dynamicTree}, origin, delta, ignore, hit);
}

// Collects the moving colliders near a region once, so that several RayCastAmong calls can share
// the result. The box must enclose the segments to be cast, or hits outside it are missed. The
// lists hold plain pointers and copied boxes, so gather again after colliders move or are removed.
void PhysicsManager_::GatherMovingColliders(const Hx::AABB& box, MovingColliders& found)
{
    found.kinematic.clear();
    found.dynamic.clear();
    kinematicTree.QueryBox(box, found.kinematic);
    dynamicTree.QueryBox(box, found.dynamic);
}

bool PhysicsManager_::RayCastAmong(const MovingColliders& moving, const Hx::Vec3& origin,
                                   const Hx::Vec3& delta, const ColliderAbstract* ignore, RayCastHit& hit)
{
    const ColliderTree::RayFilter filter{ignore, 0xFFFF};
    const Hx::SegmentSlabs segment = Hx::RaySegment(origin, delta);
    RayCastHit nearest;
    nearest.t = 1.1f;
    // A list stands for its tree: a leaf is tested when the segment enters its box before the
    // list's nearest hit so far, and the list's hit replaces the best only when nearer, so
    // that on a tie the earlier tree still wins.
    const auto among = [&](const std::vector<std::pair<ColliderAbstract*, Hx::AABB>>& list)
    {
        RayCastHit inList;
        inList.t = 1.0f;
        for (const auto& [collider, box] : list)
        {
            float entry;
            float t;
            Hx::Vec3 normal;
            // The operands run from cheap to costly, and the order is required: entry is set by
            // the box test and t by RayFilter, so neither may be read earlier.
            if (segment.Enter(box.min, box.max, entry) && entry < inList.t &&
                RayFilter(t, normal, collider, origin, delta, filter) && t < inList.t)
            {
                inList.t = t;
                inList.normal = normal;
                inList.collider = collider;
            }
        }
        if (inList.collider && inList.t < nearest.t)
            nearest = inList;
    };
    // The same order as in RayCast, with only the static tree queried afresh.
    among(moving.kinematic);
    OfferTreeHit(staticTree, origin, delta, filter, nearest);
    among(moving.dynamic);
    return TakeNearest(nearest, origin, delta, hit);
}

bool PhysicsManager_::RayCastNoDynamic(const Hx::Vec3& origin, const Hx::Vec3& delta,
                                       const ColliderAbstract* ignore, RayCastHit& hit)
{
    return RayCastTrees({&kinematicTree, &staticTree}, origin, delta, ignore, hit);
}

bool PhysicsManager_::RayCastStatic(const Hx::Vec3& origin, const Hx::Vec3& delta, RayCastHit& hit)
{
    return RayCastTrees({&staticTree}, origin, delta, nullptr, hit);
}

// Walks the lists instead of the trees, so it does not depend on tree contents or boxes, at the
// cost of testing every collider with a layer.
bool PhysicsManager_::RayCastColliders(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    float best = 1.1f;
    for (const Hx::ComponentList* list : {&dynamicColliders, &kinematicColliders, &staticColliders})
        for (Hx::Component* component : *list)
        {
            ColliderAbstract* collider = AsCollider(component);
            if (collider->GetLayer() == 0)
                continue;
            RayCastHit candidate;
            if (collider->RayTest(candidate, origin, delta) && candidate.t < best)
            {
                best = candidate.t;
                hit = candidate;
                hit.collider = collider;
            }
        }
    // A candidate between 1 and 1.1 may already have been written to hit, so its contents count
    // only when this returns true.
    return best <= 1.0f;
}

void PhysicsManager_::DebugDraw()
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    const Hx::Vec3 green(0, 1, 0);
    draw->VSetLineColor(green);
    draw->VSetShapeColor(green);
    for (Hx::Component* component : dynamicBodies)
        AsBody(component)->DebugDraw();
    for (Hx::Component* component : kinematicBodies)
        AsBody(component)->DebugDraw();
    for (Hx::Component* component : dynamicColliders)
    {
        ColliderAbstract* collider = AsCollider(component);
        collider->DebugDraw();
        draw->VSetLineColor(Hx::Vec3(0.5f, 0.5f, 0.5f));
        const Hx::AABB box = collider->GetBounds();
        // The box is aligned to the world axes, hence the identity rotation, and is drawn from
        // half extents: corners (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
        DrawWireBox(*draw, box.Centre(), Hx::Mtx33::Identity(), (box.max - box.min) * 0.5f);
    }
    for (Hx::Component* component : kinematicColliders)
        AsCollider(component)->DebugDraw();
    const float step = fixedStep;
    controllers.ForEach([step](Hx::Component* component)
                        { static_cast<ControllerAbstract*>(component)->DebugDraw(step); });
    for (Hx::Component* component : staticColliders)
        AsCollider(component)->DebugDraw();
}

void PhysicsManager_::DebugDrawContacts()
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    // The contacts stay in the vector until the next detection, so they can be drawn after being
    // resolved, at the points where they were found. The two normals are drawn in opposite
    // directions, half a unit long, to tell the sides apart.
    for (const CollisionInfo& contact : contacts)
    {
        draw->VSetLineColor(Hx::Vec3(1, 0, 1));
        draw->VDrawLine(contact.pointOnA, contact.pointOnA + contact.normal * 0.5f);
        draw->VSetShapeColor(Hx::Vec3(0, 0, 1));
        draw->VDrawPoint(contact.pointOnA);
        draw->VSetLineColor(Hx::Vec3(0.3f, 0.8f, 0));
        draw->VDrawLine(contact.pointOnB, contact.pointOnB - contact.normal * 0.5f);
        draw->VSetShapeColor(Hx::Vec3(0, 0.5f, 0.1f));
        draw->VDrawPoint(contact.pointOnB);
    }
}

} // namespace Vo
