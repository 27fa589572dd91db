#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A saw blade that swings to and fro along its own Y axis, "MoveExtents" either side of where it
// started, turning one way on the way out and the other way back; a "saw_path" strip shows its
// travel. The blade is placed each frame, not pushed.
class BackAndForthSawLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_BackAndForthSawLogic;

    BackAndForthSawLogic() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;
    void VOnActivate() override;
    void VOnDeactivate() override;

    Hx::Vec3 startPosition;
    Hx::Vec3 moveDirection;
    Hx::Mtx33 restOrientation = Hx::Mtx33::Identity();
    float rotSpeed = 0.0f;
    float moveExtents = 0.0f;
    float moveSpeedMultiplier = 0.0f;
    int rotAxis = 0;
    float time = 0.0f;
    Hx::GameObjectHandle path;

private:
    void CreatePath();
    void PlacePath();
    bool initialized = false;
    bool axisReported = false;
    bool bodyReported = false;
    bool pathReported = false;
};
