#pragma once
#include "hexmoor/objects/ComponentCreator.h"
#include "tests/hexmoor/TempFile.h"
#include "tests/physics/PhysicsWorld.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/ControllerWings.h"

#include "hexmoor/core/ConfigFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

// The test car's numbers, round so that the expectations can be worked out by hand: mass 2
// (inverse mass 0.5) on four wheels 1.6 apart across and 2.8 along, springs of rate 100 resting
// at 0.5, rear-wheel drive, and friction impulses applied at the height of the centre of mass
// (roll coefficients 0), so that neither driving nor braking pitches the body.
struct CarSettings
{
    float inverseMass = 0.5f;
    float linearDrag = 0.4f;
    Hx::Vec3 halfExtents = Hx::Vec3(0.9f, 1.8f, 0.3f);
    float wheelRadius = 0.35f;
    float springMin = 0.1f;
    float springMax = 0.6f;
    float springRest = 0.5f;
    float springStrength = 100.0f;
    float maxSpringForce = 100.0f;
    float damping = 6.0f;
    float forwardForce = 16.0f;
    float reverseForce = 8.0f;
    float steerFactor = 0.2f;
    float frontStatic = 2.0f;
    float frontKinetic = 1.5f;
    float sideStatic = 2.0f;
    float sideKinetic = 1.5f;
    float halfTrack = 0.8f;
    float halfBase = 1.4f;
    std::string material = "CarBody";
};

// A physics world with the car controller, a ground of material "Ground" and a car material
// "CarBody" of its own (restitution 0.1, friction 0.7), whose passes are counted exactly: one
// VUpdate of a whole step is one pass.
struct CarWorld : PhysicsWorld
{
    CarWorld()
    {
        factory.RegisterComponent("Vo::ControllerCar", Vo::ControllerCar::ComponentId,
                                  new Hx::ComponentCreator<Vo::ControllerCar>);
        factory.RegisterComponent("Vo::ControllerWings", Vo::ControllerWings::ComponentId,
                                  new Hx::ComponentCreator<Vo::ControllerWings>);
        LoadMaterials(Material("Ground", 0.0f, 1.0f) + Material("CarBody", 0.1f, 0.7f));
    }

    static Vo::ControllerWings* WingsOf(Vo::ControllerCar* car)
    {
        return static_cast<Vo::ControllerWings*>(
            car->GetOwner()->GetComponent(Vo::ControllerWings::ComponentId));
    }

    Vo::ColliderAlignedBox* Ground(float half = 2000.0f) { return Floor(0.0f, "Ground", half); }

    // A car at the position, level and facing +Y unless an orientation is given, initialised.
    Vo::ControllerCar* Car(const Hx::Vec3& position, const CarSettings& settings = CarSettings(),
                           const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        Hx::GameObject* object = Object(position);
        object->GetTransform().SetOrient(orientation);
        Vo::BodyRigid* body = AddBody(object, settings.inverseMass);
        body->SetDrag(Hx::Vec3(0.0f, settings.linearDrag, 0.0f));
        AddCollider<Vo::ColliderOrientedBox>(object, settings.material)->SetHalfExtents(settings.halfExtents);
        Vo::ControllerCar* car = object->AddComponent<Vo::ControllerCar>();
        Configure(*car, settings);
        if (withWings)
            object->AddComponent<Vo::ControllerWings>();
        object->Initialize(0);
        return car;
    }

    static void Configure(Vo::ControllerCar& car, const CarSettings& s)
    {
        car.sideRollCoefficient = 0.0f;
        car.frontRollCoefficient = 0.0f;
        car.wheelRadius = s.wheelRadius;
        car.springMinLength = s.springMin;
        car.springMaxLength = s.springMax;
        car.springRestLength = s.springRest;
        car.springStrength = s.springStrength;
        car.maxSpringForce = s.maxSpringForce;
        car.springDampingCompression = s.damping;
        car.springDampingRelaxation = s.damping;
        car.forwardForceFactor = s.forwardForce;
        car.reverseForceFactor = s.reverseForce;
        car.drivingRestitution = 0.3f;
        car.rollingRestitution = 0.6f;
        car.drivingFriction = 0.0f;
        car.rollingFriction = 1.0f;
        // Front left, front right, rear left, rear right.
        const float xs[4] = {-s.halfTrack, s.halfTrack, -s.halfTrack, s.halfTrack};
        const float ys[4] = {s.halfBase, s.halfBase, -s.halfBase, -s.halfBase};
        for (int i = 0; i < 4; ++i)
        {
            Vo::ControllerCar::Wheel& wheel = car.AddWheel();
            wheel.pos = Hx::Vec3(xs[i], ys[i], 0.0f);
            wheel.canSteer = i < 2;
            wheel.steerFactor = i < 2 ? s.steerFactor : 0.0f;
            wheel.isDriveWheel = i >= 2;
            wheel.frontStaticFriction = s.frontStatic;
            wheel.frontKineticFriction = s.frontKinetic;
            wheel.sideStaticFriction = s.sideStatic;
            wheel.sideKineticFriction = s.sideKinetic;
        }
    }

    // Whole passes: each call of the physics update with exactly one step makes one pass.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            physics.VUpdate(Vo::PhysicsManager_::DefaultFixedStep);
    }
    // Adds blueprints (the inside of a GameObjectBlueprints element) to the factory, which
    // reads them as the game's configuration says (XML).
    void Blueprints(const std::string& entries)
    {
        Hx::ConfigFile config("core_config");
        config.SetSection(factory.VName());
        factory.VReadConfig(config);
        const TempFile file("vehicle_blueprints.xml",
                            "<GameObjectBlueprints>" + entries + "</GameObjectBlueprints>");
        factory.AddBlueprint(file.path.c_str());
    }

    // Cars made from here on carry the wings controller too.
    bool withWings = false;

    void Seconds(float seconds)
    {
        Passes(static_cast<int>(std::lround(seconds / Vo::PhysicsManager_::DefaultFixedStep)));
    }
};

inline Vo::BodyRigid* BodyOf(Vo::ControllerCar* car)
{
    return car->GetBody();
}
