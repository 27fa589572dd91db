#pragma once
#include "gameplay/cameras/ChaseCameraLogic.h"
#include "graphics/components/Camera.h"
#include "tests/vehicle/CarLogicFixture.h"

// Drives with the car's own camera ("Car Camera", made by the car from the "ChaseCamera"
// blueprint), which the test starts as a race level does.
class ChaseCameraDriveFixture : public CarLogicFixture
{
protected:
    void FindCarCamera()
    {
        Hx::GameObject* object = factory->GetGameObject("Car Camera");
        ASSERT_NE(object, nullptr);
        chase = static_cast<ChaseCameraLogic*>(object->GetComponent(ChaseCameraLogic::ComponentId));
        view = static_cast<Camera*>(object->GetComponent(Camera::ComponentId));
        ASSERT_NE(chase, nullptr);
        ASSERT_NE(view, nullptr);
    }

    // The camera made current and handed the race as a level's race start hands it over.
    void StartCamera()
    {
        view->Activate();
        chase->StartChase();
    }

    ChaseCameraLogic* chase = nullptr;
    Camera* view = nullptr;
};
