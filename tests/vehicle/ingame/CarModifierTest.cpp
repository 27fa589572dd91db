#include "tests/vehicle/CarWorld.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialValue.h"
#include "physics/CollisionInfoCollector.h"
#include "vehicle/CarFrictionScalar.h"
#include "vehicle/CustomDeathSpeed.h"
#include "vehicle/GravityCenterLogic.h"
#include "vehicle/IntroCarLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads the component from the XML twice, as a blueprint and then a level layer would.
template <typename T> void ReadTwice(T& component, const char* typeName, const std::string& xml)
{
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(xml.c_str()));
    ASSERT_TRUE(map);
    for (int read = 0; read < 2; ++read)
    {
        Hx::HexialInStream stream(map->getRoot());
        component.Serialize(&stream, typeName);
    }
}

// The names and values the component writes after its header, in order.
template <typename T> std::vector<std::pair<std::string, float>> Written(T& component, const char* typeName)
{
    Hx::HexialDataMap map;
    map.getRoot()->setTypeName("Components");
    {
        Hx::HexialOutStream out(map.getRoot());
        component.Serialize(&out, typeName);
    }
    std::vector<std::pair<std::string, float>> values;
    const Hx::HexialValue* node = map.getRoot()->getFirstChild();
    for (const Hx::HexialValue* value = node ? node->getFirstChild() : nullptr; value;
         value = value->getNext())
        if (value->getTypeName() == "Float")
            values.emplace_back(value->getName(), value->getFloat());
    return values;
}

// The car world with the modifiers' types (and the render mesh the intro car feeds).
struct ModifierWorld : CarWorld
{
    ModifierWorld()
    {
        Register<GravityCenterLogic>("GravityCenterLogic");
        Register<CarFrictionScalar>("CarFrictionScalar");
        Register<IntroCarLogic>("IntroCarLogic");
        Register<RenderMesh>("RenderMesh");
    }

    template <typename T> void Register(const char* name)
    {
        factory.RegisterComponent(name, T::ComponentId, new Hx::ComponentCreator<T>);
    }
};

// The car stands level, its roof axis turned to world -X (rolled onto its left side), so that
// "along the car's up axis" differs from world Z.
struct GravityWorld : ModifierWorld
{
    GravityWorld()
    {
        Hx::GameObject* object = Object(Hx::Vec3(0, 0, 10));
        object->GetTransform().SetOrient(Hx::Mtx33(0, 0, -1, 0, 1, 0, 1, 0, 0));
        AddBody(object, 0.5f);
        AddCollider<Vo::ColliderOrientedBox>(object, "CarBody")->SetHalfExtents(Hx::Vec3(0.9f, 1.8f, 0.3f));
        car = object->AddComponent<Vo::ControllerCar>();
        Configure(*car, CarSettings());
        object->AddComponent<Vo::CollisionInfoCollector>();
        gravity = object->AddComponent<GravityCenterLogic>();
        gravity->groundOffset = -0.2f;
        gravity->airOffset = 0.3f;
        gravity->airToGroundSpeed = 2.0f;
        gravity->groundToAirSpeed = 0.8f;
        gravity->groundTimeBias = 0.5f;
        object->Initialize(0);
        BodyOf(car)->SetCenterOfMass(Hx::Vec3(0.1f, 0.2f, 0.0f));
        start = BodyOf(car)->GetPosition();
    }

    // One frame of 1/8 s with the wheels on the ground or not.
    void Frame(bool grounded)
    {
        car->wheelsOnGround = grounded ? 2 : 0;
        gravity->VUpdate(0.125f);
    }

    Vo::ControllerCar* car = nullptr;
    GravityCenterLogic* gravity = nullptr;
    Hx::Vec3 start;
};

// On the ground the centre sits at the ground offset; in the air it stays there for the ground
// time bias and then moves toward the air offset at the ground-to-air speed; one grounded frame
// restarts the air timer. The body (and its previous position) moves along the car's up axis
// by every change of the offset.
TEST(GravityCenterLogic, BlendsTheCentreOfMassBetweenGroundAndAir)
{
    GravityWorld world;
    Vo::BodyRigid* body = BodyOf(world.car);
    const Hx::Vec3 up(-1, 0, 0);

    world.Frame(true);
    EXPECT_EQ(world.gravity->blend, 0.0f);
    ExpectNear(body->GetCenterOfMass(), Hx::Vec3(0.1f, 0.2f, -0.2f));
    ExpectNear(body->GetPosition(), world.start + up * -0.2f);
    ExpectNear(body->GetSavedPosition(), world.start + up * -0.2f);

    for (int frame = 0; frame < 3; ++frame)
        world.Frame(false);
    EXPECT_EQ(world.gravity->airTimer, 0.375f);
    EXPECT_EQ(world.gravity->blend, 0.0f);
    world.Frame(false);
    EXPECT_NEAR(world.gravity->blend, 0.1f, 1e-6f);
    world.Frame(false);
    EXPECT_NEAR(world.gravity->blend, 0.2f, 1e-6f);
    // 0.8 x -0.2 + 0.2 x 0.3
    ExpectNear(body->GetCenterOfMass(), Hx::Vec3(0.1f, 0.2f, -0.1f));
    ExpectNear(body->GetPosition(), world.start + up * -0.1f);

    world.Frame(true);
    EXPECT_EQ(world.gravity->airTimer, 0.0f);
    EXPECT_EQ(world.gravity->blend, 0.0f);
    world.Frame(false);
    EXPECT_EQ(world.gravity->blend, 0.0f);

    for (int frame = 0; frame < 40; ++frame)
        world.Frame(false);
    EXPECT_EQ(world.gravity->blend, 1.0f);
    ExpectNear(body->GetCenterOfMass(), Hx::Vec3(0.1f, 0.2f, 0.3f));
    ExpectNear(body->GetPosition(), world.start + up * 0.3f);

    // A paused frame changes nothing.
    world.car->wheelsOnGround = 4;
    world.gravity->VUpdate(0.0f);
    EXPECT_EQ(world.gravity->blend, 1.0f);
}

