#include "graphics/animation/Flocking.h"
#include "graphics/animation/FishZone.h"
#include "graphics/animation/FlockRegistry.h"
#include "tests/animation/AnimationWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

bool Finite(const Hx::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Members of a flock on objects facing +Y, with the shared settings and zone state as they
// are at start, and no zone-changed jump pending.
class FlockingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Flocking::parameters = FlockParameters();
        FishZone::currentZone = 0;
        FishZone::zoneChanged = false;
    }
    void TearDown() override
    {
        Flocking::parameters = FlockParameters();
        FishZone::currentZone = 0;
        FishZone::zoneChanged = true;
    }

    Flocking* Member(const Hx::Vec3& position)
    {
        Hx::GameObject* object = world.Object(position);
        Flocking* member = object->AddComponent<Flocking>();
        member->SetOwner(object);
        member->VInitialize(0);
        return member;
    }

    FishZone* Zone(const Hx::Vec3& centre, float outer, float halfHeight, float inner)
    {
        Hx::GameObject* object = world.Object(centre);
        object->GetTransform().SetScale(Hx::Vec3(outer, halfHeight, 1));
        FishZone* zone = object->AddComponent<FishZone>();
        zone->SetOwner(object);
        zone->innerRadius = inner;
        return zone;
    }

    static Hx::Transform& TransformOf(Flocking* member) { return member->GetOwner()->GetTransform(); }

    AnimationWorld world;
};

TEST_F(FlockingTest, TheRegistryMovesTheLastMemberIntoARemovedPlace)
{
    FlockRegistry registry;
    Hx::Transform a, b, c;
    registry.Add(&a);
    registry.Add(&b);
    registry.Add(&c);
    registry.Remove(&a);
    ASSERT_EQ(registry.GetMembers().size(), 2u);
    EXPECT_EQ(registry.GetMembers()[0], &c);
    EXPECT_EQ(registry.GetMembers()[1], &b);
    registry.Remove(&a);
    registry.Remove(&c);
    ASSERT_EQ(registry.GetMembers().size(), 1u);
    EXPECT_EQ(registry.GetMembers()[0], &b);
}

TEST_F(FlockingTest, NeighboursAheadCountOnceAndStraightAheadThreeTimes)
{
    Flocking* self = Member(Hx::Vec3(0, 0, 0));
    Flocking* ahead = Member(Hx::Vec3(0, 10, 0));
    Flocking* aside = Member(Hx::Vec3(8, 4, 0));
    Member(Hx::Vec3(0, -5, 0));
    Member(Hx::Vec3(0, 25, 0));
    Flocking::GatherNeighbours(&TransformOf(self));
    const std::vector<Hx::Transform*>& n = Flocking::neighbours;
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(std::count(n.begin(), n.end(), &TransformOf(ahead)), 3);
    EXPECT_EQ(std::count(n.begin(), n.end(), &TransformOf(aside)), 1);
}

TEST_F(FlockingTest, WithoutAccelerationTheVelocityDecays)
{
    Flocking::parameters.maxAcc = 0.0f;
    Flocking* member = Member(Hx::Vec3(0, 0, 0));
    member->velocity = Hx::Vec3(0, 10, 0);
    member->VUpdate(0.1f);
    EXPECT_NEAR(member->velocity.y, 9.8f, 1e-5f);
    EXPECT_NEAR(TransformOf(member).GetLocalPos().y, 0.98f, 1e-5f);
    member->VUpdate(0.1f);
    EXPECT_NEAR(member->velocity.y, 9.604f, 1e-4f);
}

TEST_F(FlockingTest, AMemberAtHalfOfFullTurnSpeedTurnsHalfAsFar)
{
    Flocking::parameters.maxAcc = 0.0f;
    // Moving sideways: a quarter turn to face its velocity, scaled by the speed after the
    // 0.98 decay.
    const struct
    {
        float speed;
        float turn;
    } cases[] = {{51.5f, 0.7853982f}, {100.0f, 1.5707964f}, {150.0f, 1.5707964f}, {2.0f, 0.0f}};
    for (const auto& c : cases)
    {
        Flocking* member = Member(Hx::Vec3(0, 0, 0));
        member->velocity = Hx::Vec3(c.speed / 0.98f, 0, 0);
        member->VUpdate(0.1f);
        const Hx::Vec3 forward = TransformOf(member).GetOrient().GetColumn(1);
        EXPECT_NEAR(std::acos(std::clamp(forward.y, -1.0f, 1.0f)), c.turn, 1e-4f) << c.speed;
        EXPECT_GT(forward.x, -1e-6f) << "turns toward its velocity";
    }
}

