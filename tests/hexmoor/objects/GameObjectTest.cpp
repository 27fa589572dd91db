/*
 * Tests how game objects are built from blueprints, named, initialised, put to sleep, destroyed
 * and written back to data. The tests work on a world from the fixtures, either bare or loaded
 * with blueprints, and observe it through probe components that write to a shared journal, through
 * lookups by handle or name, and through captured stderr. Destroying a single object only queues
 * it: a test has to run the factory's VUpdate before the object is gone. The journal is cleared
 * before a step whose entries are compared, so that earlier entries don't mix in.
 */
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/ObjectCreated.h"
#include "hexmoor/objects/ObjectTreeDump.h"
#include "tests/hexmoor/BlueprintFixture.h"
#include "tests/hexmoor/TreeDump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Takes a snapshot of the child list, so a test can index it and compare it with the list after
// the hierarchy has changed. The pointers don't own anything: once the factory has deleted a
// child, its entry may still be compared but not dereferenced.
std::vector<Hx::GameObject*> Children(Hx::GameObject* object)
{
    std::vector<Hx::GameObject*> children;
    for (Hx::GameObject* child : object->GetChildren())
        children.push_back(child);
    return children;
}

// The cast is unchecked and holds only because the lookup uses Probe's own id. Callers dereference
// the result directly, so the object must have a probe.
Probe* ProbeOf(Hx::GameObject* object)
{
    return static_cast<Probe*>(object->GetComponent(Probe::ComponentId));
}

// The callback is registered and removed by its address, so it is a plain function without
// captures and its tally has to live outside it. A test resets the tally before registering.
int created = 0;
void CountCreated(Hx::IMessage*)
{
    ++created;
}

TEST(GameObject, BlueprintsBuildObjectsWithTheirChildren)
{
    BlueprintWorld world;
    created = 0;
    // Registered only around this one CreateObject: the objects made further down would otherwise
    // be counted too, and the message system would keep the callback after the test.
    Hx::Message_System::GetInstance()->AddCallback(&CountCreated, Hx::ObjectCreated::Id);
    CaptureStderr();
    Hx::GameObject* car = world.factory.CreateObject("Car");
    const std::string report = GetCapturedStderr();
    Hx::Message_System::GetInstance()->RemoveCallback(&CountCreated, Hx::ObjectCreated::Id);

    // The assertions that stop the test guard what follows: car is dereferenced next, and wheels
    // is indexed up to 1 once its size is known.
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetBlueprintName(), "Car");
    EXPECT_EQ(ProbeOf(car)->speed, 5.0f);
    const std::vector<Hx::GameObject*> wheels = Children(car);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(ProbeOf(wheels[0])->label, "wheel");
    // Both children are built from the Wheel blueprint. The second one carries its own label but
    // still has speed 3, the speed a plain Wheel is created with.
    EXPECT_EQ(ProbeOf(wheels[1])->label, "rear");
    EXPECT_EQ(ProbeOf(wheels[1])->speed, 3.0f);
    EXPECT_EQ(wheels[1]->GetParent(), car);
    EXPECT_EQ(wheels[0]->GetTransform().GetPosX(), 1.0f);
    // One message for the car and one for each of its two wheels. The child nodes reported below
    // produce no object and so no message.
    EXPECT_EQ(created, 3);
    // Creation builds the whole hierarchy but initialises none of it; that waits for the explicit
    // call below.
    EXPECT_EQ(car->GetInitState(), Hx::GameObject::NotInitialized);

    // The Car blueprint also holds three unusable nodes. Each is reported and passed over, and the
    // car still gets its two good children.
    EXPECT_NE(report.find("A Child node holds no values; it is skipped."), std::string::npos) << report;
    EXPECT_NE(report.find("Couldn't create a specified Child.  Is the Blueprint for [Missing] loaded?"),
              std::string::npos);
    EXPECT_NE(report.find("Found a [Wheel] node where a Child node was expected."), std::string::npos);

    // Initialising the car initialises its children with the same argument.
    Journal().clear();
    // The order is parent first: the car is initialised and activated before its first wheel
    // starts, and the wheels follow in the order of the child list.
    car->Initialize(0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"car initialize 0", "car activate", "wheel initialize 0",
                                                   "wheel activate", "rear initialize 0", "rear activate"}));

    // Backslashes in a requested name find the blueprint listed with '/'.
    EXPECT_NE(world.factory.CreateObject("Props\\Crate"), nullptr);
    EXPECT_EQ(world.factory.CreateObject("Nothing"), nullptr);
    CaptureStderr();
    Hx::GameObject* loop = world.factory.CreateObject("Loop");
    EXPECT_NE(GetCapturedStderr().find("Blueprint [Loop] holds itself as a child"), std::string::npos);
    // Only the child that would repeat the blueprint is refused; the object itself is still made.
    // Following the reference would never end, as each Loop would need another Loop below it.
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetChildren().Count(), 0);
}

