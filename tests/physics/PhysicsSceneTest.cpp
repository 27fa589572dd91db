#include "PhysicsWorld.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/GameObjectSpawner.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "tests/hexmoor/FakeTimeSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

// A level of the tests: it loads a level layer file and stands its static colliders up, as
// the game's levels will.
class LayerFileLevel : public Hx::Level
{
public:
    explicit LayerFileLevel(const char* path) : path(path) {}

    void VLoad() override
    {
        Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
        physics->ClearStaticTree();
        file = Hx::LevelLayerManager::GetInstance()->LoadLayerFile(path);
        physics->RebuildStaticColliders();
    }
    void VUnload() override
    {
        Hx::LevelLayerManager::GetInstance()->UnloadAllLayerFiles();
        file = nullptr;
        Vo::PhysicsManager_::GetInstance()->ClearStaticTree();
    }
    void VOnUpdate(float) override {}

    const char* path;
    Hx::LevelLayerFile* file = nullptr;
};

// Moves the test's clock on by a sixtieth of a second per frame, as a steady display would.
class FrameClock : public Hx::ISystem
{
public:
    explicit FrameClock(FakeTimeSource& clock) : clock(clock) {}
    const char* VName() override { return "FrameClock"; }
    void VUpdate(float) override { clock.Advance(1.0 / 60.0); }

    FakeTimeSource& clock;
};

// The largest upward component among the object's axes: 1 when it lies on a face.
float Flatness(const Hx::Mtx33& orientation)
{
    return std::max({std::fabs(orientation.RowCol(2, 0)), std::fabs(orientation.RowCol(2, 1)),
                     std::fabs(orientation.RowCol(2, 2))});
}

