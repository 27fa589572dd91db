/*
 * Loads layer files through the manager, turns what they hold into text and compares it with the
 * expected description, before and after a save. Other cases feed in malformed or missing files
 * and check the reports, the manager's list and who deletes the file object. Objects belong to the
 * factory's world and not to the layer file: unloading a file leaves them alive, and destroyed
 * ones leave the live count only after the factory's next update, which is why the tests call it
 * before counting.
 */
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "tests/hexmoor/ContentWorld.h"
#include "tests/hexmoor/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The stream's default format keeps six significant digits, so 0.2f prints as 0.2 and tiny
// rounding from a save and reload does not upset the text comparison.
std::string Text(const Hx::Vec3& v)
{
    std::ostringstream text;
    text << "(" << v.x << " " << v.y << " " << v.z << ")";
    return text.str();
}

// What a layer holds, one line per object and child: blueprint, place, components.
std::string Describe(const Hx::GameObject* constObject, int depth = 0)
{
    // The function only reads, but it needs a non-const object to reach the transform and to cast
    // components to the non-const spawner type.
    auto* object = const_cast<Hx::GameObject*>(constObject);
    std::string line = std::string(depth * 2, ' ') + object->GetBlueprintName() + " at " +
                       Text(object->GetTransform().GetLocalPos()) + " scale " +
                       Text(object->GetTransform().GetScale());
    // Only spawners appear in the line, as blueprint/event/name. A missing component of another
    // kind would not change the text.
    for (Hx::Component* head : object->GetComponents())
        if (auto* spawner = dynamic_cast<Hx::GameObjectSpawner*>(head))
            line += " spawner " + spawner->GetBlueprintToSpawn() + "/" + spawner->GetSpawnEvent() + "/" +
                    spawner->GetSpawnedName();
    line += "\n";
    // Children follow their parent, indented two spaces per level. Their order counts, as the
    // whole text is compared.
    for (const Hx::GameObject* child : object->GetChildren())
        line += Describe(child, depth + 1);
    return line;
}

std::string Describe(const Hx::LevelLayerFile& file)
{
    std::string text;
    for (const Hx::LevelLayer* layer : file.GetLayers())
    {
        text += "[" + layer->GetName() + "]\n";
        // A handle whose object is gone yields null and is skipped, while its layer's name is
        // still printed.
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
            if (const Hx::GameObject* object = handle.get())
                text += Describe(object);
    }
    return text;
}

// A layer file that counts its deletions.
class CountedLayerFile : public Hx::LevelLayerFile
{
public:
    // The counter is held by reference, so it must outlive the file; a test reads it after the
    // file has been deleted.
    explicit CountedLayerFile(int& deletions) : deletions(deletions) {}
    ~CountedLayerFile() override { ++deletions; }

private:
    int& deletions;
};

// The expected content of the sample level: seven objects, counting the two posts under the
// gantry. The roof marker's spawner is added by the level file, not by the Marker blueprint, and
// the lamppost that cannot be created is absent.
const char* const SampleLevel = "[Ground]\n"
                                "Gantry at (0 20 0) scale (1 1 1)\n"
                                "  Post at (-4 0 0) scale (0.2 0.2 3)\n"
                                "  Post at (4 0 0) scale (0.2 0.2 3)\n"
                                "Marker at (5 0 0) scale (1 1 1)\n"
                                "SunLight at (0 0 30) scale (1 1 1)\n"
                                "[Roof]\n"
                                "Marker at (0 0 12) scale (2 2 2) spawner Ball/SpawnRoofBall/RoofBall\n"
                                "BallSpawner at (0 0 10) scale (1 1 1) spawner Ball/SpawnBall/Ball\n";