TEST(GameObject, HandlesOutliveTheirObjects)
{
    ObjectWorld world;
    Hx::GameObject* first = world.MakeObject();
    const Hx::GameObjectHandle handle = first->GetHandle();
    // The first object in a fresh world takes slot 0 with creation id 1. The checks on the second
    // object below build on these numbers.
    EXPECT_EQ(handle.getIndex(), 0u);
    EXPECT_EQ(handle.getCreationId(), 1);
    first->NameObject("First");
    EXPECT_EQ(world.factory.GetGameObject("First"), first);

    first->Destroy();
    // The second call is queued as well, hence the count of 2. The update must cope with both
    // entries and delete the object once.
    first->Destroy();
    EXPECT_EQ(world.factory.GetQueuedCount(), 2u);
    // Until the factory's update it resolves by handle, but no longer by name.
    EXPECT_EQ(handle.get(), first);
    EXPECT_EQ(world.factory.GetGameObject("First"), nullptr);
    world.factory.VUpdate(0.016f);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);

    Hx::GameObject* second = world.MakeObject();
    // The freed slot 0 is used again, but with creation id 2. The old handle still says slot 0, id
    // 1, so it resolves to null instead of to the new object.
    EXPECT_EQ(second->GetHandle().getIndex(), 0u);
    EXPECT_EQ(second->GetHandle().getCreationId(), 2);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(Hx::GameObjectHandle().get(), nullptr);
}

TEST(GameObject, AnOlderObjectOfTheSameNameDoesNotUnregisterANewerOne)
{
    ObjectWorld world;
    Hx::GameObject* older = world.MakeObject();
    older->NameObject("Car");
    Hx::GameObject* newer = world.MakeObject();
    // The later registration wins the name, while the older object still believes it is called
    // Car. Its deletion must therefore check who holds the entry before removing it.
    newer->NameObject("Car");
    EXPECT_EQ(world.factory.GetGameObject("Car"), newer);
    older->Destroy();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(world.factory.GetGameObject("Car"), newer);
    // Renaming gives up the old name: Car finds nothing afterwards, as the older object does not
    // get the name back.
    newer->NameObject("Truck");
    EXPECT_EQ(world.factory.GetGameObject("Car"), nullptr);
    EXPECT_EQ(world.factory.GetGameObject("Truck"), newer);
    newer->UnnameObject();
    EXPECT_EQ(world.factory.GetGameObject("Truck"), nullptr);
}