// Data fault: a neighbour on the same spot (just ahead) has no direction; it pushes as if it
// stood at a random positive-octant direction, so the member moves into the negative octant.
TEST_F(FlockingTest, ANeighbourOnTheSameSpotPushesIntoTheNegativeOctant)
{
    Flocking::parameters.defaultSpeed = 0.0f;
    Flocking* self = Member(Hx::Vec3(0, 0, 0));
    Member(Hx::Vec3(0, 0.01f, 0));
    self->VUpdate(0.1f);
    EXPECT_LT(self->velocity.x, 0.0f);
    EXPECT_LT(self->velocity.y, 0.0f);
    EXPECT_LT(self->velocity.z, 0.0f);
    // Capped by the acceleration limit: 60 for a tenth of a second, then decayed.
    EXPECT_NEAR(self->velocity.Length(), 60.0f * 0.1f * 0.98f, 1e-3f);
}

// Data faults: alone (no neighbours), at rest (no speed), of no size, for many updates.
TEST_F(FlockingTest, ALoneMemberAtRestOrOfNoSizeStaysFinite)
{
    Flocking* member = Member(Hx::Vec3(0, 0, 0));
    Flocking* flat = Member(Hx::Vec3(200, 0, 0));
    TransformOf(flat).SetScale(Hx::Vec3(0, 0, 0));
    for (int i = 0; i < 2000; ++i)
    {
        member->VUpdate(i % 3 == 0 ? 0.0f : 1.0f / 60.0f);
        flat->VUpdate(1.0f / 60.0f);
    }
    for (Flocking* m : {member, flat})
    {
        EXPECT_TRUE(Finite(TransformOf(m).GetLocalPos()));
        EXPECT_TRUE(Finite(m->velocity));
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(Finite(TransformOf(m).GetOrient().GetColumn(c)));
        EXPECT_GE(m->swimPhase, 0.0f);
        EXPECT_LT(m->swimPhase, 1.0f);
    }
}

TEST_F(FlockingTest, WhenTheCarNearsAnotherZoneTheFlockJumpsIntoIt)
{
    FishZone* first = Zone(Hx::Vec3(0, 0, 10), 20, 2, 10);
    FishZone* second = Zone(Hx::Vec3(500, 0, 10), 20, 2, 10);
    Flocking* a = Member(Hx::Vec3(0, 0, 10));
    Flocking* b = Member(Hx::Vec3(5, 0, 10));
    Hx::GameObject* car = world.Object(Hx::Vec3(480, 0, 0));
    car->NameObject("Car");
    // Only the first zone's update chooses; the second's changes nothing.
    second->VUpdate(0.1f);
    EXPECT_FALSE(FishZone::zoneChanged);
    first->VUpdate(0.1f);
    EXPECT_TRUE(FishZone::zoneChanged);
    EXPECT_EQ(FishZone::currentZone, 1u);
    for (Flocking* m : {a, b})
    {
        m->VUpdate(0.1f);
        // A point of the ring: between the radii in the zone's XZ plane, within its height.
        const Hx::Vec3 d = TransformOf(m).GetLocalPos() - Hx::Vec3(500, 0, 10);
        const float radius = std::sqrt(d.x * d.x + d.z * d.z);
        EXPECT_GE(radius, 10.0f - 1e-3f);
        EXPECT_LE(radius, 20.0f + 1e-3f);
        EXPECT_LE(std::fabs(d.y), 2.0f + 1e-3f);
    }
    first->VUpdate(0.1f);
    EXPECT_FALSE(FishZone::zoneChanged);
}

TEST_F(FlockingTest, RemovingTheFirstOfThreeZonesMovesTheThirdIntoItsPlace)
{
    const size_t before = FishZone::s_zones.size();
    auto first = std::make_unique<FishZone>();
    auto second = std::make_unique<FishZone>();
    auto third = std::make_unique<FishZone>();
    ASSERT_EQ(FishZone::s_zones.size(), before + 3);
    first.reset();
    ASSERT_EQ(FishZone::s_zones.size(), before + 2);
    EXPECT_EQ(FishZone::s_zones[before], third.get());
    EXPECT_EQ(FishZone::s_zones[before + 1], second.get());
}

} // namespace
