// The cost of one physics pass (integration, refit, broad phase, pair tests, response and
// the transforms written back) over 1,000 bodies: resting on a floor, flying freely, and
// heaped in a pile of boxes and spheres that touch each other.
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderSphere.h"

#include <benchmark/benchmark.h>
#include <random>

namespace
{

constexpr int Bodies = 1000;

struct World
{
    World()
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Vo::BodyRigid", Hx::CID_BodyRigid,
                                  new Hx::ComponentCreator<Vo::BodyRigid>);
        factory.RegisterComponent("Vo::ColliderAlignedBox", Hx::CID_ColliderAlignedBox,
                                  new Hx::ComponentCreator<Vo::ColliderAlignedBox>);
        factory.RegisterComponent("Vo::ColliderOrientedBox", Hx::CID_ColliderOrientedBox,
                                  new Hx::ComponentCreator<Vo::ColliderOrientedBox>);
        factory.RegisterComponent("Vo::ColliderSphere", Hx::CID_ColliderSphere,
                                  new Hx::ComponentCreator<Vo::ColliderSphere>);
        factory.VInitialize();
        physics.VInitialize();
    }
    ~World() { factory.VShutdown(); }

    Vo::BodyRigid* Body(const Hx::Vec3& position, bool box)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        auto* body = static_cast<Vo::BodyRigid*>(object->AddComponent(Hx::CID_BodyRigid));
        body->SetInverseMass(1.0f);
        if (box)
            static_cast<Vo::ColliderOrientedBox*>(object->AddComponent(Hx::CID_ColliderOrientedBox))
                ->SetHalfExtents(Hx::Vec3(0.5f));
        else
            static_cast<Vo::ColliderSphere*>(object->AddComponent(Hx::CID_ColliderSphere))->SetRadius(0.5f);
        object->Initialize(0);
        return body;
    }

    void Wall(const Hx::Vec3& centre, const Hx::Vec3& half)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(centre);
        static_cast<Vo::ColliderAlignedBox*>(object->AddComponent(Hx::CID_ColliderAlignedBox))
            ->SetHalfExtents(half);
        object->Initialize(0);
    }

    void Settle(int frames)
    {
        for (int i = 0; i < frames; ++i)
            physics.VUpdate(1.0f / 60.0f);
        physics.RebuildStaticColliders();
    }

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Vo::PhysicsManager_ physics;
    Hx::Factory_ factory;
};

void Pass(benchmark::State& state, World& world)
{
    for (auto _ : state)
        world.physics.VUpdate(world.physics.fixedStep);
    state.SetItemsProcessed(state.iterations() * Bodies);
    state.counters["contacts"] = static_cast<double>(world.physics.GetContacts().size());
}

// Boxes and spheres standing apart on a floor, each with one contact in every pass. The
// contacts take no bounce: with restitution, a body on the floor leaves it with a little
// upward speed after every contact, moves up by it in the next pass (the position steps
// before the velocity takes gravity) and comes off the floor, so that the contacts came and
// went with all bodies in step, and a run could end with none.
void PhysicsPass_Resting(benchmark::State& state)
{
    World world;
    world.physics.GetMaterials().GetDefaultMaterial()->Restitution = 0.0f;
    world.Wall(Hx::Vec3(0, 0, -1), Hx::Vec3(100, 100, 1));
    for (int i = 0; i < Bodies; ++i)
        world.Body(Hx::Vec3(static_cast<float>(i % 32) * 2.0f - 32.0f,
                            static_cast<float>(i / 32) * 2.0f - 32.0f, 0.49f),
                   i % 2 == 0);
    world.Settle(120);
    Pass(state, world);
}

// Spheres and boxes flying through empty space with no gravity, meeting now and then.
void PhysicsPass_Moving(benchmark::State& state)
{
    World world;
    world.physics.SetGravity(0.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f), speed(-10.0f, 10.0f);
    for (int i = 0; i < Bodies; ++i)
        world.Body(Hx::Vec3(place(random), place(random), place(random)), i % 2 == 0)
            ->SetVelocity(Hx::Vec3(speed(random), speed(random), speed(random)));
    world.Settle(1);
    Pass(state, world);
}

// A heap in a walled pit of 10 by 10 units: every body rests on others.
void PhysicsPass_Pile(benchmark::State& state)
{
    World world;
    world.Wall(Hx::Vec3(0, 0, -1), Hx::Vec3(20, 20, 1));
    world.Wall(Hx::Vec3(-6, 0, 10), Hx::Vec3(1, 6, 10));
    world.Wall(Hx::Vec3(6, 0, 10), Hx::Vec3(1, 6, 10));
    world.Wall(Hx::Vec3(0, -6, 10), Hx::Vec3(6, 1, 10));
    world.Wall(Hx::Vec3(0, 6, 10), Hx::Vec3(6, 1, 10));
    for (int i = 0; i < Bodies; ++i)
        world.Body(Hx::Vec3(static_cast<float>(i % 9) * 1.1f - 4.4f,
                            static_cast<float>(i / 9 % 9) * 1.1f - 4.4f,
                            1.0f + static_cast<float>(i / 81) * 1.2f),
                   i % 3 != 0);
    world.Settle(300);
    Pass(state, world);
}

} // namespace

BENCHMARK(PhysicsPass_Resting)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsPass_Moving)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsPass_Pile)->Unit(benchmark::kMicrosecond);