TEST(GameObject, ADestroyedChildLeavesItsParentWhenItIsDeleted)
{
    BlueprintWorld world;
    // Building the car reports its unusable child nodes. The output is captured only to keep it
    // out of the test log and is then dropped.
    CaptureStderr();
    Hx::GameObject* car = world.factory.CreateObject("Car");
    GetCapturedStderr();
    car->Initialize(0);
    std::vector<Hx::GameObject*> wheels = Children(car);
    // Taken while the wheel is alive: after the deletion its raw pointer can't tell whether the
    // object still exists, but the handle can.
    const Hx::GameObjectHandle rear = wheels[1]->GetHandle();

    // Until the factory deletes it, the hierarchy still places it.
    wheels[0]->Destroy();
    EXPECT_EQ(Children(car), wheels);
    EXPECT_EQ(wheels[0]->GetParent(), car);
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(Children(car), std::vector<Hx::GameObject*>{wheels[1]});
    // The transformer walks the hierarchy every frame: the deleted wheel is not in it.
    world.transformer.VUpdate(0.016f);
    EXPECT_EQ(car->GetChildren().Count(), 1);

    // Destroying the whole car from one of its children takes the rest with it.
    wheels[1]->DestroyEntity();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(rear.get(), nullptr);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    // Probes are listed with the components and transforms with the transformer, so both lists are
    // checked for entries left behind by deleted objects.
    EXPECT_TRUE(world.components.GetList().Empty());
    EXPECT_TRUE(world.transformer.GetList().Empty());
}

TEST(GameObject, DestroyingEverythingDuringInitialiseWaitsForTheFactorysUpdate)
{
    BlueprintWorld world;
    // Not part of the car and already initialised. It shows that the deletion is put off for all
    // objects, not just for those being initialised.
    Hx::GameObject* bystander = world.MakeObject(1, "x");
    bystander->Initialize(0);
    CaptureStderr();
    Hx::GameObject* car = world.factory.CreateObject("Car");
    GetCapturedStderr();
    car->NameObject("Car");
    const std::vector<Hx::GameObject*> wheels = Children(car);
    // The first wheel's component destroys every object while the car initialises.
    ProbeOf(wheels[0])->onInitialize = [&world](Probe*) { world.factory.DestroyAllGameObjects(); };
    const Hx::GameObjectHandle handle = car->GetHandle();

    Journal().clear();
    car->Initialize(0);
    // Everything initialised to the end, the rear wheel and the car's mode included.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"car initialize 0", "car activate", "wheel initialize 0",
                                                   "wheel activate", "rear initialize 0", "rear activate"}));
    // The objects are still alive and still linked to each other here, but the name is already
    // gone, as it is after a plain Destroy. The four live ones are the car, its two wheels and the
    // bystander.
    EXPECT_EQ(handle.get(), car);
    EXPECT_EQ(car->GetInitState(), Hx::GameObject::Initialized);
    EXPECT_EQ(Children(car), wheels);
    EXPECT_EQ(world.factory.GetGameObject("Car"), nullptr);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 4);

    Journal().clear();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    EXPECT_EQ(handle.get(), nullptr);
    std::vector<std::string> deactivated = Journal();
    // Sorted because the test makes no demand on the order in which the objects are deleted, only
    // that each probe is deactivated exactly once.
    std::sort(deactivated.begin(), deactivated.end());
    EXPECT_EQ(deactivated, (std::vector<std::string>{"car deactivate", "rear deactivate", "wheel deactivate",
                                                     "x deactivate"}));
    EXPECT_TRUE(world.components.GetList().Empty());
    EXPECT_TRUE(world.transformer.GetList().Empty());

    // Outside an initialisation the deletion is immediate.
    world.MakeObject(1)->Initialize(0);
    // No factory update follows: the live count drops to 0 within the call itself, and nothing is
    // left in the queue.
    world.factory.DestroyAllGameObjects();
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    EXPECT_EQ(world.factory.GetQueuedCount(), 0u);
}

