// One physics pass of a ragdoll of 20 limbs hanging in a chain from a fixed root, each joint a
// point joint and a hinge limited to plus and minus 30 degrees solved in ten sweeps, beside
// the same chain in Bullet (a btHingeConstraint per joint, which holds the point and the
// hinge with its limit, as our two constraints do between them; ten solver iterations, one
// step of the same length). Neither world has anything to collide:
// the Bullet bodies are filtered out of every pair. After the usual table it prints our time
// over Bullet's.
#include "PeerRatioReporter.h"

#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/constraints/CP_Pos.h"
#include "physics/constraints/CP_RevoluteLimit.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace
{

constexpr int Limbs = 20;
constexpr float Spacing = 0.8f;
const Hx::Vec3 Half(0.15f, 0.35f, 0.15f);
constexpr float Step = 0.005f;

// Per unit mass, of a box of the half extents above.
Hx::Vec3 BoxInverseInertia()
{
    const Hx::Vec3 sq = Half * Half;
    return Hx::Vec3(3.0f / (sq.y + sq.z), 3.0f / (sq.x + sq.z), 3.0f / (sq.x + sq.y));
}

struct HexmoorChain
{
    HexmoorChain()
    {
        physics.VInitialize();
        physics.SetGravity(25.0f);
        for (int i = 0; i <= Limbs; ++i)
        {
            bodies.push_back(std::make_unique<Vo::BodyRigid>());
            Vo::BodyRigid& body = *bodies.back();
            body.SetPosition(Hx::Vec3(0, -Spacing * static_cast<float>(i), 10));
            // The root holds still, as Bullet's body of no mass does.
            body.SetKinematic(i == 0);
            body.SetInverseMass(i == 0 ? 0.0f : 1.0f);
            body.SetRotationalFactor(1.0f);
            body.SetLocalInverseInertia(i == 0 ? Hx::Vec3() : BoxInverseInertia());
            body.VInitialize(0);
            body.UpdateInverseInertia();
            physics.AddBody(&body, i == 0);
        }
        const Hx::Vec3 x(1, 0, 0);
        const Hx::Vec3 y(0, 1, 0);
        const Hx::Vec3 z(0, 0, 1);
        for (int i = 1; i <= Limbs; ++i)
        {
            Vo::BodyRigid* a = bodies[i].get();
            Vo::BodyRigid* b = bodies[i - 1].get();
            physics.AddConstraint(
                new Vo::CP_Pos(a, b, Hx::Vec3(0, Spacing / 2, 0), Hx::Vec3(0, -Spacing / 2, 0)));
            physics.AddConstraint(new Vo::CP_RevoluteLimit(a, b, x, x, y, z, y, y));
        }
    }
    ~HexmoorChain()
    {
        for (auto& body : bodies)
        {
            physics.RemoveBody(body.get(), body->IsKinematic());
            body->DestroyConstraints();
        }
    }

    Vo::PhysicsManager_ physics;
    std::vector<std::unique_ptr<Vo::BodyRigid>> bodies;
};

struct BulletChain
{
    BulletChain()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration),
          shape(btVector3(Half.x, Half.y, Half.z))
    {
        world.setGravity(btVector3(0, 0, -25));
        world.getSolverInfo().m_numIterations = 10;
        for (int i = 0; i <= Limbs; ++i)
        {
            const btScalar mass = i == 0 ? 0.0f : 1.0f;
            btVector3 inertia(0, 0, 0);
            if (mass > 0)
                shape.calculateLocalInertia(mass, inertia);
            btTransform start;
            start.setIdentity();
            start.setOrigin(btVector3(0, -Spacing * static_cast<float>(i), 10));
            states.push_back(std::make_unique<btDefaultMotionState>(start));
            bodies.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), &shape, inertia)));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            // In no collision group and colliding with none: the solver's work alone.
            world.addRigidBody(bodies.back().get(), 0, 0);
        }
        const btVector3 pivotA(0, Spacing / 2, 0);
        const btVector3 pivotB(0, -Spacing / 2, 0);
        const btVector3 axis(1, 0, 0);
        for (int i = 1; i <= Limbs; ++i)
        {
            // The hinge holds the pivots together too: what our point joint and hinge hold
            // between them, no row twice.
            auto hinge =
                std::make_unique<btHingeConstraint>(*bodies[i], *bodies[i - 1], pivotA, pivotB, axis, axis);
            hinge->setLimit(-SIMD_PI / 6, SIMD_PI / 6);
            constraints.push_back(std::move(hinge));
        }
        for (auto& constraint : constraints)
            world.addConstraint(constraint.get(), true);
    }
    ~BulletChain()
    {
        for (auto& constraint : constraints)
            world.removeConstraint(constraint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape shape;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
};

void Hexmoor_RagdollPass(benchmark::State& state)
{
    HexmoorChain chain;
    for (auto _ : state)
        chain.physics.VUpdate(Step);
    state.SetItemsProcessed(state.iterations());
}

void Bullet_RagdollPass(benchmark::State& state)
{
    BulletChain chain;
    for (auto _ : state)
        chain.world.stepSimulation(Step, 0);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Hexmoor_RagdollPass);
BENCHMARK(Bullet_RagdollPass);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
