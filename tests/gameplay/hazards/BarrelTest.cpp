#include "gameplay/hazards/BarrelLogic.h"
#include "gameplay/hazards/BarrelSpawnerLogic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <cmath>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The car of the driving level and barrel spawners of the game's blueprint set by hand: range
// 90, a first delay of 0.25 s, 1 s between barrels, at most two; updated by hand with frames of
// 0.125 s so that every timer value is exact.
class Barrels : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        Enter("Levels/driving.xml");
    }
    BarrelSpawnerLogic* Spawner(const Hx::Vec3& at, const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        Hx::GameObject* object = factory->CreateObject("BarrelSpawner");
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(at);
        object->GetTransform().SetOrient(orientation);
        auto* spawner =
            static_cast<BarrelSpawnerLogic*>(object->GetComponent(BarrelSpawnerLogic::ComponentId));
        spawner->triggerDistance = 90.0f;
        spawner->delayBeforeFirstSpawn = 0.25f;
        spawner->delayBetweenSpawns = 1.0f;
        spawner->maxBarrels = 2;
        object->Initialize(0);
        return spawner;
    }
    void CarAt(const Hx::Vec3& at)
    {
        Place(at, Hx::Vec3());
        car->GetOwner()->GetTransform().SetPos(at);
    }
    static void Frames(BarrelSpawnerLogic* spawner, int count)
    {
        for (int i = 0; i < count; ++i)
            spawner->VUpdate(0.125f);
    }
};

// Out of range the timer holds at minus the first delay. In range the first barrel comes once the
// timer is above 0 (the third frame: -0.125, 0, 0.125), the next a second later (eight frames
// more and one to pass 0), then none while two are alive; when one is gone, the next comes at once.
TEST_F(Barrels, BarrelsComeOneAtATimeUpToTheMaximum)
{
    BarrelSpawnerLogic* spawner = Spawner(Hx::Vec3(0, 200, 3));
    ASSERT_NE(spawner, nullptr);
    CarAt(Hx::Vec3(0, 50, 1));
    Frames(spawner, 3);
    EXPECT_FLOAT_EQ(spawner->timer, -0.125f);
    EXPECT_TRUE(spawner->barrels.empty());

    CarAt(Hx::Vec3(0, 120, 1));
    Frames(spawner, 2);
    EXPECT_TRUE(spawner->barrels.empty());
    Frames(spawner, 1);
    ASSERT_EQ(spawner->barrels.size(), 1u);
    EXPECT_FLOAT_EQ(spawner->timer, -0.875f);
    Frames(spawner, 8);
    EXPECT_EQ(spawner->barrels.size(), 1u);
    Frames(spawner, 1);
    EXPECT_EQ(spawner->barrels.size(), 2u);
    Frames(spawner, 20);
    EXPECT_EQ(spawner->barrels.size(), 2u);

    Hx::GameObjectHandle gone = spawner->barrels[0];
    gone.getNonConst()->Destroy();
    factory->VUpdate(0.0f);
    ASSERT_EQ(spawner->barrels.size(), 1u);
    EXPECT_FALSE(spawner->barrels[0] == gone);
    Frames(spawner, 1);
    EXPECT_EQ(spawner->barrels.size(), 2u);

    // Out of range for a frame and back: the full first delay again.
    CarAt(Hx::Vec3(0, 50, 1));
    Frames(spawner, 1);
    EXPECT_FLOAT_EQ(spawner->timer, -0.125f);
}

