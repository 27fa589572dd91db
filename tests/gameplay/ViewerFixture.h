/*
 * Lets gameplay tests build single blueprint objects and step them by hand, with no level loaded.
 * Make creates and initialises an object and returns one of its components, whose update the test
 * then calls with its own frame time. PutViewerAt makes the graphics manager and a camera when
 * first needed, and on later calls only moves that camera. Tests that never call it run with no
 * graphics manager unless they make their own.
 */
#pragma once
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <memory>

// The game's systems and blueprints with no level: objects of the content's blueprints made by
// hand, their updates called with chosen frame times, and a viewer (a camera that wins the
// renderer's choice) that can be put anywhere, turned as given.
class ViewerFixture : public CarLogicFixture
{
protected:
    void TearDown() override
    {
        // The base goes first, so the graphics manager still exists while the base tears down.
        CarLogicFixture::TearDown();
        graphics.reset();
    }

    // The blueprint's object there, turned as given; `set` runs before it is initialised.
    template <typename T>
    T* Make(const char* blueprint, const Hx::Vec3& at, const Hx::Mtx33& orientation = Hx::Mtx33::Identity(),
            void (*set)(T&, Hx::GameObject&) = nullptr)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        // The fatal ASSERT macros need a function returning void, so this records the failure and
        // the null return lets the caller stop.
        EXPECT_NE(object, nullptr) << blueprint;
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(at);
        object->GetTransform().SetOrient(orientation);
        // The cast is unchecked: T::ComponentId must be the id of T itself.
        T* logic = static_cast<T*>(object->GetComponent(T::ComponentId));
        EXPECT_NE(logic, nullptr) << blueprint;
        if (logic && set)
            set(*logic, *object);
        object->Initialize(0);
        // Done by hand because no frame need run before the test calls an update.
        object->GetTransform().ComputeWorldMatrix();
        return logic;
    }

    static Light* LightOf(Hx::Component* component)
    {
        return static_cast<Light*>(component->GetOwner()->GetComponent(Light::ComponentId));
    }
    static RenderMesh* MeshOf(Hx::Component* component)
    {
        return static_cast<RenderMesh*>(component->GetOwner()->GetComponent(RenderMesh::ComponentId));
    }
    // Red, green and blue are read back and kept; only the fourth component changes.
    static void SetIntensity(Hx::GameObject& object, float intensity)
    {
        auto* light = static_cast<Light*>(object.GetComponent(Light::ComponentId));
        const Hx::Vec4 color = light->GetColor();
        light->SetColor(color.x, color.y, color.z, intensity);
    }

    // The renderer's current camera object, there and turned so.
    Hx::GameObject* PutViewerAt(const Hx::Vec3& at, const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        // A null manager also means no viewer yet, so both are made together.
        if (!graphics)
        {
            graphics = std::make_unique<Vo::GraphicsManager_>();
            viewer = factory->CreateGameObject();
            Camera* camera = viewer->AddComponent<Camera>();
            camera->stamp = 1000;
            viewer->Initialize(0);
        }
        viewer->GetTransform().SetPos(at);
        viewer->GetTransform().SetOrient(orientation);
        viewer->GetTransform().ComputeWorldMatrix();
        // Choosing at once makes the viewer current without waiting for a frame.
        graphics->ChooseCamera(0.0f);
        return viewer;
    }

    std::unique_ptr<Vo::GraphicsManager_> graphics;
    Hx::GameObject* viewer = nullptr;
};

#ifndef EXPECT_VEC3_NEAR
// Copies evaluate each vector once, while `tolerance` is expanded three times; 0.0f demands equal
// components.
#define EXPECT_VEC3_NEAR(expected, actual, tolerance)                                                        \
    do                                                                                                       \
    {                                                                                                        \
        const Hx::Vec3 e_ = (expected), a_ = (actual);                                                       \
        EXPECT_NEAR(e_.x, a_.x, tolerance);                                                                  \
        EXPECT_NEAR(e_.y, a_.y, tolerance);                                                                  \
        EXPECT_NEAR(e_.z, a_.z, tolerance);                                                                  \
    } while (0)
#endif
