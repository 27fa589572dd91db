#include "tests/vehicle/CarWorld.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr float Step = Vo::PhysicsManager_::DefaultFixedStep;
constexpr float Gravity = Vo::PhysicsManager_::DefaultGravity;

// Rest. Every pass starts with gravity and drag moving the body down at u = g dt (1 - c dt)
// before the controller runs, so the dampers see that compression speed: each wheel then
// carries m u / (4 dt) = 12.475 (weight and drag), of which the damper gives 6 u = 0.7485 and
// the spring the rest, 11.7265: shortened by 0.117265 from its rest length of 0.5. The body's
// reference point (the mounts) stands spring length + wheel radius above the ground.
TEST(ControllerCar, SettlesToTheSpringLengthOfItsWeight)
{
    CarWorld world;
    world.Ground();
    const CarSettings settings;
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 1.0f), settings);
    world.Seconds(3.0f);

    const float mass = 1.0f / settings.inverseMass;
    const float u = Gravity * Step * (1.0f - settings.linearDrag * Step);
    const float wheelForce = mass * u / (4.0f * Step);
    const float length = settings.springRest - (wheelForce - settings.damping * u) / settings.springStrength;
    ASSERT_NEAR(length, 0.382735f, 1e-5f);
    EXPECT_EQ(car->wheelsOnGround, 4);
    for (int i = 0; i < car->GetWheelCount(); ++i)
    {
        EXPECT_NEAR(car->GetWheel(i).springLength, length, 1e-4f) << "wheel " << i;
        EXPECT_NEAR(car->GetWheel(i).springForce, wheelForce, 1e-3f) << "wheel " << i;
    }
    EXPECT_NEAR(BodyOf(car)->GetPosition().z, length + settings.wheelRadius, 1e-4f);
    EXPECT_NEAR(BodyOf(car)->GetLinearVelocity().Length(), 0.0f, 0.01f);
}

struct DriveResult
{
    Hx::Vec3 position;
    Hx::Vec3 velocity;
};

// Five seconds of full throttle from rest on flat ground.
DriveResult FullThrottle()
{
    CarWorld world;
    world.Ground();
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 0.725f));
    world.Seconds(2.0f);
    const Hx::Vec3 start = BodyOf(car)->GetPosition();
    car->SetThrottle(1.0f);
    world.Seconds(5.0f);
    return {BodyOf(car)->GetPosition() - start, BodyOf(car)->GetLinearVelocity()};
}

// Two drive wheels each give throttle * dt * 16 per pass: a = 2 * 16 * 0.5 = 16. The linear
// drag 0.4 takes 0.4 v: v(t) = 40 (1 - e^(-0.4 t)) = 34.59 after 5 s, having covered
// 40 * 5 - 100 (1 - e^(-2)) = 113.53.
TEST(ControllerCar, FullThrottleReachesTheSpeedAndDistanceOfDriveAndDrag)
{
    const float a = 2.0f * 16.0f * 0.5f;
    const float c = 0.4f;
    const float t = 5.0f;
    const float speed = a / c * (1.0f - std::exp(-c * t));
    const float distance = a / c * t - a / (c * c) * (1.0f - std::exp(-c * t));
    ASSERT_NEAR(speed, 34.59f, 0.01f);
    ASSERT_NEAR(distance, 113.53f, 0.01f);

    const DriveResult first = FullThrottle();
    EXPECT_NEAR(first.velocity.y, speed, speed * 0.01f);
    EXPECT_NEAR(first.position.y, distance, distance * 0.01f);
    EXPECT_NEAR(first.position.x, 0.0f, 0.01f);
    EXPECT_NEAR(first.velocity.z, 0.0f, 0.05f);

    const DriveResult second = FullThrottle();
    EXPECT_EQ(first.position.x, second.position.x);
    EXPECT_EQ(first.position.y, second.position.y);
    EXPECT_EQ(first.position.z, second.position.z);
    EXPECT_EQ(first.velocity.y, second.velocity.y);
}