// A barrel leaves at the spawner's position, turned a quarter about the spawner's second axis
// (its spin axis along the spawner's first), in the spawner's colour, launched along minus the
// spawner's second axis; a spawner turned a quarter about Z rolls its barrels along +X.
TEST_F(Barrels, ABarrelIsLaunchedAlongMinusTheSpawnersSecondAxis)
{
    struct Launch
    {
        Hx::Mtx33 orientation;
        float dx, dy;
    };
    const Launch launches[] = {
        {Hx::Mtx33::Identity(), 0.0f, -1.0f},
        {Hx::Mtx33(0, -1, 0, 1, 0, 0, 0, 0, 1), 1.0f, 0.0f},
    };
    for (const Launch& launch : launches)
    {
        SCOPED_TRACE(launch.dx);
        BarrelSpawnerLogic* spawner = Spawner(Hx::Vec3(4, 100, 3), launch.orientation);
        ASSERT_NE(spawner, nullptr);
        CarAt(Hx::Vec3(0, 100, 1));
        Frames(spawner, 3);
        ASSERT_EQ(spawner->barrels.size(), 1u);
        Hx::GameObject* barrel = spawner->barrels[0].getNonConst();
        ASSERT_NE(barrel, nullptr);
        auto* logic = static_cast<BarrelLogic*>(barrel->GetComponent(BarrelLogic::ComponentId));
        EXPECT_TRUE(logic->spawner == spawner->GetOwner()->GetHandle());
        EXPECT_FLOAT_EQ(logic->spinRate, spawner->barrelSpinRate);
        EXPECT_FLOAT_EQ(logic->originX, 4.0f);
        EXPECT_FLOAT_EQ(logic->originY, 100.0f);
        EXPECT_NEAR(logic->directionX, launch.dx, 1e-6f);
        EXPECT_NEAR(logic->directionY, launch.dy, 1e-6f);
        ExpectNear(barrel->GetTransform().GetLocalPos(), Hx::Vec3(4, 100, 3));
        const Hx::Mtx33& o = barrel->GetTransform().GetOrient();
        const Hx::Mtx33& s = launch.orientation;
        ExpectNear(o.GetColumn(0), s.GetColumn(2) * -1.0f);
        ExpectNear(o.GetColumn(1), s.GetColumn(1));
        ExpectNear(o.GetColumn(2), s.GetColumn(0));
        auto* ownMesh = static_cast<RenderMesh*>(spawner->GetOwner()->GetComponent(RenderMesh::ComponentId));
        auto* barrelMesh = static_cast<RenderMesh*>(barrel->GetComponent(RenderMesh::ComponentId));
        ASSERT_TRUE(ownMesh && barrelMesh);
        EXPECT_EQ(barrelMesh->color1, ownMesh->color1);
        spawner->Reset(nullptr);
    }
}

// A reset to a checkpoint destroys every barrel of every spawner and empties their lists; the
// barrels' own farewells then find nothing to remove, and the next barrel waits the first delay.
TEST_F(Barrels, ACheckpointResetClearsEveryBarrel)
{
    BarrelSpawnerLogic* first = Spawner(Hx::Vec3(0, 100, 3));
    BarrelSpawnerLogic* second = Spawner(Hx::Vec3(10, 100, 3));
    ASSERT_TRUE(first && second);
    CarAt(Hx::Vec3(0, 90, 1));
    Frames(first, 12);
    Frames(second, 12);
    ASSERT_EQ(first->barrels.size(), 2u);
    ASSERT_EQ(second->barrels.size(), 2u);
    const std::vector<Hx::GameObjectHandle> barrels = {first->barrels[0], first->barrels[1],
                                                       second->barrels[0], second->barrels[1]};

    Vo::PlayerResetAtCheckpointMessage reset;
    Hx::Message_System::GetInstance()->Send(&reset);
    EXPECT_TRUE(first->barrels.empty());
    EXPECT_TRUE(second->barrels.empty());
    EXPECT_FLOAT_EQ(first->timer, -0.25f);
    factory->VUpdate(0.0f);
    for (const Hx::GameObjectHandle& barrel : barrels)
        EXPECT_EQ(barrel.get(), nullptr);
    EXPECT_TRUE(first->barrels.empty());
    // -0.25, -0.125, 0: the fourth frame finds the timer above 0.
    Frames(first, 3);
    EXPECT_TRUE(first->barrels.empty());
    Frames(first, 1);
    EXPECT_EQ(first->barrels.size(), 1u);
}

struct Steering
{
    Hx::Vec3 at;
    float age;
    float spinRate;
    Hx::Vec3 before;
    Hx::Vec3 after;
};

