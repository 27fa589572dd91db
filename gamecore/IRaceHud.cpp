/*
 * Looks the HUD up afresh on each call and gives null when the factory, the object or the
 * component is missing.
 */
#include "gamecore/IRaceHud.h"

#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

IRaceHud* IRaceHud::Find()
{
    Hx::GameObject* hud = G::Factory ? G::Factory->GetGameObject("hud_main") : nullptr;
    return hud ? dynamic_cast<IRaceHud*>(hud->GetComponent(Hx::CID_HudLogic)) : nullptr;
}

} // namespace Vo
