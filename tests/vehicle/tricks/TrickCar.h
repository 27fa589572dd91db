#pragma once
#include "tests/vehicle/CarWorld.h"
#include "tests/vehicle/tricks/TrickInbox.h"
#include "vehicle/tricks/FuzzyCarAnalyzer.h"
#include "vehicle/tricks/FuzzyTrickSystem.h"
#include "vehicle/tricks/TrickSystem2.h"

// A car whose wheels, speed and spin the test sets by hand each frame, with no physics pass in
// between: the trick recognisers see exactly what the test wrote. It carries the main
// recogniser and the fuzzy pair; each test updates the one it looks at.
struct TrickCar : testing::Test, CarWorld
{
    static constexpr float Dt = 1.0f / 60.0f;
    // Miles per hour per unit of forward speed, as the car controller shows its speed.
    static constexpr float MphPerUnit = 2.3338637f;

    TrickCar()
    {
        factory.RegisterComponent("Vo::TrickSystem2", Vo::TrickSystem2::ComponentId,
                                  new Hx::ComponentCreator<Vo::TrickSystem2>);
        factory.RegisterComponent("Vo::FuzzyCarAnalyzer", Vo::FuzzyCarAnalyzer::ComponentId,
                                  new Hx::ComponentCreator<Vo::FuzzyCarAnalyzer>);
        factory.RegisterComponent("Vo::FuzzyTrickSystem", Vo::FuzzyTrickSystem::ComponentId,
                                  new Hx::ComponentCreator<Vo::FuzzyTrickSystem>);
        object = Object(Hx::Vec3(0.0f, 0.0f, 10.0f));
        body = AddBody(object, 0.5f);
        AddCollider<Vo::ColliderOrientedBox>(object, "CarBody")->SetHalfExtents(CarSettings().halfExtents);
        car = object->AddComponent<Vo::ControllerCar>();
        Configure(*car, CarSettings());
        collector = object->AddComponent<Vo::CollisionInfoCollector>();
        tricks = object->AddComponent<Vo::TrickSystem2>();
        analyzer = object->AddComponent<Vo::FuzzyCarAnalyzer>();
        scorer = object->AddComponent<Vo::FuzzyTrickSystem>();
        object->Initialize(0);
    }

    // Which wheels touch, each on a surface whose normal is the world's up unless given.
    void Wheels(bool fl, bool fr, bool rl, bool rr, const Hx::Vec3& normal = Hx::Vec3(0.0f, 0.0f, 1.0f))
    {
        const bool touching[4] = {fl, fr, rl, rr};
        car->wheelsOnGround = 0;
        for (int i = 0; i < 4; ++i)
        {
            car->GetWheel(i).contact = touching[i];
            car->GetWheel(i).contactNormal = normal;
            car->wheelsOnGround += touching[i] ? 1 : 0;
        }
    }
    void AllWheels() { Wheels(true, true, true, true); }
    void NoWheels() { Wheels(false, false, false, false); }

    // Forward speed along the body's own forward axis, which the tests leave along +Y.
    void Speed(float mph) { body->GetLinearVelocity() = Hx::Vec3(0.0f, mph / MphPerUnit, 0.0f); }
    void Orient(const Hx::Mtx33& orientation) { object->GetTransform().SetOrient(orientation); }
    void Spin(const Hx::Vec3& worldRadiansPerSecond) { body->SetAngularVelocity(worldRadiansPerSecond); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            tricks->VUpdate(Dt);
    }

    // The fuzzy pair in the order the component manager runs them.
    void FuzzyFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            analyzer->VUpdate(Dt);
            scorer->VUpdate(Dt);
        }
    }

    TrickInbox inbox;
    Hx::GameObject* object = nullptr;
    Vo::BodyRigid* body = nullptr;
    Vo::ControllerCar* car = nullptr;
    Vo::CollisionInfoCollector* collector = nullptr;
    Vo::TrickSystem2* tricks = nullptr;
    Vo::FuzzyCarAnalyzer* analyzer = nullptr;
    Vo::FuzzyTrickSystem* scorer = nullptr;
};
