#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// A flash that grows and fades, dims its light, and throws six sparks out across the view;
// in play it destroys itself once flash and sparks are over. With "play in debug" it loops,
// so that it can be tuned in the editor.
class ExplosionLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_ExplosionLogic;
    static constexpr int SparkCount = 6;

    ExplosionLogic() = default;
    // An explosion cut short takes its sparks with it: they have no end of their own.
    ~ExplosionLogic() override;
    ExplosionLogic(const ExplosionLogic&) = delete;
    ExplosionLogic& operator=(const ExplosionLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // Six "spark1" to "spark4" objects from the explosion to points 5 out in the camera's
    // view plane; none without a current camera.
    void SpawnSparks();

    float time = 0.0f;
    float life = 0.0f;
    float sparkLife = 0.0f;
    float startScale = 0.0f;
    float endScale = 0.0f;
    float glowStart = 0.0f;
    float lightStart = 0.0f;
    float sparkGlowStart = 0.0f;
    bool playInDebug = false;
    std::vector<Hx::GameObjectHandle> sparks;
};
