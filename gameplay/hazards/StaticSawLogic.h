#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Spins a saw blade's body in place about one of its own axes ("RotAxis": 0 X, 1 Y, 2 Z). The
// blade's collider and material do the harm; without that material it is a harmless spinner
// (the stunt park's post), and its log says so. In developer pause it rests at its saved pose.
class StaticSawLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_StaticSawLogic;

    StaticSawLogic() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;

    Hx::Mtx33 restOrientation = Hx::Mtx33::Identity();
    float rotSpeed = 0.0f;
    int rotAxis = 0;

private:
    void Spin(const Hx::Vec3& angularVelocity);
    // Logs once per run of play the first frame the blade stands turned from its rest pose, as a
    // hazard or as a prop.
    void ReportFirstTurn();
    bool axisReported = false;
    bool bodyReported = false;
    bool turnReported = false;
};
