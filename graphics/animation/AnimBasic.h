#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

// The play modes of a basic animation.
enum AnimBasicState : int
{
    // The time runs and wraps to the start while forward is set, and stands while it is clear.
    LoopWhileForward = 0,
    // As the loop; once forward is cleared the time still runs until it wraps to the start.
    FinishCycle = 1,
    // The time runs toward the end while forward is set and back while it is clear.
    ForwardBackward = 2,
    // The time is copied from the nearest ancestor's animation that does not follow.
    FollowParent = 3,
};

// Moves, scales and turns its object between the pose it had at initialisation and that pose
// plus fixed deltas, as its time runs through [start, end]. The forward flag is the switch
// that other components turn (the car's wings, replays). Only the animation system steps it.
class AnimBasic : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_AnimBasic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VSerializeIn(Hx::HexialValue* value, bool byName) override;
    // Captures the object's pose; the first step then writes the pose of the current time.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;
    void VOnSleep() override;
    void VOnAwake() override;

    void Step(float dt);

    Hx::Vec3 initialScale;
    Hx::Vec3 initialPosition;
    Hx::Mtx33 initialOrientation = Hx::Mtx33(0, 0, 0, 0, 0, 0, 0, 0, 0);
    float startTime = 0.0f;
    float endTime = 0.0f;
    Hx::Vec3 deltaScale;
    Hx::Vec3 deltaPosition;
    float deltaRotation = 0.0f;
    Hx::Vec3 rotationAxis;
    float timeValue = 0.0f;
    int state = LoopWhileForward;
    bool applied = false;
    bool forward = false;

private:
    void AdvanceTime(float dt);
    // Forward wraps from past the end back to the start, dropping the overshoot.
    void Loop(float dt);
    void ApplyPose();
};