// The centre of the circle through three points, and its radius.
float Circumradius(const Hx::Vec3& a, const Hx::Vec3& b, const Hx::Vec3& c)
{
    const float ab = (b - a).Length();
    const float bc = (c - b).Length();
    const float ca = (a - c).Length();
    const float twiceArea = (b - a).Cross(c - a).Length();
    return ab * bc * ca / (2.0f * twiceArea);
}

// The fronts steer by 1 x 0.2 rad: with tyres that held exactly, the rear axle's centre would
// turn on 2.8 / tan(0.2) = 13.81 and the centre of mass, 1.4 ahead of it, on
// sqrt(13.81^2 + 1.4^2) = 13.88. The side friction takes a fifth of the sliding per pass and
// the controller damps the yaw, so the tyres slip outward a little: the circle is wider than
// that, by less than a tenth, and the same lap after lap.
TEST(ControllerCar, SteadySteerDrivesAStableCircle)
{
    const float rearRadius = 2.8f / std::tan(0.2f);
    const float expected = std::sqrt(rearRadius * rearRadius + 1.4f * 1.4f);
    ASSERT_NEAR(expected, 13.88f, 0.01f);

    CarWorld world;
    world.Ground();
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 0.725f));
    world.Seconds(1.0f);
    car->SetSteering(1.0f);
    car->SetThrottle(0.3f);
    world.Seconds(15.0f);

    std::vector<float> radii;
    for (int lap = 0; lap < 2; ++lap)
    {
        Hx::Vec3 points[3];
        for (Hx::Vec3& point : points)
        {
            point = BodyOf(car)->GetWorldCenterOfMass();
            world.Seconds(0.8f);
        }
        radii.push_back(Circumradius(points[0], points[1], points[2]));
        world.Seconds(3.0f);
    }
    EXPECT_GT(radii[0], expected);
    EXPECT_LT(radii[0], expected * 1.1f);
    EXPECT_NEAR(radii[1], radii[0], radii[0] * 0.01f);
    EXPECT_EQ(car->wheelsOnGround, 4);
}

// Braking with all four wheels: each wheel wants the whole stopping impulse, so each slides
// at its kinetic limit 1.5 x load 10 (the load is held at 10 while a spring carries more than
// 5): the deceleration is at least 4 * 1.5 * 10 * 0.5 = 30, and from v the car stops within
// v^2 / 60. Drag stops it a little sooner.
TEST(ControllerCar, BrakingStopsWithinTheDistanceOfItsBrakes)
{
    CarWorld world;
    world.Ground();
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 0.725f));
    world.Seconds(1.0f);
    BodyOf(car)->SetVelocity(Hx::Vec3(0, 20.0f, 0));
    world.Passes(1);
    const float v = BodyOf(car)->GetLinearVelocity().y;
    const Hx::Vec3 start = BodyOf(car)->GetPosition();
    car->SetBrake(1.0f);
    int passes = 0;
    while (BodyOf(car)->GetLinearVelocity().y > 0.01f && passes < 1000)
    {
        world.Passes(1);
        ++passes;
    }
    const float distance = BodyOf(car)->GetPosition().y - start.y;
    const float limit = v * v / (2.0f * 30.0f);
    EXPECT_LE(distance, limit * 1.01f);
    // Drag adds at most 0.4 v to the 30: the car cannot stop sooner than v^2 / (2 (30 + 0.4 v)).
    EXPECT_GE(distance, v * v / (2.0f * (30.0f + 0.4f * v)) * 0.99f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(car->GetWheel(i).angularSpeed, 0.0f, 0.5f) << "wheel " << i;
}

bool Finite(const Vo::BodyRigid* body)
{
    return IsFiniteVec(body->GetPosition()) && IsFiniteVec(body->GetLinearVelocity()) &&
           IsFiniteVec(body->GetAngularVelocity());
}

