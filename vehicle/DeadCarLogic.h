#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// Sits on the dead car body that is thrown out when the car explodes, and makes electric
// sparks jump between the wreck pieces: the body itself and each gib, which the car logic
// lists.
class DeadCarLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_DeadCarLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // One spark between two different pieces, when both exist and are close enough.
    void SpawnSpark();

    // Sparks per second.
    float sparkRate = 0.0f;
    float sparkAccumulator = 0.0f;
    float shortestSparkLifetime = 0.0f;
    float longestSparkLifetime = 0.0f;
    float maxSparkDistance = 0.0f;
    std::vector<Hx::GameObjectHandle> pieces;
};
