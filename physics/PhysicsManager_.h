#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/objects/Component.h"
#include "physics/CollisionInfo.h"
#include "physics/CollisionMaterialTable.h"
#include "physics/DynamicAABBTree.h"
#include "physics/RayCastHit.h"
#include "physics/constraints/ConstraintAbstract.h"
#include "physics/narrowphase/ContactSink.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace Vo
{

class BodyRigid;
class ColliderAbstract;
class CollisionInfoCollector;
class ControllerAbstract;
class TriggerVolumeAbstract;

// The simulated world: the bodies, colliders, controllers and collectors that link
// themselves in while they are active, advanced in fixed passes (0.005 s by default) with
// the remainder of a frame carried to the next, contacts found through three bounding-box
// trees and resolved with one impulse sweep, and the poses written back into the objects'
// transforms once per frame, interpolated between the last two passes. +Z is up; gravity
// pulls along -Z. It answers the game's ray casts.
class PhysicsManager_ : public Hx::ISystem, public ContactSink
{
public:
    using ColliderTree = Hx::DynamicAABBTree<ColliderAbstract>;
    using ColliderPair = std::pair<ColliderAbstract*, ColliderAbstract*>;

    static constexpr float DefaultFixedStep = 0.005f;
    static constexpr float DefaultGravity = 25.0f;
    // A frame simulates at most this long, so a slow frame costs at most about 20 passes.
    static constexpr float MaxFrameTime = 0.1f;

    PhysicsManager_();
    ~PhysicsManager_() override;
    PhysicsManager_(const PhysicsManager_&) = delete;
    PhysicsManager_& operator=(const PhysicsManager_&) = delete;

    static PhysicsManager_* GetInstance() { return instance; }

    const char* VName() override { return "Physics"; }
    // Resets the step, the gravity and the developer switches and loads the materials.
    void VInitialize() override;
    void VUpdate(float dt) override;

    // The nearest hit of origin + t * delta, t in [0, 1), through the kinematic, static and
    // dynamic trees (on a tie the earlier tree wins); colliders whose material has no layer
    // are never hit. On a miss the record is left as it was.
    bool RayCast(const Hx::Vec3& origin, const Hx::Vec3& delta, const ColliderAbstract* ignore,
                 RayCastHit& hit);
    bool RayCastNoDynamic(const Hx::Vec3& origin, const Hx::Vec3& delta, const ColliderAbstract* ignore,
                          RayCastHit& hit);
    bool RayCastStatic(const Hx::Vec3& origin, const Hx::Vec3& delta, RayCastHit& hit);
    // The kinematic and dynamic colliders whose tree boxes meet a box, gathered once for rays
    // that all lie in it (a car's wheels), so that each of those rays walks only the static tree.
    struct MovingColliders
    {
        std::vector<std::pair<ColliderAbstract*, Hx::AABB>> kinematic;
        std::vector<std::pair<ColliderAbstract*, Hx::AABB>> dynamic;
    };
    void GatherMovingColliders(const Hx::AABB& box, MovingColliders& found);
    // RayCast for a ray inside the box the colliders were gathered in, between the trees'
    // changes: the same hit, but the moving colliders are tested from the gathered lists.
    bool RayCastAmong(const MovingColliders& moving, const Hx::Vec3& origin, const Hx::Vec3& delta,
                      const ColliderAbstract* ignore, RayCastHit& hit);
    // Every collider's own ray test, without the trees; the record is as the test filled it.
    bool RayCastColliders(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta);

    // Checks the contact and appends it to this pass's contacts; a contact that is not
    // finite is reported and dropped, so that it cannot spread into the bodies.
    void AddContact(const CollisionInfo& contact) override;
    CollisionMaterial* FindCollisionMaterial(const std::string& name)
    {
        return materials.FindCollisionMaterial(name);
    }
    CollisionMaterialTable& GetMaterials() { return materials; }

    // Static without a body, else by the body's kinematic flag, decided now: the collider
    // stays where it joined until it leaves.
    void AddCollider(ColliderAbstract* collider);
    void RemoveCollider(ColliderAbstract* collider);
    void AddBody(BodyRigid* body, bool kinematic);
    void RemoveBody(BodyRigid* body, bool kinematic);
    void AddController(ControllerAbstract* controller);
    void RemoveController(ControllerAbstract* controller);
    void AddCollector(CollisionInfoCollector* collector);
    void RemoveCollector(CollisionInfoCollector* collector);
    void AddTriggerVolume(TriggerVolumeAbstract* volume);
    void RemoveTriggerVolume(TriggerVolumeAbstract* volume);
    // Links the constraint into this system's list and into the lists of its bodies that are
    // set; removing undoes both and hands the constraint back.
    void AddConstraint(ConstraintAbstract* constraint);
    ConstraintAbstract* RemoveConstraint(ConstraintAbstract* constraint);
    // Ten sweeps over every constraint in list order, even for a single one.
    void SolveConstraints(float dt);
    static constexpr int ConstraintSweeps = 10;

    // Refreshes every static collider's pose and box and builds the static tree top-down:
    // once a level's objects stand.
    void RebuildStaticColliders();
    // When a level is loaded and left. The static colliders are marked as out of the tree.
    void ClearStaticTree();

    bool ToggleSinglePassMode() { return singlePassMode = !singlePassMode; }
    bool IsSinglePassMode() const { return singlePassMode; }
    void SetSinglePassMode(bool on) { singlePassMode = on; }
    // In single-pass mode: one real pass of the frozen world, contacts resolved.
    void DebugStep();
    bool IsDebugDrawing() const { return debugDrawing; }
    void SetDebugDrawing(bool on) { debugDrawing = on; }

    // The body's position t seconds before the end of the simulated time, between its saved
    // and its current position, and its saved orientation.
    void GetInterpolatedState(const BodyRigid* body, float t, Hx::Vec3& position,
                              Hx::Quat& orientation) const;

    float GetAccumulator() const { return accumulator; }
    // A level's world steps from a clean start, so that a run plays the same whatever the
    // frames before the level left over.
    void ResetAccumulator() { accumulator = 0.0f; }
    float GetGravity() const { return gravity; }
    void SetGravity(float value) { gravity = value; }

    const Hx::ComponentList& GetDynamicBodies() const { return dynamicBodies; }
    const Hx::ComponentList& GetKinematicBodies() const { return kinematicBodies; }
    const Hx::ComponentList& GetDynamicColliders() const { return dynamicColliders; }
    const Hx::ComponentList& GetKinematicColliders() const { return kinematicColliders; }
    const Hx::ComponentList& GetStaticColliders() const { return staticColliders; }
    const Hx::ComponentList& GetControllers() const { return controllers; }
    const Hx::ComponentList& GetCollectors() const { return collectors; }
    const ConstraintList& GetConstraints() const { return constraints; }
    const ColliderTree& GetStaticTree() const { return staticTree; }
    const ColliderTree& GetKinematicTree() const { return kinematicTree; }
    const ColliderTree& GetDynamicTree() const { return dynamicTree; }
    // The contacts of the last pass.
    const std::vector<CollisionInfo>& GetContacts() const { return contacts; }

    // Public: a level may change it (the campaign outro runs its scene at 0.03).
    float fixedStep = DefaultFixedStep;

private:
    static void AcceptPair(void* context, ColliderAbstract* a, ColliderAbstract* b);
    static bool RayFilter(float& t, Hx::Vec3& normal, ColliderAbstract* collider, const Hx::Vec3& origin,
                          const Hx::Vec3& delta, const ColliderTree::RayFilter& filter);
    // The casts through the given trees, in order.
    bool RayCastTrees(std::initializer_list<ColliderTree*> trees, const Hx::Vec3& origin,
                      const Hx::Vec3& delta, const ColliderAbstract* ignore, RayCastHit& hit);
    // The tree's hit replaces the nearest so far only when nearer (on a tie the earlier wins).
    static void OfferTreeHit(ColliderTree& tree, const Hx::Vec3& origin, const Hx::Vec3& delta,
                             const ColliderTree::RayFilter& filter, RayCastHit& nearest);
    static bool TakeNearest(const RayCastHit& nearest, const Hx::Vec3& origin, const Hx::Vec3& delta,
                            RayCastHit& hit);

    // The start every kind of pass shares: states saved, bodies moved, controllers stepped,
    // this pass's contacts found but not yet resolved. The developer's single step leaves
    // the constraints out.
    void StepAndDetect(bool solveConstraints, float dt);
    // dt: the clamped frame time, which the constraints are given.
    void Pass(float dt);
    void SinglePass(float dt);
    // Each volume acts on every dynamic-body collider once per frame, before the passes.
    void ApplyTriggerVolumes(float dt);
    void DebugDrawTriggerVolumes();
    void ClearCollectors();
    void SaveBodyStates();
    void RestoreBodyStates();
    void IntegrateBodies();
    void RefitColliders(const Hx::ComponentList& list, ColliderTree& tree);
    void UpdateControllers();
    void DetectCollisions();
    void ResolveContacts();
    void ResolveContact(const CollisionInfo& contact);
    void InterpolateTransforms();
    void DebugDraw();
    void DebugDrawContacts();

    static PhysicsManager_* instance;

    float accumulator = 0.0f;
    Hx::ComponentList dynamicBodies;
    Hx::ComponentList kinematicBodies;
    Hx::ComponentList dynamicColliders;
    Hx::ComponentList kinematicColliders;
    Hx::ComponentList staticColliders;
    Hx::ComponentList controllers;
    Hx::ComponentList collectors;
    Hx::ComponentList triggerVolumes;
    ConstraintList constraints;
    std::vector<ColliderPair> pairs;
    std::vector<CollisionInfo> contacts;
    ColliderTree staticTree;
    ColliderTree kinematicTree;
    ColliderTree dynamicTree;
    bool debugDrawing = false;
    bool singlePassMode = false;
    float gravity = DefaultGravity;
    CollisionMaterialTable materials;
};

} // namespace Vo