// On its roof the wheels cast up into the sky: no wheel touches, the collider takes the rolling
// values, and nothing in the step divides by the zero load.
TEST(ControllerCar, CarDroppedOnItsRoofStaysFinite)
{
    CarWorld world;
    world.Ground();
    Vo::ControllerCar* car =
        world.Car(Hx::Vec3(0, 0, 2.0f), CarSettings(), Hx::Mtx33::RotateY(std::numbers::pi_v<float>));
    car->SetThrottle(1.0f);
    car->SetSteering(-1.0f);
    car->SetBrake(0.5f);
    for (int i = 0; i < 600; ++i)
    {
        world.Passes(1);
        ASSERT_TRUE(Finite(BodyOf(car))) << "pass " << i;
    }
    EXPECT_EQ(car->wheelsOnGround, 0);
    EXPECT_NEAR(BodyOf(car)->GetPosition().z, 0.3f, 0.05f);
    EXPECT_FLOAT_EQ(car->GetCollider()->GetFriction(), 1.0f);
    EXPECT_FLOAT_EQ(car->GetCollider()->GetRestitution(), 0.6f);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(car->GetWheel(i).angularSpeed));
}

// Undamped springs whose rest length is their shortest never push: the wheels touch with zero load, the
// body lies on its box, and throttle and steering meet a friction ellipse of size 0. Such a
// wheel slides and transmits nothing, instead of dividing by the zero load.
TEST(ControllerCar, WheelWithoutLoadTransmitsNoFriction)
{
    CarWorld world;
    world.Ground();
    CarSettings settings;
    settings.springRest = settings.springMin;
    settings.damping = 0.0f;
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 0.5f), settings);
    world.Seconds(1.0f);
    ASSERT_EQ(car->wheelsOnGround, 4);
    car->SetThrottle(1.0f);
    car->SetSteering(0.5f);
    world.Seconds(1.0f);
    ASSERT_TRUE(Finite(BodyOf(car)));
    EXPECT_NEAR(BodyOf(car)->GetLinearVelocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(BodyOf(car)->GetLinearVelocity().y, 0.0f, 1e-3f);
    for (int i = 2; i < 4; ++i)
    {
        const Vo::ControllerCar::Wheel& wheel = car->GetWheel(i);
        EXPECT_EQ(wheel.springForce, 0.0f);
        EXPECT_EQ(wheel.gripScale, 0.0f) << "wheel " << i;
        EXPECT_TRUE(wheel.sliding) << "wheel " << i;
        EXPECT_EQ(wheel.driveImpulse, 0.0f) << "wheel " << i;
    }
}

// The car's collider swaps between driving and rolling friction on a copy of its own: a crate
// of the same material name keeps the table's values, and two cars do not overwrite each other.
TEST(ControllerCar, CarMaterialSwapLeavesOtherCollidersOfItsNameAlone)
{
    CarWorld world;
    world.Ground();
    Vo::BodyRigid* crate = world.Crate(Hx::Vec3(30, 0, 0.5f), Hx::Vec3(0.5f), "CarBody");
    const auto* crateCollider = Vo::FindObjectCollider(crate->GetOwner());
    Vo::ControllerCar* driving = world.Car(Hx::Vec3(0, 0, 0.725f));
    Vo::ControllerCar* flying = world.Car(Hx::Vec3(-30, 0, 50.0f));
    driving->SetThrottle(1.0f);
    driving->SetSteering(1.0f);
    for (int i = 0; i < 400; ++i)
    {
        world.Passes(1);
        ASSERT_FLOAT_EQ(crateCollider->GetFriction(), 0.7f) << "pass " << i;
        ASSERT_FLOAT_EQ(crateCollider->GetRestitution(), 0.1f) << "pass " << i;
    }
    EXPECT_FLOAT_EQ(driving->GetCollider()->GetFriction(), 0.0f);
    EXPECT_FLOAT_EQ(driving->GetCollider()->GetRestitution(), 0.3f);
    EXPECT_FLOAT_EQ(flying->GetCollider()->GetFriction(), 1.0f);
    EXPECT_FLOAT_EQ(flying->GetCollider()->GetRestitution(), 0.6f);
    EXPECT_FLOAT_EQ(world.physics.FindCollisionMaterial("CarBody")->Friction, 0.7f);
    // The copy keeps what pairs the car with the world.
    EXPECT_EQ(driving->GetCollider()->GetLayer(), crateCollider->GetLayer());
    EXPECT_EQ(driving->GetCollider()->GetCollides(), crateCollider->GetCollides());
}

