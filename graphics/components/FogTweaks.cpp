/*
 * Copies a level's fog colour and three distances into the graphics system, where they overwrite
 * the values held there. The fields are filled by serialization or an editor and take effect only
 * through ApplyFog, so serialization has to come before initialisation.
 */
#include "graphics/components/FogTweaks.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

void FogTweaks::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitVec4(&fogColor, "FogColor", 2, nullptr);
    visitor->VVisitFloat(&fogNear, "FogNear", " step = 0.05 ");
    visitor->VVisitFloat(&fogFar, "FogFar", " step = 0.05 ");
    visitor->VVisitFloat(&skyFar, "SkyFar", " step = 0.05 ");
}

void FogTweaks::VInitialize(int)
{
    ApplyFog();
}

void FogTweaks::VSerialize(Hx::IStream* stream, unsigned)
{
    Hx::SerializeVec4(fogColor, "FogColor", stream);
    stream->Serialize(fogNear, "FogNear", "Float");
    stream->Serialize(fogFar, "FogFar", "Float");
    stream->Serialize(skyFar, "SkyFar", "Float");
}

void FogTweaks::VUpdate(float)
{
    // In other modes nothing is copied, so fog values set elsewhere during play are not
    // overwritten each frame.
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
        ApplyFog();
}

void FogTweaks::ApplyFog() const
{
    // Without a graphics system the values simply stay in the component.
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics)
        return;
    graphics->fogColor = fogColor;
    graphics->fogNear = fogNear;
    graphics->fogFar = fogFar;
    graphics->skyFar = skyFar;
}
