/*
 * Compares what triggers and checkpoints save into XML nodes with the exact text expected, and
 * takes a sample level through a save and a reload. A component writes into a node from Parse, and
 * Describe flattens that node into lines the tests can compare as one string. Wiring does this for
 * each trigger in the manager's two lists, so two loads of a level can be compared whole. The
 * fixture registers the game's component types and three blueprint files, which the factory needs
 * before a test creates objects or loads the level.
 */
#include "tests/gameplay/triggers/TriggerWorld.h"
#include "tests/hexmoor/TempFile.h"

#include "game/RegisterComponentTypes.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "gameplay/triggers/TriggerRespawnLocation.h"
#include "gameplay/triggers/TriggerZoneAABox.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"

#include <cstdio>
#include <memory>
#include <sstream>

namespace
{

// Name, type and content of each attribute and child of a node, one a line.
std::string Describe(const Hx::HexialValue* node)
{
    // Attributes are read as integers and children as floats, so a false Boolean prints as 0. A
    // container prints its direct children's numbers on its own line, as in "Half Extents Vector3
    // 1 2 3". Strings stand in brackets so that an empty one still shows, as "[]".
    std::ostringstream text;
    for (const Hx::HexialValue* a = node->getFirstAttribute(); a; a = a->getNext())
        text << "@" << a->getName() << " " << a->getTypeName() << " " << a->getInteger() << "\n";
    for (const Hx::HexialValue* c = node->getFirstChild(); c; c = c->getNext())
    {
        text << c->getName() << " " << c->getTypeName();
        if (c->isContainer())
            for (const Hx::HexialValue* f = c->getFirstChild(); f; f = f->getNext())
                text << " " << f->getFloat();
        else if (c->getTypeName() == "String")
            text << " [" << c->getText() << "]";
        else
            text << " " << c->getFloat();
        text << "\n";
    }
    return text.str();
}

// The caller owns the map and must keep it while using nodes taken from its root.
std::unique_ptr<Hx::HexialDataMap> Parse(const char* xml)
{
    return std::unique_ptr<Hx::HexialDataMap>(Hx::HexialDataMap::parseXmlFromBuffer(xml));
}

class TriggerLevelLayerTest : public TriggerWorld
{
protected:
    TriggerLevelLayerTest()
    {
        RegisterComponentTypes(factory);
        for (const char* file : {"triggers", "scenery", "lights"})
            factory.AddBlueprint(
                (std::string(TARVIC_SOURCE_DIR "/content/Objects/") + file + ".xml").c_str());
    }