// Hits at t = 1 and t = 0 of the cast: a car hanging exactly at reach above the ground keeps
// its springs at the maximum; one whose mounts sit in the ground is raised to the minimum.
TEST(ControllerCar, CastParametersGiveTheSpringLimits)
{
    struct Case
    {
        float height;
        float expected;
    };
    // Just inside the reach of 0.95, and the mounts 0.01 above the ground.
    for (const Case& c : {Case{0.9499f, 0.6f}, Case{0.01f, 0.1f}})
    {
        CarWorld world;
        world.Ground();
        CarSettings settings;
        Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, c.height), settings);
        BodyOf(car)->SetKinematic(true);
        world.Passes(1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(car->GetWheel(i).springLength, c.expected, 1e-3f) << "height " << c.height;
    }
}

// In the air a spring extends by 5 x maximum per second and never beyond it.
TEST(ControllerCar, AirborneSpringExtendsAtItsRateUpToTheMaximum)
{
    CarWorld world;
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 100.0f));
    Vo::ControllerCar::Wheel& wheel = car->GetWheel(0);
    wheel.springLength = 0.2f;
    world.Passes(1);
    EXPECT_NEAR(wheel.springLength, 0.2f + 5.0f * 0.6f * Step, 1e-6f);
    world.Passes(100);
    EXPECT_FLOAT_EQ(wheel.springLength, 0.6f);
    EXPECT_FALSE(wheel.contact);
    EXPECT_EQ(wheel.contactObject, nullptr);
}

// A front wheel transmits friction only while the rear wheel on its side touches: a car whose
// rear hangs over a ledge coasts on its steered fronts without turning.
TEST(ControllerCar, FrontWheelsWithoutTheirRearWheelsGiveNoFriction)
{
    CarWorld world;
    world.Floor(0.0f, "Ground", 1.0f);
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, -1.4f, 0.725f));
    Vo::BodyRigid* body = BodyOf(car);
    body->SetKinematic(true);
    body->SetVelocity(Hx::Vec3(3.0f, 0, 0));
    car->SetSteering(1.0f);
    const Hx::Vec3 velocity = body->GetLinearVelocity();
    world.Passes(1);
    EXPECT_TRUE(car->GetWheel(0).contact);
    EXPECT_FALSE(car->GetWheel(2).contact);
    EXPECT_NE(car->GetWheel(0).sideImpulse, 0.0f);
    // Kinematic bodies take impulses too; only the springs may have pushed, along +Z.
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, velocity.x);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, velocity.y);
}