// A contact record of the frame counts as ground even with no wheel touching.
TEST(GravityCenterLogic, AContactHoldsTheCarOnTheGround)
{
    GravityWorld world;
    auto* collector = static_cast<Vo::CollisionInfoCollector*>(
        world.car->GetOwner()->GetComponent(Vo::CollisionInfoCollector::ComponentId));
    world.gravity->blend = 0.5f;
    world.gravity->airTimer = 3.0f;
    collector->Add(Vo::CollectedCollision());
    world.Frame(false);
    EXPECT_EQ(world.gravity->airTimer, 0.0f);
    EXPECT_EQ(world.gravity->blend, 0.25f);
}

// Without a controller or a collector the component reports its place and leaves the body.
TEST(GravityCenterLogic, MissingPartsAreReported)
{
    ModifierWorld world;
    Hx::GameObject* bare = world.Object(Hx::Vec3());
    world.AddBody(bare, 0.5f);
    GravityCenterLogic* gravity = bare->AddComponent<GravityCenterLogic>();
    gravity->groundOffset = 1.0f;
    bare->Initialize(0);
    CaptureStderr();
    gravity->VUpdate(0.1f);
    EXPECT_NE(GetCapturedStderr().find("GravityCenterLogic(32) : No Error Message."), std::string::npos);

    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 5));
    world.AddBody(object, 0.5f);
    Vo::ControllerCar* car = object->AddComponent<Vo::ControllerCar>();
    CarWorld::Configure(*car, CarSettings());
    gravity = object->AddComponent<GravityCenterLogic>();
    gravity->groundOffset = 1.0f;
    object->Initialize(0);
    CaptureStderr();
    gravity->VUpdate(0.1f);
    EXPECT_NE(GetCapturedStderr().find("GravityCenterLogic(33) : No Error Message."), std::string::npos);
    EXPECT_EQ(BodyOf(car)->GetCenterOfMass().z, 0.0f);
}

// 0.5 halves the four coefficients of every wheel once; the car may appear after the
// component; a new initialisation scales the already scaled values again.
TEST(CarFrictionScalar, ScalesTheCarsWheelFrictionOncePerInitialisation)
{
    ModifierWorld world;
    Hx::GameObject* level = world.Object(Hx::Vec3());
    CarFrictionScalar* scalar = level->AddComponent<CarFrictionScalar>();
    scalar->scalar = 0.5f;
    level->Initialize(0);
    scalar->VUpdate(0.016f);
    EXPECT_FALSE(scalar->applied);

    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 1));
    car->GetOwner()->NameObject("Car");
    const auto expectFriction = [car](float factor)
    {
        for (int i = 0; i < car->GetWheelCount(); ++i)
        {
            SCOPED_TRACE(i);
            const Vo::ControllerCar::Wheel& wheel = car->GetWheel(i);
            EXPECT_FLOAT_EQ(wheel.frontStaticFriction, 2.0f * factor);
            EXPECT_FLOAT_EQ(wheel.frontKineticFriction, 1.5f * factor);
            EXPECT_FLOAT_EQ(wheel.sideStaticFriction, 2.0f * factor);
            EXPECT_FLOAT_EQ(wheel.sideKineticFriction, 1.5f * factor);
        }
    };
    scalar->VUpdate(0.016f);
    scalar->VUpdate(0.016f);
    EXPECT_TRUE(scalar->applied);
    expectFriction(0.5f);

    scalar->VInitialize(0);
    scalar->VUpdate(0.016f);
    expectFriction(0.25f);
}

