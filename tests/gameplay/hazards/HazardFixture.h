#pragma once
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <memory>
#include <string>

// The car of the driving level, standing still, with hazards of the content's blueprints made
// beside it and updated by hand with chosen frame times, so that every value follows from the
// hazard's rules alone. A viewer (a camera that wins the renderer's choice) can be put anywhere.
class HazardFixture : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        Enter("Levels/driving.xml");
        ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
        car->SetHeat(0.0f);
    }

    void TearDown() override
    {
        CarLogicFixture::TearDown();
        graphics.reset();
    }

    // The blueprint's object at that place (turned as given), initialised.
    Hx::GameObject* Make(const char* blueprint, const Hx::Vec3& at,
                         const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(at);
        object->GetTransform().SetOrient(orientation);
        object->Initialize(0);
        object->GetTransform().ComputeWorldMatrix();
        return object;
    }

    template <typename T> static T* Logic(Hx::GameObject* object)
    {
        return object ? static_cast<T*>(object->GetComponent(T::ComponentId)) : nullptr;
    }

    // The renderer's current camera object, at that place.
    void PutViewerAt(const Hx::Vec3& at)
    {
        if (!graphics)
        {
            graphics = std::make_unique<Vo::GraphicsManager_>();
            viewer = factory->CreateGameObject();
            Camera* camera = viewer->AddComponent<Camera>();
            camera->stamp = 1000;
            viewer->Initialize(0);
        }
        viewer->GetTransform().SetPos(at);
        graphics->ChooseCamera(0.0f);
    }

    // The car's object and body at that place, turned as given, at rest.
    void PlaceCar(const Hx::Vec3& at, const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        Place(at, Hx::Vec3());
        body->SetOrientation(Hx::Quat::FromMtx33(orientation));
        car->GetOwner()->GetTransform().SetOrient(orientation);
    }

    std::unique_ptr<Vo::GraphicsManager_> graphics;
    Hx::GameObject* viewer = nullptr;
};
