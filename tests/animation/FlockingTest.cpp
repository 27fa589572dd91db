#include "graphics/animation/Flocking.h"
#include "graphics/animation/FishZone.h"
#include "graphics/animation/FlockRegistry.h"
#include "tests/animation/AnimationWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>

namespace
{

bool Finite(const Hx::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The neighbour list as a look at every registered member in turn finds it.
std::vector<Hx::Transform*> AllPairs(Hx::Transform* member)
{
    std::vector<Hx::Transform*> found;
    const Hx::Vec3 forward = member->GetOrient().GetColumn(1);
    const float reach = Flocking::parameters.maxNeighborDist * Flocking::parameters.maxNeighborDist;
    for (Hx::Transform* other : FlockRegistry::Instance().GetMembers())
    {
        if (other == member)
            continue;
        const Hx::Vec3 d = other->GetLocalPos() - member->GetLocalPos();
        const float lengthSq = d.LengthSq();
        if (!(lengthSq < reach) || !(d.Dot(forward) > 0.0f))
            continue;
        found.insert(found.end(), d.Dot(forward) / std::sqrt(lengthSq) > 0.9f ? 3 : 1, other);
    }
    return found;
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

// A flock with members on the cube borders of the neighbour grid (and a float step either
// side), a crowd on one point, and a seeded scatter: at every update of every member the grid
// hands over exactly the list the all-pairs look finds, same members, same order, so every
// position is the one the all-pairs search gives. Members moved from outside between frames
// and members leaving are followed.
TEST_F(FlockingTest, TheGridFindsWhatALookAtEveryMemberFinds)
{
    std::mt19937 random(53);
    std::uniform_real_distribution<float> box(-60.0f, 60.0f);
    std::uniform_real_distribution<float> angle(-3.1415926f, 3.1415926f);
    const float side = Flocking::parameters.maxNeighborDist;
    std::vector<Flocking*> members;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
        {
            const Hx::Vec3 corner(x * side, y * side, (x + y) % 2 * side);
            members.push_back(Member(corner));
            members.push_back(Member(Hx::Vec3(std::nextafter(corner.x, 1e9f), corner.y, corner.z)));
            members.push_back(Member(Hx::Vec3(corner.x, std::nextafter(corner.y, -1e9f), corner.z)));
        }
    for (int i = 0; i < 40; ++i)
        members.push_back(Member(Hx::Vec3(5, 5, 5)));
    for (int i = 0; i < 150; ++i)
        members.push_back(Member(Hx::Vec3(box(random), box(random), box(random) * 0.2f)));
    for (Flocking* member : members)
    {
        TransformOf(member).RotateLocalZRad(angle(random));
        TransformOf(member).RotateLocalXRad(angle(random) * 0.3f);
    }

    int compared = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        if (frame % 10 == 5)
        {
            TransformOf(members[static_cast<size_t>(frame)]).SetPos(Hx::Vec3(5, 5, 5));
            TransformOf(members.back()).SetPos(TransformOf(members.front()).GetLocalPos());
            FlockRegistry::Instance().Remove(&TransformOf(members[100]));
            members.erase(members.begin() + 100);
        }
        for (Flocking* member : members)
        {
            const std::vector<Hx::Transform*> expected = AllPairs(&TransformOf(member));
            member->VUpdate(1.0f / 60.0f);
            ASSERT_EQ(Flocking::neighbours, expected) << "frame " << frame;
            compared += expected.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(compared, 5000) << "most updates have neighbours to compare";
    for (Flocking* member : members)
        EXPECT_TRUE(Finite(TransformOf(member).GetLocalPos()));
}

// Past 4,096 members the found members' words are kept in more than one word of their own: a
// cluster whose members are numbered on both sides of that line and at both ends of the flock
// still finds them all, once each, in order.
TEST_F(FlockingTest, AFlockOfThousandsFindsNeighboursNumberedFarApart)
{
    const auto inCluster = [](int i) { return i < 8 || (i >= 4090 && i < 4100) || i >= 4192; };
    std::vector<Flocking*> cluster;
    for (int i = 0; i < 4200; ++i)
    {
        const float k = static_cast<float>(i);
        Flocking* member = inCluster(i)
                               ? Member(Hx::Vec3(std::fmod(k * 1.7f, 6.0f), std::fmod(k * 2.3f, 6.0f), 0))
                               : Member(Hx::Vec3(1000.0f + k * 50.0f, 0, 0));
        if (inCluster(i))
            cluster.push_back(member);
    }
    for (Flocking* member : cluster)
    {
        const std::vector<Hx::Transform*> expected = AllPairs(&TransformOf(member));
        member->VUpdate(1.0f / 60.0f);
        ASSERT_EQ(Flocking::neighbours, expected);
    }
}

// The shared radius is on the tweak bar: any value, a member nowhere or at the far end of the
// floats, is searched as the all-pairs look searches.
TEST_F(FlockingTest, TheGridFollowsAnyRadiusAndAnyPosition)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> box(-40.0f, 40.0f);
    std::vector<Flocking*> members;
    for (int i = 0; i < 120; ++i)
        members.push_back(Member(Hx::Vec3(box(random), box(random), box(random))));
    const float huge = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    members.push_back(Member(Hx::Vec3(nan, 0, 0)));
    members.push_back(Member(Hx::Vec3(huge, huge, 0)));
    members.push_back(Member(Hx::Vec3(-huge, 0, 0)));
    members.push_back(Member(Hx::Vec3(std::numeric_limits<float>::infinity(), 0, 0)));
    const float radii[] = {19.0f,   -19.0f, 0.5f, 3.0f,
                           1000.0f, 2e19f,  huge, std::numeric_limits<float>::infinity(),
                           0.0f,    1e-30f, nan,  19.0f};
    for (const float radius : radii)
    {
        Flocking::parameters.maxNeighborDist = radius;
        for (Flocking* member : members)
        {
            const std::vector<Hx::Transform*> expected = AllPairs(&TransformOf(member));
            Flocking::GatherNeighbours(&TransformOf(member));
            ASSERT_EQ(Flocking::neighbours, expected) << "radius " << radius;
        }
    }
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