// Clamping of the three inputs.
TEST(ControllerCar, InputsAreClamped)
{
    Vo::ControllerCar car;
    const struct
    {
        float in;
        float steering;
        float brake;
    } cases[] = {{-3.0f, -1.0f, 0.0f}, {0.25f, 0.25f, 0.25f}, {7.0f, 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        car.SetSteering(c.in);
        car.SetThrottle(c.in);
        car.SetBrake(c.in);
        EXPECT_EQ(car.steering, c.steering);
        EXPECT_EQ(car.throttle, c.steering);
        EXPECT_EQ(car.brake, c.brake);
    }
}

// Wheel axes: a positive steering angle turns the forward axis toward the car's left, and the
// wheel's orientation holds side, forward and up as columns.
TEST(ControllerCar, SteeringTurnsTheWheelFrameLeft)
{
    CarWorld world;
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 100.0f));
    car->SetSteering(0.5f);
    world.Passes(1);
    const float a = 0.5f * 0.2f;
    const Hx::Mtx33 front = car->GetWheelOrientation(0);
    EXPECT_NEAR(front.GetColumn(1).x, -std::sin(a), 1e-5f);
    EXPECT_NEAR(front.GetColumn(1).y, std::cos(a), 1e-5f);
    EXPECT_NEAR(front.GetColumn(0).y, std::sin(a), 1e-5f);
    EXPECT_NEAR(car->GetWheelOrientation(2).GetColumn(1).x, 0.0f, 1e-6f);
    const Hx::Vec3 mount = car->GetWheelMount(3);
    const Hx::Vec3 body = BodyOf(car)->GetPosition();
    EXPECT_NEAR(mount.x - body.x, 0.8f, 1e-5f);
    EXPECT_NEAR(mount.y - body.y, -1.4f, 1e-5f);
}

const char* CarComponent = R"(<ControllerCar version="0" Play="1" Pause="1" DevPause="1">
  <Float name="Driving Restitution" value="0.25"/>
  <Float name="Rolling Restitution" value="0.5"/>
  <Float name="Driving Friction" value="0.1"/>
  <Float name="Rolling Friction" value="0.9"/>
  <Float name="Wheel Friction Side Roll Coefficient" value="0.3"/>
  <Float name="Wheel Friction Front Roll Coefficient" value="0.2"/>
  <Float name="Wheel Radius" value="0.4"/>
  <Float name="Spring Minimum Length" value="0.05"/>
  <Float name="Spring Maximum Length" value="0.7"/>
  <Float name="Spring Rest Length" value="0.45"/>
  <Float name="Spring Strength" value="120"/>
  <Float name="Max Spring Force" value="90"/>
  <Float name="Spring Damping Compression" value="4"/>
  <Float name="Spring Damping Relaxation" value="5"/>
  <Float name="Forward Force Factor" value="12"/>
  <Float name="Reverse Force Factor" value="6"/>
  <Wheels name="Wheels">
    <Wheel><Boolean name="Can Steer" value="1"/><Boolean name="Is Drive Wheel" value="0"/>
      <Float name="Steer Factor" value="0.3"/>
      <Vector3 name="Pos"><Float value="-0.8"/><Float value="1.4"/><Float value="0.1"/></Vector3>
      <Float name="Front Static Friction Coefficient" value="1.8"/></Wheel>
    <Wheel><Boolean name="Is Drive Wheel" value="1"/><String name="Pos">broken</String>
      <Float name="Max Brake Strength" value="50"/></Wheel>
  </Wheels>
</ControllerCar>)";

void ReadInto(Vo::ControllerCar& car, Hx::HexialDataMap& map)
{
    Hx::HexialInStream stream(map.getRoot());
    car.Serialize(&stream, "ControllerCar");
}

