#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{
class IMessage;
}

// The placeholder of an air mine: it makes an "AirMine" at its own place, scale and turn, and
// whenever the player is reset to a checkpoint it puts that mine back, or makes a new one when
// the old one blew up. In the editor the mine follows the placeholder.
class AirMineParentLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_AirMineParentLogic;

    AirMineParentLogic() = default;
    ~AirMineParentLogic() override;
    AirMineParentLogic(const AirMineParentLogic&) = delete;
    AirMineParentLogic& operator=(const AirMineParentLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    void ResetMine();

    Hx::GameObjectHandle mine;

private:
    void CreateMine();
    // The mine at the placeholder's place, turn and scale, its body with it.
    void PutBack(Hx::GameObject& object);
    void OnPlayerReset(Hx::IMessage*) { ResetMine(); }

    bool subscribed = false;
};