TEST(GameObject, DeletingObjectsDuringAnUpdate)
{
    // What b does in its update; who is updated in that frame and who lives after the
    // factory's update.
    const struct
    {
        // In the first case c is still updated, as b is merely queued. In the second, c is gone
        // before its turn, so the walk ends after b.
        const char* what;
        std::function<void(ObjectWorld&, std::vector<Hx::GameObject*>&)> action;
        std::vector<std::string> updated;
        int alive;
    } cases[] = {
        {"destroys itself",
         [](ObjectWorld&, std::vector<Hx::GameObject*>& o) { o[1]->Destroy(); },
         {"a update", "b update", "c update"},
         2},
        {"destroys every object",
         [](ObjectWorld& w, std::vector<Hx::GameObject*>&) { w.factory.DestroyAllGameObjects(); },
         {"a update", "b update"},
         0},
        {"destroys every object and makes a new one",
         [](ObjectWorld& w, std::vector<Hx::GameObject*>&)
         {
             // This may delete the probe whose update is running. The next line can still run
             // because the action itself is held by the case table and w refers to the test's own
             // world, not to anything inside the probe.
             w.factory.DestroyAllGameObjects();
             // Initialising n puts its probe at the end of the list being walked, so it is updated
             // in the same frame.
             w.MakeObject(1, "n")->Initialize(0);
         },
         {"a update", "b update", "n update"},
         1},
    };
    // Each case gets a fresh world, since the actions leave different numbers of objects behind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ObjectWorld world;
        std::vector<Hx::GameObject*> objects;
        for (const char* label : {"a", "b", "c"})
        {
            objects.push_back(world.MakeObject(1, label));
            objects.back()->Initialize(0);
        }
        // The action may delete the probe, and this function with it: nothing follows it.
        ProbeOf(objects[1])->onUpdate = [&world, &objects, &c](Probe*) { c.action(world, objects); };
        Journal().clear();
        world.components.VUpdate(0.016f);
        std::vector<std::string> updated;
        // Destroying objects during the walk may add other entries, such as deactivations; only
        // the updates matter here.
        for (const std::string& entry : Journal())
            if (entry.ends_with(" update"))
                updated.push_back(entry);
        EXPECT_EQ(updated, c.updated);
        world.factory.VUpdate(0.0f);
        EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), c.alive);
        // Every object here has one probe, so the component list must be as long as the number of
        // survivors.
        EXPECT_EQ(world.components.GetList().Count(), c.alive);
    }
}

TEST(GameObject, SleepDuringInitialiseEndsAsleepAfterActivation)
{
    ObjectWorld world;
    Hx::GameObject* object = world.MakeObject(1);
    // Sleep is called before the object has been activated. The journal shows it held back:
    // initialise and activate run to their end, then come deactivate and sleep.
    ProbeOf(object)->onInitialize = [](Probe* probe) { probe->GetOwner()->Sleep(); };
    object->Initialize(0);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"a initialize 0", "a activate", "a deactivate", "a sleep"}));
    EXPECT_EQ(object->GetInitState(), Hx::GameObject::Initialized);
    EXPECT_TRUE(object->IsAsleep());
    EXPECT_FALSE(ProbeOf(object)->IsActive());

    // A second initialise, a second sleep and an awake object's awake do nothing.
    Journal().clear();
    object->Initialize(1);
    object->Sleep();
    object->Awake();
    object->Awake();
    // Both entries come from the first Awake. The calls before it and the repeated Awake leave no
    // trace.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a activate", "a awake"}));
}