// The game's way in: the shipped blueprints and a level layer file of falling bodies, loaded
// by a level through the factory and the level layer manager, run by the main loop with the
// physics system among its systems.
TEST(PhysicsScene, FallingBodiesSettleOnTheSlab)
{
    FakeTimeSource clock;
    Hx::Core* core = Hx::Core::Create();
    testing::internal::CaptureStderr();
    {
        Debug::GlobalLogger logger;
        Hx::LevelLayerManager layers;
        Hx::Factory_ factory;
        Hx::GameStateManager_ states;
        Vo::PhysicsManager_ physics;
        Hx::ComponentManager_ components;
        Hx::Transformer_ transformer;
        FrameClock frames(clock);
        for (Hx::ISystem* system :
             std::initializer_list<Hx::ISystem*>{Hx::Message_System::GetInstance(), &layers, &factory,
                                                 &states, &physics, &components, &transformer, &frames})
            core->AddSystem(system, false);
        RegisterPhysicsTypes(factory);
        factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                                  new Hx::ComponentCreator<Hx::GameObjectSpawner>);
        Hx::ConfigFile config("core_config");
        core->ConfigureSystems(config);
        factory.LoadBlueprintManifest("Objects/objects.manifest");
        factory.RebuildFastBlueprintLookupMap();
        LayerFileLevel* level = new LayerFileLevel("Levels/falling.xml");
        states.RegisterLevel(level, "FallingLevel");
        ASSERT_EQ(states.ChangeLevelTo("FallingLevel"), level);
        core->InitializeSystems();

        for (int frame = 0; frame < 300; ++frame)
            core->Update();
        ASSERT_EQ(states.GetCurrentLevel(), level);
        ASSERT_NE(level->file, nullptr);
        EXPECT_EQ(physics.GetStaticColliders().Count(), 1);
        EXPECT_EQ(physics.GetStaticTree().GetCount(), 1u);
        EXPECT_EQ(physics.GetDynamicBodies().Count(), 5);

        const Hx::LevelLayer* bodies = level->file->GetLayer("Bodies");
        ASSERT_NE(bodies, nullptr);
        ASSERT_EQ(bodies->GetObjects().size(), 5u);
        std::vector<Hx::GameObject*> objects;
        for (const Hx::GameObjectHandle& handle : bodies->GetObjects())
            objects.push_back(handle.getNonConst());
        ASSERT_TRUE(
            std::all_of(objects.begin(), objects.end(), [](Hx::GameObject* o) { return o != nullptr; }));

        // Five seconds on: the first crate on the slab, the second on the first, the tilted
        // one fallen flat onto a face, the ball done bouncing, the ice block on the slab; each
        // sunk at most a slop into what it rests on (two for the crate on top), or hopping a
        // little above it. The transforms show it.
        const struct
        {
            const char* blueprint;
            float x, y, z;
            float tolerance;
        } expected[] = {{"WoodenCrate", 0, 0, 0.5f, 0.01f},
                        {"WoodenCrate", 0, 0, 1.5f, 0.01f},
                        {"WoodenCrate", -5, 3, 0.5f, 0.6f},
                        {"RubberBall", 5, 0, 0.5f, 0.01f},
                        {"IceBlock", -6, -6, 0.25f, 0.01f}};
        for (size_t i = 0; i < objects.size(); ++i)
        {
            SCOPED_TRACE(i);
            Hx::Transform& transform = objects[i]->GetTransform();
            EXPECT_EQ(objects[i]->GetBlueprintName(), expected[i].blueprint);
            const Hx::Vec3 at = transform.GetPos();
            EXPECT_NEAR(at.x, expected[i].x, expected[i].tolerance);
            EXPECT_NEAR(at.y, expected[i].y, expected[i].tolerance);
            EXPECT_GT(at.z, expected[i].z - 0.05f);
            EXPECT_LT(at.z, expected[i].z + 0.01f);
            EXPECT_GT(Flatness(transform.GetOrient()), 0.999f);
            const auto* body = static_cast<Vo::BodyRigid*>(objects[i]->GetComponent(Hx::CID_BodyRigid));
            ASSERT_NE(body, nullptr);
            EXPECT_LT(body->GetLinearVelocity().Length(), 0.2f);
            EXPECT_LT((body->GetPosition() - at).Length(), 0.01f) << "interpolated within a pass";
        }
        // The ball's collector holds this frame's contacts with the slab.
        const auto* collector = static_cast<Vo::CollisionInfoCollector*>(
            objects[3]->GetComponent(Hx::CID_CollisionInfoCollector));
        ASSERT_NE(collector, nullptr);
        ASSERT_GT(collector->GetCount(), 0);
        EXPECT_EQ(collector->GetRecord(0)->other->GetOwner()->GetBlueprintName(), "Slab");

        core->ShutdownSystems();
    }
    Hx::Core::Destroy();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every blueprint the game loads builds quietly once the physics types are registered.
TEST(PhysicsScene, EveryShippedBlueprintBuildsQuietly)
{
    testing::internal::CaptureStderr();
    {
        PhysicsWorld world;
        world.factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                                        new Hx::ComponentCreator<Hx::GameObjectSpawner>);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        world.factory.VReadConfig(config);
        world.factory.LoadBlueprintManifest("Objects/objects.manifest");
        const std::vector<std::string> names = world.factory.GetBlueprintNames("Objects/physics.xml");
        EXPECT_EQ(names.size(), 5u);
        for (const std::string& name : names)
        {
            Hx::GameObject* object = world.factory.CreateObject(name.c_str());
            ASSERT_NE(object, nullptr) << name;
            object->Initialize(0);
            const std::vector<Hx::Component*>& components = object->GetComponents();
            EXPECT_TRUE(std::any_of(components.begin(), components.end(),
                                    [](Hx::Component* component)
                                    { return Vo::ColliderAbstract::FromComponent(component) != nullptr; }))
                << name;
        }
        EXPECT_EQ(world.physics.GetDynamicBodies().Count(), 3);
        EXPECT_EQ(world.physics.GetStaticColliders().Count(), 2);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
