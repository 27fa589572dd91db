/*
 * Checks how the factory turns registered component types, blueprint files, text object files and
 * hierarchy files into objects, and how it answers bad input. The tests write small files of their
 * own, load them, create objects and read the label and speed of the Probe component, which tell
 * the source an object was built from. Failures are expected to show as a false or null result,
 * often with a message on stderr, while what was loaded before stays usable.
 */
#include "tests/hexmoor/BlueprintFixture.h"
#include "hexmoor/levels/GameObjectSpawner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The static_cast does no check, so it relies on Probe::ComponentId belonging to Probe and to no
// other type.
Probe* ProbeOf(Hx::GameObject* object)
{
    return static_cast<Probe*>(object->GetComponent(Probe::ComponentId));
}

// Makes a file with one blueprint whose label identifies it. Name and label are pasted in
// unescaped, so they must not contain characters that are special in XML.
std::string Blueprints(const char* name, const char* label)
{
    return std::string("<GameObjectBlueprints><GameObjectBlueprint name=\"") + name +
           "\"><Components><Probe version=\"1\"><Float name=\"Speed\" value=\"1\"/><String name=\"Label\">" +
           label + "</String></Probe></Components></GameObjectBlueprint></GameObjectBlueprints>";
}

TEST(Factory, ComponentTypesRegisterUnderTheirShortName)
{
    ObjectWorld world;
    world.factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                                    new Hx::ComponentCreator<Hx::GameObjectSpawner>);
    // The part up to the last "::" is cut off on registering, so the full name is unknown
    // afterwards and gives -1.
    EXPECT_EQ(world.factory.GetComponentId("GameObjectSpawner"), Hx::CID_GameObjectSpawner);
    EXPECT_EQ(world.factory.GetComponentId("Hx::GameObjectSpawner"), -1);
    // The same short name again: the new id gets a creator but no name.
    world.factory.RegisterComponent("Other::Probe", Hx::CID_Camera, new Hx::ComponentCreator<Probe>);
    EXPECT_EQ(world.factory.GetComponentId("Probe"), Probe::ComponentId);
    EXPECT_EQ(world.factory.GetComponentName(Hx::CID_Camera), "");
    EXPECT_TRUE(world.factory.HasCreator(Hx::CID_Camera));
    // A null creator is accepted, but it leaves the id without one.
    world.factory.RegisterComponent("Nothing", Hx::CID_Light, nullptr);
    EXPECT_FALSE(world.factory.HasCreator(Hx::CID_Light));
}

TEST(Factory, ManifestBlueprintsAndTheFastLookup)
{
    BlueprintWorld world;
    world.folder.Write("Objects/more.xml", Blueprints("Wheel", "spare"));
    // The manifest lists bare names. PATH and EXT complete them, so "more" stands for
    // Objects/more.xml.
    world.folder.Write("Objects/objects.manifest",
                       "PATH = \"Objects\"\nEXT = \"xml\"\n\"more\"\n\"broken\"\n");
    // This file is listed after "more" and its tags are never closed. It has to be reported by
    // name without costing the good file its blueprints.
    world.folder.Write("Objects/broken.xml", "<GameObjectBlueprints><Oops>");
    CaptureStderr();
    world.factory.LoadBlueprintManifest("Objects/objects.manifest");
    // This manifest was never written, so the call has to cope with a file that is not there.
    world.factory.LoadBlueprintManifest("Objects/none.manifest");
    EXPECT_NE(GetCapturedStderr().find("Failed to add a malformed blueprint file to the Factory.  "
                                       "[Objects/broken.xml] was bad."),
              std::string::npos);
    EXPECT_EQ(world.factory.GetBlueprintNames("Objects/more.xml"), std::vector<std::string>{"Wheel"});

    // "Wheel" is in two files: objects take the first file added, the fast index the last.
    EXPECT_EQ(ProbeOf(world.factory.CreateObject("Wheel"))->label, "wheel");
    Hx::HexialValue* slow = world.factory.GetBlueprint("Wheel");
    EXPECT_FALSE(world.factory.IsFastBlueprintLookupEnabled());
    world.factory.RebuildFastBlueprintLookupMap();
    EXPECT_TRUE(world.factory.IsFastBlueprintLookupEnabled());
    Hx::HexialValue* fast = world.factory.GetBlueprint("Wheel");
    ASSERT_NE(fast, nullptr);
    EXPECT_NE(fast, slow);
    EXPECT_NE(world.factory.GetBlueprint("Car"), nullptr);
    EXPECT_EQ(world.factory.GetBlueprint("Nothing"), nullptr);
    // Creating goes by the first file even while the index is on, so GetBlueprint and CreateObject
    // can work from different "Wheel" blueprints at this point.
    EXPECT_EQ(ProbeOf(world.factory.CreateObject("Wheel"))->label, "wheel");

    // Adding a blueprint turns the fast lookup off, with a message saying how to get it back.
    CaptureStderr();
    world.factory.AddBlueprint("Objects/more.xml");
    EXPECT_NE(GetCapturedStderr().find("Blueprint added.  Fast blueprint lookup is no longer available!"),
              std::string::npos);
    EXPECT_FALSE(world.factory.IsFastBlueprintLookupEnabled());
    // The lookup is back to the first file and gives the very same pointer as before, so adding a
    // file again leaves the blueprints already loaded in place.
    EXPECT_EQ(world.factory.GetBlueprint("Wheel"), slow);
}

