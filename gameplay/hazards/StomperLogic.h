#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// A "stomper_foot" hung one Z scale below the owner that stamps down its Z axis onto the static
// geometry beneath, step by step as the pattern string says: '0' wait, '1' warn, '2' come down,
// '3' go up, read round and round. The foot's light shows the step: pale while waiting,
// flashing red and yellow while warning, red while down. The foot's own body does the damage.
class StomperLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_StomperLogic;

    enum Step : int
    {
        StepWait = 0,
        StepWarning = 1,
        StepDown = 2,
        StepUp = 3,
    };

    // Below this a step time would throw the foot at an unbounded speed.
    static constexpr float MinDuration = 0.01f;

    StomperLogic() = default;
    ~StomperLogic() override;
    StomperLogic(const StomperLogic&) = delete;
    StomperLogic& operator=(const StomperLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    void Reset();

    float waitDuration = 1.0f;
    float warningDuration = 1.0f;
    float downDuration = 1.0f;
    float upDuration = 1.0f;
    Hx::Vec3 restPosition;
    std::string stompPattern;
    int patternIndex = 0;
    float progress = 0.0f;
    float travel = 0.0f;
    int step = StepWait;
    float maxDistance = 1.0f;
    float warningTimer = 0.0f;
    Hx::Vec4 targetColor;
    Hx::Vec4 currentColor;
    float targetStrength = 0.0f;
    float strength = 0.0f;
    Hx::GameObjectHandle foot;

private:
    void NextStep();
    void EndStep();
    void PlaceFoot();
    float StepDuration() const;
    void ClampDurations();

    bool durationsReported = false;
    bool patternReported = false;
};
