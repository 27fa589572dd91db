/*
 * Times two engine passes, component updates and world transforms, each paired with a bare loop
 * over standard containers as a baseline. Scenes are built before the timed loop, so set-up cost
 * stays out of the figures. The engine cases get their managers and factory from World, while the
 * baselines use none of them. Rates are reported as items per second, which lets each pair be
 * compared directly.
 */
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

constexpr int Count = 10000;

// A component with a little per-frame work, as a typical logic component has.
class Spinner : public Hx::IUpdateComponent
{
public:
    // The same id is registered in World and passed to AddComponent, so the three must change
    // together.
    int VGetID() override { return Hx::CID_CarLogic; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float dt) override { angle += speed * dt; }

    float angle = 0.0f;
    float speed = 1.0f;
};

// Members are built in declaration order and destroyed in reverse, so the factory is made last and
// goes first. The destructor body runs before that, shutting the factory down while the managers
// still exist.
struct World
{
    World()
    {
        factory.RegisterComponent("Spinner", Hx::CID_CarLogic, new Hx::ComponentCreator<Spinner>);
        factory.VInitialize();
    }
    ~World() { factory.VShutdown(); }

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
};

// The component manager's pass over 10,000 active update components, each on its own object.
void ComponentManagerUpdate(benchmark::State& state)
{
    World world;
    for (int i = 0; i < Count; ++i)
    {
        Hx::GameObject* object = world.factory.CreateGameObject();
        object->AddComponent(Hx::CID_CarLogic);
        object->Initialize(0);
    }
    for (auto _ : state)
        world.components.VUpdate(0.016f);
    state.SetItemsProcessed(state.iterations() * world.components.GetList().Count());
}
BENCHMARK(ComponentManagerUpdate)->Unit(benchmark::kMicrosecond);

// The peer: the same virtual calls over a plain vector, without the list and its guards.
void PlainVectorUpdate(benchmark::State& state)
{
    // Holds each Spinner on the heap, so the raw pointers in the second vector stay valid when
    // this one grows.
    std::vector<std::unique_ptr<Spinner>> owned;
    std::vector<Hx::IUpdateComponent*> components;
    for (int i = 0; i < Count; ++i)
    {
        owned.push_back(std::make_unique<Spinner>());
        components.push_back(owned.back().get());
    }
    for (auto _ : state)
        for (Hx::IUpdateComponent* component : components)
            component->VUpdate(0.016f);
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(PlainVectorUpdate)->Unit(benchmark::kMicrosecond);

// The transformer over 10,000 objects: 100 roots, each with 9 children of 10 children.
void TransformerHierarchy(benchmark::State& state)
{
    World world;
    for (int r = 0; r < 100; ++r)
    {
        Hx::GameObject* root = world.factory.CreateGameObject();
        root->GetTransform().SetPos(Hx::Vec3(static_cast<float>(r), 0, 0));
        root->GetTransform().RotateGlobalZRad(0.01f * static_cast<float>(r));
        for (int c = 0; c < 9; ++c)
        {
            Hx::GameObject* child = world.factory.CreateGameObject();
            child->SetParentObject(root);
            child->GetTransform().SetPos(Hx::Vec3(0, static_cast<float>(c), 0));
            for (int g = 0; g < 10; ++g)
            {
                Hx::GameObject* grandchild = world.factory.CreateGameObject();
                grandchild->SetParentObject(child);
                grandchild->GetTransform().SetPos(Hx::Vec3(0, 0, static_cast<float>(g)));
            }
        }
        // Runs once the root's 9 children and 90 grandchildren are attached; 100 such trees make
        // the 10,000 objects.
        root->Initialize(0);
    }
    for (auto _ : state)
        world.transformer.VUpdate(0.016f);
    state.SetItemsProcessed(state.iterations() * world.factory.GetObjectTable().GetLiveCount());
}
BENCHMARK(TransformerHierarchy)->Unit(benchmark::kMicrosecond);

// The peer: the same 10,000 world matrices as parent * local products over flat arrays.
void FlatMatrixHierarchy(benchmark::State& state)
{
    std::vector<Hx::Mtx44> local(Count, Hx::Mtx44::Translate(1, 2, 3));
    std::vector<Hx::Mtx44> world(Count);
    std::vector<int> parent(Count, -1);
    // Each block of 100 holds a root at 0, children at 1 to 9 and grandchildren from 10, ten per
    // child. Index 257 gives 200 + 1 + (57 - 10) / 10 = 205, the fifth child of root 200.
    for (int i = 0; i < Count; ++i)
        if (i % 100 != 0)
            parent[i] = i % 100 <= 9 ? i - i % 100 : i - i % 100 + 1 + (i % 100 - 10) / 10;
    for (auto _ : state)
    {
        // A parent's index is lower than its children's, so one forward pass finds
        // world[parent[i]] already computed.
        for (int i = 0; i < Count; ++i)
            world[i] = parent[i] < 0 ? local[i] : world[parent[i]] * local[i];
        // Makes the results count as used, so the compiler can't drop the matrix work.
        benchmark::DoNotOptimize(world.data());
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(FlatMatrixHierarchy)->Unit(benchmark::kMicrosecond);

} // namespace
