#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// A slow camera move for a scene: the object travels along its points and back, eased at
// each end, always facing its target. StartPan makes the object's camera current.
class CameraPanLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CameraPanLogic;
    // The points' keys carry two digits: "Point01" to "Point99".
    static constexpr int MaxPoints = 99;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // From the first point, playing.
    void StartPan();
    // Where the pan stands at progress 0..1 of one way along the points.
    Hx::Vec3 PointAt(float progress) const;

    std::vector<Hx::Vec3> points;
    Hx::Vec3 target;
    // Seconds from the first point to the last.
    float seconds = 20.0f;
    // 0..2: out along the points, then back.
    float progress = 0.0f;
    bool playing = false;

private:
    void Place();

    bool countReported = false;
};
