// One fixed pass of the car controller: four ray-cast wheels over a 50,000-triangle terrain of
// gentle waves (springs, dampers, drive and the friction ellipse included), beside Bullet's
// btRaycastVehicle with four wheels over the same terrain; then the same for 100 cars at once.
// Both cars have the same mass, box, wheel mounts, radius and suspension reach, stand at the
// same places and drive with full throttle and a little steering; each casts its wheels
// through its whole world and passes over its own chassis, so every ray meets the terrain
// only. After the usual table it prints our time over Bullet's.
#include "HeightField.h"
#include "PeerRatioReporter.h"
#include "PhysicsSystems.h"

#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "vehicle/ControllerCar.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int Columns = 125;
constexpr int Rows = 200; // 125 x 200 cells of two triangles: 50,000
constexpr float Step = 0.005f;
constexpr float WheelRadius = 0.35f;
constexpr float SpringMax = 0.6f;
const Hx::Vec3 Mounts[4] = {Hx::Vec3(-0.8f, 1.4f, 0.0f), Hx::Vec3(0.8f, 1.4f, 0.0f),
                            Hx::Vec3(-0.8f, -1.4f, 0.0f), Hx::Vec3(0.8f, -1.4f, 0.0f)};

float Height(float x, float y)
{
    return 0.3f * std::sin(x * 0.21f) * std::cos(y * 0.17f) + 0.05f * std::sin(x * 0.9f + y * 0.7f);
}

Hx::PhysicsMesh& Terrain()
{
    static Hx::PhysicsMesh mesh;
    if (mesh.triangles.empty())
    {
        mesh.triangles = HeightField(Columns, Rows, Height);
        mesh.BuildTriangleTree();
        mesh.WeldVertices();
        mesh.ReserveQueryResult();
    }
    return mesh;
}

Hx::PhysicsMesh* MeshByName(const char*)
{
    return &Terrain();
}

// Car k: spread over the terrain on a 10-wide grid, its mounts 0.4 above the highest ground
// under its wheels, so that every wheel's cast reaches the ground.
Hx::Vec3 CarPlace(int k)
{
    const float x = 10.0f + static_cast<float>(k % 10) * 10.5f;
    const float y = 10.0f + static_cast<float>(k / 10) * 18.0f;
    float top = -1e9f;
    for (const Hx::Vec3& mount : Mounts)
        top = std::max(top, Height(x + mount.x, y + mount.y));
    return Hx::Vec3(x, y, top + 0.4f);
}

struct OurScene
{
    explicit OurScene(int cars)
    {
        systems.Register<Hx::Transform>("Hx::Transform", Hx::CID_Transform);
        systems.Register<Vo::BodyRigid>("Vo::BodyRigid", Hx::CID_BodyRigid);
        systems.Register<Vo::ColliderOrientedBox>("Vo::ColliderOrientedBox", Hx::CID_ColliderOrientedBox);
        systems.Register<Vo::ColliderTriMesh>("Vo::ColliderTriMesh", Hx::CID_ColliderTriMesh);
        systems.Register<Vo::ControllerCar>("Vo::ControllerCar", Hx::CID_ControllerCar);
        systems.Start();
        Hx::GameObject* ground = systems.factory.CreateGameObject();
        ground->AddComponent<Vo::ColliderTriMesh>()->SetFileName("terrain");
        ground->Initialize(0);
        for (int k = 0; k < cars; ++k)
            controllers.push_back(Car(CarPlace(k)));
        systems.physics.RebuildStaticColliders();
    }

    Vo::ControllerCar* Car(const Hx::Vec3& position)
    {
        Hx::GameObject* object = systems.factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        auto* body = object->AddComponent<Vo::BodyRigid>();
        body->SetInverseMass(0.5f);
        body->SetRotationalFactor(1.0f);
        object->AddComponent<Vo::ColliderOrientedBox>()->SetHalfExtents(Hx::Vec3(0.9f, 1.8f, 0.3f));
        auto* car = object->AddComponent<Vo::ControllerCar>();
        car->wheelRadius = WheelRadius;
        car->springMaxLength = SpringMax;
        car->springMinLength = 0.1f;
        car->springRestLength = 0.5f;
        car->springStrength = 100.0f;
        car->maxSpringForce = 100.0f;
        car->springDampingCompression = 6.0f;
        car->springDampingRelaxation = 6.0f;
        car->forwardForceFactor = 16.0f;
        for (int i = 0; i < 4; ++i)
        {
            Vo::ControllerCar::Wheel& wheel = car->AddWheel();
            wheel.pos = Mounts[i];
            wheel.canSteer = i < 2;
            wheel.steerFactor = i < 2 ? 0.45f : 0.0f;
            wheel.isDriveWheel = i >= 2;
        }
        object->Initialize(0);
        car->SetThrottle(1.0f);
        car->SetSteering(0.2f);
        return car;
    }

    PhysicsSystems systems{MeshByName};
    std::vector<Vo::ControllerCar*> controllers;
};