TEST(Factory, AFailedBlueprintReloadKeepsThePreviousBlueprints)
{
    BlueprintWorld world(Blueprints("Lamp", "old"));
    world.folder.Write("Objects/cars.xml", Blueprints("Lamp", "new"));
    // Updating reads the blueprint's own file again, so overwriting Objects/cars.xml is enough to
    // change "Lamp".
    EXPECT_TRUE(world.factory.UpdateBlueprint("Lamp"));
    EXPECT_EQ(ProbeOf(world.factory.CreateObject("Lamp"))->label, "new");

    world.folder.Write("Objects/cars.xml", "<GameObjectBlueprints>");
    CaptureStderr();
    EXPECT_FALSE(world.factory.UpdateBlueprint("Lamp"));
    EXPECT_NE(GetCapturedStderr().find("the blueprints loaded before stay"), std::string::npos);
    // What stays is the last version that loaded well, "new", and not the one the world started
    // with.
    EXPECT_EQ(ProbeOf(world.factory.CreateObject("Lamp"))->label, "new");
    EXPECT_NE(world.factory.GetBlueprint("Lamp"), nullptr);
    EXPECT_FALSE(world.factory.UpdateBlueprint("Unknown"));
}

TEST(Factory, SavedObjectsReadBackAndFailedSavesSayFalse)
{
    BlueprintWorld world;
    Hx::GameObject* wheel = world.factory.CreateObject("Wheel");
    wheel->GetTransform().SetPos(Hx::Vec3(1, 2, 3));
    ProbeOf(wheel)->label = "saved";
    for (const char* format : {"xml", "txt"})
    {
        SCOPED_TRACE(format);
        // Both formats are set alike, since the round reads back what it has written. The file is
        // rewritten and read again in each round to switch the factory over.
        world.folder.Write("config/core_config.ini",
                           std::string("[Factory]\nObjectPath=Saved\nObjectOutFormat=") + format +
                               "\nObjectInFormat=" + format + "\n");
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        world.factory.VReadConfig(config);
        std::filesystem::create_directories("Saved");
        ASSERT_TRUE(wheel->Save("Copy"));
        // Saving under another name must not rename the object that was saved.
        EXPECT_EQ(wheel->GetBlueprintName(), "Wheel");
        // An XML save is a blueprint file, which the factory has to add before it can build from
        // it. The text save needs no such step here.
        if (std::string(format) == "xml")
            world.factory.AddBlueprint("Saved/Copy.xml");
        Hx::GameObject* copy = world.factory.CreateObject("Copy");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetBlueprintName(), "Copy");
        EXPECT_EQ(copy->GetTransform().GetLocalPos(), Hx::Vec3(1, 2, 3));
        EXPECT_EQ(ProbeOf(copy)->label, "saved");
        // The test never sets the speed, so 3 is what the wheel was created with, which shows that
        // untouched values are saved too.
        EXPECT_EQ(ProbeOf(copy)->speed, 3.0f);

        // A file that cannot be put in place: the save says so and the old one stays.
        std::filesystem::create_directories("Saved/Blocked." + std::string(format));
        // A folder now bears the name of the file to be written, so the save cannot put its file
        // there.
        CaptureStderr();
        EXPECT_FALSE(wheel->Save("Blocked"));
        EXPECT_NE(GetCapturedStderr().find("Could not save object [Blocked]"), std::string::npos);
        EXPECT_FALSE(world.factory.SaveObject(nullptr, "Copy"));
    }
}

