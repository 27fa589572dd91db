#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>

class Camera;

namespace Hx
{
class GameObject;
}

namespace Vo
{

// Shown after a race: plays the player's wrecked runs one after another, in an endless loop,
// each opened by a cross-fade from the frame captured before it. It follows each run's car with
// the chase camera's tumble view, which the player can still orbit. It lives beside the levels
// because it drives the replay system.
class FailedRunCameraLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FailedRunCameraLogic;

    enum State : int32_t
    {
        StateWaitInitial = 0,
        StateCapture = 1,
        StateRestart = 2,
        StateFindCar = 3,
        StateShow = 4,
        StateFollow = 5,
        StateLost = 6,
        StateLoopWait = 7,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void SetTarget(const Hx::GameObject* object);
    // No tumble, world up, the slow field of view, and the camera snapped behind the target.
    void Reset();
    void SetGhostFlag(bool on) { ghostFlag = on; }

    // Serialised.
    float leashDistance = 0.0f;
    float cameraHeight = 0.0f;
    float targetHeight = 0.0f;
    float slowCameraFov = 0.0f;
    float fastCameraFov = 0.0f;
    float fadeSpeed = 0.0f;
    float initialWaitTime = 0.0f;
    float loopWaitTime = 0.0f;

    Hx::GameObjectHandle target;
    Hx::Vec3 smoothedUp = Hx::Vec3(0.0f, 0.0f, 1.0f);
    float tumbleAmount = 0.0f;
    State state = StateWaitInitial;
    float timer = 0.0f;
    float fade = 1.0f;
    unsigned runIndex = 0;
    bool restartFlag = false;
    bool ghostFlag = false;

private:
    Camera* GetCamera() const;
    void WidenView(float dt) const;
    void PlaceCamera(const Hx::Vec3& from, const Hx::Vec3& offset) const;
    void SnapBehindTarget();
    void UpdateFollow(float dt);
    // Counts the wait; when it is over, moves on to the given run and starts the next show.
    void Wait(float dt, float length, unsigned nextRun);
};

} // namespace Vo