// Reading the settings and wheels by key; a second read (a level layer after the blueprint)
// replaces the wheels instead of adding four more; writing and reading back gives the same car.
TEST(ControllerCar, SerialisationReadsReplacesAndRoundTrips)
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(CarComponent));
    ASSERT_TRUE(map);
    Vo::ControllerCar car;
    ReadInto(car, *map);
    ReadInto(car, *map);
    ASSERT_EQ(car.GetWheelCount(), 2);
    EXPECT_FLOAT_EQ(car.drivingRestitution, 0.25f);
    EXPECT_FLOAT_EQ(car.reverseForceFactor, 6.0f);
    EXPECT_FLOAT_EQ(car.springStrength, 120.0f);
    const Vo::ControllerCar::Wheel& first = car.GetWheel(0);
    EXPECT_TRUE(first.canSteer);
    EXPECT_FALSE(first.isDriveWheel);
    EXPECT_FLOAT_EQ(first.steerFactor, 0.3f);
    EXPECT_FLOAT_EQ(first.pos.z, 0.1f);
    EXPECT_FLOAT_EQ(first.frontStaticFriction, 1.8f);
    EXPECT_FLOAT_EQ(first.springLength, 0.7f);
    const Vo::ControllerCar::Wheel& second = car.GetWheel(1);
    EXPECT_TRUE(second.isDriveWheel);
    EXPECT_EQ(second.pos, Hx::Vec3());
    EXPECT_FLOAT_EQ(second.maxBrakeStrength, 50.0f);
    EXPECT_FLOAT_EQ(second.brakeStrength, 1.0f);

    Hx::HexialDataMap written;
    Hx::HexialValue* node = written.getRoot()->appendChildOfType("ControllerCar");
    Hx::HexialOutStream out(node);
    car.Serialize(&out, "ControllerCar");
    Vo::ControllerCar copy;
    Hx::HexialInStream in(node->getFirstChild());
    copy.Serialize(&in, "ControllerCar");
    ASSERT_EQ(copy.GetWheelCount(), 2);
    EXPECT_FLOAT_EQ(copy.wheelRadius, 0.4f);
    EXPECT_FLOAT_EQ(copy.GetWheel(0).pos.x, -0.8f);
    EXPECT_FLOAT_EQ(copy.GetWheel(0).steerFactor, 0.3f);
    EXPECT_TRUE(copy.GetWheel(1).isDriveWheel);
    EXPECT_FLOAT_EQ(copy.GetWheel(1).maxBrakeStrength, 50.0f);
}

// Without a collider the car is reported once, whatever the number of such cars and passes,
// and its controller leaves the body to gravity alone.
TEST(ControllerCar, MissingColliderIsReportedOnceAndTheCarIsLeftAlone)
{
    CarWorld world;
    world.Ground();
    testing::internal::CaptureStderr();
    std::vector<Vo::ControllerCar*> cars;
    for (int i = 0; i < 2; ++i)
    {
        Hx::GameObject* object = world.Object(Hx::Vec3(i * 10.0f, 0, 0.7f));
        world.AddBody(object, 0.5f);
        Vo::ControllerCar* car = object->AddComponent<Vo::ControllerCar>();
        CarWorld::Configure(*car, CarSettings());
        object->Initialize(0);
        cars.push_back(car);
    }
    world.Passes(20);
    const std::string errors = testing::internal::GetCapturedStderr();
    size_t count = 0;
    const std::string box = "Error!: vehicle/ControllerCar.cpp";
    for (size_t at = errors.find(box); at != std::string::npos; at = errors.find(box, at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_NE(errors.find("No Collider for Car Found"), std::string::npos);
    for (Vo::ControllerCar* car : cars)
    {
        EXPECT_EQ(car->wheelsOnGround, 0);
        EXPECT_NEAR(BodyOf(car)->GetLinearVelocity().z, -Gravity * 20 * Step, 1e-4f);
    }
}

// Speed for display: the body's forward speed with two or more wheels down, in the display's
// units.
TEST(ControllerCar, CarSpeedIsTheForwardSpeedOnTheGround)
{
    CarWorld world;
    world.Ground();
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 0.725f));
    world.Seconds(0.5f);
    BodyOf(car)->SetVelocity(Hx::Vec3(3.0f, -10.0f, 0));
    EXPECT_NEAR(Vo::ControllerCar::GetCarSpeed(BodyOf(car)), 10.0f * 2.3338637f, 1e-3f);
    EXPECT_EQ(Vo::ControllerCar::GetCarSpeed(nullptr), 0.0f);
    // A velocity that is not a number (a car being reset) or infinite shows no speed.
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        BodyOf(car)->SetVelocity(Hx::Vec3(0.0f, bad, 0.0f));
        EXPECT_EQ(Vo::ControllerCar::GetCarSpeed(BodyOf(car)), 0.0f) << bad;
    }
}

} // namespace