// A barrel on the line from (0, 0) along -Y, spinning about +X. At (2, 0) with spin rate 0.05
// the point ahead is (2, -1), its foot on the line (0, -1), the offset (-2, -1) / sqrt 5: the
// steering -2 / sqrt 5 turns the spin axis about Z by -0.8944 x 0.1 x 30 = -2.6833 in a frame of
// 0.1 s, back toward the line; older than 4 s it turns away (+2.6833). On the line there is no
// steering, and a spin below the rate (12) is topped up along the spin axis.
TEST_F(Barrels, ABarrelSteersBackOntoItsLineUntilItIsOld)
{
    const Steering cases[] = {
        {{2, 0, 1}, 0.0f, 0.05f, {0, 0, 0}, {0, 0, -2.6832816f}},
        {{2, 0, 1}, 5.0f, 0.05f, {0, 0, 0}, {0, 0, 2.6832816f}},
        {{0, 0, 1}, 0.0f, 12.0f, {0, 0, 0}, {12, 0, 0}},
        {{0, 0, 1}, 0.0f, 12.0f, {0, 0, 5}, {7, 0, 5}},
    };
    for (const Steering& c : cases)
    {
        SCOPED_TRACE(c.age * 100 + c.spinRate);
        Hx::GameObject* object = factory->CreateObject("spike_barrel");
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetPos(c.at);
        object->GetTransform().SetOrient(Hx::Mtx33(0, 0, 1, 0, 1, 0, -1, 0, 0));
        object->Initialize(0);
        auto* barrel = static_cast<BarrelLogic*>(object->GetComponent(BarrelLogic::ComponentId));
        auto* body = static_cast<Vo::BodyRigid*>(object->GetComponent(Vo::BodyRigid::ComponentId));
        ASSERT_TRUE(barrel && body);
        ASSERT_TRUE(barrel->SetPath(0.0f, 0.0f, 0.0f, -3.0f));
        barrel->spinRate = c.spinRate;
        barrel->age = c.age;
        body->SetAngularVelocity(c.before);
        barrel->VUpdate(0.1f);
        ExpectNear(body->GetAngularVelocity(), c.after);
        EXPECT_FLOAT_EQ(barrel->age, c.age + 0.1f);
    }
}

// A barrel that falls below -70 goes, and with it its place in the spawner's list; a path along
// an upright axis has no direction and is refused, leaving the barrel unsteered.
TEST_F(Barrels, ABarrelThatFallsOutOfTheWorldGoes)
{
    BarrelSpawnerLogic* spawner = Spawner(Hx::Vec3(0, 100, 3));
    ASSERT_NE(spawner, nullptr);
    CarAt(Hx::Vec3(0, 90, 1));
    Frames(spawner, 3);
    ASSERT_EQ(spawner->barrels.size(), 1u);
    Hx::GameObject* object = spawner->barrels[0].getNonConst();
    auto* barrel = static_cast<BarrelLogic*>(object->GetComponent(BarrelLogic::ComponentId));
    EXPECT_FALSE(barrel->SetPath(0.0f, 100.0f, 0.0f, 0.0f));
    object->GetTransform().SetPos(Hx::Vec3(0, 100, -70.5f));
    barrel->VUpdate(0.1f);
    factory->VUpdate(0.0f);
    EXPECT_TRUE(spawner->barrels.empty());
}

// A maximum outside 0 to 64 is clamped with one message: a negative count spawns nothing.
TEST_F(Barrels, AMaximumOutOfRangeIsClampedWithOneMessage)
{
    Hx::GameObject* object = factory->CreateObject("BarrelSpawner");
    ASSERT_NE(object, nullptr);
    auto* spawner = static_cast<BarrelSpawnerLogic*>(object->GetComponent(BarrelSpawnerLogic::ComponentId));
    spawner->maxBarrels = -2;
    CaptureStderr();
    object->Initialize(0);
    spawner->maxBarrels = 1000;
    spawner->VInitialize(0);
    const std::string printed = GetCapturedStderr();
    EXPECT_EQ(spawner->maxBarrels, 64);
    size_t count = 0;
    for (size_t at = printed.find("\"max_barrels_\" must be 0 to 64; clamped"); at != std::string::npos;
         at = printed.find("\"max_barrels_\" must be 0 to 64; clamped", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

} // namespace