// Intro cars run their progress to the end and stop there, feeding the mesh's "Float1" and the
// renderer's portal vector (direction in the car's frame, distance).
TEST(IntroCarLogic, ProgressRunsToItsEndAndStops)
{
    ModifierWorld world;
    Vo::GraphicsManager_ graphics;
    struct Case
    {
        float progress;
        float rate;
        float end;
        float seconds;
    } cases[] = {
        {0.0f, 0.217f, 1.0f, 1.0f / 0.217f},
        {0.85f, -0.217f, 0.0f, 0.85f / 0.217f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        Hx::GameObject* object = world.Object(Hx::Vec3(10, 20, 1));
        // Turned a quarter about world Z: the car's forward (local Y) is world -X, so the portal
        // 36 to the west and 1 up lies ahead of it.
        object->GetTransform().SetOrient(Hx::Mtx33(0, -1, 0, 1, 0, 0, 0, 0, 1));
        RenderMesh* mesh = object->AddComponent<RenderMesh>();
        IntroCarLogic* intro = object->AddComponent<IntroCarLogic>();
        object->Initialize(0);
        EXPECT_EQ(intro->portalDistance, 5.0f);
        intro->VUpdate(1.0f);
        EXPECT_EQ(intro->progress, 0.0f);

        intro->portalPoint = Hx::Vec3(10 - 36, 20, 2);
        intro->progress = c.progress;
        intro->rate = c.rate;
        const int lastRunning = static_cast<int>(std::floor(c.seconds * 60.0f));
        for (int frame = 0; frame < lastRunning; ++frame)
            intro->VUpdate(1.0f / 60.0f);
        EXPECT_NE(intro->rate, 0.0f);
        EXPECT_NEAR(intro->progress, c.end, 0.004f);
        intro->VUpdate(1.0f / 60.0f);
        EXPECT_EQ(intro->rate, 0.0f);
        EXPECT_EQ(intro->progress, c.end);
        EXPECT_EQ(mesh->float1, c.end);

        ExpectNear(intro->portalDirection, Hx::Vec3(0, 36, 1) / std::sqrt(36.0f * 36.0f + 1.0f));
        EXPECT_NEAR(intro->portalDistance, std::sqrt(36.0f * 36.0f + 1.0f), 1e-4f);
        const Hx::Vec4& sent = graphics.GetPortalPositionLS();
        EXPECT_EQ(Hx::Vec3(sent.x, sent.y, sent.z), intro->portalDirection);
        EXPECT_EQ(sent.w, intro->portalDistance);

        // A car at its portal keeps the unnormalised (zero) direction.
        intro->portalPoint = object->GetTransform().GetPos();
        intro->rate = c.rate;
        intro->progress = 0.5f;
        intro->VUpdate(0.0f);
        EXPECT_EQ(intro->portalDistance, 0.0f);
        EXPECT_EQ(intro->portalDirection, Hx::Vec3());
    }
}

// The settings stream as the data names them; a second read replaces the first. The death
// speed reads version 0 only.
TEST(CarModifiers, SettingsReadAndWriteByName)
{
    GravityCenterLogic gravity;
    ReadTwice(
        gravity, "GravityCenterLogic",
        "<GravityCenterLogic version=\"3\"><Float name=\"Air Offset\" value=\"0.3\"/>"
        "<Float name=\"Ground Offset\" value=\"-0.2\"/><Float name=\"Air To Ground Speed\" value=\"2\"/>"
        "<Float name=\"Ground To Air Speed\" value=\"0.8\"/>"
        "<Float name=\"Ground Time Bias\" value=\"0.5\"/></GravityCenterLogic>");
    const std::vector<std::pair<std::string, float>> expected = {{"Air Offset", 0.3f},
                                                                 {"Ground Offset", -0.2f},
                                                                 {"Air To Ground Speed", 2.0f},
                                                                 {"Ground To Air Speed", 0.8f},
                                                                 {"Ground Time Bias", 0.5f}};
    EXPECT_EQ(Written(gravity, "GravityCenterLogic"), expected);

    CarFrictionScalar scalar;
    ReadTwice(scalar, "CarFrictionScalar",
              "<CarFrictionScalar version=\"0\"><Float name=\"Scalar\" value=\"0.5\"/></CarFrictionScalar>");
    EXPECT_EQ(scalar.scalar, 0.5f);
    ReadTwice(scalar, "CarFrictionScalar",
              "<CarFrictionScalar version=\"0\"><Float name=\"Scalar\" value=\"0.75\"/></CarFrictionScalar>");
    EXPECT_EQ(scalar.scalar, 0.75f);

    Vo::CustomDeathSpeed death;
    ReadTwice(
        death, "CustomDeathSpeed",
        "<CustomDeathSpeed version=\"0\"><Float name=\"Death Speed\" value=\"35\"/></CustomDeathSpeed>");
    EXPECT_EQ(death.deathSpeed, 35.0f);
    CaptureStdout();
    ReadTwice(death, "CustomDeathSpeed",
              "<CustomDeathSpeed version=\"1\"><Float name=\"Death Speed\" value=\"5\"/></CustomDeathSpeed>");
    EXPECT_EQ(GetCapturedStdout(), "unrecognized version on CustomDeathSpeed Serializing <1>\n"
                                   "unrecognized version on CustomDeathSpeed Serializing <1>\n");
    EXPECT_EQ(death.deathSpeed, 35.0f);
}

} // namespace
