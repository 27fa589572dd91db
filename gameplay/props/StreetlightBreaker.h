#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/ICarBreakable.h"

#include <vector>

// A street light the car smashes: the pole falls apart into four pieces that fly off with the
// car's push, its collider sleeps so the car drives on, and its mesh and light go out.
// Developer pause brings it back whole, so the level editor always shows it.
class StreetlightBreaker : public Hx::IUpdateComponent, public Vo::ICarBreakable
{
public:
    static constexpr int ComponentId = Hx::CID_StreetlightBreaker;
    static constexpr int PieceCount = 4;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float) override {}
    void VOnDevPauseBegin() override { Restore(); }

    // Once, at the car's contact point with the car's velocity there; later calls do nothing
    // until the light is restored.
    void Break(const Hx::Vec3& contact, const Hx::Vec3& carVelocity);
    void VBreakByCar(const Hx::Vec3& contact, const Hx::Vec3& carVelocity) override
    {
        Break(contact, carVelocity);
    }
    void Restore();

    bool broken = false;
    std::vector<Hx::GameObjectHandle> pieces;

private:
    // A piece whose blueprint is missing or has no body is skipped, and said so once.
    bool pieceReported[PieceCount] = {};
};
