#include "gamecore/CurrentCarName.h"
#include "gameplay/hazards/BlockerLogic.h"
#include "gameplay/hazards/DroneLogic.h"
#include "graphics/components/RenderMesh.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/hexmoor/TempFile.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <cmath>
#include <fstream>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The game's "BlockerLight1" (light-up 60, block 30, block speed 2, block height 0.6,
// brightness 3) at (0, 100, 0), scaled (3, 1, 1) and turned a quarter about X, so that its third
// axis, along which the block rises, is -Y; the car of the driving level is placed by hand and
// the blocker updated by hand.
class Blocker : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        Enter("Levels/driving.xml");
        blocker = Make("BlockerLight1");
    }
    void TearDown() override
    {
        Vo::CurrentCarName::Set("Car");
        CarLogicFixture::TearDown();
    }
    BlockerLogic* Make(const char* blueprint)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(Hx::Vec3(0, 100, 0));
        object->GetTransform().SetScale(Hx::Vec3(3, 1, 1));
        object->GetTransform().SetOrient(Hx::Mtx33(1, 0, 0, 0, 0, -1, 0, 1, 0));
        object->Initialize(0);
        return static_cast<BlockerLogic*>(object->GetComponent(BlockerLogic::ComponentId));
    }
    void CarAway(float distance) { Place(Hx::Vec3(0, 100 - distance, 0), Hx::Vec3()); }
    float Glow() const
    {
        auto* mesh = static_cast<RenderMesh*>(blocker->GetOwner()->GetComponent(RenderMesh::ComponentId));
        return RenderMesh::UnpackColor(mesh->color1).w;
    }
    bool Shown() const
    {
        return static_cast<RenderMesh*>(blocker->GetOwner()->GetComponent(RenderMesh::ComponentId))->visible;
    }
    Hx::GameObject* Block() const { return blocker->block.getNonConst(); }
    Vo::BodyRigid* BlockBody() const
    {
        return static_cast<Vo::BodyRigid*>(Block()->GetComponent(Vo::BodyRigid::ComponentId));
    }

    BlockerLogic* blocker = nullptr;
};

// Within 60 the light rises by the frame time until it reaches 1, passing it by at most a
// frame (0.3, 0.6, 0.9, 1.2, then held); the glow is the brightness times the light. Out of
// range it falls again and the marker hides once it is dark; while paused it shows at full
// brightness.
TEST_F(Blocker, ItsLightRisesAsTheCarComesNear)
{
    ASSERT_NE(blocker, nullptr);
    CarAway(45.0f);
    for (float light : {0.3f, 0.6f, 0.9f, 1.2f, 1.2f})
    {
        blocker->VUpdate(0.3f);
        EXPECT_NEAR(blocker->lightLevel, light, 1e-5f);
        EXPECT_NEAR(Glow(), 3.0f * std::min(light, 1.2f), 0.051f);
        EXPECT_TRUE(Shown());
    }
    EXPECT_EQ(Block(), nullptr);
    CarAway(80.0f);
    for (int frame = 0; frame < 4; ++frame)
        blocker->VUpdate(0.3f);
    EXPECT_NEAR(blocker->lightLevel, 0.0f, 1e-5f);
    blocker->VUpdate(0.3f);
    EXPECT_FALSE(Shown());
    blocker->VUpdate(0.0f);
    EXPECT_NEAR(Glow(), 3.0f, 0.051f);
    EXPECT_TRUE(Shown());
}

