#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

class SpinFocusCamera;

namespace Hx
{
class GameObject;
}

// The core building's timed destruction in the outro: a spark climbs the building while fire
// rings burst at rising heights, the arms break off as physical claws, the eye falls, and at
// last the building gives way to physical debris and an explosion. Every event shakes the
// spin-focus camera, and the destruction only runs while that camera is current. The times
// count from StartExplosion.
class CoreExploder : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CoreExploder;

    enum Stage : int
    {
        Waiting = 0,
        EyeFallen = 7,
        Done = 8,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    void StartExplosion();
    // The blueprint's object with its blueprint position (plus the offset) taken as a point in
    // this object's frame, initialised; null when the blueprint is missing.
    Hx::GameObject* SpawnAtOffset(const char* blueprint, const Hx::Vec3& offset);
    Hx::GameObject* SpawnPiece(const char* blueprint) { return SpawnAtOffset(blueprint, Hx::Vec3()); }

    float timeRing0 = 0.0f;
    float timeRing1 = 0.0f;
    float timeSmallRing0 = 0.0f;
    float timeSmallRing1 = 0.0f;
    float timeSmallRing2 = 0.0f;
    float timeEye = 0.0f;
    float timeBuilding = 0.0f;
    float timer = 0.0f;
    int stage = Waiting;
    Hx::GameObjectHandle spark;

private:
    // Runs the event of the current stage when its time has passed; one event a frame.
    void RunStage(SpinFocusCamera& camera);
    void Ring(float shake, float height, SpinFocusCamera& camera);
    void BreakArms(const char* armsName, const char* claw, const char* otherClaw);
    void Claw(Hx::GameObject& arms, const char* blueprint, bool turned);
    void EyeFalls();
    void Collapse();
    void ClimbSpark();
    void DestroySpark();
    Hx::GameObject* Create(const char* blueprint);

    bool missingReported = false;
};