TEST(Factory, TextObjectFilesSkipCommentedEntriesAndHierarchiesNest)
{
    ObjectWorld world;
    TempFolder folder;
    folder.Write("config/core_config.ini", "[Factory]\nObjectPath=Things\n");
    // Each entry is a component name, a line of values and a blank line. The semicolon must hide
    // its values too, or the probe would get speed 9, and the unknown "Bogus" is passed over. That
    // leaves one probe with speed 4 and label "box".
    folder.Write("Things/Box.txt", "Transform 0\n1 2 3 1 1 1 1 0 0 0 1 0 0 0 1\n\n"
                                   ";Probe 1\n9 ignored\n\n"
                                   "Bogus\n"
                                   "Probe 1\n4 box\n\n");
    // The number of > signs is the depth. The box at x = 2 hangs under the one at 1, and the box
    // at 3 goes back to the root. "Lost" has no file and is left out without ending the load.
    folder.Write("Things/Rig.hie", "Box 0 0 0 0 1 1 1 1 0 0 0 1 0 0 0 1\n"
                                   ">Box 0 1 0 0 1 1 1 1 0 0 0 1 0 0 0 1\n"
                                   ">>Box 0 2 0 0 1 1 1 1 0 0 0 1 0 0 0 1\n"
                                   ">Lost 0 9 9 9 1 1 1 1 0 0 0 1 0 0 0 1\n"
                                   ">Box 0 3 0 0 1 1 1 1 0 0 0 1 0 0 0 1\n");
    Hx::ConfigFile config("core_config");
    config.SetSection("Factory");
    world.factory.VReadConfig(config);

    Hx::GameObject* box = world.factory.CreateObject("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTransform().GetLocalPos(), Hx::Vec3(1, 2, 3));
    const Probe* probe = ProbeOf(box);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Next(), nullptr);
    EXPECT_EQ(probe->label, "box");
    EXPECT_EQ(probe->speed, 4.0f);

    CaptureStderr();
    Hx::GameObject* rig = world.factory.CreateObject("Rig");
    EXPECT_NE(GetCapturedStderr().find("Couldn't create [Lost] of the hierarchy"), std::string::npos);
    ASSERT_NE(rig, nullptr);
    // The root is built from "Box" but takes the name of the hierarchy file.
    EXPECT_EQ(rig->GetBlueprintName(), "Rig");
    std::vector<float> childX;
    for (Hx::GameObject* child : rig->GetChildren())
        childX.push_back(child->GetTransform().GetPosX());
    EXPECT_EQ(childX, (std::vector<float>{1, 3}));
    Hx::GameObject* a = rig->GetChildren().First();
    ASSERT_EQ(a->GetChildren().Count(), 1);
    // The position in the hierarchy line replaces the one in Box.txt, which would give x = 1.
    EXPECT_EQ(a->GetChildren().First()->GetTransform().GetPosX(), 2.0f);
}

TEST(Factory, AFullObjectTableRefusesNewObjects)
{
    ObjectWorld world;
    // Limit is the index of the last slot, not the number of slots, hence the <=: the loop fills
    // all 10000.
    for (int i = 0; i <= Hx::GameObjectTable::Limit; ++i)
        ASSERT_NE(world.factory.CreateGameObject(), nullptr) << i;
    CaptureStderr();
    EXPECT_EQ(world.factory.CreateGameObject(), nullptr);
    EXPECT_NE(GetCapturedStderr().find("All 10000 object slots are taken"), std::string::npos);
    // Unlike Destroy() on a single object, this empties the table at once, without a factory
    // update, and the slots can be used again.
    world.factory.DestroyAllGameObjects();
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    EXPECT_NE(world.factory.CreateGameObject(), nullptr);
}

} // namespace