// Within 30: the first frame makes the block "blocker1" 2.5 block heights (1.5) below the
// blocker along its third axis (-Y), turned as the blocker, scaled (3, 1, 0.6). Each frame after
// adds speed 2 x 0.25 to the progress and drives the block at 0.6 x 2 x 5 = 6 along the axis;
// at 1 it stops 1.5 above, the light dimmed to 0.1. Gone out of range it sinks at 3 a second
// for a second and is removed.
TEST_F(Blocker, TheBlockRisesInFrontOfTheCarAndSinksWhenItHasGone)
{
    ASSERT_NE(blocker, nullptr);
    CarAway(20.0f);
    blocker->VUpdate(0.25f);
    ASSERT_NE(Block(), nullptr);
    EXPECT_EQ(Block()->GetBlueprintName(), "blocker1");
    ExpectNear(Block()->GetTransform().GetLocalPos(), Hx::Vec3(0, 101.5f, 0));
    ExpectNear(BlockBody()->GetPosition(), Hx::Vec3(0, 101.5f, 0));
    ExpectNear(Block()->GetTransform().GetScale(), Hx::Vec3(3, 1, 0.6f));
    ExpectNear(Block()->GetTransform().GetOrient().GetColumn(2), Hx::Vec3(0, -1, 0));
    EXPECT_TRUE(blocker->risingSoundPlayed);
    EXPECT_FLOAT_EQ(blocker->progress, 0.0f);

    blocker->VUpdate(0.25f);
    EXPECT_FLOAT_EQ(blocker->progress, 0.5f);
    ExpectNear(BlockBody()->GetLinearVelocity(), Hx::Vec3(0, -6, 0));
    EXPECT_NEAR(blocker->lightLevel, 0.55f, 1e-5f);
    blocker->VUpdate(0.25f);
    EXPECT_FLOAT_EQ(blocker->progress, 1.0f);
    ExpectNear(BlockBody()->GetLinearVelocity(), Hx::Vec3(0, 0, 0));
    ExpectNear(BlockBody()->GetPosition(), Hx::Vec3(0, 98.5f, 0));
    ExpectNear(Block()->GetTransform().GetLocalPos(), Hx::Vec3(0, 98.5f, 0));
    EXPECT_NEAR(blocker->lightLevel, 0.1f, 1e-5f);

    CarAway(40.0f);
    blocker->VUpdate(0.25f);
    EXPECT_FALSE(blocker->risingSoundPlayed);
    EXPECT_TRUE(blocker->loweringSoundPlayed);
    EXPECT_FLOAT_EQ(blocker->progress, 0.75f);
    ExpectNear(BlockBody()->GetLinearVelocity(), Hx::Vec3(0, 3, 0));
    for (int frame = 0; frame < 3; ++frame)
        blocker->VUpdate(0.25f);
    EXPECT_NEAR(blocker->progress, 0.0f, 1e-6f);
    const Hx::GameObjectHandle block = blocker->block;
    blocker->VUpdate(0.25f);
    EXPECT_TRUE(blocker->block == Hx::GameObjectHandle());
    factory->VUpdate(0.0f);
    EXPECT_EQ(block.get(), nullptr);
}

// Leaving before the block is up lowers it from where it is; coming back raises it from there.
TEST_F(Blocker, ABlockHalfUpGoesDownAndUpFromWhereItIs)
{
    ASSERT_NE(blocker, nullptr);
    CarAway(20.0f);
    blocker->VUpdate(0.25f);
    blocker->VUpdate(0.125f);
    EXPECT_FLOAT_EQ(blocker->progress, 0.25f);
    CarAway(40.0f);
    blocker->VUpdate(0.125f);
    EXPECT_FLOAT_EQ(blocker->progress, 0.125f);
    CarAway(20.0f);
    blocker->VUpdate(0.125f);
    EXPECT_FLOAT_EQ(blocker->progress, 0.375f);
    EXPECT_TRUE(blocker->risingSoundPlayed);
    EXPECT_FALSE(blocker->loweringSoundPlayed);
}

// The blocker watches the car named as the current car: while a replay plays ("ReplayCar"),
// the player's car beside it raises nothing, the replayed car does.
TEST_F(Blocker, ItWatchesTheCurrentCar)
{
    ASSERT_NE(blocker, nullptr);
    CarAway(20.0f);
    Vo::CurrentCarName::Set("ReplayCar");
    blocker->VUpdate(0.25f);
    EXPECT_EQ(Block(), nullptr);
    EXPECT_FLOAT_EQ(blocker->lightLevel, 0.0f);
    Hx::GameObject* replay = factory->CreateObject("SliderBlock");
    ASSERT_NE(replay, nullptr);
    replay->NameObject("ReplayCar");
    replay->GetTransform().SetPos(Hx::Vec3(0, 90, 0));
    blocker->VUpdate(0.25f);
    EXPECT_NE(Block(), nullptr);
}

