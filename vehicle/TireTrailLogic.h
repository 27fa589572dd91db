#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Sits on the car and lays one skid mark ("tire_track") per wheel while the wheel slides. A
// mark is one stretched strip from the trail's start to its latest point, bent through a few
// ever sparser key points; when the trail ends the mark fades out on its own. One strip bends
// only so far, so a trail that turns further (round a drum's wall, through a long drift) goes on
// as a new mark from its latest point.
class TireTrailLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TireTrailLogic;
    static constexpr int TrailCount = 4;

    struct Trail
    {
        Hx::Vec3 start;
        Hx::Vec3 current;
        Hx::Vec3 previousKey;
        Hx::Vec3 lastKey;
        Hx::Vec3 firstHeading; // the way the wheel slid along the surface at the start
        int pointCount = 0;
        int keyIndex = 0;
        float keyBlend = 0.0f;
        Hx::GameObjectHandle trailObject;
        float meanSpeed = 0.0f;
        float length = 0.0f;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override {}

    // A point of wheel i's trail: direction d, point p, surface normal n, the length the wheel
    // slid since the last point and its speed. Wheels outside 0..3 have no trail.
    void AddPoint(int wheel, const Hx::Vec3& d, const Hx::Vec3& p, const Hx::Vec3& n, float length,
                  float speed);
    // Lets wheel i's mark fade and starts the next trail afresh.
    void EndTrail(int wheel);

    const Trail& GetTrail(int wheel) const { return trails[wheel]; }

private:
    Trail trails[TrailCount];
};
