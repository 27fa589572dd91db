/*
 * Zeroes the blur on the chase camera of the graphics system's camera object each update; without
 * a graphics system, object or component it does nothing.
 */
#include "gameplay/TurnOffBlur.h"

#include "gameplay/cameras/ChaseCameraLogic.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/objects/GameObject.h"

void TurnOffBlur::VUpdate(float)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->cameraObject.getNonConst() : nullptr;
    if (!camera)
        return;
    if (auto* chase = static_cast<ChaseCameraLogic*>(camera->GetComponent(ChaseCameraLogic::ComponentId)))
        chase->blurAmount = 0.0f;
}
