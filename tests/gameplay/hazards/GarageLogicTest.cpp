#include "gameplay/hazards/GarageLogic.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "tests/gameplay/hazards/HumveeWorld.h"

#include <algorithm>

namespace
{

// A garage of the content's blueprint (spawn distance 70) turned as a level stands it beside a
// road running along Y: its X axis down, its doors facing -X, so its own axes in the world are
// x = (0, 0, -1), y = (1, 0, 0), z = (0, -1, 0). The car stands at (0, -70).
class Garage : public HumveeWorld
{
protected:
    GarageLogic* Place(const Hx::Vec3& position)
    {
        Hx::GameObject* object = factory->CreateObject("Garage");
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(position);
        object->GetTransform().SetOrient(Hx::Mtx33(0, 1, 0, 0, 0, -1, -1, 0, 0));
        object->Initialize(0);
        return static_cast<GarageLogic*>(object->GetComponent(GarageLogic::ComponentId));
    }
};

// 50.1 from the car: one humvee on each floor, 2 below and 2 above the garage's origin and 0.25
// along its z; each stands upright (its up = -x) and faces out of the door (its forward = -y),
// its right the third axis of a rotation. Then the garage ignores the car until a player reset.
TEST_F(Garage, TheCarComingNearSendsOutAHumveeFromEachFloorOnce)
{
    GarageLogic* garage = Place(Hx::Vec3(40.0f, -40.0f, 3.05f));
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(garage->spawnDistance, 70.0f);
    garage->VUpdate(0.0f);
    EXPECT_EQ(Count("GunHumvee"), 0) << "a paused frame";
    garage->VUpdate(0.1f);
    EXPECT_EQ(garage->state, GarageLogic::StateSpawned);
    std::vector<Hx::GameObject*> humvees = Objects("GunHumvee");
    ASSERT_EQ(humvees.size(), 2u);
    std::sort(humvees.begin(), humvees.end(),
              [](Hx::GameObject* a, Hx::GameObject* b)
              { return a->GetTransform().GetPos().z < b->GetTransform().GetPos().z; });
    const Hx::Vec3 expected[] = {Hx::Vec3(40.0f, -40.25f, 1.05f), Hx::Vec3(40.0f, -40.25f, 5.05f)};
    for (size_t i = 0; i < 2; ++i)
    {
        Hx::Transform& transform = humvees[i]->GetTransform();
        const Hx::Vec3 at = transform.GetPos();
        EXPECT_NEAR((at - expected[i]).Length(), 0.0f, 1e-4f) << at.x << " " << at.y << " " << at.z;
        const Hx::Mtx33& o = transform.GetOrient();
        EXPECT_NEAR((o.GetColumn(0) - Hx::Vec3(0.0f, 1.0f, 0.0f)).Length(), 0.0f, 1e-6f);
        EXPECT_NEAR((o.GetColumn(1) - Hx::Vec3(-1.0f, 0.0f, 0.0f)).Length(), 0.0f, 1e-6f);
        EXPECT_NEAR((o.GetColumn(2) - Hx::Vec3(0.0f, 0.0f, 1.0f)).Length(), 0.0f, 1e-6f);
        EXPECT_NEAR(o.GetColumn(0).Cross(o.GetColumn(1)).Dot(o.GetColumn(2)), 1.0f, 1e-6f);
        EXPECT_NE(humvees[i]->GetComponent(HumveeLogic::ComponentId), nullptr);
    }

    garage->VUpdate(0.1f);
    EXPECT_EQ(Count("GunHumvee"), 2);

    Vo::PlayerResetAtCheckpointMessage reset;
    Hx::Message_System::GetInstance()->Send(&reset);
    Flush();
    EXPECT_EQ(garage->state, GarageLogic::StateArmed);
    EXPECT_EQ(Count("GunHumvee"), 0);
    garage->VUpdate(0.1f);
    EXPECT_EQ(Count("GunHumvee"), 2);
}

// 70.7 from the car is beyond the spawn distance of 70.
TEST_F(Garage, ACarBeyondTheSpawnDistanceSendsNothingOut)
{
    GarageLogic* garage = Place(Hx::Vec3(50.0f, -20.0f, 0.75f));
    ASSERT_NE(garage, nullptr);
    garage->VUpdate(0.1f);
    EXPECT_EQ(garage->state, GarageLogic::StateArmed);
    EXPECT_EQ(Count("GunHumvee"), 0);
}

} // namespace