// A blueprint name without a 13th character picks no block, and a block that could never rise
// is refused: each said once, however often the car comes; the light still works.
TEST_F(Blocker, BlocksThatCannotBeMadeAreRefusedWithOneMessage)
{
    const TempFile file("blocker_blueprints.xml", R"(<GameObjectBlueprints>
      <GameObjectBlueprint name="Blocker"><Components><BlockerLogic version="0">
        <Float name="LightUp Distance" value="60" /><Float name="Activate Distance" value="30" />
        <Float name="Block Up Speed" value="2" /><Float name="Block Height" value="0.6" />
        <Float name="Brightness" value="3" /></BlockerLogic></Components></GameObjectBlueprint>
      <GameObjectBlueprint name="BlockerStuckXXX1"><Components><BlockerLogic version="0">
        <Float name="LightUp Distance" value="60" /><Float name="Activate Distance" value="30" />
        <Float name="Block Up Speed" value="0" /><Float name="Block Height" value="0.6" />
        <Float name="Brightness" value="3" /></BlockerLogic></Components></GameObjectBlueprint>
      </GameObjectBlueprints>)");
    factory->AddBlueprint(file.path.c_str());
    factory->RebuildFastBlueprintLookupMap();
    BlockerLogic* shortName = Make("Blocker");
    BlockerLogic* stuck = Make("BlockerStuckXXX1");
    ASSERT_TRUE(shortName && stuck);
    CarAway(20.0f);
    CaptureStderr();
    for (int frame = 0; frame < 5; ++frame)
    {
        shortName->VUpdate(0.25f);
        stuck->VUpdate(0.25f);
    }
    const std::string printed = GetCapturedStderr();
    EXPECT_EQ(shortName->block.get(), nullptr);
    EXPECT_EQ(stuck->block.get(), nullptr);
    EXPECT_GT(shortName->lightLevel, 0.0f);
    EXPECT_EQ(Occurrences(printed, "blocker \"Blocker\": a name of 7 characters has no 13th"), 1);
    EXPECT_EQ(Occurrences(printed, "\"Block Up Speed\" 0 and \"Block Height\" 0.6 must be above 0"), 1);
}

struct Turn
{
    float heading; // degrees about Z from +Y
    float rate;
};

// Home (0, 0, 5), radius 12, the camera looking along -Z with its third axis +Y: the drone aims
// at (0, -12). From home facing +Y (heading 0) the target is behind it: full turn +1. Nearly
// facing it (headings 170 and 190, facing 0.9848) the turn eases to (1 - 0.9848) x 5, its sign
// turning the drone toward the target. It flies along its second axis at its speed of 10.
TEST_F(Blocker, ADroneTurnsTowardThePointBesideItsHome)
{
    const Turn turns[] = {{0.0f, 1.0f}, {170.0f, 0.0759612f}, {190.0f, -0.0759612f}};
    for (const Turn& turn : turns)
    {
        SCOPED_TRACE(turn.heading);
        Hx::GameObject* object = factory->CreateObject("Drone");
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetPos(Hx::Vec3(0, 0, 5));
        const float a = turn.heading * static_cast<float>(M_PI) / 180.0f;
        object->GetTransform().SetOrient(Hx::Mtx33::RotateZ(a));
        object->Initialize(0);
        auto* drone = static_cast<DroneLogic*>(object->GetComponent(DroneLogic::ComponentId));
        auto* body = static_cast<Vo::BodyRigid*>(object->GetComponent(Vo::BodyRigid::ComponentId));
        ASSERT_TRUE(drone && body);
        ExpectNear(drone->home, Hx::Vec3(0, 0, 5));
        drone->Steer(Hx::Vec3(0, 1, 0));
        ExpectNear(body->GetAngularVelocity(), Hx::Vec3(0, 0, turn.rate), 1e-4f);
        ExpectNear(body->GetLinearVelocity(), object->GetTransform().GetOrient().GetColumn(1) * 10.0f);
        // With no camera the drone keeps what it had.
        body->SetAngularVelocity(Hx::Vec3(0, 0, 7));
        drone->VUpdate(1.0f / 60.0f);
        ExpectNear(body->GetAngularVelocity(), Hx::Vec3(0, 0, 7));
    }
}

} // namespace
