#pragma once
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/objects/GameObjectTable.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <string>
#include <vector>

// The game's systems, component types and blueprints (CarLogicFixture), with a camera object
// made current, for the hazards, effects and props that create and destroy objects.
class EffectsFixture : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        eye = factory->CreateGameObject();
        ASSERT_NE(eye, nullptr);
        eye->Initialize(0);
        graphics.cameraObject = eye->GetHandle();
    }

    // An object of the blueprint at that place, initialised.
    Hx::GameObject* Make(const char* blueprint, const Hx::Vec3& position = Hx::Vec3())
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        EXPECT_NE(object, nullptr) << blueprint;
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(position);
        object->Initialize(0);
        return object;
    }

    template <typename T> static T* Get(Hx::GameObject* object)
    {
        return object ? static_cast<T*>(object->GetComponent(T::ComponentId)) : nullptr;
    }

    // The live objects whose blueprint name starts with the text, after the factory has
    // deleted what was queued.
    std::vector<Hx::GameObject*> Live(const std::string& prefix)
    {
        factory->VUpdate(0.0f);
        std::vector<Hx::GameObject*> found;
        for (const Hx::GameObjectTable::Slot& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName().rfind(prefix, 0) == 0)
                found.push_back(slot.object);
        return found;
    }

    size_t Count(const std::string& blueprint)
    {
        size_t count = 0;
        for (Hx::GameObject* object : Live(blueprint))
            count += object->GetBlueprintName() == blueprint;
        return count;
    }

    static float Glow(Hx::GameObject* object)
    {
        const RenderMesh* mesh = Get<RenderMesh>(object);
        return mesh ? RenderMesh::UnpackColor(mesh->color1).w : -1.0f;
    }

    Vo::GraphicsManager_ graphics;
    Hx::GameObject* eye = nullptr;
};