    // The wiring: every active trigger's type, names and saved properties, in list order.
    std::string Wiring()
    {
        std::string text;
        for (const auto& list : {triggers.GetTriggers(), triggers.GetUpdatingTriggers()})
            for (Vo::TriggerBase* trigger : list)
            {
                // A fresh node for each trigger keeps one trigger's properties out of the next
                // one's text. The "--" marks where each ends, so a property that moved from one
                // trigger to another would change the result.
                const auto map = Parse("<Component />");
                trigger->VSaveToLevelLayer(map->getRoot(), nullptr);
                text += Describe(map->getRoot()) + "--\n";
            }
        return text;
    }
};

// Every blueprint of the trigger file builds without a report, and each trigger kind but the
// at-finish one joins one of the manager's lists.
TEST_F(TriggerLevelLayerTest, EveryTriggerBlueprintBuildsQuietly)
{
    const char* file = TARVIC_SOURCE_DIR "/content/Objects/triggers.xml";
    // Capture starts before the first object is created, so reports from creation and from
    // Initialize both count.
    testing::internal::CaptureStderr();
    for (const std::string& name : factory.GetBlueprintNames(file))
    {
        Hx::GameObject* object = factory.CreateObject(name.c_str());
        ASSERT_NE(object, nullptr) << name;
        object->Initialize(0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(factory.GetBlueprintNames(file).size(), 16u);
    // The objects stay alive through the loop, so this is a total over all of them. A new
    // blueprint in the file changes the 16, and also the 13 if its component joins a list.
    EXPECT_EQ(triggers.GetTriggers().size() + triggers.GetUpdatingTriggers().size(), 13u);
}

// A trigger writes its whole property set, whatever its node held: the attribute "version"
// and the children "Incoming" and "Outgoing", then its own.
TEST_F(TriggerLevelLayerTest, ATriggerWritesItsWholePropertySet)
{
    // The old version, the "Play" attribute and the "Old" child must all be gone after the save.
    const auto map =
        Parse(R"(<TriggerBase version="7" Play="0"><Float name="Old" value="3" /></TriggerBase>)");
    Vo::TriggerBase* relay = MakeTrigger("never saved", "a", "b");
    relay->VSaveToLevelLayer(map->getRoot(), nullptr);
    EXPECT_EQ(Describe(map->getRoot()), "@version Integer 0\nIncoming String [a]\nOutgoing String [b]\n");

    // Saving into the same node again shows that the relay's "a" and "b" are replaced, not added
    // to.
    auto* box = MakeTrigger<Vo::TriggerZoneAABox>("", "in", "out");
    box->halfExtents = Hx::Vec3(1, 2, 3);
    box->objectName = "Truck";
    box->onEntryOnly = false;
    box->VSaveToLevelLayer(map->getRoot(), nullptr);
    // The test never sets the recheck delay, so 0.1 is the component's own default.
    EXPECT_EQ(Describe(map->getRoot()), "@version Integer 0\nIncoming String [in]\nOutgoing String [out]\n"
                                        "Half Extents Vector3 1 2 3\nObject Name String [Truck]\n"
                                        "Recheck Delay Float 0.1\nOnEntryOnly Boolean 0\n");
}

// The respawn location is written only where it differs from the blueprint's by more than
// 0.00001; the flag always.
TEST_F(TriggerLevelLayerTest, TheRespawnLocationIsWrittenOnlyWhereItDiffers)
{
    const auto blueprint = Parse(R"(<TriggerRespawnLocation><Vector3 name="Respawn Location">
        <Float value="1" /><Float value="2" /><Float value="3" /></Vector3></TriggerRespawnLocation>)");
    const auto node = Parse("<TriggerRespawnLocation />");
    auto* respawn = MakeTrigger<Vo::TriggerRespawnLocation>("", "r", "");
    // Z is off by about 0.000005, half the tolerance, so the location counts as unchanged.
    respawn->respawnLocation = Hx::Vec3(1, 2, 3.000005f);
    respawn->VSaveToLevelLayer(node->getRoot(), blueprint->getRoot());
    EXPECT_EQ(
        Describe(node->getRoot()),
        "@version Integer 0\nIncoming String [r]\nOutgoing String []\nAbsolute Positioning Boolean 0\n");
    respawn->respawnLocation = Hx::Vec3(1, 2, 4);
    respawn->VSaveToLevelLayer(node->getRoot(), blueprint->getRoot());
    EXPECT_NE(Describe(node->getRoot()).find("Respawn Location Vector3 1 2 4\n"), std::string::npos);
}

// A checkpoint writes only the properties that differ from the blueprint's (and that the
// blueprint has), without a version and without clearing the node.
TEST_F(TriggerLevelLayerTest, ACheckpointWritesOnlyWhatDiffersFromItsBlueprint)
{
    const auto blueprint = Parse(R"(<CheckpointLogic>
        <Boolean name="Resets Other Checkpoints" value="0" />
        <Vector4 name="Initial Color"><Float value="1" /><Float value="0" /><Float value="0" /><Float value="1" /></Vector4>
        <Vector4 name="Activated Start Color"><Float value="0" /><Float value="1" /><Float value="0" /><Float value="1" /></Vector4>
      </CheckpointLogic>)");
    Vo::CheckpointLogic checkpoint;
    // Green differs by 0.0005 and still counts as equal, a looser tolerance than the respawn
    // location's. The end colour differs plainly but has no entry in the blueprint, so it is left
    // out as well.
    checkpoint.initialColor = Hx::Vec4(1, 0.0005f, 0, 1);
    checkpoint.activatedStartColor = Hx::Vec4(0, 1, 0, 1);
    checkpoint.activatedEndColor = Hx::Vec4(5, 5, 5, 5);
    const auto same = Parse("<CheckpointLogic />");
    checkpoint.VSaveToLevelLayer(same->getRoot(), blueprint->getRoot());
    EXPECT_EQ(Describe(same->getRoot()), "");

    checkpoint.resetsOthers = true;
    checkpoint.activatedStartColor = Hx::Vec4(0, 1, 0.5f, 1);
    const auto changed = Parse("<CheckpointLogic />");
    checkpoint.VSaveToLevelLayer(changed->getRoot(), blueprint->getRoot());
    // The flag comes out as a Float although the blueprint holds a Boolean; the initial colour is
    // still within tolerance and stays absent.
    EXPECT_EQ(Describe(changed->getRoot()),
              "Resets Other Checkpoints Float 1\nActivated Start Color Vector4 0 1 0.5 1\n");
}

// The sample level saved and read back has the same wiring: triggers in full, checkpoints
// as their difference from the blueprint.
TEST_F(TriggerLevelLayerTest, ASavedLevelReadsBackWithTheSameWiring)
{
    Hx::LevelLayerFile level;
    ASSERT_TRUE(level.LoadFromFile(TARVIC_SOURCE_DIR "/content/Levels/triggers.xml"));
    const std::string wiring = Wiring();
    // Without this check, two empty wirings would compare equal at the end and the test would
    // prove nothing.
    ASSERT_NE(wiring.find("Incoming String [start delayed]\nOutgoing String [go]\nDelay Float 1\n"),
              std::string::npos)
        << wiring;

    const TempFile file("triggers_saved.xml");
    const std::string& path = file.path;
    // Redirects the save to the temporary file, so the sample level is not overwritten.
    level.SetFileName(path);
    ASSERT_TRUE(level.SaveToFile());
    level.Clear();
    // Cleared objects leave during the factory's update. Any left over would appear in the second
    // wiring beside the reloaded ones.
    factory.VUpdate(0.0f);
    ASSERT_TRUE(triggers.GetTriggers().empty());

    const std::unique_ptr<Hx::HexialDataMap> saved(Hx::HexialDataMap::createFromFile(path.c_str()));
    ASSERT_NE(saved, nullptr);
    std::string checkpoints;
    const Hx::HexialValue* objects = saved->getRoot()->getFirstChild()->findChildByTypeName("GameObjects");
    for (const Hx::HexialValue* o = objects->getFirstChild(); o; o = o->getNext())
        if (o->findAttribute("blueprint")->getText() == "Checkpoint")
        {
            const Hx::HexialValue* logic =
                o->findChildByTypeName("Components")->findChildByTypeName("CheckpointLogic");
            // "none" means the component has no node at all, while "[]" means a node with nothing
            // in it. The first checkpoint matches its blueprint and gives "[]"; the second differs
            // only in its flag.
            checkpoints += logic ? "[" + Describe(logic) + "]" : "none";
        }
    EXPECT_EQ(checkpoints, "[][Resets Other Checkpoints Float 1\n]");

    Hx::LevelLayerFile reread;
    ASSERT_TRUE(reread.LoadFromFile(path.c_str()));
    // The text follows list order, so the reload must also restore the order of the triggers.
    EXPECT_EQ(Wiring(), wiring);
    int resetting = 0;
    for (const Hx::GameObjectHandle& handle : reread.GetLayers().front()->GetObjects())
        if (auto* logic = static_cast<Vo::CheckpointLogic*>(
                factory.GetGameObject(handle)->GetComponent(Vo::CheckpointLogic::ComponentId)))
            resetting += logic->resetsOthers ? 1 : 0;
    // One flagged checkpoint agrees with the single flag found in the file, and shows that the
    // value saved as a Float reads back as true.
    EXPECT_EQ(resetting, 1);
    reread.Clear();
}

} // namespace
