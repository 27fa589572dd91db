#pragma once
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerDeathMessage.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <vector>

// The car of the driving level (flat ground at height 0, 200 x 200 about the origin, the car at
// (0, -70) facing +Y) with the game's systems running frame by frame, and the death causes the
// car reports.
class DropHazardFixture : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        Deaths().clear();
        Hx::Message_System::GetInstance()->AddCallback(&RecordDeath, Vo::PlayerDeathMessage::Id);
        Enter("Levels/driving.xml");
    }
    void TearDown() override
    {
        Hx::Message_System::GetInstance()->RemoveCallback(&RecordDeath, Vo::PlayerDeathMessage::Id);
        CarLogicFixture::TearDown();
    }

    // A hazard of that blueprint at that place, initialised as a level layer would.
    template <typename T> T* Make(const char* blueprint, const Hx::Vec3& position)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(position);
        object->Initialize(0);
        object->GetTransform().ComputeWorldMatrix();
        return static_cast<T*>(object->GetComponent(T::ComponentId));
    }

    // The objects made from that blueprint, in creation order.
    std::vector<Hx::GameObject*> Made(const char* blueprint) const
    {
        std::vector<Hx::GameObject*> found;
        for (const Hx::GameObjectTable::Slot& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == blueprint)
                found.push_back(slot.object);
        return found;
    }

    static std::vector<int>& Deaths()
    {
        static std::vector<int> causes;
        return causes;
    }

private:
    static void RecordDeath(Hx::IMessage* message)
    {
        Deaths().push_back(static_cast<Vo::PlayerDeathMessage*>(message)->cause);
    }
};