TEST(LevelLayers, TheSampleLevelLoadsSavesAndReloadsToTheSameObjects)
{
    ContentWorld world;
    CaptureStderr();
    Hx::LevelLayerFile* file = world.layers.LoadLayerFile("Levels/sample.xml");
    const std::string report = GetCapturedStderr();
    ASSERT_NE(file, nullptr);
    // This world has no renderer: the sun's light is skipped (level 3), then the level-4 warning.
    EXPECT_EQ(report.rfind("3>", 0), 0u) << report;
    // The prefix check above works because rfind with position 0 can match only at the very start
    // of the report.
    EXPECT_NE(report.find("Component type [Light] is not built into this game yet"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\n4>"), std::string::npos) << report;
    EXPECT_NE(report.find("Failed to create [Lamppost] found in LevelLayer.  Is its blueprint not loaded?"),
              std::string::npos);
    EXPECT_EQ(Describe(*file), SampleLevel);
    for (const Hx::LevelLayer* layer : file->GetLayers())
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
            EXPECT_EQ(handle.get()->GetInitState(), Hx::GameObject::Initialized);

    TempFolder folder;
    // Saving writes to the file's own name, so it is pointed at the temporary folder first.
    // Otherwise the sample content would be overwritten.
    file->SetFileName(folder.path + "/saved.xml");
    ASSERT_TRUE(file->SaveToFile());
    std::ifstream saved(folder.path + "/saved.xml");
    std::string firstLine;
    std::getline(saved, firstLine);
    EXPECT_EQ(firstLine, "<?xml version=\"1.0\" ?>");

    // The old objects must be gone before the reload, so that the second description can come only
    // from the saved file.
    file->Clear();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    Hx::LevelLayerFile* reloaded = world.layers.LoadLayerFile((folder.path + "/saved.xml").c_str());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(Describe(*reloaded), SampleLevel);
    // Loading the file again into the same object makes no second copy of its layers.
    ASSERT_TRUE(reloaded->LoadFromFile((folder.path + "/saved.xml").c_str()));
    EXPECT_EQ(Describe(*reloaded), SampleLevel);
}

TEST(LevelLayers, AddingComponentsFromLevelFilesFollowsTheSetting)
{
    ContentWorld world;
    // The setting has to be in place before the load, because components are added while the file
    // is read.
    world.layers.SetSupportAddingComponentsFromLevelFile(false);
    CaptureStderr();
    Hx::LevelLayerFile* file = world.layers.LoadLayerFile("Levels/sample.xml");
    GetCapturedStderr();
    ASSERT_NE(file, nullptr);
    const Hx::GameObject* roofMarker = file->GetLayer("Roof")->GetObjects().front().get();
    // In the sample the roof marker carries a spawner. With the setting off, the object is still
    // made from its blueprint, which gives it no components.
    EXPECT_TRUE(roofMarker->GetComponents().empty());
    EXPECT_EQ(roofMarker->GetBlueprintName(), "Marker");
}

TEST(LevelLayers, OddFilesAreReportedAndLoadWhatTheyCan)
{
    ContentWorld world;
    TempFolder folder;
    const std::string layer = folder.path + "/odd.xml";
    // Each of these files is odd but well-formed, so the load still returns a file with one layer:
    // a wrong root name, a layer without an object list and an object without a blueprint are
    // merely reported.
    const struct
    {
        const char* xml;
        const char* report;
        size_t layers;
    } cases[] = {
        {"<Layers><LevelLayer name=\"A\"><GameObjects><GameObject "
         "blueprint=\"Marker\"/></GameObjects></LevelLayer>"
         "</Layers>",
         "Root node is not <LevelLayers>.", 1},
        {"<LevelLayers><LevelLayer name=\"Empty\"/></LevelLayers>",
         "<LevelLayer> didn't have a <GameObjects> node inside it.  Taking no further action to create a "
         "LevelLayer.  Layer was [Empty].",
         1},
        {"<LevelLayers><LevelLayer "
         "name=\"A\"><GameObjects><GameObject/></GameObjects></LevelLayer></LevelLayers>",
         "GameObject in LevelLayer [A] is missing its \"blueprint\" name field.", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the load reads it.
        std::ofstream(layer) << c.xml;
        CaptureStderr();
        Hx::LevelLayerFile* file = world.layers.LoadLayerFile(layer.c_str());
        EXPECT_NE(GetCapturedStderr().find(c.report), std::string::npos);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetLayers().size(), c.layers);
        // Unloading after each case keeps the manager's list empty, which the check after the
        // failed loads depends on.
        world.layers.UnloadLayerFile(file);
    }

    // A file that does not load leaves the manager's list as it was and makes no objects. A
    // new file handed over for the load is deleted with it; one already listed stays.
    const int objectsBefore = world.factory.GetObjectTable().GetLiveCount();
    // The root element is never closed, so the parser rejects the whole file, unlike the cases
    // above.
    std::ofstream(layer) << "<LevelLayers>";
    int deletions = 0;
    CaptureStderr();
    EXPECT_EQ(world.layers.LoadLayerFile(layer.c_str()), nullptr);
    EXPECT_EQ(
        world.layers.LoadLayerFile((folder.path + "/none.xml").c_str(), new CountedLayerFile(deletions)),
        nullptr);
    const std::string report = GetCapturedStderr();
    // The manager deletes a new file object when its load fails, so the caller must not use or
    // delete it afterwards.
    EXPECT_EQ(deletions, 1);
    EXPECT_NE(report.find("Failed to load level layer from [" + layer + "]."), std::string::npos);
    EXPECT_NE(report.find("Failed to load level layer file [" + folder.path + "/none.xml]."),
              std::string::npos);
    EXPECT_TRUE(world.layers.GetLayerFiles().empty());
    // The count before need not be zero: the marker made by the first odd file outlives the
    // unloading of that file.
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), objectsBefore);

    CaptureStderr();
    // The macro must expand to a string literal, as it is joined to the rest of the path at
    // compile time.
    auto* listed = world.layers.LoadLayerFile(TARVIC_SOURCE_DIR "/content/Levels/sample.xml",
                                              new CountedLayerFile(deletions));
    ASSERT_NE(listed, nullptr);
    const int objectsLoaded = world.factory.GetObjectTable().GetLiveCount();
    // A failed load into a file already listed neither deletes it nor touches its two layers and
    // their objects, so its old content must not be dropped before the new text has parsed.
    EXPECT_EQ(world.layers.LoadLayerFile(layer.c_str(), listed), nullptr);
    GetCapturedStderr();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(world.layers.GetLayerFiles(), std::vector<Hx::LevelLayerFile*>{listed});
    EXPECT_EQ(listed->GetLayers().size(), 2u);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), objectsLoaded);
    world.layers.UnloadLayerFile(listed);
    // Unloading deletes the file object, which brings the counter from 1 to 2.
    EXPECT_EQ(deletions, 2);
}