TEST(GameObject, LevelValuesUpdateTheBlueprintsComponentsAndAddMissingOnes)
{
    BlueprintWorld world;
    Hx::GameObject* wheel = world.factory.CreateObject("Wheel");
    const std::unique_ptr<Hx::HexialDataMap> level(Hx::HexialDataMap::parseXmlFromBuffer(
        "<GameObject blueprint=\"Wheel\"><Components>"
        "<Transform><Vector3 name=\"position\"><Float value=\"7\"/><Float value=\"8\"/><Float value=\"9\"/>"
        "</Vector3></Transform>"
        "<Probe><Float name=\"Speed\" value=\"11\"/></Probe>"
        "<Marker version=\"0\" Play=\"0\"/>"
        "<NoSuchType><Float name=\"x\" value=\"1\"/></NoSuchType>"
        "</Components></GameObject>"));
    ASSERT_TRUE(level);
    Hx::GameObject::SerializeIn(level->getRoot(), wheel, true);
    EXPECT_EQ(wheel->GetTransform().GetLocalPos(), Hx::Vec3(7, 8, 9));
    // The level gives only a position, so the scale stays as it was. In the same way the probe
    // takes the new speed but keeps its label.
    EXPECT_EQ(wheel->GetTransform().GetScale(), Hx::Vec3(1, 1, 1));
    EXPECT_EQ(ProbeOf(wheel)->speed, 11.0f);
    EXPECT_EQ(ProbeOf(wheel)->label, "wheel");
    // An element without values adds the component with its defaults: its attributes are not read.
    Hx::Component* marker = wheel->GetComponent(Marker::ComponentId);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsEnabledFor(Hx::ActivationPlay));
    // The two are the probe and the added marker. The transform is not counted in this list, and
    // the unknown type added nothing.
    EXPECT_EQ(wheel->GetComponents().size(), 2u);
}

TEST(GameObject, TypesNotBuiltYetAreReportedOnceAndSkipped)
{
    BlueprintWorld world("<GameObjectBlueprints><GameObjectBlueprint name=\"Lamp\"><Components>"
                         "<StaticMesh/><NotAType/><Probe/><StaticMesh/>"
                         "</Components></GameObjectBlueprint></GameObjectBlueprints>");
    CaptureStderr();
    Hx::GameObject* first = world.factory.CreateObject("Lamp");
    Hx::GameObject* second = world.factory.CreateObject("Lamp");
    const std::string report = GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the probe was built; the other three elements of the blueprint were skipped.
    EXPECT_EQ(second->GetComponents().size(), 1u);
    const std::string text = "Component type [StaticMesh] is not built into this game yet";
    EXPECT_NE(report.find(text), std::string::npos) << report;
    // The first and the last match are the same, so the text occurs once, although two objects
    // with two such elements each were built. The check above is needed first: without any match
    // both searches would return npos and agree.
    EXPECT_EQ(report.find(text), report.rfind(text));
    EXPECT_EQ(report.find("NotAType"), std::string::npos);
}

TEST(GameObject, BlueprintFormReadsBackAsTheSameObject)
{
    BlueprintWorld world;
    Hx::GameObject* wheel = world.factory.CreateObject("Wheel");
    wheel->GetTransform().SetPos(Hx::Vec3(4, 5, 6));
    ProbeOf(wheel)->speed = 8.0f;
    wheel->AddComponent(Marker::ComponentId);

    Hx::HexialDataMap saved;
    saved.getRoot()->setTypeName("GameObjectBlueprints");
    // SerializeOut fills in the empty node it is given, type name and blueprint name included, so
    // the node is created without a value.
    Hx::GameObject::SerializeOut(saved.getRoot()->prependChild(Hx::HexialNull), wheel);
    const std::string text = PrintTree(saved.getRoot());
    EXPECT_EQ(
        text.find("<GameObjectBlueprints >\n  <GameObjectBlueprint name=\"Wheel\" >\n    <Components >\n"
                  "      <Transform version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\" >\n"
                  "        <Vector3 name=\"position\" >\n"),
        0u)
        << text;
    // Under its own name the saved blueprint stands beside the loaded Wheel, so the copy below can
    // only come from the saved file.
    saved.getRoot()->getFirstChild()->setName("SavedWheel");
    ASSERT_GT(Hx::HexialDataMap::saveToFile("Objects/saved.xml", &saved), 0);
    world.factory.AddBlueprint("Objects/saved.xml");
    Hx::GameObject* copy = world.factory.CreateObject("SavedWheel");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().GetLocalPos(), Hx::Vec3(4, 5, 6));
    // The changed speed, not the 3 a new Wheel starts with: the saved form holds the object's
    // current values.
    EXPECT_EQ(ProbeOf(copy)->speed, 8.0f);
    EXPECT_EQ(ProbeOf(copy)->label, "wheel");
    EXPECT_NE(copy->GetComponent(Marker::ComponentId), nullptr);
}

