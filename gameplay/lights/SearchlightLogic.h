#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A searchlight beam along the owner's Z axis that rests, swings to a random direction within
// a cone about its authored axis, and rests again. Every frame the beam is rolled about its
// own axis so that its flat side faces the camera.
class SearchlightLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SearchlightLogic;

    enum State : int
    {
        Swinging = 0,
        Resting = 1,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;

    // Turns the owner so that its Z axis is `direction` and its X axis is square to the line
    // to the camera; without a camera, or looking straight at it, nothing changes.
    void AimAt(const Hx::Vec3& direction);
    void StartRest();
    void ChooseTarget();

    Hx::Mtx33 restOrientation = Hx::Mtx33::Identity();
    // Degrees.
    float maxAngle = 0.0f;
    Hx::Vec3 from;
    Hx::Vec3 to;
    float interpolationTime = 0.0f;
    float restTime = 0.0f;
    float timer = 0.0f;
    int state = Resting;

private:
    bool zeroReported = false;
};
