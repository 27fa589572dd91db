/*
 * Checks a spawner component from the outside. Each test builds a content world, gives a spawner
 * its blueprint, event and object name through a blueprint or a piece of XML, broadcasts a spawn
 * message and then looks at what changed: objects found by name, the factory's live count,
 * captured log text or the number of listeners. The message system is reached as one shared
 * instance, so listener counts are compared with a count taken at the start of the test.
 */
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialUpdateStream.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/SpawnMessage.h"
#include "tests/hexmoor/ContentWorld.h"
#include "tests/hexmoor/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

void Send(const char* eventName)
{
    // The message lives on the stack, so listeners have to deal with it before Send returns. The
    // tests rely on that and look for spawned objects right after the call.
    Hx::SpawnMessage message;
    message.eventName = eventName;
    Hx::Message_System::GetInstance()->Send(&message);
}

TEST(GameObjectSpawner, SpawnsAtItsPlaceAndNamesTheSecondAfterItsId)
{
    ContentWorld world;
    Hx::GameObject* spawner = world.factory.CreateObject("BallSpawner");
    // Turning the spawner away from its default heading makes the direction check below
    // meaningful: a spawned object that ignored the spawner's rotation would fail it.
    spawner->GetTransform().RotateGlobalZRad(0.5f);
    spawner->Initialize(0);
    spawner->Sleep();

    Send("SpawnBall");
    Hx::GameObject* first = world.factory.GetGameObject("Ball");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBlueprintName(), "Ball");
    EXPECT_EQ(first->GetTransform().GetLocalPos(), Hx::Vec3(0, 0, 10));
    EXPECT_EQ(first->GetTransform().GetDir(), spawner->GetTransform().GetDir());
    EXPECT_EQ(first->GetTransform().GetScale(), Hx::Vec3(1, 1, 1));
    EXPECT_EQ(first->GetInitState(), Hx::GameObject::Initialized);

    CaptureStdout();
    Send("SpawnBall");
    const std::string log = GetCapturedStdout();
    Send("Spawnball");
    // Three objects live: the spawner, the first ball and the second. "Spawnball" added none,
    // because event names are matched with their case.
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 3);
    EXPECT_EQ(world.factory.GetGameObject("Ball"), first);
    // No object is made between the two balls, so the second gets the next id. With a first id of
    // 2 its name would be "Ball_3"; the log line writes that name in lower case.
    const std::string id = std::to_string(first->GetObjectId() + 1);
    Hx::GameObject* second = world.factory.GetGameObject("Ball_" + id);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(log.find("Spawned ball_" + id), std::string::npos) << log;
}

TEST(GameObjectSpawner, OneSubscriptionPerEventNameAndAReportedMissingBlueprint)
{
    ContentWorld world;
    const int before = Hx::Message_System::GetInstance()->CountListeners(Hx::SpawnMessage::Id);
    // Feeds XML to the component either as a full load or as an update that may name only some
    // fields. The parsed map is freed when the lambda returns, after Serialize is done with it.
    const auto read = [](Hx::Component* spawner, const char* xml, bool update)
    {
        const std::unique_ptr<Hx::HexialDataMap> node(Hx::HexialDataMap::parseXmlFromBuffer(xml));
        if (update)
        {
            Hx::HexialUpdateStream stream(node->getRoot());
            spawner->Serialize(&stream, "GameObjectSpawner");
        }
        else
        {
            Hx::HexialInStream stream(node->getRoot());
            spawner->Serialize(&stream, "GameObjectSpawner");
        }
    };
    Hx::GameObject* object = world.factory.CreateGameObject();
    Hx::Component* spawner = object->AddComponent(Hx::CID_GameObjectSpawner);
    read(spawner,
         "<GameObjectSpawner><String name=\"Blueprint Name\">Crate</String><String name=\"Spawn "
         "Event\">Go</String>"
         "<String name=\"Object Name\">Box</String></GameObjectSpawner>",
         false);
    // The update carries only the object name. Blueprint "Crate" and event "Go" must survive it,
    // which the error text below confirms, and reading the component twice must not subscribe it
    // twice.
    read(spawner, "<GameObjectSpawner><String name=\"Object Name\">Chest</String></GameObjectSpawner>", true);
    EXPECT_EQ(Hx::Message_System::GetInstance()->CountListeners(Hx::SpawnMessage::Id), before + 1);

    // A second spawner of the same event spawns too; this one's blueprint is missing.
    Hx::GameObject* other = world.factory.CreateObject("BallSpawner");
    // This spawner moves from its blueprint's own event to "Go" but keeps its blueprint, so the
    // same message makes a ball.
    read(other->GetComponent(Hx::CID_GameObjectSpawner),
         "<GameObjectSpawner><String name=\"Spawn Event\">Go</String></GameObjectSpawner>", true);
    CaptureStderr();
    Send("Go");
    EXPECT_NE(GetCapturedStderr().find(
                  "Spawner failed to spawn object by Blueprint name [Crate].  Was going to name it [Chest]."),
              std::string::npos);
    EXPECT_NE(world.factory.GetGameObject("Ball"), nullptr);

    // An empty event name listens to nothing; destruction ends the subscription.
    read(spawner, "<GameObjectSpawner><String name=\"Spawn Event\"></String></GameObjectSpawner>", true);
    EXPECT_EQ(Hx::Message_System::GetInstance()->CountListeners(Hx::SpawnMessage::Id), before + 1);
    other->Destroy();
    // Destroy only asks for the removal. The factory's update carries it out, so the listeners are
    // counted after it.
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(Hx::Message_System::GetInstance()->CountListeners(Hx::SpawnMessage::Id), before);
}

// The blueprint spawns itself, so every copy subscribes to "Copy" while that very message is being
// delivered. If new copies answered it too, one Send would go on spawning without end.
TEST(GameObjectSpawner, AMessageDoesNotReachTheSpawnersItMade)
{
    ContentWorld world;
    TempFolder folder;
    folder.Write("replicator.xml",
                 "<GameObjectBlueprints><GameObjectBlueprint name=\"Replicator\"><Components>"
                 "<GameObjectSpawner><String name=\"Blueprint Name\">Replicator</String>"
                 "<String name=\"Spawn Event\">Copy</String><String name=\"Object Name\">Copy</String>"
                 "</GameObjectSpawner></Components></GameObjectBlueprint></GameObjectBlueprints>");
    CaptureStderr();
    world.factory.AddBlueprint((folder.path + "/replicator.xml").c_str());
    GetCapturedStderr();
    world.factory.CreateObject("Replicator")->Initialize(0);

    // Each message doubles the replicators: only those that stood before it answer.
    CaptureStdout();
    for (const int expected : {2, 4, 8})
    {
        Send("Copy");
        EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), expected);
    }
    GetCapturedStdout();
}

} // namespace