TEST(GameObject, LevelLayerFormWritesTheComponentsAgainstTheBlueprint)
{
    BlueprintWorld world;
    for (bool keepEmpty : {true, false})
    {
        SCOPED_TRACE(keepEmpty);
        Hx::GameObject* wheel = world.factory.CreateObject("Wheel");
        // The marker has no values of its own, which makes it the component that keepEmpty decides
        // about.
        wheel->AddComponent(Marker::ComponentId);
        Hx::HexialDataMap layer;
        layer.getRoot()->setTypeName("GameObject");
        Hx::GameObject::SaveToLevelLayerFile(layer.getRoot(), wheel, keepEmpty);
        const std::string text = PrintTree(layer.getRoot());
        EXPECT_EQ(text.find("<GameObject blueprint=\"Wheel\" >\n  <Components >\n"
                            "    <Transform version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\" >\n"),
                  0u)
            << text;
        // The speed is written although nothing has changed it since the wheel was created.
        EXPECT_NE(text.find("    <Probe version=\"1\" Play=\"1\" Pause=\"1\" DevPause=\"1\" >\n"
                            "      <Float name=\"Speed\" value=\"3.000000\" />\n"),
                  std::string::npos);
        EXPECT_EQ(text.find("<Marker") != std::string::npos, keepEmpty);
    }

    // An object whose blueprint name is not loaded has nothing to be written against; the report
    // names the blueprint that was looked for.
    Hx::GameObject* orphan = world.factory.CreateGameObject();
    orphan->SetBlueprintName("Gone");
    Hx::HexialDataMap layer;
    CaptureStderr();
    Hx::GameObject::SaveToLevelLayerFile(layer.getRoot(), orphan, true);
    EXPECT_NE(GetCapturedStderr().find("Blueprint is [Gone]."), std::string::npos);
}

TEST(GameObject, TreeDumpShowsNamesComponentsAndWorldPositions)
{
    BlueprintWorld world;
    CaptureStderr();
    Hx::GameObject* car = world.factory.CreateObject("Car");
    GetCapturedStderr();
    car->NameObject("Player");
    car->GetTransform().SetPos(Hx::Vec3(0, 0, 2));
    car->Initialize(0);
    ProbeOf(car)->SetEnabledFor(Hx::ActivationPlay, false);
    // The state is set again after the flag so that the change takes effect. Only the car's own
    // probe turns inactive; those of the wheels stay active in the dump.
    ProbeOf(car)->SetActiveState(0);

    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    Hx::ObjectTreeDump::Print(world.factory, out);
    // The stream sets text and size when it is flushed or closed, so neither may be read before
    // this. The buffer then belongs to the caller, who copies it and frees it.
    std::fclose(out);
    const std::string dump(text, size);
    std::free(text);
    // The test doesn't fix the car's id, only that the wheels, created right after it, have the
    // next two. Their positions are in world space: x 1 is their own, z 2 comes from the car.
    const int id = car->GetObjectId();
    EXPECT_EQ(dump, "Object tree: 3 objects\n"
                    "object #" +
                        std::to_string(id) +
                        " \"Player\" blueprint \"Car\" at (0.000000, 0.000000, 2.000000)\n"
                        "  component Transform [0] active\n"
                        "  component Probe [32] inactive\n"
                        "  object #" +
                        std::to_string(id + 1) +
                        " \"\" blueprint \"Wheel\" at (1.000000, 0.000000, 2.000000)\n"
                        "    component Transform [0] active\n"
                        "    component Probe [32] active\n"
                        "  object #" +
                        std::to_string(id + 2) +
                        " \"\" blueprint \"Wheel\" at (1.000000, 0.000000, 2.000000)\n"
                        "    component Transform [0] active\n"
                        "    component Probe [32] active\n");
}

} // namespace
