#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{
class IMessage;
}

// A building crowned by six "Shard" objects on a ring above a "ShardCore". When the car enters
// its trigger sphere the shards lift off and the building turns from its idle to its angry
// colour over a second; then it fires the shards one by one, at least 0.15 s apart, each at a
// point of the ground marked by a "ShardTarget": where the car will be (from its velocity, with
// a random spread) or a random point of a limited area. It re-arms at a checkpoint reset or by
// the editor's "Reset Trigger" button.
class ShardBuildingLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_ShardBuildingLogic;
    static constexpr int ShardCount = 6;
    static constexpr int PieceCount = ShardCount + 1;

    enum Stage : unsigned
    {
        NotSetUp = 0,
        Waiting = 1,
        Warning = 2,
        FiringFirst = 3,
        Finished = FiringFirst + ShardCount,
    };

    ShardBuildingLogic() = default;
    ~ShardBuildingLogic() override;
    ShardBuildingLogic(const ShardBuildingLogic&) = delete;
    ShardBuildingLogic& operator=(const ShardBuildingLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    void Reset();
    void PlacePieces();
    Hx::Vec3 PickAreaPoint() const;

    Hx::Vec4 angryColor;
    float shardSpeed = 0.0f;
    float shardRotationSpeed = 0.0f;
    float triggerDistance = 0.0f;
    Hx::Vec3 triggerAreaOffset;
    float distancePredictCoef = 0.0f;
    float targetSpread = 0.0f;
    bool warned = false;
    Hx::Mtx33 shardRestOrientation = Hx::Mtx33::Identity();
    Hx::GameObjectHandle pieces[PieceCount];
    float timer = 0.0f;
    Hx::Vec4 idleColor;
    unsigned stage = NotSetUp;
    bool usesLimitedTargetingArea = false;
    Hx::Vec3 limitedTargetingAreaCenter;
    float limitedTargetingAreaRadius = 0.0f;

private:
    void OnPlayerReset(Hx::IMessage* message);
    void Warn(float dt);
    void TryShot(int shard);
    void ShowColor(const Hx::Vec4& color);
    void DrawAreas() const;

    bool subscribed = false;
};
