#include "gameplay/TurnOffBlur.h"
#include "gameplay/cameras/ChaseCameraLogic.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

TEST(TurnOffBlur, ClearsTheBlurOfTheChaseCameraOnTheCurrentCameraObject)
{
    Hx::Factory_ factory;
    factory.RegisterComponent("TurnOffBlur", Hx::CID_TurnOffBlur, new Hx::ComponentCreator<TurnOffBlur>);
    factory.RegisterComponent("ChaseCameraLogic", Hx::CID_ChaseCameraLogic,
                              new Hx::ComponentCreator<ChaseCameraLogic>);
    factory.VInitialize();
    Hx::ComponentManager_ components;
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    Hx::GameObject* effects = factory.CreateGameObject();
    effects->AddComponent<TurnOffBlur>();
    effects->Initialize(0);

    // No current camera, then one without a chase camera: nothing to do.
    components.VUpdate(0.016f);
    Hx::GameObject* plain = factory.CreateGameObject();
    graphics->cameraObject = plain->GetHandle();
    components.VUpdate(0.016f);

    Hx::GameObject* chaser = factory.CreateGameObject();
    auto* chase = chaser->AddComponent<ChaseCameraLogic>();
    chase->blurAmount = 0.8f;
    graphics->cameraObject = chaser->GetHandle();
    components.VUpdate(0.016f);
    EXPECT_EQ(chase->blurAmount, 0.0f);

    // A camera object that is gone is passed over.
    chaser->Destroy();
    factory.VUpdate(0.0f);
    components.VUpdate(0.016f);

    // Without a graphics system there is no camera to look at.
    graphics.reset();
    components.VUpdate(0.016f);
    factory.DestroyAllGameObjects();
    factory.VShutdown();
}

} // namespace