TEST(LevelLayers, LayerObjectsGoWithTheirWholeHierarchyAndSavingFailsLoudly)
{
    ContentWorld world;
    Hx::LevelLayerFile* file = world.layers.AddLayerFile("unused.xml");
    Hx::LevelLayer* layer = file->CreateLayer("Props");
    Hx::GameObject* gantry = world.factory.CreateObject("Gantry");
    gantry->Initialize(0);
    // Only one post goes into the layer, neither the gantry nor the other post, so the check
    // further down can show that destruction climbs to the top of the hierarchy.
    Hx::GameObject* post = gantry->GetChildren().First();
    layer->AddGameObject(post);
    CaptureStderr();
    layer->AddGameObject(nullptr);
    EXPECT_NE(GetCapturedStderr().find("Tried to add a NULL GameObject to a LevelLayer."), std::string::npos);
    EXPECT_EQ(layer->GetObjects().size(), 1u);

    // A directory where the file should go: nothing is written and the save says so.
    TempFolder folder;
    // A directory already holding the target's name makes it impossible to write a file there.
    std::filesystem::create_directories(folder.path + "/blocked.xml");
    file->SetFileName(folder.path + "/blocked.xml");
    CaptureStderr();
    EXPECT_FALSE(file->SaveToFile());
    EXPECT_NE(GetCapturedStderr().find("Failed to save level layer file"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/blocked.xml"));

    // Destroying the layer's objects takes the child's topmost ancestor and all below it.
    layer->DestroyAllGameObjects();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    EXPECT_TRUE(layer->GetObjects().empty());

    // Saving a layer whose objects are gone writes an empty object list.
    Hx::HexialDataMap map;
    Hx::LevelLayer::SaveToHexialValue(layer, map.getRoot());
    // The empty node matters: a layer without a GameObjects node is reported as an error when it
    // is loaded.
    ASSERT_NE(map.getRoot()->findChildByTypeName("GameObjects"), nullptr);
    EXPECT_FALSE(map.getRoot()->findChildByTypeName("GameObjects")->hasChildren());

    // Unloading a file leaves its objects alive.
    CaptureStderr();
    Hx::LevelLayerFile* sample = world.layers.LoadLayerFile(TARVIC_SOURCE_DIR "/content/Levels/sample.xml");
    GetCapturedStderr();
    ASSERT_NE(sample, nullptr);
    // This also deletes the file made at the start of the test, so neither that file nor its layer
    // may be used from here on.
    world.layers.UnloadAllLayerFiles();
    world.factory.VUpdate(0.0f);
    // The gantry family was destroyed earlier, so these seven are the sample's own: the gantry,
    // two posts, two markers, the sun and the ball spawner.
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 7);
}

} // namespace
