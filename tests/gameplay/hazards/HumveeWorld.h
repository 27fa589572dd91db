#pragma once
#include "gamecore/IPlayerFeedback.h"
#include "gameplay/hazards/HumveeLogic.h"
#include "hexmoor/math/Mtx33.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <string>
#include <vector>

// The driving sample with its car at (0, -70) facing +Y, and gun humvees of the content's
// blueprint placed by hand on its flat ground; a feedback tracker that only notes the
// achievements it is given.
class HumveeWorld : public CarLogicFixture
{
protected:
    struct Feedback : Vo::IPlayerFeedback
    {
        Feedback() { published = this; }
        ~Feedback() override { published = nullptr; }
        void AwardAchievement(int index) override { awarded.push_back(index); }
        void OnScreenSmashed() override {}
        void OnStreetlightBroken() override {}
        int GetRunScore() const override { return 0; }
        const RunCounters& GetRunCounters() const override { return counters; }
        void ShowPendingLevelUnlocks() override {}
        void ShowPendingVehicleUnlocks() override {}
        std::vector<int> awarded;
        RunCounters counters;
    };

    void SetUp() override
    {
        CarLogicFixture::SetUp();
        Enter("Levels/driving.xml");
        ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    }

    // A humvee at that place turned by that orientation, initialised as a garage makes it.
    HumveeLogic* Spawn(const Hx::Vec3& position, const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        Hx::GameObject* object = factory->CreateObject("GunHumvee");
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(position);
        object->GetTransform().SetOrient(orientation);
        object->Initialize(0);
        object->GetTransform().ComputeWorldMatrix();
        return static_cast<HumveeLogic*>(object->GetComponent(HumveeLogic::ComponentId));
    }

    // Deletes what was queued for deletion, as the factory's update does at a frame's end.
    void Flush() { factory->VUpdate(0.0f); }
    // The live objects of that blueprint (those queued for deletion too, until a flush).
    std::vector<Hx::GameObject*> Objects(const std::string& blueprint) const
    {
        std::vector<Hx::GameObject*> found;
        for (const auto& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == blueprint)
                found.push_back(slot.object);
        return found;
    }
    int Count(const std::string& blueprint) const { return static_cast<int>(Objects(blueprint).size()); }
    // Every piece a wrecked humvee leaves: seven body pieces, three of them twice, the turret
    // base and the gun, and a tyre a wheel.
    int WreckPieces() const
    {
        int count = 0;
        for (const auto& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName().starts_with("DeadGunHumvee") &&
                slot.object->GetBlueprintName() != "DeadGunHumveeTireMesh")
                ++count;
        return count;
    }

    static Vo::BodyRigid* BodyOf(HumveeLogic* humvee)
    {
        return static_cast<Vo::BodyRigid*>(humvee->GetOwner()->GetComponent(Vo::BodyRigid::ComponentId));
    }
    static Vo::ControllerCar* ControllerOf(HumveeLogic* humvee)
    {
        return static_cast<Vo::ControllerCar*>(
            humvee->GetOwner()->GetComponent(Vo::ControllerCar::ComponentId));
    }

    Feedback feedback;
};