btVector3 ToBullet(const Hx::Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// The closest hit that is not the car's own chassis, which is passed over before it is
// tested, as our cast passes over the car's own collider.
struct OtherThanChassis : btCollisionWorld::ClosestRayResultCallback
{
    OtherThanChassis(const btVector3& from, const btVector3& to, const btCollisionObject* own)
        : ClosestRayResultCallback(from, to), chassis(own)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != chassis && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* chassis;
};

// Bullet's default vehicle ray caster, but for one car, whose chassis it skips.
class ChassisRaycaster : public btVehicleRaycaster
{
public:
    ChassisRaycaster(btCollisionWorld& world, const btCollisionObject* own) : world(world), chassis(own) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override
    {
        OtherThanChassis callback(from, to, chassis);
        world.rayTest(from, to, callback);
        const btRigidBody* body = btRigidBody::upcast(callback.m_collisionObject);
        if (!callback.hasHit() || !body || !body->hasContactResponse())
            return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btCollisionWorld& world;
    const btCollisionObject* chassis;
};

struct BulletScene
{
    explicit BulletScene(int cars)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        for (const Hx::PhysicsMesh::Triangle& t : Terrain().triangles)
            triangles.addTriangle(ToBullet(t.vertex[0]), ToBullet(t.vertex[1]), ToBullet(t.vertex[2]));
        terrain = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, terrain.get());
        world.addRigidBody(ground.get());
        chassisShape = std::make_unique<btBoxShape>(btVector3(0.9f, 1.8f, 0.3f));
        tuning.m_suspensionStiffness = 100.0f / 2.0f;
        tuning.m_suspensionCompression = 3.0f;
        tuning.m_suspensionDamping = 3.0f;
        tuning.m_frictionSlip = 2.0f;
        for (int k = 0; k < cars; ++k)
            Car(CarPlace(k));
        world.updateAabbs();
    }

    void Car(const Hx::Vec3& position)
    {
        const float mass = 2.0f;
        btVector3 inertia;
        chassisShape->calculateLocalInertia(mass, inertia);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(ToBullet(position));
        auto chassis = std::make_unique<btRigidBody>(mass, nullptr, chassisShape.get(), inertia);
        // Both the pose and the one it moves from: with the latter left at the origin, every
        // chassis box would stretch from the origin to its car, and every wheel's ray would
        // meet most of the hundred.
        chassis->setCenterOfMassTransform(pose);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());
        auto raycaster = std::make_unique<ChassisRaycaster>(world, chassis.get());
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        // Right X, up Z, forward Y, as our cars.
        vehicle->setCoordinateSystem(0, 2, 1);
        for (int i = 0; i < 4; ++i)
        {
            btWheelInfo& wheel =
                vehicle->addWheel(ToBullet(Mounts[i]), btVector3(0, 0, -1), btVector3(-1, 0, 0), SpringMax,
                                  WheelRadius, tuning, i < 2);
            wheel.m_maxSuspensionForce = 100.0f;
        }
        for (int i = 2; i < 4; ++i)
            vehicle->applyEngineForce(16.0f, i);
        for (int i = 0; i < 2; ++i)
            vehicle->setSteeringValue(0.2f * 0.45f, i);
        vehicles.push_back(std::move(vehicle));
        raycasters.push_back(std::move(raycaster));
        chassis_.push_back(std::move(chassis));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btRaycastVehicle::btVehicleTuning tuning;
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> terrain;
    std::unique_ptr<btRigidBody> ground;
    std::unique_ptr<btBoxShape> chassisShape;
    std::vector<std::unique_ptr<btRigidBody>> chassis_;
    std::vector<std::unique_ptr<ChassisRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
};

// One scene of each for the process: the physics system and the factory are singletons.
OurScene& Ours()
{
    static OurScene scene(100);
    return scene;
}

BulletScene& Bullets()
{
    static BulletScene scene(100);
    return scene;
}

// The body keeps its pose from pass to pass (nothing integrates it here), so every pass casts
// the same rays; the impulses go into the velocities, which both sides set back to rest
// before each pass so that they stay those of a car standing on the ground.
void Hexmoor_OneCar(benchmark::State& state)
{
    Vo::ControllerCar* car = Ours().controllers[0];
    int contacts = 0;
    Vo::BodyRigid* body = car->GetBody();
    for (auto _ : state)
    {
        body->SetVelocity(Hx::Vec3());
        body->SetAngularVelocity(Hx::Vec3());
        car->VUpdate(Step);
        contacts += car->wheelsOnGround;
    }
    state.counters["wheels down"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

void Bullet_OneCar(benchmark::State& state)
{
    btRaycastVehicle& vehicle = *Bullets().vehicles[0];
    int contacts = 0;
    btRigidBody* chassis = vehicle.getRigidBody();
    for (auto _ : state)
    {
        chassis->setLinearVelocity(btVector3(0, 0, 0));
        chassis->setAngularVelocity(btVector3(0, 0, 0));
        vehicle.updateVehicle(Step);
        for (int i = 0; i < vehicle.getNumWheels(); ++i)
            contacts += vehicle.getWheelInfo(i).m_raycastInfo.m_isInContact;
    }
    state.counters["wheels down"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

void Hexmoor_HundredCars(benchmark::State& state)
{
    OurScene& scene = Ours();
    for (auto _ : state)
        for (Vo::ControllerCar* car : scene.controllers)
        {
            car->GetBody()->SetVelocity(Hx::Vec3());
            car->GetBody()->SetAngularVelocity(Hx::Vec3());
            car->VUpdate(Step);
        }
    state.SetItemsProcessed(state.iterations() * 100);
}

void Bullet_HundredCars(benchmark::State& state)
{
    BulletScene& scene = Bullets();
    for (auto _ : state)
        for (auto& vehicle : scene.vehicles)
        {
            vehicle->getRigidBody()->setLinearVelocity(btVector3(0, 0, 0));
            vehicle->getRigidBody()->setAngularVelocity(btVector3(0, 0, 0));
            vehicle->updateVehicle(Step);
        }
    state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(Hexmoor_OneCar)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_OneCar)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hexmoor_HundredCars)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_HundredCars)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
